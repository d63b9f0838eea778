// The search panel's searches and result lists.
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/panel/PlaybackResultDelegate.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearchRules.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "base/FixedColumns.h"

#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPAlarmInItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecord.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidgetItem>

#include <algorithm>
#include <cstring>

namespace {
// Upper limit on the device id bytes that ShowWindowResults puts into a record; longer ids are
// cut.
constexpr int kCuidBytes = 19;
// Seconds offered for the time before and after an event. The first entry, 5, is preselected in
// both boxes.
constexpr int kClipSecondsChoices[] = {5, 10, 30, 60, 120, 300, 600};
// Window entries made up front. UpdateWindowLabel appends more when a higher window number turns
// up.
constexpr int kWindowEntries = 9;
constexpr int kRowHeight = 20;
constexpr int kResultColumns = 12;
// record table column widths
constexpr struct
{
    int column;
    int width;
} kRecordWidths[] = {{0, 40},  {1, 50}, {2, 50},  {6, 130}, {5, 100},
                     {7, 100}, {8, 80}, {3, 160}, {4, 160}, {10, 300}};
// event table column widths
constexpr int kEventWidths[] = {40, 80, 240, 240};

// Asks the device service anew on each call and gives a null reference when the lookup fails, so
// callers test it first. They also keep the reference in scope for as long as they use raw item
// pointers taken from the group.
RefPtr<IVMSDataGRP> GroupOf(uint32_t id)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(DevicesStatusServices::Server(), id, group.get()) != 0)
        return RefPtr<IVMSDataGRP>();
    return group;
}

// Gives a null reference on a failed lookup, like GroupOf. The callers here then go on without the
// device's name, id or lock support.
RefPtr<IVMSDataDEV> DeviceOf(uint32_t id)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), id, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}

// Pads each part with zeros, so hour 7 reads 07 and the text of four-digit years sorts in time
// order.
QString TimeText(const CJXTime& t)
{
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(t.GetYear(), 4, 10, QLatin1Char('0'))
        .arg(t.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(t.GetDay(), 2, 10, QLatin1Char('0'))
        .arg(t.GetHour(), 2, 10, QLatin1Char('0'))
        .arg(t.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
}
} // namespace

// Other methods rely on the column order set here: the check box is column 0, the playing icon
// goes into column 1, and column 2 carries the address that leads from a row to its event record.
void RecordSearch::InitEventTable()
{
    Ui::RecordSearchResult* form = m_result->Form();
    QTableWidget* table = form->m_listEventResult;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({tr(""), tr("K4758_Source"), tr("K3725_ChnName"), tr("K4759_Time")});
    // kEventWidths is read by column number, so it needs an entry for each column set above.
    for (int column = 0; column < table->columnCount(); ++column) {
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setColumnWidth(column, kEventWidths[column]);
    }
    // Stretch mode shares out the spare width, so the name and time columns follow the view's size
    // rather than their 240 in kEventWidths.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The item data holds the plain number of seconds. PlayEventRow reads that and not the text
    // with its S suffix.
    for (QComboBox* box : {form->m_ComboxPlayBefore, form->m_ComboxPlayDelay}) {
        box->clear();
        for (int seconds : kClipSecondsChoices)
            box->addItem(QStringLiteral("%1S").arg(seconds), seconds);
        box->setCurrentIndex(0);
    }
    form->m_rdbtnMp4->setText(QStringLiteral("mp4"));
    form->m_rdbtnDav->setText(QStringLiteral("dav"));
    form->m_rdbtnAvi->setText(QStringLiteral("avi"));
    form->m_rdbtnMp4->setChecked(true);
}

// Chains the result model, the filter model and the table view. View rows are therefore filter
// rows, while the rest of the panel counts in rows of m_resultModel; an index that comes from the
// view has to pass through mapToSource first.
void RecordSearch::InitRecordTable()
{
    Ui::RecordSearchResult* form = m_result->Form();
    QTableView* table = form->m_listResult;
    m_resultModel = new PlaybackResultModel(nullptr, this);
    m_filterModel = new VMSPagedFilterModel(this);
    m_filterModel->SetFilterSortType(1);
    m_filterModel->setSourceModel(m_resultModel);
    // Column -1 lets the filter text match in whichever column holds it.
    m_filterModel->setFilterKeyColumn(-1);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_headerView = new ZODUD::TableHeaderView(PlaybackResultModel::kCheckColumn, Qt::Horizontal, table);
    m_headerView->setSortableColumns({1, 5, 3, 4}, kResultColumns, false);
    m_headerView->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_headerView, &ZODUD::TableHeaderView::checkStausChange, this,
            &RecordSearch::RecHeaderCheckChange);
    // The custom header goes in before the header settings below, because those act on the header
    // the table holds at that moment.
    table->setHorizontalHeader(m_headerView);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->show();
    table->setAlternatingRowColors(true);
    m_resultDelegate = new PlaybackResultDelegate(table, this);
    table->setModel(m_filterModel);
    table->setItemDelegate(m_resultDelegate);
    // Widths are set after setModel, since a header without a model has no sections to resize.
    for (const auto& entry : kRecordWidths)
        table->setColumnWidth(entry.column, entry.width);
    FixedColumns::Apply(table, FixedColumns::Table::RecordResults);
    table->horizontalHeader()->setSectionResizeMode(PlaybackResultModel::kCheckColumn, QHeaderView::Fixed);
    // The window number is also stored as item data, which is what SelectWindow searches and
    // on_m_cmbChannel_activated reads.
    for (int i = 0; i < kWindowEntries; ++i)
        form->m_cmbChannel->addItem(RecordSearchRules::WindowLabel(i, QString()), i);
}

// Either number may be negative; UpdateWindowLabel skips such a window.
void RecordSearch::UpdateWindowLabels(int wnd1, int wnd2)
{
    UpdateWindowLabel(wnd1);
    UpdateWindowLabel(wnd2);
}

// Labels the window's entry with the channel whose files the window holds, or with the bare grid
// number when it has no files or the channel can't be found. The entry's index has to equal the
// window number, as the text and data are set by index.
void RecordSearch::UpdateWindowLabel(int wnd)
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (wnd < 0)
        return;
    // Fills the gap up to wnd so that index and window number stay equal: with 9 entries and wnd
    // 11, entries 9, 10 and 11 are added.
    while (form->m_cmbChannel->count() <= wnd)
        form->m_cmbChannel->addItem(RecordSearchRules::WindowLabel(form->m_cmbChannel->count(), QString()),
                                    form->m_cmbChannel->count());
    QString name;
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    if (record && record->GetFileList() && !record->GetFileList()->IsEmpty()) {
        RefPtr<IVMSDataGRP> group = GroupOf(record->GetGroupID());
        IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(record->GetChanID()) : nullptr;
        if (item)
            name = item->GetName();
    }
    form->m_cmbChannel->setItemText(wnd, RecordSearchRules::WindowLabel(wnd, name));
    form->m_cmbChannel->setItemData(wnd, wnd);
    // A window that has a channel name becomes the selected entry. Falling back to a bare label
    // leaves the selection where it was.
    if (!name.isEmpty())
        form->m_cmbChannel->setCurrentIndex(wnd);
}

// The test lets this run before InitRecordTable has made the model.
void RecordSearch::ClearResults()
{
    if (m_resultModel)
        m_resultModel->Clear();
}

// Records and table rows have to go together, because each name cell holds the address of its
// entry in m_eventRows.
void RecordSearch::ClearEventTable()
{
    m_eventRows.clear();
    QTableWidget* table = m_result->Form()->m_listEventResult;
    table->clearContents();
    table->setRowCount(0);
}

// A second call while the animation runs keeps the one already there. The search button stays
// disabled until StopSearchBusy, which also holds for clip searches begun from the event table.
void RecordSearch::StartSearchBusy()
{
    if (!m_searchBusy)
        m_searchBusy = ZODUD::BusyLoading::animate(this);
    m_ui->devSearchButton->setEnabled(false);
}

// Can be called with no animation running; it then just enables the button.
void RecordSearch::StopSearchBusy()
{
    if (m_searchBusy)
        m_searchBusy->Stop();
    m_searchBusy.clear();
    m_ui->devSearchButton->setEnabled(true);
}

// Kept apart from the search animation, since this one lies over the event table and is started by
// a double click there.
void RecordSearch::StopEventPlayBusy()
{
    if (m_eventPlayBusy)
        m_eventPlayBusy->Stop();
    m_eventPlayBusy.clear();
}

// Turns off the loading mark of count windows from first on, clipped to the windows that exist.
// With first 2, count 4 and 4 windows in all, last is 4 and windows 2 and 3 are cleared. Without a
// playback panel nothing happens.
void RecordSearch::ClearLoading(int first, int count)
{
    auto* panel =
        m_displayManager ? qobject_cast<VideoPanelPlayback*>(m_displayManager->GetDisplayPanel()) : nullptr;
    if (!panel)
        return;
    const int last = std::min(first + count, m_displayManager->GetWindowCount());
    for (int wnd = std::max(0, first); wnd < last; ++wnd)
        panel->SetLoading(wnd, false);
}

// Starts one search for a whole group, with its channels placed from window wnd on. Items the user
// may not play back are first deleted from a copy, so the fetched group itself stays whole.
void RecordSearch::searchByGroup(uint groupId, int wnd)
{
    RefPtr<IVMSDataGRP> group = GroupOf(groupId);
    if (!group)
        return;
    RefPtr<IVMSDataGRP> copy(IVMSDataGRP::CreateObject());
    copy->Copy(group.get(), 1);
    // Counts down because a deletion moves the later items up by one; counting up would skip the
    // item after each deleted one.
    for (int i = copy->GetVideoItemCount() - 1; i >= 0; --i) {
        IVMSDataGRPVideoItem* item = copy->GetVideoItemByIndex(i);
        if (!HasRight(kPlaybackRight, item->GetID(), groupId, 0))
            copy->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, item->GetID());
    }
    // Alarm inputs get the same treatment. The last argument of HasRight is 1 for them and 0 for
    // video items.
    for (int i = copy->GetAlarmInItemCount() - 1; i >= 0; --i) {
        IVMSDataGRPAlarmInItem* item = copy->GetAlarmInItemByIndex(i);
        if (!HasRight(kPlaybackRight, item->GetID(), groupId, 1))
            copy->DeleteItem(VMS_OBJ_GRP_ALARMIN_ITEM, item->GetID());
    }
    const int windows = copy->GetVideoItemCount();
    if (!ReadSearchRange(&m_searchBegin, &m_searchEnd)) {
        // No search follows this return, so the loading marks are taken down here.
        ClearLoading(wnd, windows);
        Warn(QStringLiteral("K4764_InvalidTimeInfo"));
        return;
    }
    // Throughout the panel's searches 2 asks for the sub stream and 1 is used otherwise.
    const int stream = m_ui->m_chkSubStream->isChecked() ? 2 : 1;
    const int result = m_searchManager->SearchGroup(copy.get(), wnd, m_playMode, m_searchBegin, m_searchEnd,
                                                    stream, GetSearchLocation(), MergeFlag() ? 1 : 0);
    if (result != 0) {
        ClearLoading(wnd, windows);
        Notify(QStringLiteral("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return;
    }
    // The lists are emptied only after a successful start, so a search that can't start leaves the
    // earlier results on screen.
    emit signalSearchBegin(wnd);
    ClearResults();
    ClearEventTable();
}

// An unknown group or channel ends the call without a message.
void RecordSearch::searchByGroupChn(uint groupId, uint chnId, int wnd)
{
    RefPtr<IVMSDataGRP> group = GroupOf(groupId);
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chnId) : nullptr;
    if (item)
        SearchChannel(item, wnd);
}

// Searches one channel with the manager that belongs to window wnd. The result is -1 for a missing
// manager, an object that is not a video item, an invalid time range or a failed start; the user
// gets a message for the last two only.
int RecordSearch::SearchChannel(IVMSData* data, int wnd)
{
    RecordSearchManager* manager = m_searchManager ? m_searchManager->GetWindowManager(wnd) : nullptr;
    auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(data);
    if (!manager || !item)
        return -1;
    if (!ReadSearchRange(&m_searchBegin, &m_searchEnd)) {
        ClearLoading(wnd, 1);
        Warn(QStringLiteral("K4764_InvalidTimeInfo"));
        return -1;
    }
    const int stream = m_ui->m_chkSubStream->isChecked() ? 2 : 1;
    // The manager is used again from search to search. Reset has to come before the setters, or it
    // could undo what they have set.
    manager->Reset();
    manager->SetType(m_playMode);
    // The sub type names the kind of search: 0 for the files of a window, 1 for the event search
    // and 2 for the smart search. search_end branches on its own subtype argument to choose its
    // checks and the list to fill.
    manager->SetSubType(0);
    manager->SetTimeRange(&m_searchBegin, &m_searchEnd);
    item->SetStreamType(stream);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(item);
    manager->SetChannels(list.get(), GetSearchLocation(), {});
    manager->SetStream(stream);
    manager->SetSearchPlace(m_resultView);
    manager->SetMergeStreams(MergeFlag() ? 1 : 0);
    if (manager->Start() != 0) {
        ClearLoading(wnd, 1);
        Notify(QStringLiteral("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return -1;
    }
    emit signalSearchBegin(wnd);
    ClearResults();
    ClearEventTable();
    return 0;
}

// Starts the event search over the channels ticked in the tree. Playback is closed and the page
// switched to a temporary layout first; the hits are put into the event table by search_end once
// the search is over.
void RecordSearch::on_devSearchButton_clicked()
{
    m_ui->devSearchButton->setFocus();
    emit closeAll(false);
    if (m_page)
        m_page->SetTemporaryLayout(1, 0);
    // Here the lists are emptied before the checks, unlike in SearchChannel, so a bad time range
    // or an empty selection leaves both of them blank.
    ClearResults();
    ClearEventTable();
    RecordSearchManager* manager = m_searchManager->GetEventManager();
    manager->Reset();
    manager->SetType(m_playMode);
    manager->SetSubType(1);
    if (!ReadSearchRange(&m_searchBegin, &m_searchEnd)) {
        ClearLoading(0, 1);
        Warn(QStringLiteral("K4764_InvalidTimeInfo"));
        return;
    }
    manager->SetTimeRange(&m_searchBegin, &m_searchEnd);
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    m_ui->treeViewGroup->getCheckedChnItems(checked.get());
    if (checked->GetCount() == 0) {
        Warn(QStringLiteral("K4765_ErrMsgSelectChn"));
        return;
    }
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    QStringList disconnected;
    for (int i = 0; i < checked->GetCount(); ++i) {
        auto* item = dynamic_cast<IVMSDataGRPItem*>(checked->At(i));
        if (!item)
            continue;
        // A channel without the playback right is reported on its own and left out, and the loop
        // goes on with the others.
        if (!HasRight(kPlaybackRight, item->GetID(), item->GetGroupId(), 0)) {
            Notify(QStringLiteral("K2356_Fail"), item->GetName() + QLatin1Char(' ') + tr("K4755_ErrNoPri"),
                   1);
            continue;
        }
        RefPtr<IVMSDataDEV> device = DeviceOf(item->GetDevId());
        // Only a device that was found and is marked as disconnected drops the channel. If the
        // lookup fails, the channel still takes part in the search.
        if (device && device->GetManaulDisc()) {
            // Names are collected once, so three ticked channels of one disconnected device give a
            // single name in the message after the loop.
            if (!disconnected.contains(device->GetName()))
                disconnected << device->GetName();
            continue;
        }
        items->Add(item);
    }
    if (!disconnected.isEmpty())
        Notify(QStringLiteral("K6003_Information"),
               QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnected.join(QLatin1Char(','))), 1);
    const int style = m_ui->m_ComboxPlayStyle->currentData().toInt();
    const int type = m_ui->m_ComboxPlayEvent->currentIndex();
    // The codes narrow the search to certain targets and are passed only while m_smartTargetFilter
    // is set; an empty list goes in otherwise.
    manager->SetChannels(items.get(), GetSearchLocation(),
                         m_smartTargetFilter ? RecordSearchRules::TargetCodes(style, type) : QList<int>());
    manager->SetStream(m_ui->m_chkSubStream->isChecked() ? 2 : 1);
    manager->SetEventMask(static_cast<int>(GetEventTypeMask()));
    manager->SetSmartEventFlag(HasTargetFilter());
    manager->SetSearchPlace(m_resultView);
    // When every ticked channel was left out above, no search is started and the busy state is not
    // entered.
    if (items->GetCount() > 0 && manager->Start() == 0)
        StartSearchBusy();
}

// Searches one channel for smart events of a single type within an area. It uses the time range
// already held in m_searchBegin and m_searchEnd and does not read the controls again. The result
// is 0 once the search has started and -1 otherwise.
int RecordSearch::searchSmartEvent(uint groupId, uint chnId, int, int smartType, void* param)
{
    // Takes ownership of param, which has to be null or a QByteArray made with new. Wrapping it
    // first means the early return frees it too.
    const std::unique_ptr<QByteArray> area(static_cast<QByteArray*>(param));
    RefPtr<IVMSDataGRP> group = GroupOf(groupId);
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chnId) : nullptr;
    if (!item || smartType == -1)
        return -1;
    ClearEventTable();
    RecordSearchManager* manager = m_searchManager->GetSmartManager();
    manager->Reset();
    manager->SetType(m_playMode);
    manager->SetSubType(2);
    manager->SetSmartType(smartType);
    manager->SetSmartArea(area ? *area : QByteArray());
    manager->SetSearchPlace(m_resultView);
    manager->SetTimeRange(&m_searchBegin, &m_searchEnd);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(item);
    manager->SetChannels(list.get(), GetSearchLocation(), {});
    return manager->Start() == 0 ? 0 : -1;
}

// Finishes a search. The steps run in a fixed order: busy marks, stale results, error codes, empty
// results, the limit on synchronous windows, and the display last. An early return at one step
// keeps the later ones from showing anything.
void RecordSearch::search_end(int ret, int type, int subtype, int wnd)
{
    emit SignalSearchSmartEnd();
    StopSearchBusy();
    StopEventPlayBusy();
    // A result from another play mode than the present one is dropped. The busy marks are already
    // down by then, so the panel doesn't stay locked.
    if (type != m_playMode || !m_displayManager)
        return;
    VMSDataPBGrid* record = m_displayManager->GetWindowData(wnd);
    // A window without data gets its object here, as the checks below read from it.
    if (!record)
        record = m_displayManager->CreateWindowData(wnd);
    if (!record)
        return;
    QString prefix;
    RefPtr<IVMSDataGRP> group = GroupOf(record->GetGroupID());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(record->GetChanID()) : nullptr;
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    // Needs both names; channel Door on device Rec1 gives "Door_Rec1 " in front of the message. If
    // either is missing the prefix stays empty.
    if (item && device && !item->GetName().isEmpty() && !device->GetName().isEmpty())
        prefix = item->GetName() + QLatin1Char('_') + device->GetName() + QLatin1Char(' ');
    // Code -18 is reported as an empty result and -10 as a function the device doesn't support.
    // Other non-zero codes end up as a number in the failure message.
    if (ret == -18) {
        Notify(QStringLiteral("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
        return;
    }
    if (ret == -10) {
        Notify(QStringLiteral("K4602_LbTitle"), tr("K6865_DeviceNoSupportFunction"), 1);
        return;
    }
    if (ret != 0) {
        Notify(QStringLiteral("K2356_Fail"),
               QStringLiteral("%1 %2=%3").arg(tr("K3568_FailedToSearch"), tr("K0074_ErrorCode")).arg(ret), 1);
        return;
    }
    // Sub types 0 and 3 are judged by the window's file list and sub type 1 by the event manager's
    // results. Sub type 2 matches neither test and goes on; further down, the panel opens for it
    // only if the window has files.
    const bool noFiles =
        (subtype == 0 || subtype == 3) && (!record->GetFileList() || record->GetFileList()->IsEmpty());
    RecordSearchManager* events = m_searchManager->GetEventManager();
    const bool noEvents =
        subtype == 1 && (!events->GetEventResults() || events->GetEventResults()->isEmpty());
    if (noFiles || noEvents) {
        Notify(QStringLiteral("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
        UpdateWindowLabel(wnd);
        return;
    }
    if (m_page && m_page->IsSyncLimitReached()) {
        // the record goes first: the window's label then names no channel
        record->Clear();
        UpdateWindowLabel(wnd);
        Notify(QStringLiteral("K4711_Fail"), tr("K8611_SyncSupportMax").arg(m_page->m_maxSyncNum), 1);
        return;
    }
    if (subtype == 1) {
        FillEventTable();
        ShowResultPanel(1);
    } else {
        RefreshWindowResults(wnd);
        if (record->GetFileList() && !record->GetFileList()->IsEmpty())
            ShowResultPanel(subtype);
    }
}

// Rebuilds the record table from the files of window wnd. The table is cleared and m_currentWindow
// set before the test for files, so an empty window still becomes the current one, with an empty
// table and -1 as the result.
int RecordSearch::ShowWindowResults(int wnd)
{
    m_resultModel->Clear();
    m_currentWindow = wnd;
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    CJXFileDescList* files = record ? record->GetFileList() : nullptr;
    if (!files || files->IsEmpty())
        return -1;
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    QString cuid;
    if (device)
        device->GetCUID(cuid, record->GetChanIndex());
    const QByteArray cuidBytes = cuid.toUtf8().left(kCuidBytes);
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    int number = 0;
    for (const CJXFileDesc* file : *files) {
        RefPtr<IJXRFileInfoAV> row(IJXRFileInfoAV::CreateObject());
        JXSRFileDesc2JXRFileInfo(file, row.get());
        JXFILEAVINFO& info = row->GetInfo();
        // A file without a device id takes that of the window's device, at most 19 bytes, and the
        // memset keeps zeros behind a shorter id. The cuid field has to hold at least kCuidBytes.
        // If the device wasn't found, the field stays all zero.
        if (info.cuid[0] == 0) {
            std::memset(info.cuid, 0, sizeof(info.cuid));
            std::memcpy(info.cuid, cuidBytes.constData(), static_cast<size_t>(cuidBytes.size()));
        }
        // Row ids count from 0 in the order of the file list.
        row->SetID(static_cast<uint32_t>(number++));
        rows->Add(row.get());
    }
    // Locking counts as unsupported when the device can't be looked up.
    m_resultModel->SetLockSupported(device && device->IsSupport(2));
    m_resultModel->SetupModelData(rows.get());
    return 0;
}

// Leaves the table as it is when the window has no files, whereas ShowWindowResults would empty
// it.
int RecordSearch::RefreshWindowResults(int wnd)
{
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    if (!record || !record->GetFileList() || record->GetFileList()->IsEmpty())
        return -1;
    UpdateWindowLabel(wnd);
    ShowWindowResults(wnd);
    return 0;
}

// The window already shown returns at once, so its rows and ticks are not rebuilt. New files for
// that same window therefore have to come in through RefreshWindowResults.
int RecordSearch::SelectWindow(int wnd)
{
    if (wnd == -1)
        return -1;
    if (wnd == m_currentWindow)
        return 0;
    ShowWindowResults(wnd);
    const int entry = m_result->Form()->m_cmbChannel->findData(wnd);
    if (entry >= 0)
        m_result->Form()->m_cmbChannel->setCurrentIndex(entry);
    SelectTreeItemOfWindow(wnd);
    return 0;
}

// Qt sends activated for a choice made by the user, not for setCurrentIndex, so the call in
// SelectWindow doesn't lead back here.
void RecordSearch::on_m_cmbChannel_activated(int index)
{
    if (index < 0)
        return;
    const int wnd = m_result->Form()->m_cmbChannel->itemData(index).toInt();
    SelectWindow(wnd);
    emit channelChanged(wnd);
}

// Adds a table row and an entry in m_eventRows for each event, in step, and returns the number of
// rows. Without a result list the table is left empty and 0 comes back.
int RecordSearch::FillEventTable()
{
    ClearEventTable();
    QTableWidget* table = m_result->Form()->m_listEventResult;
    QList<PlaybackEventItem*>* events = m_searchManager->GetEventManager()->GetEventResults();
    if (!events)
        return 0;
    const bool sub = m_ui->m_chkSubStream->isChecked();
    for (const PlaybackEventItem* event : *events) {
        EventRowRecord row;
        row.groupId = event->groupId;
        row.itemId = event->itemId;
        row.event = event->record;
        // The entry is stored before its address is taken below. m_eventRows has to keep its
        // entries in place while more are added, or EventRowOf no longer finds the earlier ones.
        m_eventRows.push_back(row);
        const int n = table->rowCount();
        table->insertRow(n);
        auto* check = new QTableWidgetItem(QString());
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        table->setItem(n, 0, check);
        // The stored numbers start at 0 and the displayed ones at 1, so 0 is shown as 1.
        const int channel = (sub ? event->record.alarmIn : event->record.channel) + 1;
        table->setItem(n, 1, new QTableWidgetItem(QStringLiteral("%1").arg(channel)));
        auto* name = new QTableWidgetItem(event->name.ToQString());
        name->setToolTip(event->name.ToQString());
        // the row's record by its address, which EventRowOf looks for among the panel's own records
        name->setData(kEventRecordRole,
                      QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(&m_eventRows.back())));
        table->setItem(n, 2, name);
        const QString time = TimeText(CJXTime(event->record.time));
        auto* when = new QTableWidgetItem(time);
        when->setToolTip(time);
        table->setItem(n, 3, when);
        // Runs after all four cells are set, as item() gives null for a cell without one.
        for (int c = 0; c < 4; ++c)
            table->item(n, c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return table->rowCount();
}

QString RecordSearch::FilterKeies(const QString& str) const
{
    return RecordSearchRules::FilterKeies(str);
}

// A list is filtered if it is visible or if the play mode calls for it, so one call may filter
// both. The record list accepts a row that has any one of the typed words, while the event list
// looks for the trimmed text as a whole: "front door" finds "back door" only in the record list.
void RecordSearch::OnSearchResultFiltering(const QString& text)
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (form->m_listResult->isVisible() || m_playMode != kEventMode)
        m_filterModel->setFilterRegExp(QRegExp(FilterKeies(text.trimmed()), Qt::CaseSensitive));
    if (form->m_listEventResult->isVisible() || m_playMode == kEventMode)
        FilterEventTable(text);
}

// A row stays if one of its cells contains the text in any letter case and, with the target filter
// on, if its event code passes the check boxes as well. Rows are hidden and not removed, so row
// numbers and m_eventRows still agree.
void RecordSearch::FilterEventTable(const QString& text)
{
    Ui::RecordSearchResult* form = m_result->Form();
    QTableWidget* table = form->m_listEventResult;
    const QString needle = text.trimmed();
    for (int r = 0; r < table->rowCount(); ++r) {
        bool shown = needle.isEmpty();
        for (int c = 0; c < table->columnCount() && !shown; ++c) {
            if (table->item(r, c) && table->item(r, c)->text().contains(needle, Qt::CaseInsensitive))
                shown = true;
        }
        const EventRowRecord* record = EventRowOf(r);
        // A row whose record can't be found is judged by the text alone.
        if (shown && m_smartTargetFilter && record)
            shown =
                RecordSearchRules::TargetShown(record->event.code, form->m_chkPeds->isChecked(),
                                               form->m_chkVech->isChecked(), form->m_chkBycy->isChecked());
        table->setRowHidden(r, !shown);
    }
}

// The check boxes are part of the event filter, so a change runs it again with the text already
// typed.
void RecordSearch::OnPedsVehcByCyCheckStateChanged(int)
{
    OnSearchResultFiltering(m_result->Form()->lineEditFilter->text());
}

void RecordSearch::RecHeaderCheckChange(bool checked)
{
    m_resultModel->SetAllItemCheckState(checked);
}

// Plays the clicked row. It is made the only ticked row while PlayResultRow runs, because
// FirstCheckedFile finds its file by the tick. Afterwards no row is ticked, including those the
// user had ticked before.
void RecordSearch::on_m_listResult_itemDoubleClicked(const QModelIndex& index)
{
    if (m_resultModel->GetRowCount() == 0)
        return;
    // Sorting or filtering makes the view's row differ from the model's row, which all calls below
    // expect.
    const int row = m_filterModel->mapToSource(index).row();
    if (row < 0)
        return;
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r)
        m_resultModel->SetRowChecked(r, false);
    m_resultModel->SetRowChecked(row, true);
    PlayResultRow(row);
    m_resultModel->SetRowChecked(row, false);
    m_currentRow = row;
}

// Plays a single row even if several are ticked: the first in the model's order, which need not be
// the topmost on screen.
void RecordSearch::on_m_Play_clicked()
{
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
        if (m_resultModel->IsRowChecked(r)) {
            PlayResultRow(r);
            return;
        }
    }
}

// Files with media 1 are sent to playback through the signal; the others are opened as pictures.
void RecordSearch::PlayResultRow(int row)
{
    auto* file = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(row));
    if (!file)
        return;
    if (file->GetInfo().media != 1) {
        OpenPictureResult();
        return;
    }
    JXFILEAVINFO info = file->GetInfo();
    emit playbackStart(info);
}

// Returns a row of the model, not of the view, or -1 if no ticked row has data.
int RecordSearch::FirstCheckedRow() const
{
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
        if (m_resultModel->IsRowChecked(r) && m_resultModel->GetRowData(r))
            return r;
    }
    return -1;
}

// The caller owns the new description. Null means that no row is ticked or that its data is of
// another type.
std::unique_ptr<CJXFileDesc> RecordSearch::FirstCheckedFile() const
{
    const int row = FirstCheckedRow();
    auto* file = row < 0 ? nullptr : dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(row));
    if (!file)
        return nullptr;
    auto desc = std::make_unique<CJXFileDesc>();
    desc->Setup(file->GetInfo());
    desc->SetUri(file->GetURI());
    desc->SetFileName(file->GetFileName());
    return desc;
}

void RecordSearch::ClearResultLists()
{
    ClearResults();
    ClearEventTable();
}

// Hour 7, minute 5 and second 0 give 07:05:00. The values are not checked for range.
QString RecordSearch::TimeOfDayText(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

// Shows a busy animation over the table while the clip is searched for; search_end takes it down.
void RecordSearch::on_m_listEventResult_itemDoubleClicked(QTableWidgetItem* item)
{
    QTableWidget* table = m_result->Form()->m_listEventResult;
    if (!item || table->rowCount() < 1 || item->row() < 0)
        return;
    if (!m_eventPlayBusy)
        m_eventPlayBusy = ZODUD::BusyLoading::animate(table);
    PlayEventRow(item->row());
    // a row that starts no search has nothing to wait for
    if (!m_searchBusy)
        StopEventPlayBusy();
}

// The address in the cell is only compared with those of the present entries and never followed,
// so a cell with an outdated address gives null. The lookup walks through all entries.
const EventRowRecord* RecordSearch::EventRowOf(int row) const
{
    QTableWidgetItem* name = m_result->Form()->m_listEventResult->item(row, 2);
    if (!name)
        return nullptr;
    const quintptr address = static_cast<quintptr>(name->data(kEventRecordRole).toULongLong());
    for (const EventRowRecord& record : m_eventRows) {
        if (reinterpret_cast<quintptr>(&record) == address)
            return &record;
    }
    return nullptr;
}

// Plays an event by searching window 0 for the recording around the event's time. It returns
// without starting anything if the record, the group or the item is gone.
void RecordSearch::PlayEventRow(int row)
{
    const EventRowRecord* found = EventRowOf(row);
    if (!found)
        return;
    const EventRowRecord& record = *found;
    RefPtr<IVMSDataGRP> group = GroupOf(static_cast<uint32_t>(record.groupId));
    if (!group)
        return;
    IVMSDataGRPItem* item = nullptr;
    // Events with code 1 belong to an alarm input, whose channel index is set to the event's
    // source plus one, so source 0 becomes 1. Other events lead to a video item.
    if (record.event.code == 1) {
        IVMSDataGRPAlarmInItem* alarm = group->GetAlarmInItem(static_cast<uint32_t>(record.itemId));
        if (alarm)
            alarm->SetChnIndex(record.event.source + 1);
        item = alarm;
    } else {
        item = group->GetVideoItem(static_cast<uint32_t>(record.itemId));
    }
    if (!item)
        return;
    emit closeAll(false);
    QTableWidget* table = m_result->Form()->m_listEventResult;
    // m_currentRow still holds the row played before this one, whose icon has to go.
    if (m_currentRow >= 0 && m_currentRow < table->rowCount() && table->item(m_currentRow, 1))
        table->item(m_currentRow, 1)->setIcon(QIcon());
    m_displayManager->SetWindowChannel(0, item->GetID(), static_cast<uint32_t>(record.groupId),
                                       item->GetDevId(), static_cast<uint32_t>(item->GetChnIndex()));
    RecordSearchManager* manager = m_searchManager->GetWindowManager(0);
    manager->Reset();
    manager->SetType(m_playMode);
    manager->SetSubType(0);
    const int before = m_result->Form()->m_ComboxPlayBefore->currentData().toInt();
    const int after = m_result->Form()->m_ComboxPlayDelay->currentData().toInt();
    // With 10 seconds before and 30 after, an event at 12:00:30 gives the range from 12:00:20 to
    // 12:01:00. AddMS takes milliseconds, hence the factor 1000.
    CJXTime begin(record.event.time);
    CJXTime end = begin;
    begin.AddMS(-int64_t(before) * 1000);
    end.AddMS(int64_t(after) * 1000);
    manager->SetTimeRange(&begin, &end);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(item);
    manager->SetChannels(list.get(), GetSearchLocation(), {});
    // The stream follows the event's own record here and not the sub stream check box.
    manager->SetStream(record.event.alarmIn != 0 ? 2 : 1);
    // The double click handler tests m_searchBusy after this method returns to learn whether a
    // search is running.
    if (manager->Start() == 0)
        StartSearchBusy();
    if (table->item(row, 1))
        table->item(row, 1)->setIcon(
            QIcon(QStringLiteral(":res/default/image/playback/playback-triplay.png")));
    // Set last, since the step that clears the old icon needs the previous row.
    m_currentRow = row;
}

// Keeps the tables in line with what is playing. In event mode only wnd -1 has an effect and takes
// the icon off the current row; otherwise the row of the playing file is looked up, and only for
// the window whose results are shown.
void RecordSearch::OnChangeFile(int wnd)
{
    if (m_playMode == kEventMode) {
        QTableWidget* table = m_result->Form()->m_listEventResult;
        if (table->rowCount() > 0 && m_currentRow >= 0 && m_currentRow < table->rowCount() && wnd == -1 &&
            table->item(m_currentRow, 1))
            table->item(m_currentRow, 1)->setIcon(QIcon());
        return;
    }
    if (wnd != m_currentWindow || wnd < 0)
        return;
    CJXFileDesc file;
    if (m_displayManager->GetCurrentFile(m_displayManager->GetCurrentWindow(), file) != 0 ||
        file.GetUri().IsEmpty())
        return;
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
        auto* row = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(r));
        if (!row)
            continue;
        const CJXTime begin(row->GetInfo().begin);
        const CJXTime end(row->GetInfo().end);
        // The row is recognised by its begin and end time, both of which have to match. If two
        // rows share the same times, the first one is taken.
        if (begin.Compare(file.GetTimeS(), kJXTimeCompareDayTime) == 0 &&
            end.Compare(file.GetTimeE(), kJXTimeCompareDayTime) == 0) {
            // The mark is drawn only in result view 0, but the row number is kept for the other
            // views as well.
            if (m_resultView == 0) {
                m_resultModel->SetPlayingRow(r);
                m_result->Form()->m_listResult->viewport()->update();
            }
            m_playingRow = r;
            break;
        }
    }
    m_currentRow = m_playingRow;
}
