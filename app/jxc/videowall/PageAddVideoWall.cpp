/*
 * Runs the dialog in which a video wall is named, given a grid and filled with decoder outputs. A
 * tree lists the wall decoders and follows device events, while an editor view holds the cells,
 * which own their windows until Confirm. The dialog works on one wall, either owned or borrowed,
 * and Confirm does nothing until one is set. Confirm moves the cells' windows into that wall;
 * Cancel clears the cells and drops an owned wall. The display query behind one-key binding runs
 * on the decoder's queue and fills its cell only once the answer is back.
 */
#include "videowall/PageAddVideoWall.h"

#include "base/VMSAppEvent.h"
#include "ui_PageAddVideoWall.h"
#include "videowall/DecoderCommands.h"
#include "videowall/DecoderQueue.h"
#include "videowall/DecoderRules.h"
#include "videowall/DecoderView.h"
#include "videowall/VideoWall.h"
#include "videowall/VideoWallRules.h"
#include "videowall/WallNameValidator.h"
#include "videowall/WallServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QIntValidator>
#include <QStandardItemModel>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kEditButtonSide = 30;
constexpr int kDecoderType = VMS_DEV_DECODER;
constexpr int kItemTypeVideo = 4;
constexpr int kUserRole = 256;
constexpr int kNotifyFailure = 1;

// Looks the key up in the "QObject" context; the class's own tr() would search under the class
// name and miss these keys.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Has the callback shape the device tree takes. The argument is ignored, and the server is looked
// up afresh on each call instead of being stored.
JXCServer* ServerOf(void*)
{
    return WallServices::Server();
}

// A null record or one that is not a device fails the cast and counts as no decoder. Decoders
// reached through a cloud tunnel are left out too.
bool IsWallDecoder(const IVMSData* record)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    return device && device->GetType() == kDecoderType && !device->IsCloudTunnel();
}
} // namespace

// Shared by all instances, so the choice made in one dialog is the starting state of the next.
bool PageAddVideoWall::s_autoBind = true;

PageAddVideoWall::PageAddVideoWall(int, QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      JXCDispatcher(QStringLiteral("PageAddVideoWall"), {VMS_CAT_DEVICE}, Main),
      m_ui(new Ui::PageAddVideoWall)
{
    setObjectName(QStringLiteral("PageAddVideoWall"));
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    resize(kWidth, parent ? parent->height() : height());
    InitDialog();
    SetTexts();
}

PageAddVideoWall::~PageAddVideoWall()
{
    delete m_ui;
}

DeviceTreeView* PageAddVideoWall::GetDecoderTree() const
{
    return m_ui->devTreeView;
}

void PageAddVideoWall::InitDialog()
{
    m_view = new DecoderView(m_ui->gridWidget);
    m_ui->panelLayout->addWidget(m_view);
    m_view->SetKind(DecoderRules::kViewKindEditor);
    m_view->SetGrid(kMinSide, kMinSide);

    // Set before toggled is connected below, so restoring the stored choice does not run
    // OnAutoBindChecked.
    m_ui->autoChk->setChecked(s_autoBind);
    auto* sides = new QIntValidator(kMinSide, kMaxSide, this);
    m_ui->videoWallWidthEdt->setValidator(sides);
    m_ui->videoWallHeightEdt->setValidator(sides);
    // Both fields start at the side the grid was just built with, so the numbers shown match the
    // cells.
    m_ui->videoWallWidthEdt->setText(QString::number(kMinSide));
    m_ui->videoWallHeightEdt->setText(QString::number(kMinSide));
    m_ui->videoWallNameEdt->setValidator(new WallNameValidator(m_ui->videoWallNameEdt));
    // the application's button padding would push the mark out of the 30-pixel button
    m_ui->editBtn->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-height: 0px; }"));
    m_ui->editBtn->setMinimumSize(kEditButtonSide, kEditButtonSide);
    connect(m_ui->editBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnEditClick);

    m_ui->autoChk->hide();
    m_ui->onekeyBindBtn->hide();
    m_ui->displayNumBtn->hide();
    m_ui->hideNumBtn->hide();

    LoadDecoderTree();

    connect(m_ui->onekeyBindBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnOneKeyBindClick);
    connect(m_ui->unbindAllBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnUnBindAllClick);
    connect(m_ui->confirBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnConfirClick);
    connect(m_ui->cancelBtn, &QPushButton::clicked, this, &PageAddVideoWall::OnCancelClick);
    connect(m_ui->filterEdt, &QLineEdit::textChanged, this, &PageAddVideoWall::OnSearchTextChanged);
    connect(m_ui->videoWallNameEdt, &QLineEdit::textChanged, this, &PageAddVideoWall::OnWallNameTextChanged);
    connect(m_ui->autoChk, &QCheckBox::toggled, this, &PageAddVideoWall::OnAutoBindChecked);
}

// Runs after InitDialog has made the connections, so filling the name field already calls
// OnWallNameTextChanged; no wall is set at that point and the default name stays in the field
// alone.
void PageAddVideoWall::SetTexts()
{
    SetTitle(Tr("K9304_Wall_VideoWall"));
    m_ui->videoWallNameLbl->setText(Tr("K9310_Wall_VideoWallName"));
    m_ui->videoWallLayoutLbl->setText(Tr("K9311_Wall_VideoWallLayout"));
    m_ui->autoChk->setText(Tr("K9312_Wall_AutoBindChannel"));
    m_ui->filterEdt->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    m_ui->onekeyBindBtn->setText(Tr("K9313_Wall_OnekeyBingding"));
    m_ui->unbindAllBtn->setText(Tr("K9314_Wall_UnbindAll"));
    m_ui->displayNumBtn->setText(tr("Display Number"));
    m_ui->hideNumBtn->setText(tr("Hide Number"));
    m_ui->confirBtn->setText(Tr("K0420_Confirm"));
    m_ui->cancelBtn->setText(Tr("K0421_Cancel"));
    m_ui->editBtn->setText(QStringLiteral("\u2713"));
    m_ui->videoWallNameEdt->setText(Tr("K9304_Wall_VideoWall") + QStringLiteral(" 1"));
}

// With a wall set, the change of text also reaches the wall's name through OnWallNameTextChanged.
// Called before SetWall, it changes only the field.
void PageAddVideoWall::SetWallName(const QString& name)
{
    m_ui->videoWallNameEdt->setText(name);
}

// The dialog becomes the wall's owner: Cancel frees it, and TakeWall hands it on.
void PageAddVideoWall::SetWall(std::unique_ptr<VideoWall> wall)
{
    m_ownedWall = std::move(wall);
    m_wall = m_ownedWall.get();
}

// Borrows the wall, which must outlive its use here. A wall owned before is freed first.
void PageAddVideoWall::SetWall(VideoWall* wall)
{
    m_ownedWall.reset();
    m_wall = wall;
}

// Returns null for a borrowed wall and keeps pointing at it. Once an owned wall is taken, the
// dialog has no wall, so later name edits and Confirm do nothing.
std::unique_ptr<VideoWall> PageAddVideoWall::TakeWall()
{
    if (m_ownedWall)
        m_wall = nullptr;
    return std::move(m_ownedWall);
}

// ---- Decoder tree ----------------------------------------------------------------------------------------

void PageAddVideoWall::FilterDecoders(IVMSList* devices)
{
    // Goes from the end so that a deletion does not move the entries still to be visited.
    for (int i = devices->GetCount() - 1; i >= 0; --i) {
        if (!IsWallDecoder(devices->At(i)))
            devices->DelAt(i);
    }
}

void PageAddVideoWall::LoadDecoderTree()
{
    // Without a server the list stays empty and the tree is built with no rows.
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    if (JXCServer* server = WallServices::Server())
        JXCBatchGetDev(server, devices.get());
    FilterDecoders(devices.get());
    DeviceTreeView* tree = m_ui->devTreeView;
    tree->setItemType(kItemTypeVideo);
    tree->setUserRole(kUserRole);
    tree->setDragEnabled(true);
    tree->setServer(&ServerOf, nullptr);
    tree->setCheckable(false);
    tree->SetCheckVisible(false, Qt::Unchecked);
    tree->create(devices.get());
}

void PageAddVideoWall::OnSearchTextChanged(QString text)
{
    m_ui->devTreeView->filterItem(text);
}

// Answers -1 when the event or a record it needs is missing, and 0 when the event is handled or
// does not concern the tree.
int PageAddVideoWall::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetCategory() == VMS_CAT_DEVICE)
        return OnDeviceChanged(event);
    return 0;
}

// Operation 0 adds a record, 1 removes it and 2 replaces an earlier record, carried as the event's
// object, with the new one.
int PageAddVideoWall::OnDeviceChanged(VMSAppEvent* event)
{
    IVMSData* record = event->GetData();
    if (!record)
        return -1;
    DeviceTreeView* tree = m_ui->devTreeView;
    switch (event->GetOperation()) {
    case 0: {
        if (!IsWallDecoder(record))
            return 0;
        QStandardItem* item = tree->addItem(record);
        if (!item)
            return -1;
        tree->collapse(item->index());
        return 0;
    }
    case 1:
        tree->deleteItem(record);
        return 0;
    case 2: {
        auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
        if (!previous)
            return -1;
        // An edit can turn a device into a wall decoder or stop it being one. So a decoder missing
        // from the tree is added, and a record that no longer qualifies has its old row removed.
        if (IsWallDecoder(record)) {
            if (QStandardItem* item = tree->getItem(previous))
                tree->setItemData(item, record);
            else
                tree->addItem(record);
        } else {
            tree->deleteItem(previous);
        }
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Cells -----------------------------------------------------------------------------------------------

void PageAddVideoWall::OnEditClick()
{
    const QString columns = m_ui->videoWallWidthEdt->text();
    const QString rows = m_ui->videoWallHeightEdt->text();
    // The validators let a field be emptied while typing, and toInt() would turn that into a side
    // of 0.
    if (columns.isEmpty() || rows.isEmpty())
        return;
    m_view->SetGrid(columns.toInt(), rows.toInt());
}

void PageAddVideoWall::OnUnBindAllClick()
{
    for (DecoderView* cell : m_view->CollectChildren()) {
        cell->RemoveWindow();
        cell->ShowToolbar(false);
        cell->SetLines({});
    }
}

QByteArray PageAddVideoWall::GetDecoderCgiUrl(uint32_t deviceId)
{
    return WallServices::DecoderCgiUrl(deviceId);
}

// Fills the cells in tree order, starting again from the first cell. With a 2 by 2 grid, the first
// four visible channels go to cells 0 to 3 and the rest are left out. Rows hidden by the filter
// and rows that hold no channel use up no cell.
void PageAddVideoWall::OnOneKeyBindClick()
{
    DeviceTreeView* tree = m_ui->devTreeView;
    QStandardItemModel* model = tree->getModel();
    const int cells = m_view->GetColumns() * m_view->GetRows();
    int cell = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex decoder = model->index(row, 0);
        for (int k = 0; k < model->rowCount(decoder); ++k) {
            // Leaves only the inner loop; for the remaining decoders the same test ends the loop
            // at their first channel.
            if (cell >= cells)
                break;
            if (tree->isRowHidden(k, decoder))
                continue;
            auto* channel = dynamic_cast<IVMSDataCHN*>(tree->getItemData(model->index(k, 0, decoder)));
            if (!channel)
                continue;
            BindOutputToCell(channel, cell);
            // Counts on without waiting for the answer, so a channel whose query fails leaves its
            // cell as it was instead of passing it to the next channel.
            ++cell;
        }
    }
}

void PageAddVideoWall::BindOutputToCell(IVMSDataCHN* channel, int cell)
{
    const QByteArray url = GetDecoderCgiUrl(channel->GetDeviceId());
    if (url.isEmpty())
        return;
    // Shared so that the answer's callback can still reach the window after this function has
    // returned.
    auto window = std::make_shared<WallWindow>();
    window->deviceId = channel->GetDeviceId();
    window->channelIndex = static_cast<uint32_t>(channel->GetChnIndex());
    window->outputId = channel->GetOutputId();
    // Cells are indexed from 0 but numbered from 1, so index 3 becomes cell number 4.
    window->cellNumber = cell + 1;
    window->SetName(channel->GetChnName());
    // The first function blocks on the decoder, so it captures nothing but the address and touches
    // no widget; the second one updates the cell.
    DecoderQueue::Instance()->Submit<std::pair<int, QString>>(
        window->deviceId, this,
        [url] {
            std::pair<int, QString> answer;
            answer.first = DecoderCommands::GetSystemDisplay(url, &answer.second);
            return answer;
        },
        [this, window, cell](const std::pair<int, QString>& answer) {
            // Looked up again by index, because the grid may have been changed while the query was
            // running.
            DecoderView* target = m_view->GetChild(static_cast<unsigned>(cell));
            if (answer.first != 0 || !target)
                return;
            window->SetDisplayText(answer.second);
            // The cell must be the sole owner of its window, so it gets a copy of the shared one.
            // This comes before RefreshStatus, which needs the window to find its decoder.
            target->SetOwnedWindow(std::make_unique<WallWindow>(*window));
            target->SetLines({window->name, window->displayText});
            target->ShowToolbar(true);
            target->RefreshStatus();
        });
}

void PageAddVideoWall::QueryWallConfig(uint32_t deviceId)
{
    const QByteArray url = GetDecoderCgiUrl(deviceId);
    DecoderQueue::Instance()->Submit<int>(deviceId, this,
                                          [url] {
                                              WallConfig config;
                                              return DecoderCommands::GetWallConfig(url, &config);
                                          },
                                          {});
}

// ---- Confirm and cancel ----------------------------------------------------------------------------------

void PageAddVideoWall::OnWallNameTextChanged(QString text)
{
    // Writes each edit straight into the wall, so Confirm has no name to copy.
    if (m_wall)
        m_wall->name = text;
}

void PageAddVideoWall::OnAutoBindChecked(bool check)
{
    s_autoBind = check;
}

void PageAddVideoWall::OnConfirClick()
{
    if (!m_wall)
        return;
    const QList<DecoderView*> cells = m_view->CollectChildren();
    // One cell with a window is enough; a wall with none is refused with a notice and the dialog
    // stays open.
    const bool placed =
        std::any_of(cells.begin(), cells.end(), [](DecoderView* cell) { return cell->GetWindow(); });
    if (!placed) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K9426_Wall_Decorder"), kNotifyFailure,
                                                  QStringLiteral("#"));
        return;
    }
    // the grid goes into the wall once Confirm is taken: a refused Confirm leaves a listed wall as it was
    m_wall->rows = m_view->GetRows();
    m_wall->columns = m_view->GetColumns();
    // cells beyond the last grid count too when they still hold a window
    std::vector<std::unique_ptr<WallWindow>> windows;
    // Empty cells are skipped, so the list holds no null entries and a position in it is not a
    // cell index: windows in the first and last cells of a 2 by 2 grid give a list of two.
    for (DecoderView* cell : cells) {
        if (cell->GetWindow())
            windows.push_back(cell->TakeWindow());
    }
    // Frees the windows the wall held before, so no pointer to them may be used after this.
    m_wall->windows = std::move(windows);
    accept();
}

// Clears the cells before closing. An owned wall is freed and its pointer reset with it; a
// borrowed one is left to its owner.
void PageAddVideoWall::OnCancelClick()
{
    OnUnBindAllClick();
    if (m_ownedWall) {
        m_ownedWall.reset();
        m_wall = nullptr;
    }
    reject();
}
