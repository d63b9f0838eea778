// The finder of the playback page: its boxes, the group tree with its filter and check limit, the
// calendars with the record-day marks of the checked channels, and the search.
#include "playback/PagePlaybackNew.h"

#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/finder/PlaybackRequest.h"
#include "playback/finder/RecordDaysQuery.h"
#include "ui_PagePlaybackNew.h"

#include "cell/picture/PictureCellPanel.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/task/AsyncTaskManager.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace {
constexpr int kValueRole = Qt::UserRole + 1;
// Takes the place of the record type box's value when pictures are searched.
constexpr int kPictureRecordType = 2000;

// One row of a box: the translation key of its text and the number that a search or a record-day
// query is given for it.
struct ComboEntry
{
    const char* key;
    int value;
};

const ComboEntry kSources[] = {{"K3510_Device", 1}, {"K0506_DevTypeJXR", 2}};
const ComboEntry kStreams[] = {{"K0435_MainStream", 1}, {"K0436_SubStream", 2}};
// The rows are in display order, not by number: 417 and 418 stand between 409 and 410. The value
// travels with its item, so moving a row does not change what is searched.
const ComboEntry kRecordTypes[] = {
    {"K0019_All", 1},
    {"K3761_MD", 100},
    {"K1584_AlarmLocal", 201},
    {"K1585_AlarmNet", 202},
    {"K2943_Audio_Anomaly_Detection", 301},
    {"K3065_Sound_Zoom", 302},
    {"K3066_Sound_Plunge", 303},
    {"K8662_SmartMotionDetection", 401},
    {"K3565_LineCrossing", 402},
    {"K3566_AreaIntrusion", 403},
    {"K6069_RegionEntrance", 404},
    {"K6070_RegionExiting", 405},
    {"K6071_FastMoving", 406},
    {"K6067_UnattendedObject", 407},
    {"K6068_ObjectMissing", 408},
    {"K6072_FaceRecognition", 409},
    {"K10673_LicensePlateDetection", 417},
    {"K10695_LPR", 418},
    {"K6073_LoiteringDetection", 410},
    {"K6075_ParkingDetection", 411},
    {"K6074_PeopleGatheringDetection", 412},
    {"K8622_PeopleFlowCounting", 413},
    {"K8623_CrowdDensityMonitoring", 414},
    {"K2941_Focused_Detection", 415},
    {"K2942_Scene_Change_Detection", 416},
    {"K6742_ANR", 1000},
};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// N is deduced from the table, so a new row needs no count changed elsewhere. The model belongs to
// the box and goes with it.
template <size_t N> void FillCombo(QComboBox* box, const ComboEntry (&entries)[N])
{
    auto* model = new QStandardItemModel(box);
    for (const ComboEntry& entry : entries) {
        auto* item = new QStandardItem(Tr(entry.key));
        item->setToolTip(Tr(entry.key));
        item->setData(entry.value, kValueRole);
        model->appendRow(item);
    }
    // Setting the model also selects its first enabled row, so each box starts with the first
    // entry of its table.
    box->setModel(model);
    box->setItemDelegate(new QStyledItemDelegate(box));
    box->setStyleSheet(QStringLiteral("font-size:12px"));
}

// 0 when nothing is selected, because an invalid variant converts to 0; no table above uses that
// value.
int ValueOf(const QComboBox* box)
{
    return box->currentData(kValueRole).toInt();
}

void Notify(const QString& title, const QString& text)
{
    ZODUD::NotifierManager::instance().notify(title, text, 1, QStringLiteral("#"));
}
} // namespace

void PagePlaybackNew::InitComboBoxes()
{
    FillCombo(m_ui->comboSource, kSources);
    FillCombo(m_ui->comboStream, kStreams);
    FillCombo(m_ui->comboRecType, kRecordTypes);
}

QDate PagePlaybackNew::GetSearchDate() const
{
    // Page 1 of the stack is the Jalali calendar, the same index OnJalaliToggled sets, so the date
    // comes from the calendar the user has chosen.
    if (m_ui->stkcalendar->currentIndex() == 1)
        return m_jcalendar->GetSelectedDate();
    return m_calendar->GetSelectedDate();
}

// A group stays when its own name or one of its channels matches, so the channels are gone through
// first. With the filter "Gate", a group "North" holding "Gate 1" and "Lobby" stays and shows only
// "Gate 1". Case counts, and a text of blanks shows everything. Hiding rows changes the view only,
// not the check states.
void PagePlaybackNew::OnFilterTextChanged(const QString& text)
{
    const QString filter = text.trimmed();
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool anyChannel = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            const bool shown =
                filter.isEmpty() || group->child(child)->text().contains(filter, Qt::CaseSensitive);
            anyChannel = anyChannel || shown;
            tree->setRowHidden(child, group->index(), !shown);
        }
        const bool shown =
            filter.isEmpty() || anyChannel || group->text().contains(filter, Qt::CaseSensitive);
        tree->setRowHidden(row, QModelIndex(), !shown);
    }
}

void PagePlaybackNew::OnCalendarToggled()
{
    const bool collapsed = m_ui->btnCalendar->isChecked();
    m_ui->stkcalendar->setVisible(!collapsed);
    // The tip names what the next click does, not the present state.
    m_ui->btnCalendar->setToolTip(Tr(collapsed ? "K10519_Expand" : "K10520_Collapse"));
}

void PagePlaybackNew::OnJalaliToggled()
{
    const int wanted = m_ui->cbxJalaliCalendar->isChecked() ? 1 : 0;
    if (m_ui->stkcalendar->currentIndex() == wanted)
        return;
    m_ui->stkcalendar->setCurrentIndex(wanted);
}

void PagePlaybackNew::OnMaxChecked()
{
    Notify(Tr("K2356_Fail"), Tr("K9370_Popup_MaxChannelNote"));
}

void PagePlaybackNew::OnChannelChecked(int type, uint, uint, int)
{
    // a whole group checks its channels without a signal of each: the tree's checked items count
    if (type != VMSTreeView::KindVideo && type != VMSTreeView::KindGroup)
        return;
    SyncCheckedChannels();
}

// Compares the tree's checked channels with the set from the last call and queries days only for
// the new ones. If the set held (1, 5) and the tree now has (1, 5) and (2, 7), only channel 7 is
// queried. An unchecked channel just drops out of the set, while its masks stay stored.
void PagePlaybackNew::SyncCheckedChannels()
{
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    m_ui->treeViewGroup->getCheckedChnItems(items.get());
    QSet<QPair<uint32_t, uint32_t>> checked;
    const int source = ValueOf(m_ui->comboSource);
    const int stream = ValueOf(m_ui->comboStream);
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = dynamic_cast<const IVMSDataGRPItem*>(items->At(i));
        if (!item)
            continue;
        const QPair<uint32_t, uint32_t> pair(item->GetGroupId(), item->GetID());
        checked.insert(pair);
        if (!m_state.checkedChannels.contains(pair))
            QueueRecordDays(item->GetID(), source, stream);
    }
    // Replaced after the loop, which needs the old set to recognise new channels, and before
    // ShowRecordDays, which draws from the new one.
    m_state.checkedChannels = checked;
    ShowRecordDays(source, stream);
}

void PagePlaybackNew::QueueRecordDays(uint32_t channelId, int source, int stream)
{
    // Year and month are read once and travel with the query, so an answer is filed under the
    // month it was asked for even if the calendar has moved on.
    const int year = m_calendar->ShownYear();
    const int month = m_calendar->ShownMonth();
    RecordDaysQuery query;
    if (query.Fill(Server(), channelId, source, stream, year, month) != 0) {
        // A query that cannot be filled is reported like an answer, so the month gets an entry
        // without days instead of none.
        OnRecordDaysReturn(source, stream, channelId, year, month, -1, 0);
        return;
    }
    // The first function holds only a copy of the query and cannot reach the page's members. Its
    // result and day word travel in one variant to the second function, which updates the page.
    AsyncTaskManager::Instance()->AddUniqueTask(
        QLatin1String(kTaskPrefix),
        [query]() {
            uint32_t word = 0;
            const int result = QueryRecordDays(query, &word);
            return QVariant::fromValue(QPair<int, uint>(result, word));
        },
        [this, source, stream, channelId, year, month](const QVariant& value) {
            const auto answer = value.value<QPair<int, uint>>();
            OnRecordDaysReturn(source, stream, channelId, year, month, answer.first, answer.second);
        },
        {}, this);
}

int PagePlaybackNew::QueryRecordDays(const RecordDaysQuery& query, uint32_t* word)
{
    // a failing device or recorder call is an answer without days: the word is 0
    query.Run(word);
    return 0;
}

void PagePlaybackNew::OnRecordDaysReturn(int source, int stream, uint32_t itemId, int year, int month,
                                         int result, uint32_t word)
{
    PlaybackPageRules::DayMasks& masks = m_state.dayMasks[PlaybackPageRules::DayMaskSlot(source, stream)];
    // Stored before the check below, so an answer for a source or stream the user has left is
    // still there when it is chosen again. A failed query is stored as 0, and a newer answer
    // replaces the older one for the same channel and month.
    masks.insert(PlaybackPageRules::DayKey(itemId, year, month), result == 0 ? word : 0);
    // an answer for a source or stream no longer chosen leaves the shown marks alone
    if (!IsShownDaySlot(source, stream))
        return;
    // The old marks are wiped first, then the call below draws again from the stored masks, so one
    // channel's failure does not take the others' days away. QueryRecordDays returns 0 in every
    // case, so its tasks do not come through here.
    if (result != 0)
        m_calendar->ClearRecordDays();
    ShowRecordDays(source, stream);
}

// Queries every checked channel again, where SyncCheckedChannels asks for new ones only; this
// suits a changed month, source or stream. The set of checked channels is not rebuilt here, so the
// marks are drawn for the set of the last sync.
void PagePlaybackNew::RefreshRecordDays()
{
    const int source = ValueOf(m_ui->comboSource);
    const int stream = ValueOf(m_ui->comboStream);
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    m_ui->treeViewGroup->getCheckedChnItems(items.get());
    for (int i = 0; i < items->GetCount(); ++i)
        if (const auto* item = dynamic_cast<const IVMSDataGRPItem*>(items->At(i)))
            QueueRecordDays(item->GetID(), source, stream);
    ShowRecordDays(source, stream);
}

bool PagePlaybackNew::IsShownDaySlot(int source, int stream) const
{
    return source == ValueOf(m_ui->comboSource) && stream == ValueOf(m_ui->comboStream);
}

void PagePlaybackNew::ShowRecordDays(int source, int stream)
{
    // only the selected source and stream are shown
    if (!IsShownDaySlot(source, stream))
        return;
    // Reduced to channel IDs, as the masks are kept per channel and not per group: (1, 5) and (2,
    // 5) give just 5.
    QSet<uint32_t> items;
    for (const auto& pair : qAsConst(m_state.checkedChannels))
        items.insert(pair.second);
    const int year = m_calendar->ShownYear();
    const int month = m_calendar->ShownMonth();
    const PlaybackPageRules::DayMasks& masks =
        m_state.dayMasks[PlaybackPageRules::DayMaskSlot(source, stream)];
    m_calendar->SetRecordDays(year, month, PlaybackPageRules::CalendarMask(masks, items, year, month));
}

// Turns the checked channels into one request each for the chosen day, then starts either playback
// or a picture search. The checks that can refuse the whole search come before anything on the
// page is closed.
void PagePlaybackNew::OnSearchClicked()
{
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    m_ui->treeViewGroup->getCheckedChnItems(items.get());
    if (items->GetCount() == 0) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K4765_ErrMsgSelectChn"), QMessageBox::Ok);
        return;
    }
    if (items->GetCount() > m_state.maxWndNum)
        return;
    // the type box goes off only with the windows it filters: a refused search leaves them playing
    m_ui->comboRecType->setEnabled(false);
    CloseAllRecordWindows();
    CloseAllPictures();
    ToggleFileBar(Expand);

    const bool pictures = !m_ui->btnRecording->isChecked();
    // Pictures ignore the source and record type boxes and use fixed values; the stream box counts
    // for both kinds of search.
    const int source = pictures ? 1 : ValueOf(m_ui->comboSource);
    const int stream = ValueOf(m_ui->comboStream);
    const int recordType = pictures ? kPictureRecordType : ValueOf(m_ui->comboRecType);
    const QDate day = GetSearchDate();
    const CJXTime start(day.year(), day.month(), day.day());
    // The span ends at the last second of the same day, so a search never reaches into the next
    // one.
    const CJXTime end(day.year(), day.month(), day.day(), 23, 59, 59);
    m_state.dayStart = start;

    QVector<PlaybackRequest> requests;
    QSet<uint32_t> disconnected;
    QStringList disconnectedNames;
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = dynamic_cast<const IVMSDataGRPItem*>(items->At(i));
        if (!item)
            continue;
        __AolAct act;
        act.flag = true;
        act.id = int(item->GetID());
        act.groupId = int(item->GetGroupId());
        act.kind = 0;
        // Unticked before the checks below, so a channel that is refused or skipped loses its tick
        // as well. The loop runs over the list taken earlier and is not shortened by this.
        m_ui->treeViewGroup->setItemCheckState(item->GetGroupId(), item->GetID(), Qt::Unchecked);
        if (!VerifyUserPermission(kRightPlayback, act)) {
            Notify(Tr("K2356_Fail"), item->GetName() + QLatin1Char(' ') + Tr("K4755_ErrNoPri"));
            continue;
        }
        // The device is already known to be disconnected: three of its channels cost one lookup
        // and put its name into the message once.
        if (disconnected.contains(item->GetDevId()))
            continue;
        RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
        // Only a device that was read and is marked disconnected is left out; if the lookup fails,
        // the request is still made.
        if (JXCGetDev(Server(), item->GetDevId(), device.get()) == 0 && device->GetManaulDisc()) {
            disconnected.insert(item->GetDevId());
            disconnectedNames << device->GetName();
            continue;
        }
        PlaybackRequest request;
        request.groupId = item->GetGroupId();
        request.deviceId = item->GetDevId();
        request.channelId = item->GetID();
        request.channelIndex = uint32_t(item->GetChnIndex());
        request.streamType = stream;
        request.sourceFlags = source;
        request.recordType = recordType;
        request.flag = 1;
        request.begin = start;
        request.end = end;
        requests << request;
    }
    // The loop has removed ticks, so the stored set and the calendar marks are matched to the tree
    // again. It stands before the early return so that this also happens when no request is left.
    SyncCheckedChannels();
    if (!disconnectedNames.isEmpty())
        Notify(
            Tr("K6003_Information"),
            QStringLiteral("%1-[%2]").arg(Tr("K9835_Disconnect"), disconnectedNames.join(QLatin1Char(','))));
    if (requests.isEmpty())
        return;
    const int windows =
        PlaybackPageRules::LayoutForRequests(m_state.currentLayout.GetCellCount(), requests.size());
    // With a value of 0 or less, or a count that has no split layout, the current layout stays.
    // The layout is settled before the requests are handed to a grid.
    if (windows > 0)
        if (const SplitLayout* layout = GetSplitLayout(windows))
            ApplySplitLayout(*layout, 0);
    m_state.searchSource = source;
    if (!pictures) {
        m_recordGrid->StartPlayback(requests);
        return;
    }
    // The busy state is set before the search starts, so that it is in place however soon an
    // answer comes. Playback has returned above and does not use it.
    m_state.busy = true;
    m_busy = ZODUD::BusyLoading::animate(this);
    m_pictureGrid->SearchPictures(requests);
    EnableControls(PictureBar, true);
}
