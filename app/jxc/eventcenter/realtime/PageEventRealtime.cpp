/*
 * Keeps a live table of device events and lets the operator inspect, preview, clear and annotate
 * them. Messages enter through OnVMSEvent, and OnEventList filters, copies and inserts them into
 * m_eventModel; the table sees that model only through m_pagedModel, so a view index must pass
 * ModelRowOf before it addresses an event. A row click fills the detail bar, the notes, the live
 * cell and the picture. Notes are stored singly from a modal dialog or as a batch on a busy
 * runner, whose answer updates the rows and buttons. Events are received from OnLoad until
 * OnUnload.
 */
#include "eventcenter/realtime/PageEventRealtime.h"

#include "ui_PageEventRealtime.h"

#include "base/DevicesStatusServices.h"
#include "eventcenter/model/ChannelLiveRight.h"
#include "base/FixedColumns.h"
#include "base/MessageCenter.h"
#include "base/TableLook.h"
#include "cell/live/PreviewCellPanel.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/model/EventBatchNotes.h"
#include "eventcenter/model/EventDelegate.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/model/EventTables.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/preview/AlarmPreview.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/realtime/EventPicture.h"
#include "eventcenter/video/EventVideoOPT.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitPushButton.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QCursor>
#include <QRegExp>
#include <QToolTip>

#include <map>

namespace {
constexpr int kRowHeight = 20;
constexpr int kNoteHeaderHeight = 45;
// Operation log: operation log, alarm manager, event handling added.
constexpr int kLogClassOperation = 1;
constexpr int kLogModuleAlarm = 11;
constexpr int kLogAddEventHandle = 7;

// Looks the key up in the shared "QObject" context, so the free functions here need no class of
// their own for it. Qt returns the key itself when no translation is found.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Title and text are translation keys, not finished text. The callers here pass level 1 with a
// failure and 0 with a success.
void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

// The row icons: the event's recording played or downloaded. Built once for every table.
const QList<ActionInfo>* RowActions()
{
    // A function static is built at the first call, so the tips keep the language loaded at that
    // moment. Play stands before download, the same order as ActionPlayback = 0 and ActionDownload
    // = 1. The list lives until the program ends, so the returned pointer stays valid.
    static const QList<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/event/playback.png"), Tr("K3533_Play")),
        ActionInfo(20, QStringLiteral(":res/default/image/event/download.png"), Tr("K0069_strDownLoad")),
    };
    return &actions;
}

IVMSLinkAgeManager* LinkAge()
{
    return IVMSLinkAgeManager::Instance();
}
} // namespace

// Defined here so that the header gets by with a forward declaration. The unique_ptr member needs
// the complete type where it is destroyed, which is why the page's destructor must stay in this
// file, below this definition.
struct PageEventRealtime::BatchInput : EventBatchNotes::Input
{
};

// Writes one record per call: a single handling calls it once, and a batch calls it once for all
// its events together. A null server falls back to the application's.
void WriteEventHandleLog(JXCServer* server)
{
    if (!server && ZODUD::Applicatioin::GetApp())
        server = ZODUD::Applicatioin::GetApp()->GetServer();
    RefPtr<IVMSDataLOG> log(IVMSDataLOG::CreateObject());
    log->SetClass(kLogClassOperation);
    log->SetModule(kLogModuleAlarm);
    log->SetOperation(kLogAddEventHandle);
    JXCWriteLog(server, log.get());
}

// Builds the page in a fixed order: the form first, then the tables, then the connections, because
// the later steps dereference the header, the delegate and the dialog made by the earlier ones.
// Nothing is received yet; OnLoad starts the message centre.
PageEventRealtime::PageEventRealtime(QWidget* parent, JXCServer* server)
    : ZODUD::PageBase(kPageId, parent), JXCDispatcher(QStringLiteral("PageEventRealtime"), {3, 1}),
      m_ui(std::make_unique<Ui::PageEventRealtime>()), m_server(server)
{
    m_ui->setupUi(this);
    SetupEventTable();
    SetupHandleTable();

    // Stays off until OnTableItemChecked is told of at least one checked row.
    m_ui->m_BtnBatchHandle->setEnabled(false);
    m_ui->m_ckBoxAutoPreview->setChecked(true);
    m_ui->btndetail->setText(QString());
    m_ui->btndetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
    m_ui->m_BtnBatchHandle->SetFulltextWithIcon(true);
    m_ui->m_BtnClear->SetFulltextWithIcon(true);

    auto* videoLayout = new QVBoxLayout(m_ui->m_VideoWidget);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    m_previewPanel = new PreviewCellPanel(m_ui->m_VideoWidget);
    videoLayout->addWidget(m_previewPanel);
    // A single cell is enough, since PlayEventLive opens its channel at position 0 only.
    m_previewPanel->SetGridLayout(1, 1);
    // One batch dialog serves the page for its whole life, so its confirmation is connected once
    // below. The dialog for a single event is built anew each time in OnEventHandle.
    m_batchDialog = new EventHandleMsgWidget(this, true);

    // Both buttons act on the current row, so they wait for the first row click.
    m_ui->m_BtnHandle->setEnabled(false);
    m_ui->btnemail->setEnabled(false);
    m_ui->btnclosesound->setChecked(true);

    m_messageCenter = new MessageCenter(true, Server());
    connect(m_messageCenter, &MessageCenter::OnMessage, this, &PageEventRealtime::OnVMSEvent);

    connect(m_ui->btndetail, &QPushButton::clicked, this, &PageEventRealtime::OnEventDetailShow);
    connect(m_ui->m_BtnClear, &QPushButton::clicked, this, &PageEventRealtime::OnEventClear);
    connect(m_ui->m_BtnHandle, &QPushButton::clicked, this, &PageEventRealtime::OnEventHandle);
    connect(m_ui->m_BtnBatchHandle, &QPushButton::clicked, this, &PageEventRealtime::OnEventBatchHandle);
    connect(m_ui->btnclosesound, &QCheckBox::clicked, this, &PageEventRealtime::OnStopAudio);
    // One click runs two slots, and Qt calls them in the order of connection: the details are
    // loaded first, then the handle and e-mail buttons are enabled.
    connect(m_ui->m_EventTable, &QTableView::clicked, this, &PageEventRealtime::OnEventRowClicked);
    connect(m_ui->m_EventTable, &QTableView::clicked, this, &PageEventRealtime::OnEventLineSelected);
    connect(m_ui->m_ckBoxAutoPreview, &QCheckBox::stateChanged, this,
            &PageEventRealtime::OnAutoPreviewChecked);
    connect(m_ui->m_EventFilter, &QLineEdit::textChanged, this, &PageEventRealtime::OnEventFiltering);
    connect(m_eventHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageEventRealtime::OnHeaderCheckStateChange);
    connect(m_eventDelegate, &EventDelegate::SignalItemCheckStateChange, this,
            &PageEventRealtime::OnTableItemCheckStateChange);
    // The page listens to its own signal, so the batch button and any outside listener get the
    // same count.
    connect(this, &PageEventRealtime::OnSigTableItemChecked, this, &PageEventRealtime::OnTableItemChecked);
    connect(m_batchDialog, &EventHandleMsgWidget::SigEventHandleOnConfirmed, this,
            &PageEventRealtime::OnEventBatchHandleConfirmed);
    connect(m_ui->btnemail, &QPushButton::clicked, this, &PageEventRealtime::OnSendEmail);
    // The signal tells only of later changes, so the present flags are applied once by hand; they
    // replace the checked state given to the sound button above.
    if (IVMSLinkAgeManager* manager = LinkAge()) {
        connect(manager, &IVMSLinkAgeManager::SignalFuncChanged, this,
                &PageEventRealtime::OnLinkageActionChanged);
        OnLinkageActionChanged(manager->GetFuncFlags());
    }
    // The sound switch has no text: its tool tip says what a click does. The filter is installed on the
    // three buttons so that it sees their hover events.
    for (QWidget* button :
         {static_cast<QWidget*>(m_ui->m_BtnBatchHandle), static_cast<QWidget*>(m_ui->m_BtnClear),
          static_cast<QWidget*>(m_ui->btnclosesound)}) {
        button->setAttribute(Qt::WA_Hover);
        button->installEventFilter(this);
    }
}

// Shows the tip at the mouse position on HoverEnter instead of waiting for Qt's own tool tip
// delay.
bool PageEventRealtime::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::HoverEnter) {
        const char* tip = nullptr;
        if (watched == m_ui->m_BtnBatchHandle)
            tip = "K5009_BatchHandle";
        else if (watched == m_ui->m_BtnClear)
            tip = "K3550_Clear";
        else if (watched == m_ui->btnclosesound)
            tip = m_ui->btnclosesound->isChecked() ? "K8550_SoundClose" : "K8549_SoundOpen";
        if (tip)
            QToolTip::showText(QCursor::pos(), Tr(tip), static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::HoverLeave) {
        QToolTip::hideText();
    }
    // The event goes on to the base in every case. Returning true here would keep it from the
    // buttons.
    return ZODUD::PageBase::eventFilter(watched, event);
}

PageEventRealtime::~PageEventRealtime()
{
    // Done first, while the preview panel, a child widget that Qt destroys only after this body,
    // still exists.
    ClosePreview();
    // Not a child: deleting it detaches it from the bus, after which nothing more is emitted.
    delete m_messageCenter;
    // The alarm window is made without a parent, so Qt does not delete it with the page. Deleting
    // null is harmless when it was never switched on.
    delete m_alarmPreview;
}

// Asked anew at each use, so a page built without a server follows the application's current one.
// The result is null when there is neither.
JXCServer* PageEventRealtime::Server() const
{
    if (m_server)
        return m_server;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

// Gives an empty name when there is no application or no logged-in user.
QString PageEventRealtime::UserName() const
{
    // The logged-in account's own name: the author of a note is who is logged in.
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    return user ? user->GetName() : QString();
}

// Chains the event model, the paged filter model and the table. The model holds all rows, while
// the table sees the 20 of the current page that pass the filter.
void PageEventRealtime::SetupEventTable()
{
    m_eventModel = new EventModel(nullptr, this, 1);
    m_eventModel->SetRevertion(true);
    m_pagedModel = new VMSPagedFilterModel(this);
    m_pagedModel->setSourceModel(m_eventModel);
    m_pagedModel->SetPageInfo(1, kPageSize);
    m_pagedModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 is the Qt proxy convention for matching the filter against every column.
    m_pagedModel->setFilterKeyColumn(-1);
    QTableView* table = m_ui->m_EventTable;
    m_eventHeader = new ZODUD::TableHeaderView(EVT_COL_CHECK, Qt::Horizontal, table);
    m_eventHeader->setSortableColumns({EVT_COL_CHECK, EVT_COL_NAME}, EVT_COL_COUNT, false);
    m_eventHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_eventHeader->setStretchLastSection(true);
    table->setHorizontalHeader(m_eventHeader);
    table->setModel(m_pagedModel);
    m_eventDelegate = new EventDelegate(table, this);
    table->setItemDelegate(m_eventDelegate);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableLook::ApplyList(table, kRowHeight);
    table->setAlternatingRowColors(true);
    const std::map<int, int> widths = {{EVT_COL_CHECK, 40},   {EVT_COL_NO, 100},     {EVT_COL_ICON, 80},
                                       {EVT_COL_NAME, 120},   {EVT_COL_START, 180},  {EVT_COL_END, 180},
                                       {EVT_COL_ACTION, 100}, {EVT_COL_DEVICE, 180}, {EVT_COL_CHANNEL, 180}};
    for (const auto& width : widths)
        table->setColumnWidth(width.first, width.second);
    FixedColumns::Apply(table, FixedColumns::Table::EventsRealtime);
    // Must follow setModel: a header has no sections before it has a model, and the resize mode of
    // a single section can be set only when that section exists. Fixed keeps the user from
    // dragging the check column.
    m_eventHeader->setSectionResizeMode(EVT_COL_CHECK, QHeaderView::Fixed);
    // The delegate asks this for each cell it handles. Columns other than the action column get
    // null and so no icons.
    m_eventDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                            const QModelIndex& index) -> const QList<ActionInfo>* {
        return index.column() == EVT_COL_ACTION ? RowActions() : nullptr;
    });
    connect(m_eventDelegate, &EventDelegate::SignalActionTriggered, this,
            &PageEventRealtime::OnActionTriggered);
    m_ui->pageNavigatorEvtRealtime->SetPagedModel(m_pagedModel);
    m_eventModel->Clear(true);
    RefPtr<IVMSList> empty(IVMSList::CreateObject());
    m_eventModel->SetupModelData(empty.get());
}

// The notes table has no paged model in between, so its view rows are the model's rows. Notes are
// not picked for anything, hence the header without a check box and the hidden check column.
void PageEventRealtime::SetupHandleTable()
{
    m_handleModel = new EventHandleModel(nullptr, this);
    m_handleModel->SetRevertion(true);
    QTableView* table = m_ui->m_HandleLogTable;
    m_handleHeader = new ZODUD::TableHeaderView(NOTE_COL_CHECK, Qt::Horizontal, table);
    m_handleHeader->SetCheckable(false);
    m_handleHeader->setSortableColumns({NOTE_COL_USER}, NOTE_COL_COUNT, false);
    m_handleHeader->setFixedHeight(kNoteHeaderHeight);
    m_handleHeader->setStretchLastSection(true);
    table->setHorizontalHeader(m_handleHeader);
    table->setModel(m_handleModel);
    m_handleDelegate = new EventHandleDelegate(table, this);
    table->setItemDelegate(m_handleDelegate);
    // the same list look as the event table
    TableLook::ApplyList(table, kRowHeight);
    table->setAlternatingRowColors(true);
    table->setColumnWidth(NOTE_COL_CHECK, 40);
    table->setColumnWidth(NOTE_COL_USER, 80);
    table->setColumnWidth(NOTE_COL_TIME, 150);
    table->hideColumn(NOTE_COL_CHECK);
}

int PageEventRealtime::OnLoad()
{
    // Loading a page that is already open only puts back what depends on a chosen row: notes,
    // buttons and selection. The event rows stay, and the message centre is not started a second
    // time.
    if (IsOpened()) {
        m_handleModel->Clear(true);
        m_ui->m_BtnHandle->setEnabled(false);
        m_ui->btnemail->setEnabled(false);
        m_ui->m_EventTable->clearSelection();
        return 0;
    }
    m_messageCenter->Start();
    return ZODUD::PageBase::OnLoad();
}

void PageEventRealtime::OnUnload()
{
    // Keeps Stop paired with the Start in OnLoad. The event rows are kept and are still there when
    // the page is opened again.
    if (!IsOpened())
        return;
    ClosePreview();
    m_messageCenter->Stop();
    ZODUD::PageBase::OnUnload();
}

int PageEventRealtime::OnDataSyncEvent(VMSAppEvent*)
{
    return 0;
}

int PageEventRealtime::OnDataInitEvent(VMSAppEvent* event)
{
    if (auto* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0025_AlarmManager")),
                               50);
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageEventRealtime::OnDataChangeEvent(VMSAppEvent*)
{
    return 0;
}

// The rows go before the dispatcher handles the reset, so no event from before it stays on view.
int PageEventRealtime::OnDataResetEvent(VMSAppEvent* event)
{
    OnEventClear();
    return JXCDispatcher::OnDataResetEvent(event);
}

// Unlike the fold button, this hides the button along with the area, so the operator cannot unfold
// it. m_detailShown is set too, otherwise the next click on the button would go the wrong way.
void PageEventRealtime::SetDetailVisible(bool visible)
{
    m_ui->wgtdetail->setVisible(visible);
    m_ui->btndetail->setVisible(visible);
    m_detailShown = visible;
}

void PageEventRealtime::SetFilterVisible(bool visible)
{
    m_ui->wgtfilter->setVisible(visible);
}

void PageEventRealtime::SetNavigatorVisible(bool visible)
{
    m_ui->pageNavigatorEvtRealtime->setVisible(visible);
}

// Asks whether the area is shown relative to the page. Plain isVisible would also be false while
// the page itself is off screen, for example behind another tab.
bool PageEventRealtime::IsDetailVisible() const
{
    return m_ui->wgtdetail->isVisibleTo(const_cast<PageEventRealtime*>(this));
}

void PageEventRealtime::PrepareQuickList()
{
    m_ui->outerLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->eventsLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->m_EventTable->setObjectName(QStringLiteral("tblquickevent"));
}

// Accepts a list or a single event. The single one is wrapped into a list, so both take the same
// path through OnEventList; any other object is just released.
void PageEventRealtime::OnVMSEvent(void* data)
{
    auto* given = static_cast<IVMSData*>(data);
    if (!given)
        return;
    // The reference that came with the object is ours.
    RefPtr<IVMSData> hold(given);
    if (given->GetObjectID() == VMS_OBJ_LIST) {
        OnEventList(static_cast<IVMSList*>(given));
        return;
    }
    if (dynamic_cast<IVMSEvent*>(given)) {
        RefPtr<IVMSList> one(IVMSList::CreateObject());
        one->Add(given);
        OnEventList(one.get());
    }
}

// The boxes are read when a list arrives. Changing one affects later arrivals only; rows already
// listed stay as they are.
EventListRules::ArrivalFilter PageEventRealtime::CurrentFilter() const
{
    EventListRules::ArrivalFilter filter;
    filter.ipc = m_ui->m_ChkIPC->isChecked();
    filter.nvr = m_ui->m_ChkNVR->isChecked();
    filter.uvr = m_ui->m_ChkUVR->isChecked();
    filter.urgent = m_ui->m_ChkUrgent->isChecked();
    filter.important = m_ui->m_ChImportant->isChecked();
    filter.normal = m_ui->m_ChkNormal->isChecked();
    return filter;
}

void PageEventRealtime::OnEventList(IVMSList* list)
{
    // Arrivals while the refresh is off are dropped, not queued, so switching it on again does not
    // bring them back.
    if (!list || !m_refreshOn)
        return;
    const EventListRules::ArrivalFilter filter = CurrentFilter();
    bool inserted = false;
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* arrived = dynamic_cast<const IVMSEvent*>(list->At(i));
        if (!arrived || !EventListRules::Passes(filter, arrived->GetDeviceType(), arrived->GetPriority()))
            continue;
        // Each page keeps its own copy: the pages share no rows.
        RefPtr<IVMSEvent> event(static_cast<IVMSEvent*>(arrived->Clone()));
        // A result of 0 means the event already had a row, which was updated in place. It then
        // gets no second row, no summary line, no alarm preview and no pop-up.
        if (!event || m_eventModel->UpdateEvent(0, event.get()) == 0)
            continue;
        // Room is made before the insert, so a full table of 512 rows does not grow to 513.
        if (m_eventModel->GetRowCount() >= EventListRules::kMaxRows)
            m_eventModel->OnDelete(-1);
        m_eventModel->OnInsert(event.get());
        inserted = true;
        emit OnSigEvtData(FormatEventLine(event.get()));
        ShowAlarmPreview(event.get());
        // The pop-up's own settings choose the channels it opens for.
        if (m_popupEnabled && AlarmPopup::GetInstance())
            AlarmPopup::GetInstance()->Process(event.get());
    }
    // New rows push the older ones to later pages: the pages are ranked again once per list.
    if (inserted) {
        m_pagedModel->invalidate();
        // a new row is unchecked and a row that left may have been checked: the header box and the
        // batch button count again
        OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
    }
    RefreshNavigator();
}

// Called after arrivals, a clear and a filter change, because these alter how many rows pass the
// filter and with that the number of pages.
void PageEventRealtime::RefreshNavigator()
{
    m_ui->pageNavigatorEvtRealtime->GetPageInfo();
    m_ui->pageNavigatorEvtRealtime->UpdatePageInfo();
}

// The words are alternatives: door and north become ".*door.*|.*north.*", which matches a row
// holding either one. Hidden rows stay in the event model and still count towards the row limit.
void PageEventRealtime::OnEventFiltering(const QString& text)
{
    m_pagedModel->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseSensitive));
    RefreshNavigator();
}

// Needed because view rows are counted within the page: row 0 on page 2 is a different event from
// row 0 on page 1. Gives -1 for an index without a source row.
int PageEventRealtime::ModelRowOf(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    const QModelIndex source = m_pagedModel->mapToSource(viewIndex);
    return source.isValid() ? source.row() : -1;
}

// Follows the table's current index, which Qt keeps apart from the selection.
int PageEventRealtime::SelectedModelRow() const
{
    return ModelRowOf(m_ui->m_EventTable->currentIndex());
}

// The pointer is borrowed from the model, and a new arrival or a clear can remove the row. Code
// that keeps it across an event loop must take a share first, as OnEventHandle does. Null when the
// row holds no event.
IVMSEvent* PageEventRealtime::EventAt(int modelRow) const
{
    return dynamic_cast<IVMSEvent*>(m_eventModel->GetRowData(modelRow));
}

void PageEventRealtime::OnEventLineSelected(const QModelIndex&)
{
    m_ui->m_BtnHandle->setEnabled(true);
    m_ui->btnemail->setEnabled(true);
}

// The row is mapped once and used for all four steps. The picture request may wait up to 5000 ms
// for the store, so it is skipped while the detail area is hidden.
void PageEventRealtime::OnEventRowClicked(const QModelIndex& index)
{
    const int row = ModelRowOf(index);
    if (row < 0)
        return;
    ShowEventDetail(row);
    LoadHandleLog(row);
    if (m_ui->m_ckBoxAutoPreview->isChecked())
        PlayEventLive(row, 1);
    if (IsDetailVisible())
        LoadPicture(row);
}

void PageEventRealtime::ShowEventDetail(int modelRow)
{
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return;
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_DEV, event->GetDevID()));
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
    if (!device)
        return;
    // an offline device, or one whose channels cannot be read, leaves the bar as it was
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (DevicesStatusServices::IsOnline(device) != 1 ||
        JXCQueryDataByObj(Server(), VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0) < 0)
        return;
    // A cloud device is shown by name, other devices by address. Login type 4 counts as not cloud:
    // with the cloud value 1, type 2 shows the name and type 4 the address.
    const bool cloud = device->GetCloud() != 0 && device->GetCloudLoginType() != 4;
    m_ui->m_LblDevice->setText(QStringLiteral("   :   ") +
                               (cloud ? device->GetName() : device->GetAddress()));
    // The index is taken from the event model itself, because modelRow is already a source row and
    // would point at another event in the paged model.
    const QModelIndex icon = m_eventModel->index(modelRow, EVT_COL_ICON);
    m_ui->m_LblIcon->setPixmap(
        QPixmap(EventTypeIconPath(icon.data(kEventTypeRole).toUInt(), icon.data(kEventStatusRole).toInt())));
    m_ui->m_LblEvtName->setText(EventTypeName(event->GetEvent()));
}

void PageEventRealtime::LoadHandleLog(int modelRow)
{
    // Cleared before the query, so a failure or timeout leaves an empty table and not the notes of
    // the event clicked before.
    m_handleModel->Clear(true);
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return;
    IVMSList* notes = nullptr;
    if (JXCEQueryNotes(JXCEVTGetHandle(Server()), event->GetEVTDeviceID(), event->GetID(), &notes,
                       kStoreTimeoutMs) != JXC_OK ||
        !notes)
        return;
    // The query hands over a reference to the list; this releases it on leaving.
    RefPtr<IVMSList> hold(notes);
    m_handleModel->SetupModelData(notes);
}

void PageEventRealtime::LoadPicture(int modelRow)
{
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return;
    LoadEventPicture(Server(), event, m_ui->m_PicWidget, kStoreTimeoutMs);
}

// Returns -1 when there is no event or the right is refused, and 0 otherwise, also when nothing
// was opened. Both callers ask for stream 1.
int PageEventRealtime::PlayEventLive(int modelRow, int stream)
{
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return -1;
    // With the detail area hidden (the dock's list, or folded by its button) no video is shown or asked
    // for, so no right is asked either: a refusal would be told for nothing the operator wanted.
    const bool shown = IsDetailVisible();
    // The live view's right on the channel, as every live window of the event centre asks.
    if (shown && !MayWatchChannelLive(Server(), event->GetDevID(), event->GetChnID())) {
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return -1;
    }
    // A device that is gone, offline or without its channels leaves the live window as it is: a channel
    // already playing keeps playing.
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_DEV, event->GetDevID()));
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (!device || DevicesStatusServices::IsOnline(device) != 1 ||
        JXCQueryDataByObj(Server(), VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, event->GetDevID(), 0) < 0)
        return 0;
    // The channel whose number the event carries, wherever it stands in the list.
    const IVMSDataCHN* channel = nullptr;
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* candidate = dynamic_cast<const IVMSDataCHN*>(channels->At(i));
        if (candidate && candidate->GetChnIndex() == event->GetChnID())
            channel = candidate;
    }
    // Clicking a second event of the channel already playing leaves the stream running: two events
    // of device 7, channel 3 open it once. ClosePreview zeroes both values, so after a close the
    // same channel is opened again.
    if (event->GetDevID() == m_previewDeviceId && event->GetChnID() == m_previewChannel)
        return 0;
    // From here the event belongs to another channel, so the old one is closed even if no new one
    // can be opened. Otherwise the live cell would show a channel that is not the selected
    // event's.
    ClosePreview();
    if (!shown || !channel)
        return 0;
    PreviewParam param;
    param.deviceId = event->GetDevID();
    // The channel record's own id is found through the list, while channelIndex is the channel
    // number carried by the event. The two are different values and must not be swapped.
    param.channelId = channel->GetID();
    param.channelIndex = event->GetChnID();
    param.stream = static_cast<uint32_t>(stream);
    m_previewPanel->OpenChannelAt(0, param);
    // Remembered only after ClosePreview above, which would wipe the values.
    m_previewDeviceId = event->GetDevID();
    m_previewChannel = event->GetChnID();
    return 0;
}

int PageEventRealtime::ClosePreview()
{
    if (!m_previewPanel)
        return -1;
    // Forgetting the channel is as important as closing the cell: with the old values left,
    // PlayEventLive would take the channel for still playing and not open it.
    m_previewDeviceId = 0;
    m_previewChannel = 0;
    m_previewPanel->CloseAllCells();
    return 0;
}

// Unchecking closes the channel at once. Checking plays the current row's channel without waiting
// for another click.
void PageEventRealtime::OnAutoPreviewChecked(int state)
{
    if (state != Qt::Checked) {
        ClosePreview();
        return;
    }
    PlayEventLive(SelectedModelRow(), 1);
}

// Switching on only arms the preview; the window appears when an event with a matching rule
// arrives. Switching off stops its channels and hides it but keeps the object for the next time.
void PageEventRealtime::OnAlarmPreview(bool on)
{
    if (!m_alarmPreview)
        m_alarmPreview = new AlarmPreview(Server());
    m_autoAlarmPreview = on;
    if (!on) {
        m_alarmPreview->StopAll();
        m_alarmPreview->hide();
    }
}

void PageEventRealtime::ShowAlarmPreview(const IVMSEvent* event)
{
    if (!event || !m_autoAlarmPreview || !m_alarmPreview)
        return;
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_EVENT_DEV, event->GetDevID()));
    const auto* rules = dynamic_cast<const IVMSEventDEV*>(record.get());
    // Rules are looked up by configuration type and channel together, so the same alarm on
    // channels 2 and 3 can have two different rules. The event's type is first turned into the
    // type its rule is stored under.
    const uint64_t key =
        IVMSEvent::GetEventID(EventListRules::PreviewConfigType(event->GetEvent()), event->GetChnID());
    const IVMSEventCFG* rule = rules ? rules->GetConfig(key) : nullptr;
    // A rule without an alarm preview leaves the window as it is; one with a preview, even of no channels,
    // shows it.
    if (!rule || rule->GetAlarmPreview().isNull())
        return;
    if (!m_alarmPreview->isVisible())
        m_alarmPreview->show();
    // The title joins trimmed channel and device names with an underscore, then two blanks and the
    // event name: channel "Gate", device "Recorder" and event "Motion" give "Gate_Recorder
    // Motion".
    m_alarmPreview->Preview(rule->GetAlarmPreview(), event->GetChannelName().trimmed() + QLatin1Char('_') +
                                                         event->GetDeviceName().trimmed() +
                                                         QStringLiteral("  ") +
                                                         EventTypeName(event->GetEvent()));
}

void PageEventRealtime::OnSendEmail()
{
    IVMSEvent* event = EventAt(SelectedModelRow());
    IVMSLinkAgeManager* manager = LinkAge();
    if (event) {
        // Both flags are set on the row's own event before the manager is given that same object.
        event->SetWriteLog(true);
        event->SetNotify(true);
    }
    // No selected event, no manager and a negative result all end in the same failure message. The
    // order of the tests keeps the call from running with a null.
    if (!event || !manager || manager->SendEventEmail(event, true) < 0)
        Notify("K2356_Fail", "K5039_SendEmailFail", 1);
}

// Decides by the manager's flags and not by the button's own state, and changes only the sound
// bit. Switching off also stops a sound that is playing; switching on plays nothing by itself.
void PageEventRealtime::OnStopAudio()
{
    IVMSLinkAgeManager* manager = LinkAge();
    if (!manager)
        return;
    const int flags = manager->GetFuncFlags();
    if (flags & IVMSLinkAgeManager::kSoundFlag) {
        manager->StopSound();
        manager->SetFuncFlags(flags & ~IVMSLinkAgeManager::kSoundFlag);
    } else {
        manager->SetFuncFlags(flags | IVMSLinkAgeManager::kSoundFlag);
    }
}

// setChecked does not emit clicked, the signal OnStopAudio is connected to, so following the flags
// here cannot toggle them back.
void PageEventRealtime::OnLinkageActionChanged(int flags)
{
    m_ui->btnclosesound->setChecked((flags & IVMSLinkAgeManager::kSoundFlag) != 0);
}

void PageEventRealtime::OnStopAlarmUpdate(bool stop)
{
    m_refreshOn = !stop;
}

// Besides the rows, it resets what was shown for a chosen event: notes, picture, live channel and
// the two buttons. It serves both the clear button and the data reset.
void PageEventRealtime::OnEventClear()
{
    m_eventModel->Clear(false);
    m_handleModel->Clear(true);
    m_ui->m_PicWidget->LoadPicture(nullptr, 0);
    ClosePreview();
    m_ui->m_BtnHandle->setEnabled(false);
    m_ui->btnemail->setEnabled(false);
    // the checks went with the rows: the header box and the batch button follow
    OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
    RefreshNavigator();
}

// The check state is set in the event model, not in the paged one, so it is not limited to the
// page on view.
void PageEventRealtime::OnHeaderCheckStateChange(bool checked)
{
    m_eventModel->SetAllItemCheckState(checked);
    OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
}

// Counts afresh instead of adding or subtracting one, and ignores its arguments. That is why code
// that changes many rows can call it once with an empty index.
void PageEventRealtime::OnTableItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int checked = m_eventModel->GetDetailCheckedCount();
    m_eventHeader->setChecked(EventListRules::HeaderCheckState(checked, m_eventModel->GetRowCount()));
    emit OnSigTableItemChecked(checked);
}

void PageEventRealtime::OnTableItemChecked(int count)
{
    // While a batch runs the count may change, but the button stays off, so a second batch cannot
    // start before the answer.
    m_ui->m_BtnBatchHandle->setEnabled(count != 0 && !m_batchRunning);
}

void PageEventRealtime::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    // The index comes from the table, so it is mapped to a model row first.
    IVMSEvent* event = EventAt(ModelRowOf(index));
    if (!event)
        return;
    EventVideoOPT* operation = nullptr;
    if (action == ActionPlayback)
        operation = new EventVideoPlayback(event, m_server);
    else if (action == ActionDownload)
        operation = new EventVideoDownload(event, m_server);
    if (!operation)
        return;
    operation->Execute(nullptr);
    // Gives up the reference that came with new. The operation is counted and so must not be
    // deleted directly.
    operation->Release();
}

// The icon, the area and m_detailShown change together, and the flag decides which way the next
// click goes.
void PageEventRealtime::OnEventDetailShow()
{
    if (m_detailShown) {
        m_ui->btndetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/up_normal.png")));
        m_ui->wgtdetail->hide();
        m_detailShown = false;
    } else {
        m_ui->btndetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
        m_ui->wgtdetail->show();
        m_detailShown = true;
    }
}

void PageEventRealtime::OnEventHandle()
{
    const int row = SelectedModelRow();
    IVMSEvent* event = EventAt(row);
    if (!event)
        return;
    // The dialog runs its own event loop, during which arrivals can push the row out or a clear
    // can remove it. The share keeps the event alive until its note is stored.
    RefPtr<IVMSEvent> held = RefPtr<IVMSEvent>::Share(event);
    EventHandleMsgWidget dialog(this, false);
    emit SigHandleDialogOpened(&dialog);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    const RefPtr<IVMSEventNote> note =
        EventBatchNotes::StoreOne(Server(), UserName(), held.get(), dialog.GetNotes());
    // Without a stored note the table, the note count and the operation log stay unchanged.
    if (!note)
        return;
    m_handleModel->OnInsert(note.get());
    // The row shows the event handled: the store counted the note.
    held->SetNoteNum(static_cast<uint16_t>(held->GetNoteNum() + 1));
    // Updates the row that holds this event. If the row has gone meanwhile, nothing is inserted,
    // since the result is not acted on.
    m_eventModel->UpdateEvent(0, held.get());
    WriteEventHandleLog(Server());
}

void PageEventRealtime::OnEventBatchHandle()
{
    // The dialog is reused, so the text of the previous batch is removed first. The result of exec
    // is not read: confirming comes through SigEventHandleOnConfirmed.
    m_batchDialog->ClearContent();
    m_batchDialog->exec(ZODUD::ShowModalApp);
}

void PageEventRealtime::OnEventBatchHandleConfirmed()
{
    m_ui->m_BtnBatchHandle->setEnabled(false);
    m_batchRunning = true;
    // Ids left from an earlier batch would otherwise count as handled in this one.
    m_handledIds.clear();
    // The task reads what it needs from this copy: rows may come and go while it runs.
    m_batch = std::make_unique<BatchInput>();
    m_batch->user = UserName();
    m_batch->note = m_batchDialog->GetNotes();
    // Goes over all model rows, so checked events on other pages or hidden by the filter are
    // included. Each is held by its own reference and outlives the removal of its row.
    for (int row = 0; row < m_eventModel->GetRowCount(); ++row) {
        IVMSEvent* event = EventAt(row);
        if (m_eventModel->IsRowChecked(row) && EventBatchNotes::Takes(event))
            m_batch->events.push_back(RefPtr<IVMSEvent>::Share(event));
    }
    // The task works on the copy and hands back the events it stored; the answer comes to
    // OnEventBatchHandleLoading2Return, also when the runner runs the task at once.
    std::shared_ptr<const BatchInput> batch(std::move(m_batch));
    JXCServer* server = Server();
    auto report = EventBatchNotes::QueuedProgress(this, &PageEventRealtime::OnSigBatchHandlePercent);
    // The task captures the server, the shared copy and the progress callback but not the page, so
    // it reads no widgets or members. The answer does use the page: it stores the ids first,
    // because the return slot reads them.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Run<std::set<int>>(
        m_batchDialog,
        [server, batch, report]() { return OnEventBatchHandleLoading2(server, *batch, report); },
        [this](std::set<int> handled) {
            m_handledIds = std::move(handled);
            OnEventBatchHandleLoading2Return(0);
        });
    // With no busy window there is no progress to show.
    if (!busy)
        return;
    busy->EnableProgress(true);
    connect(this, &PageEventRealtime::OnSigBatchHandlePercent, busy, &ZODUD::BusyLoading::percent);
}

void PageEventRealtime::OnEventBatchHandleLoading2Return(int result)
{
    OnEventBatchHandleReturned(result);
}

// Static so that it cannot touch the page's members while the GUI thread uses them. The ids
// returned are only of events whose notes were stored, and one log record covers the batch.
std::set<int> PageEventRealtime::OnEventBatchHandleLoading2(JXCServer* server, const BatchInput& batch,
                                                            const std::function<void(double)>& report)
{
    std::set<int> handled;
    for (uint32_t id : EventBatchNotes::Store(server, batch, report))
        handled.insert(static_cast<int>(id));
    WriteEventHandleLog(server);
    return handled;
}

void PageEventRealtime::OnEventBatchHandleReturned(int result)
{
    m_batch.reset();
    m_batchRunning = false;
    // Set from the present count, because rows may have been checked, cleared or pushed out during
    // the run.
    m_ui->m_BtnBatchHandle->setEnabled(m_eventModel->GetDetailCheckedCount() != 0);
    m_batchDialog->accept();
    // A batch counts as failed only when no event was stored. If 3 of 5 are stored, success is
    // told and only those 3 rows are marked.
    if (result != 0 || m_handledIds.empty()) {
        Notify("K4711_Fail", "K4711_Fail", 1);
        return;
    }
    MarkHandledRows();
    // The selected event may be among those handled, so its notes are read again from the store.
    LoadHandleLog(SelectedModelRow());
    Notify("K4712_Success", "K4712_Success", 0);
}

// Raises the note count in the rows without asking the store again: an event with 0 notes now has
// 1. Only rows that are still checked and whose id was stored are touched.
void PageEventRealtime::MarkHandledRows()
{
    for (int row = 0; row < m_eventModel->GetRowCount(); ++row) {
        IVMSEvent* event = EventAt(row);
        if (!event || !m_eventModel->IsRowChecked(row) ||
            !m_handledIds.count(static_cast<int>(event->GetID())))
            continue;
        event->SetNoteNum(static_cast<uint16_t>(event->GetNoteNum() + 1));
    }
    // One refresh after the loop repaints the handled column for all the changed rows together.
    m_eventModel->RefreshColume(EVT_COL_HANDLED);
}
