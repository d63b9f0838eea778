/*
 * Runs the event search page: a criteria panel, a paged table of found events, and a detail pane
 * with picture and handling notes. Rows live in m_eventModel, and the table shows them through
 * m_pagedModel, which filters and pages. Slots that get a view index must therefore pass it
 * through ModelRowOf and EventAt before they touch an event. The constructor builds the event
 * table, while the note table waits for the first data initialisation, so m_handleModel can be
 * null until then. A generation counter separates the rows of the current search from those of an
 * abandoned one.
 */
#include "eventcenter/search/PageEventSearch.h"

#include "ui_PageEventSearch.h"

#include "eventcenter/model/ChannelLiveRight.h"
#include "base/FixedColumns.h"
#include "base/MultiComboBox.h"
#include "base/TableLook.h"
#include "device/tools/PreviewForm.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/model/EventDelegate.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/model/EventTables.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/realtime/EventListRules.h"
#include "eventcenter/realtime/EventPicture.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "eventcenter/video/EventVideoOPT.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitPushButton.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QRegExp>

namespace {
constexpr int kRowHeight = 20;
constexpr int kNoteHeaderHeight = 45;
constexpr int kActionIconSize = 20;
constexpr int kFailNotice = 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

IVMSLinkAgeManager* LinkAge()
{
    return IVMSLinkAgeManager::Instance();
}

// The row icons: live preview, recorded video, download. Built once for every table.
const QList<ActionInfo>* RowActions()
{
    // The delegate is handed a pointer to this list, so it has to outlive every table; being
    // static it does. It is filled on the first call, which also fixes the language of the
    // tooltips.
    static const QList<ActionInfo> actions = {
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/event/preview.png"),
                   Tr("K0092_TipPreview")),
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/event/playback.png"),
                   Tr("K3533_Play")),
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/event/download.png"),
                   Tr("K0069_strDownLoad")),
    };
    return &actions;
}
} // namespace

// server may be null, in which case Server() falls back to the application's server. setupUi has
// to run before InitUi, which uses the form's widgets throughout.
PageEventSearch::PageEventSearch(QWidget* parent, JXCServer* server)
    : ZODUD::PageBase(kPageId, parent), JXCDispatcher(QStringLiteral("PageEventSearch"), {1, 3}),
      m_ui(std::make_unique<Ui::PageEventSearch>()), m_results(IVMSList::CreateObject()), m_server(server)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageEventSearch"));
    InitUi();
}

PageEventSearch::~PageEventSearch()
{
    // Rows of a search still loading are dropped when they come.
    m_liveGeneration->store(++m_generation);
    qDebug() << "(~PageEventSearch)This should be call";
}

// The fallback is looked up at each call and not stored, so a server the application gets later is
// found too. The result is null when there is neither a server of the page's own nor an
// application.
JXCServer* PageEventSearch::Server() const
{
    if (m_server)
        return m_server;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

// Empty when there is no application or nobody is logged in.
QString PageEventSearch::UserName() const
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    return user ? user->GetName() : QString();
}

void PageEventSearch::InitUi()
{
    InitEventTable();
    m_ui->m_BtnBatchHandle->SetFulltextWithIcon(true);
    m_ui->m_BtnClear->SetFulltextWithIcon(true);
    m_ui->m_BtnBackup->SetFulltextWithIcon(true);
    m_ui->m_LeftWidget->setFixedWidth(250);
    m_ui->m_BtnDetailOpen->setText(QString());
    m_ui->m_BtnDetailOpen->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
    m_ui->m_GroupTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->m_DevTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_typeBox = new MultiComboBox(m_ui->alarmNameHolder, true);
    m_typeBox->setObjectName(QStringLiteral("lineEditMultiCb_AlarmName"));
    m_ui->alarmNameLayout->addWidget(m_typeBox);

    connect(m_ui->m_BtnDetailOpen, &QPushButton::clicked, this, &PageEventSearch::OnEventDetailShow);
    connect(m_ui->m_BtnSearch, &QPushButton::clicked, this, &PageEventSearch::OnSearch);
    connect(m_ui->m_GroupFilter, &QLineEdit::textChanged, this, &PageEventSearch::FilterChannelTree);
    connect(m_ui->m_GroupTreeView, &QTreeView::pressed, this, &PageEventSearch::OnGroupTreeSelected);
    // Both slots answer the same click, and Qt calls them in the order of connection: first the
    // details and picture are loaded, then the handle and e-mail buttons are enabled.
    connect(m_ui->m_EventTable, &QTableView::clicked, this, &PageEventSearch::OnEventRowClicked);
    connect(m_ui->m_EventTable, &QTableView::clicked, this, &PageEventSearch::OnEventLineSelected);
    connect(m_ui->m_BtnClear, &QPushButton::clicked, this, &PageEventSearch::OnEventClear);
    connect(m_ui->m_BtnHandle, &QPushButton::clicked, this, &PageEventSearch::OnEventHandle);
    connect(m_ui->m_BtnBatchHandle, &QPushButton::clicked, this, &PageEventSearch::OnEventBatchHandle);
    connect(m_ui->m_BtnBackup, &QPushButton::clicked, this, &PageEventSearch::OnEventBackup);
    connect(m_ui->btnemail, &QPushButton::clicked, this, &PageEventSearch::OnSendEmail);
    connect(m_ui->comboBox_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageEventSearch::OnAlarmTypeChanged);

    m_batchDialog = new EventHandleMsgWidget(this, true);
    connect(m_batchDialog, &EventHandleMsgWidget::SigEventHandleOnConfirmed, this,
            &PageEventSearch::OnEventBatchHandleConfirmed);

    m_ui->m_BtnHandle->setEnabled(false);
    m_ui->btnemail->setEnabled(false);
    m_ui->m_BtnBatchHandle->setEnabled(false);

    // The first entry added to an empty combo box moves its index from -1 to 0. As the signal is
    // already connected, OnAlarmTypeChanged then runs here, during construction and before the
    // type list below is filled.
    m_ui->comboBox_type->addItem(Tr("K5002_EventAlarm"));
    m_ui->comboBox_type->addItem(Tr("K6065_NetAlarm"));
    m_ui->m_BtnBatchHandle->setText(Tr("K5009_BatchHandle"));
    m_ui->m_BtnClear->setText(Tr("K3550_Clear"));
    m_ui->m_BtnBackup->setText(Tr("K6947_EventBackUp"));

    // Each entry carries its event code as data next to the translated name. All names are then
    // passed on as checked, so the page starts with every event type selected.
    QStringList names;
    for (uint32_t code : EventTypeCodes()) {
        m_typeNames[code] = EventTypeName(code);
        m_typeBox->AddItem(m_typeNames[code], QVariant::fromValue<uint>(code));
        names << m_typeNames[code];
    }
    m_typeBox->SetCheckedTexts(names);

    // The entries must stay in the order of EventSearchRules::HandleIndex, 0 all, 1 unhandled and
    // 2 handled, because HandleStatus translates the position and not the text.
    m_ui->comboBox_handle_status->addItem(Tr("K0019_All"));
    m_ui->comboBox_handle_status->addItem(Tr("K5025_UnHandled"));
    m_ui->comboBox_handle_status->addItem(Tr("K5025_Handled"));

    // One dialog serves all previews, so PreviewEvent sets channel and device anew before each
    // showing.
    m_previewDialog = new PreviewForm(this);
    m_ui->m_DevTreeView->hide();
}

void PageEventSearch::InitEventTable()
{
    QTableView* table = m_ui->m_EventTable;
    m_eventHeader = new ZODUD::TableHeaderView(EVT_COL_CHECK, Qt::Horizontal, table);
    m_eventHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_eventHeader->setSortableColumns({EVT_COL_CHECK, EVT_COL_NAME}, EVT_COL_COUNT, true);
    table->setHorizontalHeader(m_eventHeader);

    m_eventModel = new EventModel(nullptr, this, 1);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_eventHeader->setStretchLastSection(true);
    TableLook::ApplyList(table, kRowHeight);
    table->setAlternatingRowColors(true);

    m_eventDelegate = new EventDelegate(table, this);
    // Only the action column gets icons; a null list tells the delegate that a cell has none.
    m_eventDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                            const QModelIndex& index) -> const QList<ActionInfo>* {
        return index.column() == EVT_COL_ACTION ? RowActions() : nullptr;
    });
    connect(m_eventDelegate, &EventDelegate::SignalActionTriggered, this,
            &PageEventSearch::OnActionTriggered);
    table->setItemDelegate(m_eventDelegate);

    m_pagedModel = new VMSPagedFilterModel(this);
    m_pagedModel->setSourceModel(m_eventModel);
    m_pagedModel->SetPageInfo(1, kPageSize);
    m_pagedModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter look at all columns of a row.
    m_pagedModel->setFilterKeyColumn(-1);

    connect(m_ui->m_EventFilter, &QLineEdit::textChanged, this, &PageEventSearch::OnEventFiltering);
    // A tick in the header or in a row ends in OnTableItemCheckStateChange, which recounts the
    // checked rows, sets the header box and emits OnSigTableItemChecked. OnTableItemChecked then
    // switches the batch button.
    connect(m_eventHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageEventSearch::OnHeaderCheckStateChange);
    connect(m_eventDelegate, &EventDelegate::SignalItemCheckStateChange, this,
            &PageEventSearch::OnTableItemCheckStateChange);
    connect(this, &PageEventSearch::OnSigTableItemChecked, this, &PageEventSearch::OnTableItemChecked);

    table->setModel(m_pagedModel);
    m_ui->pageNavigatorEvtSearch->SetPagedModel(m_pagedModel);
    table->show();

    // Widths and resize modes have to follow setModel, since the header has no sections to size
    // before the table has a model.
    const std::map<int, int> widths = {{EVT_COL_CHECK, 40},   {EVT_COL_NO, 40},       {EVT_COL_ICON, 50},
                                       {EVT_COL_NAME, 120},   {EVT_COL_START, 180},   {EVT_COL_END, 180},
                                       {EVT_COL_DEVICE, 180}, {EVT_COL_CHANNEL, 180}, {EVT_COL_ACTION, 100}};
    for (const auto& width : widths)
        table->setColumnWidth(width.first, width.second);
    FixedColumns::Apply(table, FixedColumns::Table::EventsSearch);
    m_eventHeader->setSectionResizeMode(EVT_COL_CHECK, QHeaderView::Fixed);

    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime earliest =
        QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (QDateTimeEdit* edit : {m_ui->m_StartTime, m_ui->m_EndTime}) {
        edit->setDisplayFormat(format);
        edit->setMinimumDateTime(earliest);
    }
    // The range is set once, when the page is built: opened on 15 June it runs from 5 to 25 June.
    // With the end in the future, events that arrive while the page stays open still fall inside
    // the range.
    m_ui->m_StartTime->setDateTime(now.addDays(-10));
    m_ui->m_EndTime->setDateTime(now.addDays(10));
}

void PageEventSearch::InitHandleLogTable()
{
    QTableView* table = m_ui->m_HandleLogTable;
    m_handleHeader = new ZODUD::TableHeaderView(NOTE_COL_CHECK, Qt::Horizontal, table);
    m_handleHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_handleHeader->SetCheckable(false);
    m_handleHeader->setSortableColumns({NOTE_COL_USER}, NOTE_COL_COUNT, true);
    m_handleHeader->setFixedHeight(kNoteHeaderHeight);
    m_handleHeader->setStretchLastSection(true);
    table->setHorizontalHeader(m_handleHeader);
    m_handleModel = new EventHandleModel(nullptr, this);
    m_handleModel->SetRevertion(true);
    table->setModel(m_handleModel);
    TableLook::ApplyList(table, kRowHeight);
    table->setAlternatingRowColors(true);
    m_handleDelegate = new EventHandleDelegate(table, this);
    table->setItemDelegate(m_handleDelegate);
    table->setColumnWidth(NOTE_COL_CHECK, 40);
    table->setColumnWidth(NOTE_COL_USER, 80);
    table->setColumnWidth(NOTE_COL_TIME, 150);
    // The check column is hidden and not removed, so the NOTE_COL_ numbers still match the model's
    // columns.
    table->hideColumn(NOTE_COL_CHECK);
}

// Returning to the page resets the notes, the selection and the buttons that act on one row, but
// leaves the found events in the table. The next click on a row enables those buttons again.
int PageEventSearch::OnLoad()
{
    if (m_handleModel)
        m_handleModel->Clear(true);
    m_ui->m_BtnHandle->setEnabled(false);
    m_ui->btnemail->setEnabled(false);
    m_ui->m_EventTable->clearSelection();
    return 0;
}

void PageEventSearch::OnUnload()
{
    if (IsOpened())
        ZODUD::PageBase::OnUnload();
}

int PageEventSearch::OnDataSyncEvent(VMSAppEvent*)
{
    return 0;
}

// The trees are set up at every data initialisation, the note table only at the first. Without the
// guard a second event would put a new header, model and delegate on the same table.
int PageEventSearch::OnDataInitEvent(VMSAppEvent* event)
{
    InitGroupTree();
    InitDeviceTree();
    ShowGroupTree();
    if (!m_handleHeader)
        InitHandleLogTable();
    if (auto* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0025_AlarmManager")),
                               50);
    return JXCDispatcher::OnDataInitEvent(event);
}

// Needed after anything that changes how many rows the pager has, such as a new filter text or a
// cleared table.
void PageEventSearch::RefreshNavigator()
{
    m_ui->pageNavigatorEvtSearch->GetPageInfo();
    m_ui->pageNavigatorEvtSearch->UpdatePageInfo();
}

// A view row is only a position in what the table shows now. If the filter hides the first three
// events, view row 0 stands for model row 3. An invalid index gives -1, which EventAt turns into
// null.
int PageEventSearch::ModelRowOf(const QModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    const QModelIndex source = m_pagedModel->mapToSource(viewIndex);
    return source.isValid() ? source.row() : -1;
}

// Null for a negative row and for row data that is not an IVMSEvent. Callers use the pointer
// without releasing it and must not keep it past a change of the model.
IVMSEvent* PageEventSearch::EventAt(int modelRow) const
{
    return modelRow < 0 ? nullptr : dynamic_cast<IVMSEvent*>(m_eventModel->GetRowData(modelRow));
}

QString PageEventSearch::BuildFilterPattern(const QString& text)
{
    return EventListRules::BuildFilterPattern(text);
}

void PageEventSearch::OnEventFiltering(const QString& text)
{
    m_pagedModel->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseSensitive));
    RefreshNavigator();
}

// The state goes to the source model and not to the rows of the page on view. The direct call
// afterwards brings header box and batch button in line with it.
void PageEventSearch::OnHeaderCheckStateChange(bool checkstate)
{
    m_eventModel->SetAllItemCheckState(checkstate);
    OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
}

// Both arguments are ignored and the count is taken from the model again, so callers may pass an
// empty index.
void PageEventSearch::OnTableItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int checked = m_eventModel->GetDetailCheckedCount();
    m_eventHeader->setChecked(EventListRules::HeaderCheckState(checked, m_eventModel->GetRowCount()));
    emit OnSigTableItemChecked(checked);
}

void PageEventSearch::OnTableItemChecked(int rowcount)
{
    // Checked rows alone are not enough: while a batch is running the button stays off, so a
    // second one cannot be started over it.
    m_ui->m_BtnBatchHandle->setEnabled(rowcount != 0 && !m_batchRunning);
}

void PageEventSearch::OnEventLineSelected(const QModelIndex&)
{
    m_ui->m_BtnHandle->setEnabled(true);
    m_ui->btnemail->setEnabled(true);
}

void PageEventSearch::OnEventRowClicked(const QModelIndex& index)
{
    const int row = ModelRowOf(index);
    ShowEventDetail(row);
    const IVMSEvent* event = EventAt(row);
    if (!event)
        return;
    LoadEventPicture(Server(), event, m_ui->m_PicView, kStoreTimeoutMs);
}

void PageEventSearch::ShowEventDetail(int modelRow)
{
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return;
    // The icon is chosen from the roles of the row's own icon cell, so the pane and the table
    // agree on type and status.
    const QModelIndex icon = m_eventModel->index(modelRow, EVT_COL_ICON);
    m_ui->m_LblIcon->setPixmap(
        QPixmap(EventTypeIconPath(icon.data(kEventTypeRole).toUInt(), icon.data(kEventStatusRole).toInt())));
    m_ui->m_LblEvtName->setText(EventTypeName(event->GetEvent()));
    const QString address = event->GetAddress();
    // An event without a usable remote address is shown under its device name, any other under the
    // address itself.
    const bool local =
        address.isEmpty() || address == QLatin1String("(null)") || address == QLatin1String("127.0.0.1");
    m_ui->m_LblDevice->setText(QStringLiteral("   :   ") + (local ? event->GetDeviceName() : address));
    if (!m_handleModel)
        return;
    // The old notes go first, so a failed query leaves the list empty and not filled with the
    // notes of the event shown before.
    m_handleModel->Clear(true);
    IVMSList* notes = nullptr;
    // The answer is used right after the call, so a click can wait here for up to kStoreTimeoutMs.
    // notes stays null when nothing was delivered; otherwise this function holds a reference and
    // releases it once the model is set up.
    JXCEQueryNotes(JXCEVTGetHandle(Server()), event->GetEVTDeviceID(), event->GetID(), &notes,
                   kStoreTimeoutMs);
    if (notes) {
        m_handleModel->SetupModelData(notes);
        notes->Release();
    }
}

void PageEventSearch::OnEventDetailShow()
{
    m_detailShown = !m_detailShown;
    m_ui->m_WidgetDetail->setVisible(m_detailShown);
    m_ui->m_BtnDetailOpen->setIcon(QIcon(m_detailShown
                                             ? QStringLiteral(":res/default/image/event/down_normal.png")
                                             : QStringLiteral(":res/default/image/event/up_normal.png")));
}

// An index that maps to no row arrives as -1, and each of the three actions answers that with -1
// without doing anything.
void PageEventSearch::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    const int row = ModelRowOf(index);
    switch (action) {
    case ActionPreview:
        PreviewEvent(row);
        break;
    case ActionPlayback:
        PlaybackEvent(row);
        break;
    case ActionDownload:
        DownloadEvent(row);
        break;
    default:
        break;
    }
}

int PageEventSearch::PreviewEvent(int modelRow)
{
    const IVMSEvent* event = EventAt(modelRow);
    if (!event)
        return -1;
    // Live video of the event's channel needs the live-view right on it, as every live window of the event
    // centre asks.
    if (!MayWatchChannelLive(Server(), event->GetDevID(), event->GetChnID())) {
        // a refusal stays until the operator closes it or acts again
        ZODUD::NotifierManager::instance().notifyUntilClosed(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"));
        return -1;
    }
    // The RefPtr keeps the device referenced until the modal dialog has closed. The event is read
    // before exec and not afterwards, because the dialog's event loop can let other work change
    // the model.
    RefPtr<IVMSData> device(JXCGetVMSObject(Server(), VMS_OBJ_DEV, event->GetDevID()));
    m_previewDialog->SetChannelIndex(event->GetChnID());
    m_previewDialog->SetPreviewData(device.get(), false, false);
    m_previewDialog->exec(ZODUD::ShowModalWindow);
    return 0;
}

int PageEventSearch::PlaybackEvent(int modelRow)
{
    IVMSEvent* event = EventAt(modelRow);
    if (modelRow < 0 || !event)
        return -1;
    // The operation is reference counted, so it is given up with Release and not with delete. Its
    // result is saved first, as the object may be gone after that.
    EventVideoOPT* operation = new EventVideoPlayback(event, m_server);
    const int rc = operation->Execute(nullptr);
    operation->Release();
    return rc;
}

int PageEventSearch::DownloadEvent(int modelRow)
{
    IVMSEvent* event = EventAt(modelRow);
    if (modelRow < 0 || !event)
        return -1;
    // Same ownership as in PlaybackEvent: run, keep the result, then release.
    EventVideoOPT* operation = new EventVideoDownload(event, m_server);
    const int rc = operation->Execute(nullptr);
    operation->Release();
    return rc;
}

void PageEventSearch::OnSendEmail()
{
    // The mail goes out for the table's current row; the check boxes play no part.
    IVMSEvent* event = EventAt(ModelRowOf(m_ui->m_EventTable->currentIndex()));
    IVMSLinkAgeManager* manager = LinkAge();
    if (event) {
        // Both flags have to be on the event before it is passed to SendEventEmail, and they stay
        // set when sending fails.
        event->SetNotify(true);
        event->SetWriteLog(true);
    }
    // No current row, no link-age manager and a negative answer all lead to the same failure
    // notice. Success shows nothing here.
    if (!event || !manager || manager->SendEventEmail(event, true) < 0)
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K5039_SendEmailFail"), kFailNotice,
                                                  QStringLiteral("#"));
}

void PageEventSearch::OnEventClear()
{
    // As in the destructor, a new generation makes the rows of a search still loading outdated, so
    // they cannot refill the table just cleared.
    m_liveGeneration->store(++m_generation);
    m_restPending = false;
    // the rows a waiting back-up was asked for are gone
    m_pendingBackup.clear();
    m_eventModel->Clear(false);
    if (m_handleModel)
        m_handleModel->Clear(true);
    m_ui->m_PicView->SetPictureData(nullptr, 0);
    m_ui->m_BtnHandle->setEnabled(false);
    m_ui->btnemail->setEnabled(false);
    // The recount finds no checked rows any more, which turns the batch button off. It must follow
    // the clearing of the model, as must the pager update below.
    OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
    RefreshNavigator();
}
