/*
 * Keeps a list of layout records beside a form and an edit panel, and moves data between them in
 * both directions. Selecting an item loads its record's name, size and windows into the form and
 * the panel; saving packs the panel's windows and the typed name into a new record for the server.
 * The add and save handlers leave the rows alone: OnSyncData changes them when the server's event
 * arrives. Each item owns one counted reference to its record, stored as a plain number, so
 * ReleaseItem has to run before an item is destroyed.
 */
#include "preview/layout/CustomizeGrid.h"

#include "preview/layout/VideoEditPanel.h"

#include "cell/layout/SplitLayout.h"
#include "preview/layout/LayoutEditRules.h"
#include "preview/layout/LayoutIcon.h"
#include "preview/layout/AddLayout.h"
#include "ui_CustomizeGrid.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QListWidget>
#include <QPointer>

namespace {
// Equal to Qt::UserRole, the first item data role that Qt leaves to applications.
constexpr int kRecordRole = 256;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kNewLayoutWindows = 9;
constexpr int kSplashMs = 50;

// Looks every key up in the one context "QObject"; a key without a translation comes back as the
// key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Title and text are translation keys, not finished texts. The callers here pass level 1 for a
// refusal or failure and 0 for success.
void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

// The style's picture of the preview set; the drawn one where the style has none.
QIcon Picture(const char* file, const QIcon& drawn)
{
    const QIcon picture = DAVIrovude::getIcon(QStringLiteral("preview"), QString::fromLatin1(file), 0, 0);
    return picture.isNull() ? drawn : picture;
}

QIcon ItemIcon()
{
    // The drawn fallback is a 3 x 3 grid with one 2 x 2 window at the top left and five single
    // cells around it: 4 + 5 = 9 cells covered. It is an argument, so it is drawn on each call,
    // even when the style has its own picture.
    return Picture(
        "ico-combine.png",
        LayoutIcon(
            SplitLayout(0, 3, 3,
                        {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}),
            20));
}
} // namespace

// Builds the form first, then the panel inside it, then fills the list, and only then connects the
// signals, so that the first filling of the size boxes does not run the size handlers. Merge and
// cancel-merge go straight to the panel; the save button and the panel's own save signal end in
// the same slot.
CustomizeGrid::CustomizeGrid(QWidget* parent, const QString& name)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      JXCDispatcher(name, {VMS_CAT_VIEW}, Secondary), m_ui(new Ui::CustomizeGrid)
{
    auto* form = new QWidget;
    m_ui->setupUi(form);
    SetMainWidget(form);
    SetTitle(Tr("K0828_SaveLayoutTitle"));
    SetDefaultButton(NoButton);
    m_ui->label_name->setText(Tr("K0623_Name"));
    m_ui->label_size->setText(Tr("K0846_Size"));
    m_ui->btn_add->setText(Tr("K0007_Add"));
    m_ui->btn_delete->setText(Tr("K0008_Delete"));
    m_ui->btn_combine->setText(Tr("K0801_Grid_Merge"));
    m_ui->btn_cancelcombine->setText(Tr("K0802_Grid_Cancel_Merge"));
    m_ui->btn_combine->setIcon(ItemIcon());
    m_ui->btn_cancelcombine->setIcon(Picture("ico-cancelcombine.png", QIcon()));
    m_ui->btn_save->setText(Tr("K0090_Update"));

    m_panel = new ZODUD::VideoEditPanel(m_ui->widget_grid);
    m_panel->SetGridLayout(4, 4, -1, -1);
    m_ui->verticalLayout_3->addWidget(m_panel);
    for (LineEditByLimit* size : {m_ui->lineEdit_width, m_ui->lineEdit_height})
        size->setRange(LayoutEditRules::kMinCells, LayoutEditRules::kMaxCells);

    RefreshLayoutList();
    connect(m_panel, &ZODUD::VideoEditPanel::SignalSaveLayout, this, &CustomizeGrid::OnSaveCustomizedGrid);
    connect(m_ui->btn_save, &QPushButton::clicked, this, &CustomizeGrid::OnSaveCustomizedGrid);
    connect(m_ui->btn_add, &QPushButton::clicked, this, &CustomizeGrid::OnAddCustomizedGrid);
    connect(m_ui->btn_delete, &QPushButton::clicked, this, &CustomizeGrid::OnDeleteCustomizedGrid);
    connect(m_ui->btn_combine, &QPushButton::clicked, m_panel, &ZODUD::VideoEditPanel::OnGridMerge);
    connect(m_ui->btn_cancelcombine, &QPushButton::clicked, m_panel,
            &ZODUD::VideoEditPanel::OnCancelGridMerge);
    connect(m_ui->lineEdit_width, &QLineEdit::textChanged, this, &CustomizeGrid::OnWidthChanged);
    connect(m_ui->lineEdit_height, &QLineEdit::textChanged, this, &CustomizeGrid::OnHeightChanged);
    connect(m_ui->listWidget_left, &QListWidget::currentItemChanged, this, &CustomizeGrid::OnListItemChanged);
    // Locks the fields first; the call that follows unlocks them when the current item has a
    // record, so an empty list leaves them locked.
    EnableEditing(false);
    // the first layout shows once the list's signal is connected
    OnListItemChanged(m_ui->listWidget_left->currentItem(), nullptr);

    setObjectName(QStringLiteral("customizegrid"));
    VMSDBG_Printf_f(0x7fff, 2, "CustomizeGrid::CustomizeGrid",
                    "//////////------------build grid editor by name:%s", qPrintable(name));
    resize(kWidth, kHeight);
}

// The items hold their records as numbers, so destroying the list would not give the references
// back; they are released here while the list widget still exists. Deleting m_ui frees only the
// struct of pointers, as the widgets belong to their Qt parents.
CustomizeGrid::~CustomizeGrid()
{
    for (int row = 0; row < m_ui->listWidget_left->count(); ++row)
        ReleaseItem(m_ui->listWidget_left->item(row));
    delete m_ui;
}

JXCServer* CustomizeGrid::Server() const
{
    return DataServer(m_server);
}

// Null for a null item and for one whose record was already released, since the stored number is
// then 0. The pointer is borrowed: the item keeps the reference.
IVMSDataPanelLayout* CustomizeGrid::RecordOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<IVMSDataPanelLayout*>(item->data(kRecordRole).value<quintptr>()) : nullptr;
}

void CustomizeGrid::ReleaseItem(QListWidgetItem* item)
{
    if (IVMSDataPanelLayout* record = RecordOf(item)) {
        // Clearing the number before the release makes a second call for the same item do nothing
        // and keeps RecordOf from returning a record the item no longer holds.
        item->setData(kRecordRole, QVariant::fromValue<quintptr>(0));
        record->Release();
    }
}

void CustomizeGrid::AddItem(IVMSData* record)
{
    // A null record or one of another type yields null here and adds no row.
    auto* layout = dynamic_cast<IVMSDataPanelLayout*>(record);
    if (!layout)
        return;
    // The item's own reference, which keeps the record alive after the caller's list or event is
    // gone. ReleaseItem is its counterpart.
    layout->AddRef();
    auto* item = new QListWidgetItem(ItemIcon(), layout->GetName(), m_ui->listWidget_left);
    // The cast starts from the IVMSDataPanelLayout pointer, because RecordOf turns the number back
    // into exactly that type; a number made from the IVMSData base pointer could be a different
    // address.
    item->setData(kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(layout)));
}

void CustomizeGrid::RefreshLayoutList()
{
    QListWidget* list = m_ui->listWidget_left;
    // With the list silent, clearing and refilling it does not call OnListItemChanged for passing
    // selections. The price is that the new current row is not announced either, hence the direct
    // call at the end.
    const QSignalBlocker quiet(list);
    for (int row = 0; row < list->count(); ++row)
        ReleaseItem(list->item(row));
    list->clear();
    // Covers the case of no layouts; the fields are unlocked again at the end if a current item
    // with a record exists.
    EnableEditing(false);
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    for (int i = 0; i < layouts->GetCount(); ++i)
        AddItem(layouts->At(i));
    m_count = layouts->GetCount();
    if (list->count() > 0)
        list->setCurrentRow(0);
    OnListItemChanged(list->currentItem(), nullptr);
}

void CustomizeGrid::EnableEditing(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ui->btn_save, m_ui->lineEdit_name,
                                                           m_ui->lineEdit_width, m_ui->lineEdit_height})
        widget->setEnabled(on);
}

// Shows the record of the current item. Without one the fields are locked but keep their last
// text, and the panel keeps its grid.
void CustomizeGrid::OnListItemChanged(QListWidgetItem* current, QListWidgetItem* /*previous*/)
{
    const IVMSDataPanelLayout* record = RecordOf(current);
    if (!record) {
        EnableEditing(false);
        return;
    }
    EnableEditing(true);
    m_ui->lineEdit_name->setText(record->GetName());
    // Setting a box's text runs its size handler, which puts a plain grid in the panel. Going from
    // a 4 x 4 layout to a 3 x 2 one, the width gives a plain 3 x 4 grid, then the height a plain 3
    // x 2. A box whose text stays the same sends no signal.
    m_ui->lineEdit_width->setText(QString::number(record->GetWidth()));
    m_ui->lineEdit_height->setText(QString::number(record->GetHeight()));
    // the stored windows last, after the size boxes gave the panel a plain grid
    ZODUD::VideoPanelLayout layout;
    layout.SetBases(record->GetWidth(), record->GetHeight(), false);
    layout.CopyFrom(record);
    m_panel->SetGridLayout(layout, -1, -1);
}

// A size change always starts over with single cells, so merged windows are lost. Text that is not
// a number, such as an emptied box, converts to 0 and is clamped to 1; 12 becomes 10.
void CustomizeGrid::OnWidthChanged(const QString& text)
{
    m_columns = LayoutEditRules::ClampSize(text.toInt());
    m_rows = LayoutEditRules::ClampSize(m_rows);
    m_panel->SetGridLayout(m_columns, m_rows, -1, -1);
}

// The counterpart of OnWidthChanged: the typed number sets the rows, and the columns stay as last
// set.
void CustomizeGrid::OnHeightChanged(const QString& text)
{
    m_rows = LayoutEditRules::ClampSize(text.toInt());
    m_columns = LayoutEditRules::ClampSize(m_columns);
    m_panel->SetGridLayout(m_columns, m_rows, -1, -1);
}

// Asks the server for its current layouts instead of reading the list widget. Saving passes the
// record's own id, so keeping the name is no clash; adding passes 0, having no record of its own
// yet. The comparison is exact, including upper and lower case.
bool CustomizeGrid::NameTaken(const QString& name, uint32_t except) const
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    for (int i = 0; i < layouts->GetCount(); ++i) {
        const auto* layout = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(i));
        if (layout && layout->GetID() != except && layout->GetName() == name)
            return true;
    }
    return false;
}

// Runs through limit, name dialog, name check and server call, and stops at the first that fails.
// With seven layouts an eighth is still accepted; with eight the notice appears before a name is
// asked for. A name already in use ends the add without a notice.
void CustomizeGrid::OnAddCustomizedGrid()
{
    if (m_count >= kMaxLayouts) {
        Notify("K0007_Add", "K0847_FullLayout", 1);
        return;
    }
    QString name;
    {
        // The inner block destroys the dialog before the server is called; only the name outlives
        // it.
        AddLayout dialog(this);
        if (dialog.exec(ZODUD::ShowModalWindow) != 1)
            return;
        name = dialog.getName();
    }
    if (NameTaken(name, 0))
        return;
    // a new layout starts as the nine-window split
    RefPtr<IVMSDataPanelLayout> record(IVMSDataPanelLayout::CreateObject());
    if (const ZODUD::VideoPanelLayout* nine = ZODUD::VideoPanelLayout::GetPredefinedLayout(kNewLayoutWindows))
        nine->CopyTo(record.get());
    record->SetName(name);
    if (JXCCreateLayout(Server(), record.get()) != 0) {
        Notify("K0007_Add", "K0849_AddLayoutFail", 1);
        return;
    }
    Notify("K0007_Add", "K0848_AddLayoutSuccess", 0);
    // Only the count changes here. The new row appears, and becomes current, when OnSyncData
    // receives the add event.
    ++m_count;
}

// Works on the current item and does nothing without a record. Only a negative answer counts as a
// refusal here, while add and save treat any nonzero answer as one.
void CustomizeGrid::OnDeleteCustomizedGrid()
{
    QListWidgetItem* item = m_ui->listWidget_left->currentItem();
    const IVMSDataPanelLayout* record = RecordOf(item);
    if (!record)
        return;
    // the item goes only when the server removed the layout (its notice removes it too): taken out before
    // the answer, a refused deletion would show the layout as gone while it still exists and is offered
    if (JXCDeleteLayout(Server(), record->GetID()) < 0) {
        Notify("K0008_Delete", "K0851_DeleteLayoutFail", 1);
        return;
    }
    Notify("K0008_Delete", "K0850_DeleteLayoutSuccess", 0);
    --m_count;
    ReleaseItem(item);
    delete item;
}

// Does nothing without a current record, and stops without a notice if another layout has the
// typed name.
void CustomizeGrid::OnSaveCustomizedGrid()
{
    const QString name = m_ui->lineEdit_name->text();
    const IVMSDataPanelLayout* current = RecordOf(m_ui->listWidget_left->currentItem());
    if (!current)
        return;
    if (NameTaken(name, current->GetID()))
        return;
    // The edits go into a separate record, so the one held by the list stays as it was if the
    // server refuses. The copy of the current record comes first, so that the windows and the name
    // written after it replace the old ones.
    RefPtr<IVMSDataPanelLayout> record(IVMSDataPanelLayout::CreateObject());
    record->Copy(current);
    m_panel->GetGridLayout().CopyTo(record.get());
    record->SetName(name);
    if (JXCUpdateLayout(Server(), record.get()) != 0)
        Notify("K2356_Fail", "K0830_SaveLayoutFail", 1);
    else
        Notify("K2354_Success", "K0829_SaveLayoutSucess", 0);
}

// Applies one server change to the rows; records of other object types are ignored.
void CustomizeGrid::OnSyncData(int operation, IVMSData* record, IVMSData* previous)
{
    if (!record || record->GetObjectID() != VMS_OBJ_PANEL_LAYOUT)
        return;
    qDebug() << "///----------"
             << "CustomizeGrid::OnSyncData"
             << "dispat:" << GetName();
    QListWidget* list = m_ui->listWidget_left;
    switch (operation) {
    case VMS_NOTIFY_ADD:
        AddItem(record);
        // Making the new row current fires the list's signal, which loads the new layout into the
        // form and the panel.
        list->setCurrentRow(list->count() - 1);
        break;
    case VMS_NOTIFY_DELETE:
        // Runs from the last row to the first, because taking a row out moves up the ones after
        // it, and those have already been visited.
        for (int row = list->count() - 1; row >= 0; --row) {
            const IVMSDataPanelLayout* held = RecordOf(list->item(row));
            if (held && held->GetID() == record->GetID()) {
                // takeItem hands the item to the caller, so both the record's reference and the
                // item itself have to be freed here.
                QListWidgetItem* item = list->takeItem(row);
                ReleaseItem(item);
                delete item;
            }
        }
        emit LayoutChanged(static_cast<int>(record->GetID()));
        break;
    case VMS_NOTIFY_MODIFY: {
        // The row is looked up by the id the layout had before the change, when the event carries
        // the previous record.
        const uint32_t id = previous ? previous->GetID() : record->GetID();
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            if (!RecordOf(item) || RecordOf(item)->GetID() != id)
                continue;
            // Sent before the swap, so a directly connected receiver runs while the item still
            // holds the old record.
            emit LayoutChanged(static_cast<int>(id));
            ReleaseItem(item);
            // Relies on the object type test at the top of the method. The swap does not change
            // the current item, so the form and the panel are not reloaded.
            auto* layout = static_cast<IVMSDataPanelLayout*>(record);
            layout->AddRef();
            item->setData(kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(layout)));
            item->setText(layout->GetName());
            break;
        }
        break;
    }
    default:
        break;
    }
}

// Events that come before the dispatcher is ready are dropped with 0; a null event gives -1. The
// rows are updated before the base class handles the event.
int CustomizeGrid::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsReady())
        return 0;
    if (!event)
        return -1;
    // The cast gives null when the event carries no previous record, and a modification then falls
    // back to the new record's id.
    OnSyncData(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return JXCDispatcher::OnDataChangeEvent(event);
}

int CustomizeGrid::OnDataInitEvent(VMSAppEvent* event)
{
    VMSDBG_Printf_f(0x7fff, 2, "CustomizeGrid::OnDataInitEvent", "[CustomizeGrid::OnDataInitEvent]");
    RefreshLayoutList();
    // the splash runs the event loop: the editor's opener may go meanwhile
    const QPointer<CustomizeGrid> alive(this);
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0828_SaveLayoutTitle")),
                               kSplashMs);
    // Once the dialog is gone, not even the base class call may run, since it would use the
    // destroyed object.
    if (!alive)
        return 0;
    return JXCDispatcher::OnDataInitEvent(event);
}
