/*
 * Drives the device box and the library tree of the page, and holds RunTask, the gate that the
 * page's library and plate calls pass through. Choosing a device lists its libraries into
 * m_context on the busy runner; the answer then builds one device node with the libraries below
 * it. The tree's icons lead to adding, renaming or deleting a library: the device is called first,
 * and the tree follows once it has answered 0. m_working is the state shared with the plate side:
 * it is set while a call is under way, and a second call is refused until the answer clears it.
 */
#include "lpr/library/PageLprLibraryMgr.h"

#include "lpr/library/LprCUPlateInLib.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/PlateLibraryRules.h"
#include "lpr/library/PlateSignals.h"
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "ui_PageLprLibraryMgr.h"

#include "base/DevicesStatusServices.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSDelegate.h"
#include "ZOZizIRI/JXCGIFields.h"

#include <QCoreApplication>
#include <QStyle>

namespace {
// The mark for an emptied tree or a deleted library; no plate table is open under it.
constexpr int kNoLibrary = 0;
constexpr int kLineEditor = 2; // the tree's rename editor: a line edit
constexpr int kActOnPress = 1; // icons act on the press

// Looks the key up in the "QObject" context at run time; a key without a translation comes back
// unchanged.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Built on first use, so the tooltips keep the language loaded at that moment. The delegate is
// handed a pointer to the list, which stays valid because the list is static.
const QList<ActionInfo>& LibraryActions()
{
    static const QList<ActionInfo> actions{
        ActionInfo(PageLprLibraryMgr::kActionSize, QStringLiteral(":res/default/image/anpr/delete.png"),
                   Tr("K0008_Delete"), -1),
        ActionInfo(PageLprLibraryMgr::kActionSize, QStringLiteral(":res/default/image/anpr/edit.png"),
                   Tr("K6936_Modify"), -1),
        ActionInfo(PageLprLibraryMgr::kActionSize, QStringLiteral(":res/default/image/anpr/addplib.png"),
                   Tr("K0007_Add"), -1)};
    return actions;
}
} // namespace

// The order of the steps matters: ConnectWidgets needs the delegate made by SetupTree, and
// ClearDevice needs the models and the header made by SetupTable and SetupTree. LoadDevices comes
// last because it may already choose a device and start a call.
PageLprLibraryMgr::PageLprLibraryMgr(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent),
      JXCDispatcher(QStringLiteral("PageLprLibraryMgr"), {kDevicesCategory}, Main),
      m_ui(new Ui::PageLprLibraryMgr), m_devices(IVMSList::CreateObject()), m_plates(IVMSList::CreateObject())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageLprLibraryMgr"));
    m_fileReader = new PlateFileReader(this);
    SetupTable();
    SetupTree();
    m_editListener.reset(IJXCallback::Create(this, &PageLprLibraryMgr::OnPlateEdit));
    m_importListener.reset(IJXCallback::Create(this, &PageLprLibraryMgr::OnPlateImport));
    PlateEditSignal().Attach(m_editListener.get());
    PlateImportSignal().Attach(m_importListener.get());
    SetTexts();
    ConnectWidgets();
    ClearDevice();
    LoadDevices();
}

PageLprLibraryMgr::~PageLprLibraryMgr()
{
    // Both listeners call methods of this page, so they are detached before the page goes; a plate
    // or file committed later must not reach it.
    PlateEditSignal().Detach(m_editListener.get());
    PlateImportSignal().Detach(m_importListener.get());
    // m_plates is released with the members, while the model is a child object that goes later
    // with the base class. The model therefore lets go of the list first.
    m_plateModel->SetupModelData(nullptr);
    delete m_ui;
}

void PageLprLibraryMgr::SetupTree()
{
    QTreeView* tree = m_ui->treeView;
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setTextElideMode(Qt::ElideRight);
    // Without edit triggers a double click or a key cannot open the rename editor; it opens
    // through the edit() call in OnTreeAction.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setHeaderHidden(true);
    // Without tracking, the mouse is reported only while a button is held, and the icons depend on
    // the row under it.
    tree->setMouseTracking(true);
    m_libraryModel = new LprPLibModel(this);
    RefPtr<IVMSDataPLIB> root(new IVMSDataPLIB());
    m_libraryModel->SetRootNode(root.get(), false);
    tree->setModel(m_libraryModel);
    m_treeDelegate = new VMSDelegate(tree, this, false);
    // the icons show only while the mouse is over the row
    m_treeDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem& option,
                                           const QModelIndex&) -> const QList<ActionInfo>* {
        return (option.state & QStyle::State_MouseOver) ? &LibraryActions() : nullptr;
    });
    m_treeDelegate->SetActionAlign(Qt::AlignRight);
    m_treeDelegate->SetUseEditor(kLineEditor);
    m_treeDelegate->SetUserMousePress(kActOnPress);
    m_treeDelegate->SetDrawDisabledBtn(false);
    tree->setItemDelegate(m_treeDelegate);
}

void PageLprLibraryMgr::SetTexts()
{
    m_ui->labtitle->setText(Tr("K10769_LicensePlateDatabase"));
    m_ui->btnAdd->setText(Tr("K0007_Add"));
    m_ui->btnDel->setText(Tr("K0008_Delete"));
    m_ui->btnImport->setText(Tr("K3771_Import"));
    m_ui->btnExport->setText(Tr("K3723_Export"));
    m_ui->btnDownload->setText(Tr("K9698_ANPR_DownloadTemplate"));
    m_ui->btnClearEx->setText(Tr("K9599_ANPR_ClearExpireddata"));
    m_ui->lineEdit->setPlaceholderText(Tr("K9228_ANPR_Filter"));
}

// Runs after both setup methods, since it connects the tree delegate, and before the first
// LoadDevices.
void PageLprLibraryMgr::ConnectWidgets()
{
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageLprLibraryMgr::OnDeviceChosen);
    connect(m_ui->treeView, &QTreeView::clicked, this, &PageLprLibraryMgr::OnLibraryClicked);
    connect(m_treeDelegate, &VMSDelegate::SignalActionTriggered, this, &PageLprLibraryMgr::OnTreeAction);
    connect(m_treeDelegate, &VMSDelegate::SingnalEditItemFinished, this, &PageLprLibraryMgr::RenameLibrary);
    connect(m_ui->lineEdit, &QLineEdit::textChanged, this, &PageLprLibraryMgr::OnFilterChanged);
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &PageLprLibraryMgr::AddPlate);
    connect(m_ui->btnDel, &QPushButton::clicked, this, &PageLprLibraryMgr::DeleteCheckedPlates);
    connect(m_ui->btnImport, &QPushButton::clicked, this, &PageLprLibraryMgr::OpenImport);
    // Exports what is both checked and shown by the filter. When nothing is left, no folder is
    // asked for.
    connect(m_ui->btnExport, &QPushButton::clicked, this, [this] {
        const QVector<IVMSDataVLM*> plates = CheckedShownPlates();
        if (!plates.isEmpty())
            ExportPlates(plates);
    });
    connect(m_ui->btnDownload, &QPushButton::clicked, this, &PageLprLibraryMgr::WritePlateTemplate);
    connect(m_ui->btnClearEx, &QPushButton::clicked, this, &PageLprLibraryMgr::ClearExpired);
}

int PageLprLibraryMgr::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDevices();
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageLprLibraryMgr::OnDataChangeEvent(VMSAppEvent* event)
{
    // a device added, removed or changed: the box is built again from the server's records
    if (event && event->GetCategories().size() == 1 && event->GetCategory() == kDevicesCategory)
        LoadDevices();
    return JXCDispatcher::OnDataChangeEvent(event);
}

// Fetches the device list afresh. Without a server the list stays empty, so the box falls back to
// its blank entry and a device shown before is cleared from the page.
void PageLprLibraryMgr::LoadDevices()
{
    m_devices->Clear();
    if (JXCHandle server = DevicesStatusServices::Server())
        JXCBatchGetDev(server, m_devices.get());
    // Runs from the end because a deletion moves the later items down: going forward, the second
    // of two neighbouring empty items would be skipped.
    for (int i = m_devices->GetCount() - 1; i >= 0; --i)
        if (!m_devices->At(i))
            m_devices->DelAt(i);
    RebuildDeviceBox();
}

// Refills the box without disturbing the page when the chosen device is still there. Choice and
// text are remembered first, the box is rebuilt in silence, and OnDeviceChosen is called by hand
// only if the outcome differs.
void PageLprLibraryMgr::RebuildDeviceBox()
{
    QComboBox* box = m_ui->comboBox;
    const QString current = box->count() > 0 ? box->currentText() : QString();
    const int currentId = box->currentData().toInt();
    {
        // Clearing, adding and choosing would each emit currentIndexChanged, which would empty the
        // tree or start device calls halfway through the rebuild.
        QSignalBlocker block(box);
        box->clear();
        for (int i = 0; i < m_devices->GetCount(); ++i) {
            auto* device = dynamic_cast<IVMSDataDEV*>(m_devices->At(i));
            if (device && device->IsSupport(kLibraryAbility))
                box->addItem(device->GetAddress(), static_cast<int>(device->GetID()));
        }
        // The blank entry with id 0 means no device: SelectedDevice returns null for it and
        // OnDeviceChosen clears the page at index 0.
        box->insertItem(0, QString(), 0);
        // the device shown stays chosen (by its record, then by its text)
        int keep = currentId > 0 ? box->findData(currentId) : -1;
        if (keep < 0)
            keep = box->findText(current);
        // If record 7 was replaced by record 9 at the same address, findData(7) gives -1 and
        // findText finds the row of 9. The text is equal but the ids differ, so the libraries are
        // loaded again below.
        box->setCurrentIndex(keep >= 0 ? keep : 0);
    }
    // On the first fill, text and id are empty before and after, so no call is made.
    if (box->currentText() != current || box->currentData().toInt() != currentId)
        OnDeviceChosen(box->currentIndex());
}

// Finds the record for the id kept in the box. The pointer is borrowed from m_devices, which
// LoadDevices clears, so it is looked up again after a task instead of being carried across it.
IVMSDataDEV* PageLprLibraryMgr::SelectedDevice() const
{
    const uint32_t id = m_ui->comboBox->currentData().toUInt();
    if (id == 0)
        return nullptr;
    for (int i = 0; i < m_devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(m_devices->At(i));
        if (device && device->GetID() == id)
            return device;
    }
    return nullptr;
}

// Sets the address, marks the page busy, runs the task away from the GUI thread and hands its
// result to answer. A request made while another call runs is dropped: neither its task nor its
// answer is run. Without a cover the spinner lies over the page.
void PageLprLibraryMgr::RunTask(QWidget* cover, std::function<int()> task, std::function<void(int)> answer)
{
    // one call at a time: the context's records are the running task's until it answers
    if (m_working)
        return;
    IVMSDataDEV* device = SelectedDevice();
    // the address is read here, on the GUI thread; the task only calls
    m_context.SetUrl(device ? DevicesStatusServices::CgiUrl(device).toUtf8() : QByteArray());
    // Set before the start, so that whatever reacts to the start already finds the page busy.
    m_working = true;
    if (m_editDialog)
        m_editDialog->SetSending(true);
    m_busy = ZODUD::BusyLoading::Start(cover ? cover : this, this, std::move(task), nullptr);
    // No spinner means no answer will come, so the busy state is taken back here; otherwise the
    // page would refuse calls from then on.
    if (!m_busy) {
        m_working = false;
        if (m_editDialog)
            m_editDialog->SetSending(false);
        return;
    }
    // the answer runs once the spinner has let go of its cover, so that it may start the next call
    connect(
        m_busy.data(), &ZODUD::BusyLoading::returned, this,
        [this, answer](int result) {
            // Cleared before the answer runs, because an answer may start a call of its own, as
            // AddLibrary does to reload the tree.
            m_working = false;
            if (m_editDialog)
                m_editDialog->SetSending(false);
            if (answer)
                answer(result);
            // plates the editor committed meanwhile go now, in order
            if (!m_working && !m_pendingEdits.isEmpty()) {
                // One plate leaves the queue per answer. With A being sent and B and C waiting,
                // the answer to A sends B, and the answer to B sends C. If the answer itself
                // started a call, the queue waits for that one.
                const QPair<int, LprPlateEditRequest> next = m_pendingEdits.takeFirst();
                SendEdit(next.first, next.second);
            }
        },
        Qt::QueuedConnection);
}

void PageLprLibraryMgr::Notify(int level, const char* titleKey, const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey), text, level, QStringLiteral("#"));
}

// For failures without a text of their own: code -1 gives the failure text followed by ", ret =
// -1".
void PageLprLibraryMgr::Warn(int code)
{
    Notify(kWarning, "K4604_LbWarning", QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(code));
}

// Anything but Ok counts as a refusal.
bool PageLprLibraryMgr::AskDelete()
{
    return ZODUD::MessageBox::Information(this, Tr("K4602_LbTitle"), Tr("K9718_ANPR_DeleteNote"),
                                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Reached from the box's signal and also called directly, by RebuildDeviceBox and after a library
// was added, to load the device again. The blank entry empties the page at once without a device
// call; otherwise the old tree stays until the answer replaces it.
void PageLprLibraryMgr::OnDeviceChosen(int index)
{
    if (m_ui->comboBox->count() == 0 || m_ui->comboBox->currentText().isEmpty() || index == 0) {
        ClearDevice();
        return;
    }
    RunTask(
        this, [this] { return LoadDeviceLibraries(); },
        [this](int result) { OnDeviceLibrariesReturn(result); });
}

// Runs on the busy runner, so it works on m_context alone and touches no widget or model.
int PageLprLibraryMgr::LoadDeviceLibraries()
{
    return m_context.ListLibraries();
}

// Builds the whole device node from the listing in m_context and only then swaps it for the old
// one.
void PageLprLibraryMgr::OnDeviceLibrariesReturn(int)
{
    // Asked for again, as the device list may have been rebuilt while the call ran.
    IVMSDataDEV* device = SelectedDevice();
    if (!device)
        return;
    const PlateLibResult& libraries = m_context.Libraries();
    RefPtr<IVMSDataPLIB> deviceNode(new IVMSDataPLIB());
    deviceNode->SetName(device->GetName());
    // The device node counts libraries, while the library nodes below count plates.
    deviceNode->SetCount(libraries.count);
    deviceNode->SetNodeFlags(PlateLibraryRules::DeviceMask(device->GetType()));
    for (int i = 0; i < libraries.count; ++i) {
        RefPtr<IVMSDataPLIB> library(new IVMSDataPLIB());
        library->SetName(QString::fromUtf8(JXCGIFieldText(libraries.entries[i].name)));
        library->SetCount(libraries.entries[i].plates);
        library->SetLibraryId(libraries.entries[i].id);
        library->SetNodeFlags(PlateLibraryRules::LibraryMask(device->GetType()));
        deviceNode->AddChild(library.get());
    }
    // The page keeps a single device node at row 0, so the old one goes before the new one is
    // inserted. This also closes the library that was open.
    ClearDevice();
    m_libraryModel->InsertNode(QModelIndex(), deviceNode.get());
    m_ui->treeView->expandAll();
    // The masks are set by index, so the nodes have to be in the model first.
    ApplyNodeMasks();
}

// Turns each node's flags, which name the allowed actions, into the delegate's mask, which names
// the hidden ones. If all actions were 7 and a node allowed 4, the mask would be 7 & ~4 = 3. It
// has to run again whenever rows are inserted or removed.
void PageLprLibraryMgr::ApplyNodeMasks()
{
    const QModelIndex device = m_libraryModel->index(0, 0);
    if (!device.isValid())
        return;
    // the delegate hides the icons whose bits are set
    auto hide = [](const QModelIndex& index) {
        return PlateLibraryRules::kAllActionsMask & ~LprPLibModel::NodeOf(index)->GetNodeFlags();
    };
    m_treeDelegate->SetActionButtonMask(device, hide(device));
    for (int row = 0; row < m_libraryModel->rowCount(device); ++row) {
        const QModelIndex library = m_libraryModel->index(row, 0, device);
        m_treeDelegate->SetActionButtonMask(library, hide(library));
    }
}

// Works on an empty tree too, as in the constructor, where it only sets the table and buttons to
// their closed state.
void PageLprLibraryMgr::ClearDevice()
{
    if (m_libraryModel->rowCount() > 0)
        m_libraryModel->RemoveNode(m_libraryModel->index(0, 0));
    LeaveLibrary(kNoLibrary);
}

// Null while no device is loaded, which callers use as the test for that. The node is borrowed
// from the model.
IVMSDataPLIB* PageLprLibraryMgr::DeviceNode() const
{
    const QModelIndex device = m_libraryModel->index(0, 0);
    return device.isValid() ? LprPLibModel::NodeOf(device) : nullptr;
}

// The names in use on the device, against which new and changed names are compared; the device's
// own name is not among them.
QStringList PageLprLibraryMgr::LibraryNames() const
{
    QStringList names;
    if (IVMSDataPLIB* device = DeviceNode())
        for (int i = 0; i < device->GetChildCount(); ++i)
            if (auto* library = dynamic_cast<IVMSDataPLIB*>(device->GetChild(i)))
                names.append(library->GetName());
    return names;
}

// Clicks are ignored while a call runs. The icon's position is read together with the node's
// flags, since a device node and a library node allow different actions.
void PageLprLibraryMgr::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int position)
{
    IVMSDataPLIB* node = index.isValid() ? LprPLibModel::NodeOf(index) : nullptr;
    if (!node || m_working)
        return;
    switch (PlateLibraryRules::ActionAt(node->GetNodeFlags(), position)) {
    case PlateLibraryRules::kDeleteLibrary:
        DeleteLibrary(index);
        break;
    // Opens the editor only; the delegate's finished signal then leads to RenameLibrary.
    case PlateLibraryRules::kRenameLibrary:
        m_ui->treeView->edit(index);
        break;
    case PlateLibraryRules::kAddLibrary:
        AddLibrary();
        break;
    default:
        break;
    }
}

void PageLprLibraryMgr::AddLibrary()
{
    // The count comes from the last listing in m_context. DeleteLibrary takes its entry out of
    // that listing, so a deletion makes room here without a reload.
    if (m_context.Libraries().count >= PlateLibraryRules::kMaxLibraries) {
        Notify(kWarning, "K4604_LbWarning", Tr("K9724_ANPR_FileName"));
        return;
    }
    const QString name = DeviceNode() ? PlateLibraryRules::NewLibraryName(LibraryNames()) : QString();
    // Empty when no device is loaded or no name was found; nothing is sent then.
    if (name.isEmpty())
        return;
    RunTask(
        this, [this, name] { return m_context.LibraryCall(kPlateLibAdd, 0, name); },
        [this](int result) {
            if (result != 0) {
                Warn(result);
                return;
            }
            // the tree is built again from the device
            if (!m_ui->comboBox->currentText().isEmpty())
                OnDeviceChosen(m_ui->comboBox->currentIndex());
        });
}

// Checks the text against the names in the tree, sends it, and writes it into the tree once the
// device has accepted it.
void PageLprLibraryMgr::RenameLibrary(const QString& text, const QModelIndex& index)
{
    IVMSDataPLIB* node = index.isValid() && DeviceNode() ? LprPLibModel::NodeOf(index) : nullptr;
    if (!node) {
        Warn(-1);
        return;
    }
    // Used for the local check and for the device's answer alike, so both show the same text for
    // the same code.
    auto refuse = [this](int code) {
        if (code == PlateLibraryRules::kNameTooLong)
            Notify(kWarning, "K4604_LbWarning",
                   Tr("K9743_ANPR_lengthnote").arg(PlateLibraryRules::kNameBytes));
        else if (code == PlateLibraryRules::kNameTaken)
            Notify(kWarning, "K4604_LbWarning", Tr("K9742_ANPR_PlatenameNote"));
        else
            Warn(code);
    };
    const int check = PlateLibraryRules::CheckRename(node->GetName(), text, LibraryNames());
    if (check == PlateLibraryRules::kRenameUnchanged)
        return;
    if (check != PlateLibraryRules::kRenameSend) {
        refuse(check);
        return;
    }
    // The id is copied, so the task does not depend on the node.
    const int id = node->GetLibraryId();
    // A plain index is good only until the model changes. The persistent one follows its row and
    // turns invalid if the row is removed while the call runs, which the answer checks.
    const QPersistentModelIndex place(index);
    RunTask(
        this, [this, id, text] { return m_context.LibraryCall(kPlateLibModify, id, text); },
        [this, place, text, refuse](int result) {
            if (result != 0) {
                refuse(result);
                return;
            }
            if (place.isValid()) {
                m_libraryModel->setData(place, text, Qt::EditRole);
                m_ui->treeView->update(place);
            }
        });
}

void PageLprLibraryMgr::DeleteLibrary(const QModelIndex& index)
{
    if (!AskDelete())
        return;
    IVMSDataPLIB* node = index.isValid() ? LprPLibModel::NodeOf(index) : nullptr;
    if (!node)
        return;
    // The answer finds the row again by this id, because row numbers may have changed by then.
    const int id = node->GetLibraryId();
    RunTask(
        this, [this, id] { return m_context.LibraryCall(kPlateLibDelete, id, QString()); },
        [this, id](int result) {
            if (result != 0) {
                Notify(kNotice, "K4604_LbWarning",
                       QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(result));
                return;
            }
            // Keeps the listing in step with the tree, as AddLibrary takes its count from it.
            m_context.RemoveLibrary(id);
            const QModelIndex device = m_libraryModel->index(0, 0);
            for (int row = 0; row < m_libraryModel->rowCount(device); ++row) {
                const QModelIndex library = m_libraryModel->index(row, 0, device);
                if (LprPLibModel::NodeOf(library)->GetLibraryId() == id) {
                    m_libraryModel->RemoveNode(library);
                    // Removing a row shifts those after it, so the loop must not go on with the
                    // old numbering.
                    break;
                }
            }
            // the library gone, its buttons go too: an add would name a library the device no longer has
            if (m_libraryModel->CurrentLibraryId() == id) {
                LeaveLibrary(kNoLibrary);
                m_ui->treeView->clearSelection();
            }
            // The rows below the removed one moved up, so their masks are set anew.
            ApplyNodeMasks();
        });
}
