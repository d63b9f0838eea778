// The search panel's inputs: location, streams, day and time, event style and type, and the group tree.
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/panel/RecordSearchRules.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/calendar/JalaaliDate.h"

#include "base/DevicesStatusServices.h"

#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCalendarWidget>
#include <QStandardItemModel>
#include <QTextCharFormat>
#include <QPointer>

#include <algorithm>

namespace {
// FillGroupTree looks for this group ID to replace the group's stored name with the translated
// one.
constexpr uint32_t kDefaultGroupId = 99999999;
constexpr int kRecordServerSelector = 50;
constexpr uint32_t kLogMask = 0x7fff;
} // namespace

// FillEventStyles runs the style slot, which goes through m_result to its form, so the result
// panel must exist before this is called. ShowToday relies on m_persian still being false here, in
// step with the unticked box and the hidden year, month and day inputs.
void RecordSearch::InitInputs()
{
    m_ui->m_dateEdit->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    const QDate today = QDate::currentDate();
    // The date in these two values is a mere carrier: ReadSearchRange replaces their time and
    // takes the day from the date inputs. The default span is the whole day, 00:00:00 to 23:59:59.
    m_beginTimeOfDay =
        QDateTime(today, QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss")));
    m_endTimeOfDay =
        QDateTime(today, QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss")));
    m_ui->m_timeCtrlbTime->setTime(m_beginTimeOfDay.time());
    m_ui->m_timeCtrleTime->setTime(m_endTimeOfDay.time());
    m_ui->m_nYear->setRange(1000, 3000);
    m_ui->m_dateEdit->setDate(today);
    m_ui->m_dateEdit->show();
    m_ui->CheckPersian->setChecked(false);
    m_ui->m_nYear->hide();
    m_ui->m_nMonth->hide();
    m_ui->m_nDay->hide();
    ShowToday();
    m_ui->m_chkSubStream->setEnabled(true);
    FillEventStyles();
    m_ui->m_ComboxPlayEvent->clear();
    m_ui->stackedWidgetOption->hide();
    m_ui->devSearchButton->hide();
    m_ui->labelSearch->setText(tr("K2120_VSearchLocation"));
    // With signals blocked, no slot runs on a half-filled list or on the restored choice, which is
    // why UpdateSubStreamFirstOption is called by hand at the end.
    m_ui->cbSearch->blockSignals(true);
    m_ui->cbSearch->clear();
    m_ui->cbSearch->addItem(tr("K2121_VCLOUD"), 0);
    m_ui->cbSearch->addItem(tr("K2122_VJXR"), 1);
    // each entry's location also at role 256, which the merge option reads
    m_ui->cbSearch->setItemData(0, 0, Qt::UserRole + 0);
    m_ui->cbSearch->setItemData(1, 1, Qt::UserRole + 0);
    const int stored = JXCConfiguration::GetJXCConfig()->GetPlaybackOption().searchLocation;
    // findData gives -1 for a stored value that no entry carries. A stored 0 selects row 0, while
    // a stored 7 finds nothing and falls back to row 1, location 1.
    m_ui->cbSearch->setCurrentIndex(m_ui->cbSearch->findData(stored) >= 0 ? m_ui->cbSearch->findData(stored)
                                                                          : 1);
    m_ui->cbSearch->blockSignals(false);
    UpdateSubStreamFirstOption();
}

// The result is the entry's data, 0 or 1. Without a current entry the QVariant is invalid and
// converts to 0, which reads the same as the first entry.
int RecordSearch::GetSearchLocation() const
{
    return m_ui->cbSearch->currentData().toInt();
}

// The option value runs opposite to the location codes: 1 selects row 0 (location 0) and 0 selects
// row 1 (location 1). Any other value leaves the selection alone.
void RecordSearch::SetSearchLocationFromOption(int value)
{
    if (value == 1)
        m_ui->cbSearch->setCurrentIndex(0);
    else if (value == 0)
        m_ui->cbSearch->setCurrentIndex(1);
}

// Either flag pins the box to row 1 and disables it. With both false, the stored choice comes
// back, which works because the pinning is not written to the configuration: saving is left to
// on_cbSearch_activated, and activated() is not emitted for changes made by code. A stored value
// without an entry keeps the current row, but the box is enabled all the same.
void RecordSearch::RestrictSearchLocation(bool a, bool b)
{
    if (a || b) {
        m_ui->cbSearch->setCurrentIndex(1);
        m_ui->cbSearch->setEnabled(false);
        return;
    }
    const int stored = JXCConfiguration::GetJXCConfig()->GetPlaybackOption().searchLocation;
    const int index = m_ui->cbSearch->findData(stored);
    if (index >= 0)
        m_ui->cbSearch->setCurrentIndex(index);
    m_ui->cbSearch->setEnabled(true);
}

void RecordSearch::setSearchLocation(int index)
{
    m_ui->cbSearch->setCurrentIndex(index);
}

// The signal carries the row, the configuration the entry's data. The signal goes out first, so a
// directly connected receiver that reads the option still finds the previous value.
void RecordSearch::on_cbSearch_activated(int index)
{
    emit searchLocationChanged(index);
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    config->GetPlaybackOption().searchLocation = m_ui->cbSearch->itemData(index).toInt();
    config->SaveBlock(config->GetPlaybackOption());
}

// index serves just to reject -1; the location is read from the box itself. FillGroupTree can
// therefore pass 0 to bring a newly built tree in line with whatever location is selected.
void RecordSearch::OnCbSearchIndexChanged(int index)
{
    UpdateSubStreamFirstOption();
    if (index < 0)
        return;
    const int location = GetSearchLocation();
    if (location == 0)
        m_ui->treeViewGroup->setRtspVisible(true);
    else if (location == 1)
        m_ui->treeViewGroup->setRtspVisible(false);
}

// Hiding the check box does not clear its tick. MergeFlag therefore tests play mode and location
// again instead of trusting the tick of a box that may be out of sight.
void RecordSearch::UpdateSubStreamFirstOption()
{
    if (m_subStreamPriority == 0) {
        m_ui->m_chkSubStreamFirst->hide();
        return;
    }
    const bool devices = m_ui->cbSearch->currentData(Qt::UserRole + 0).toInt() == 1;
    m_ui->m_chkSubStreamFirst->setVisible(devices && m_playMode == kRecordMode);
}

bool RecordSearch::MergeFlag() const
{
    return m_playMode == kRecordMode && m_ui->cbSearch->currentData(Qt::UserRole + 0).toInt() == 1 &&
           m_ui->m_chkSubStreamFirst->isChecked();
}

// The two sub-stream options exclude each other: this slot clears one box,
// OnSubstreamPriorityChecked the other, and both ignore the passed state. They suit clicked(),
// which setChecked() does not emit. Driven by toggled(), clearing the second box would call the
// other slot, which would then clear the box just ticked.
void RecordSearch::OnSubStreamChecked(bool)
{
    if (m_ui->m_chkSubStreamFirst->isChecked())
        m_ui->m_chkSubStreamFirst->setChecked(false);
}

void RecordSearch::OnSubstreamPriorityChecked(bool)
{
    if (m_ui->m_chkSubStream->isChecked())
        m_ui->m_chkSubStream->setChecked(false);
}

void RecordSearch::ShowToday()
{
    const QDate today = QDate::currentDate();
    if (!m_persian) {
        m_ui->m_dateEdit->setDate(today);
        return;
    }
    SYSTEM_TIME persian{today.year(), today.month(), today.day()};
    dateconvert(&persian, kToJalaali);
    // The order matters: year and month decide how many days the list needs, and the day can be
    // selected once the list is long enough. The explicit refill covers the case where the month
    // row was already current, so that no index change is signalled. Month and day count from 1,
    // their rows from 0.
    m_ui->m_nYear->setValue(persian.wYear);
    m_ui->m_nMonth->setCurrentIndex(persian.wMonth - 1);
    RefillPersianDays(persian.wYear, persian.wMonth);
    m_ui->m_nDay->setCurrentIndex(persian.wDay - 1);
}

// A list that already has the right length is left untouched, which keeps the chosen day.
// Otherwise the choice is limited to the new length: with day 31 selected (row 30) and a month of
// 30 days, qMin(30, 29) gives row 29, day 30. The first fill has no previous row and starts at day
// 1.
void RecordSearch::RefillPersianDays(int year, int month)
{
    const int days = getdayofmonth_farsi(year, month);
    if (m_ui->m_nDay->count() == days)
        return;
    const int previous = m_ui->m_nDay->currentIndex();
    m_ui->m_nDay->clear();
    for (int d = 1; d <= days; ++d)
        m_ui->m_nDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    m_ui->m_nDay->setCurrentIndex(previous < 0 ? 0 : qMin(previous, days - 1));
}

// The flag is flipped rather than read from the box, while ReadSearchRange asks the box. The two
// agree as long as the tick changes by clicking; a setChecked() from code does not emit clicked()
// and would leave m_persian behind. Switching calendars goes to today and does not convert the
// chosen day.
void RecordSearch::on_CheckPersian_clicked()
{
    m_persian = !m_persian;
    m_ui->m_dateEdit->setVisible(!m_persian);
    m_ui->m_nYear->setVisible(m_persian);
    m_ui->m_nMonth->setVisible(m_persian);
    m_ui->m_nDay->setVisible(m_persian);
    ShowToday();
}

void RecordSearch::on_m_nMonth_currentIndexChanged(int index)
{
    // The index is -1 while the month list has no selection. In Gregorian mode the day list is not
    // shown and needs no refill.
    if (m_persian && index >= 0)
        RefillPersianDays(m_ui->m_nYear->value(), index + 1);
}

// The year is clamped before the days are counted, so the count belongs to the year shown. A year
// change alone can alter the list, as the last Persian month has 29 days, or 30 in a leap year.
void RecordSearch::on_m_nYear_editingFinished()
{
    if (m_ui->CheckPersian->isChecked())
        m_ui->m_nYear->setValue(RecordSearchRules::ClampPersianYear(m_ui->m_nYear->value()));
    RefillPersianDays(m_ui->m_nYear->value(), m_ui->m_nMonth->currentIndex() + 1);
}

QString RecordSearch::EventStyleName(int style)
{
    for (const auto& entry : RecordSearchRules::EventStyles()) {
        if (entry.first == style)
            return tr(entry.second.toLatin1().constData());
    }
    return QString();
}

// The first addItem on an empty combo box makes that entry current and would signal before the
// list is complete. Signals are blocked for that reason, and the slot is run once by hand for the
// final selection. The style code is stored as item data, so readers use currentData and not the
// row.
void RecordSearch::FillEventStyles()
{
    m_ui->m_ComboxPlayStyle->blockSignals(true);
    m_ui->m_ComboxPlayStyle->clear();
    for (const auto& style : RecordSearchRules::EventStyles())
        m_ui->m_ComboxPlayStyle->addItem(EventStyleName(style.first), style.first);
    m_ui->m_ComboxPlayStyle->blockSignals(false);
    on_m_ComboxPlayStyle_currentIndexChanged(m_ui->m_ComboxPlayStyle->currentIndex());
}

// The target filter is dropped first, since the new style may have none. The order of the type
// keys is significant: GetEventTypeMask and HasTargetFilter pass the row of the type box to the
// rules. A style without types leaves the box empty and disabled, with row -1.
void RecordSearch::on_m_ComboxPlayStyle_currentIndexChanged(int)
{
    m_smartTargetFilter = false;
    m_result->Form()->pvbWidget->hide();
    const int style = m_ui->m_ComboxPlayStyle->currentData().toInt();
    m_ui->m_ComboxPlayEvent->blockSignals(true);
    m_ui->m_ComboxPlayEvent->clear();
    const QStringList types = RecordSearchRules::EventTypeKeys(style);
    for (int i = 0; i < types.size(); ++i)
        m_ui->m_ComboxPlayEvent->addItem(tr(types[i].toLatin1().constData()), i);
    m_ui->m_ComboxPlayEvent->blockSignals(false);
    m_ui->m_ComboxPlayEvent->setEnabled(!types.isEmpty());
    if (!types.isEmpty()) {
        m_ui->m_ComboxPlayEvent->setCurrentIndex(0);
        // Row 0 already became current while signals were blocked, so setCurrentIndex(0) signals
        // nothing. This direct call is what updates the target filter for the first type.
        on_m_ComboxPlayEvent_currentIndexChanged(0);
    }
    ApplyTreeItemFilter();
}

void RecordSearch::ApplyTreeItemFilter()
{
    const int style = m_ui->m_ComboxPlayStyle->currentData().toInt();
    m_ui->treeViewGroup->setVisible(RecordSearchRules::TreeItemFilter(m_playMode == kEventMode, style));
    // the rows the filter text hid stay hidden
    const QString text = m_ui->edtsearch->text().trimmed();
    if (!text.isEmpty())
        FilterGroupTree(text);
}

void RecordSearch::on_m_ComboxPlayEvent_currentIndexChanged(int)
{
    const int style = m_ui->m_ComboxPlayStyle->currentData().toInt();
    // Other styles can return at once, because the style slot has already cleared the flag and
    // hidden the filter widget.
    if (style != RecordSearchRules::kSmart)
        return;
    m_smartTargetFilter =
        RecordSearchRules::HasSmartTargetFilter(style, m_ui->m_ComboxPlayEvent->currentIndex());
    m_result->Form()->pvbWidget->setVisible(m_smartTargetFilter);
}

uint32_t RecordSearch::GetEventTypeMask() const
{
    return RecordSearchRules::EventTypeMask(m_ui->m_ComboxPlayStyle->currentData().toInt(),
                                            m_ui->m_ComboxPlayEvent->currentIndex());
}

bool RecordSearch::HasTargetFilter() const
{
    return RecordSearchRules::HasTargetFilter(m_ui->m_ComboxPlayStyle->currentData().toInt(),
                                              m_ui->m_ComboxPlayEvent->currentIndex());
}

// Both ends lie on the same day, so a range cannot cross midnight, and equal times such as
// 10:00:00 to 10:00:00 are refused. On false the last search range, the outputs and the page's
// playback day stay as they were. On success the page is told the day; either output pointer may
// be null.
bool RecordSearch::ReadSearchRange(CJXTime* begin, CJXTime* end)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (m_ui->CheckPersian->isChecked()) {
        // The combo rows count from 0, the date fields from 1. Year 1403 with both rows at 0 is 1
        // Farvardin 1403, which is 20 March 2024 in the Gregorian calendar used for the search
        // times.
        SYSTEM_TIME date{m_ui->m_nYear->value(), m_ui->m_nMonth->currentIndex() + 1,
                         m_ui->m_nDay->currentIndex() + 1};
        dateconvert(&date, kToGregorian);
        year = date.wYear;
        month = date.wMonth;
        day = date.wDay;
    } else {
        const QDate date = m_ui->m_dateEdit->date();
        year = date.year();
        month = date.month();
        day = date.day();
    }
    m_beginTimeOfDay.setTime(m_ui->m_timeCtrlbTime->time());
    m_endTimeOfDay.setTime(m_ui->m_timeCtrleTime->time());
    if (m_beginTimeOfDay.time() >= m_endTimeOfDay.time())
        return false;
    const QTime b = m_beginTimeOfDay.time();
    const QTime e = m_endTimeOfDay.time();
    m_searchBegin = CJXTime(year, month, day, b.hour(), b.minute(), b.second());
    m_searchEnd = CJXTime(year, month, day, e.hour(), e.minute(), e.second());
    if (begin)
        *begin = m_searchBegin;
    if (end)
        *end = m_searchEnd;
    if (m_page)
        m_page->SetPlaybackDay(year, month, day);
    return true;
}

// It works from the request alone and touches no widget, which lets it run off the GUI thread. A
// search that cannot be created also yields 0, so the caller cannot tell that failure from a month
// without recordings. The handle is deleted just where creation succeeded.
uint32_t RecordSearch::QueryRecordDays(const RecordDaysRequest& request)
{
    if (!request.searchable)
        return 0;
    JXMEDIASEARCH search = nullptr;
    uint32_t days = 0;
    if (JXMediaSearchCreate(&search, request.address.constData(), &request.param, 0, 0) == 0) {
        JXMediaSearchAVDays(search, &days);
        JXMediaSearchDelete(search);
    }
    return days;
}

// All widget and tree state is read here and copied into the request, so the worker needs none of
// it. A false result means there is nothing to ask: no channel is current, the month is invalid,
// or the chosen location has no usable address.
bool RecordSearch::PrepareRecordDaysQuery(int year, int month, RecordDaysRequest* request) const
{
    auto* item = dynamic_cast<IVMSDataGRPItem*>(m_ui->treeViewGroup->getCurrentItemData());
    if (!item || year < 1970 || month < 1 || month > 12)
        return false;
    const bool sub = m_ui->m_chkSubStream->isChecked();
    const int location = GetSearchLocation();
    // Channels count from 1, bits from 0: channel 5 gives bit 4, mask 16. The max treats 0 or a
    // negative index as channel 1, and the modulo keeps the shift below 64, so channel 65 lands on
    // bit 0 again.
    uint64_t mask = uint64_t(1) << ((std::max(1, item->GetChnIndex()) - 1) % 64);
    IJXFSSearchParam& param = request->param;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const bool online = JXCGetDev(DevicesStatusServices::Server(), item->GetDevId(), device.get()) == 0 &&
                        DevicesStatusServices::IsOnline(device.get()) == 1;
    if (location == RecordSearchManager::kRecordServers) {
        // the last online record server, asked for the channel by its CUID
        RefPtr<IVMSList> servers(IVMSList::CreateObject());
        JXCQueryDataByObj(DevicesStatusServices::Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV,
                          kRecordServerSelector, false);
        QString address;
        for (int i = 0; i < servers->GetCount(); ++i) {
            auto* server = dynamic_cast<IVMSDataDEV*>(servers->At(i));
            QString url;
            if (server && DevicesStatusServices::IsOnline(server) == 1 && server->GetDeviceURL(url) &&
                !url.isEmpty())
                address = url;
        }
        QString cuid;
        // The device must be online even when a record server is asked, because the channel's CUID
        // is read from the device's record.
        if (address.isEmpty() || !online || !device->GetCUID(cuid, item->GetChnIndex()))
            return false;
        param.AddCUID(cuid.toUtf8().constData());
        request->address = address.toUtf8();
    } else if (location == RecordSearchManager::kDevices) {
        // the channel's own device: an empty address would search nothing
        QString url;
        if (!online || !device->GetDeviceURL(url) || url.isEmpty())
            return false;
        request->address = url.toUtf8();
    } else {
        // An unknown location leaves the address empty. The function still returns true, but
        // searchable becomes false and QueryRecordDays answers 0 without creating a search.
        mask = 0;
    }
    param.SetChannelMask(sub ? 1 : 0, mask);
    param.SetStreamType(sub ? 1 : 0);
    param.SetRecordType(0xFFFF);
    // the last day of the month, not day 31 of every month
    param.SetTimeS(CJXTime(year, month, 1, 0, 0, 0));
    // For February 2024 daysInMonth gives 29, so the range ends on the 29th at 23:59:59.
    param.SetTimeE(CJXTime(year, month, QDate(year, month, 1).daysInMonth(), 23, 59, 59));
    request->searchable = !request->address.isEmpty();
    return true;
}

void RecordSearch::StartRecordDaysQuery(int year, int month)
{
    RecordDaysRequest request;
    // no current channel, no online device or no address: no record days, not those asked before
    if (!PrepareRecordDaysQuery(year, month, &request)) {
        ShowRecordDays(year, month, 0);
        return;
    }
    // the device answers off the GUI thread while the panel is covered
    QPointer<RecordSearch> self(this);
    // The request is captured by value because the local one ends with this function. The answer
    // reaches the panel through a QPointer, which is null if the panel was deleted in the
    // meantime.
    ZODUD::BusyLoading::Run(
        this, [request]() { return QueryRecordDays(request); },
        [self, year, month](uint32_t days) {
            if (self)
                self->ShowRecordDays(year, month, days);
        });
}

// If the user turns from March to April while March is being asked, the March answer is dropped
// and the stored mask stays. Otherwise the mask is stored before the signal, so receivers that
// call RecordDaysMask see the same value. A mask of 5 (bits 0 and 2) marks days 1 and 3.
void RecordSearch::ShowRecordDays(int year, int month, uint32_t days)
{
    // an answer for a month the calendar no longer shows marks nothing
    if (year != m_ui->m_dateEdit->ValidatedYear() || month != m_ui->m_dateEdit->ValidatedMonth())
        return;
    m_recordDays = days;
    m_ui->m_dateEdit->SetValidateMask(days);
    emit recordDaysChanged(days);
}

void RecordSearch::FillGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(DevicesStatusServices::Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        // The name must be replaced before the tree is created from this list, or the row would be
        // built with the stored name.
        if (group && group->GetID() == kDefaultGroupId)
            group->SetName(tr("K6927_DefaultGroup"));
    }
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->setItemType(RecordSearchRules::kTreeItemTypes);
    tree->setUserRole(Qt::UserRole);
    tree->setDragEnabled(true);
    // Check boxes and the kind of child shown follow the panel's mode, not always hidden and channels: a
    // tree filled again while the event tab shows (after a data reset) would otherwise lose the boxes its
    // event search needs ticked, and alarm inputs of style 6, until the tab changed.
    tree->SetCheckVisible(m_playMode == kEventMode);
    tree->create(groups.get());
    ApplyTreeItemFilter();
    tree->setExpandsOnDoubleClick(false);
    OnCbSearchIndexChanged(0);
}

void RecordSearch::on_edtsearch_textChanged(const QString& text)
{
    // Back at -1, the find button starts over at the first match of the new text.
    m_treeFindCursor = -1;
    FilterGroupTree(text.trimmed());
}

// A row of the wrong kind is hidden even without a filter text. A group stays visible if its own
// name or a shown child matches, so a group "Gate" with the child "Cam 1" remains for "Gate" while
// the child is hidden. An empty text shows all groups, even those without a child of this kind.
// The comparison is case sensitive, unlike findItems in searchDevcTreeByText.
void RecordSearch::FilterGroupTree(const QString& text)
{
    auto* model = qobject_cast<QStandardItemModel*>(m_ui->treeViewGroup->model());
    if (!model)
        return;
    const int shownKind = RecordSearchRules::TreeItemFilter(m_playMode == kEventMode,
                                                            m_ui->m_ComboxPlayStyle->currentData().toInt()) ==
                                  RecordSearchRules::kTreeAlarmInItems
                              ? GroupTreeView::KindAlarmIn
                              : GroupTreeView::KindVideo;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        bool anyChild = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            const int kind = child->data(GroupTreeView::kKindRole).toInt();
            const bool shown = kind == shownKind && (text.isEmpty() || child->text().contains(text));
            anyChild = anyChild || (shown && !text.isEmpty());
            m_ui->treeViewGroup->setRowHidden(c, group->index(), !shown);
        }
        const bool groupShown = text.isEmpty() || group->text().contains(text) || anyChild;
        m_ui->treeViewGroup->setRowHidden(r, QModelIndex(), !groupShown);
    }
}

void RecordSearch::on_btnsearch_clicked()
{
    const QString text = m_ui->edtsearch->text().trimmed();
    if (text.isEmpty())
        return;
    // The cursor moves before the search. With three matches the presses select 0, 1 and 2; the
    // third sets the cursor back to -1, so the fourth selects match 0 again.
    ++m_treeFindCursor;
    searchDevcTreeByText(text, true);
}

void RecordSearch::searchDevcTreeByText(const QString& text, bool next)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    if (!model) {
        VMSDBG_Printf_f(kLogMask, 3, "RecordSearch::searchDevcTreeByText",
                        "Some error occured when obtain device tree item!");
        return;
    }
    const QList<QStandardItem*> all =
        model->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QStandardItem* item : all)
        item->setForeground(QColor(0, 0, 0, 255));
    if (text.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    const QList<QStandardItem*> found = model->findItems(text, Qt::MatchContains | Qt::MatchRecursive);
    if (found.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    // This applies to callers other than the find button, which has already raised the cursor to 0
    // or more. With next also set, the step below selects match 0 once more and skips nothing.
    if (m_treeFindCursor == -1) {
        tree->setCurrentIndex(found.first()->index());
        m_treeFindCursor = 0;
    }
    for (QStandardItem* item : found)
        item->setForeground(QColor(255, 0, 0, 255));
    if (!next)
        return;
    if (m_treeFindCursor >= 0 && m_treeFindCursor < found.size()) {
        tree->setCurrentIndex(found[m_treeFindCursor]->index());
        if (m_treeFindCursor == found.size() - 1)
            m_treeFindCursor = -1; // after the last match the next search starts at the first
    } else {
        // The cursor can lie beyond the list when the tree now holds fewer matches. The selection
        // stays, and the next press begins at the first match.
        m_treeFindCursor = -1;
    }
}

// It clears one box and stops, so it keeps a single tick only if it runs after each new tick. row
// is compared but not dereferenced: with null, the first ticked child is cleared.
void RecordSearch::KeepSingleCheckedChild(QStandardItem* row)
{
    QStandardItemModel* model = m_ui->treeViewGroup->getModel();
    if (!model || model->rowCount() == 0)
        return;
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem* group = model->item(g);
        for (int c = 0; group && c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            if (child && child != row && child->checkState() == Qt::Checked) {
                child->setCheckState(Qt::Unchecked);
                return;
            }
        }
    }
}

int RecordSearch::IsGroupTreeEmpty() const
{
    QStandardItemModel* model = m_ui->treeViewGroup->getModel();
    // The conditional binds last, so this reads as (no model or no first item) ? 1 : 0.
    return !model || !model->item(0) ? 1 : 0;
}

void RecordSearch::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    m_ui->treeViewGroup->setItemPlayStatus(groupId, chnId, status);
}

void RecordSearch::SelectTreeItemOfWindow(int wnd)
{
    if (!m_displayManager)
        return;
    // what the window shows, from its grid record (the engine's record of a window bound before)
    ZODUD::VideoDisplayPanel* panel = m_displayManager->GetDisplayPanel();
    ZODUD::VideoGrid* grid = panel ? panel->GetIndexGrid(wnd) : nullptr;
    const IVMSDataPanelGrid* record = grid ? grid->GetGridData() : nullptr;
    if (!record)
        record = m_displayManager->GetWindowData(wnd);
    auto* model = qobject_cast<QStandardItemModel*>(m_ui->treeViewGroup->model());
    if (!record || !model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        for (int c = 0; c < group->rowCount(); ++c) {
            auto* item = dynamic_cast<IVMSDataGRPItem*>(m_ui->treeViewGroup->getItemData(group->child(c)));
            // Both IDs must match, as the channel ID alone could not tell apart two rows of a
            // channel listed in more than one group. Without a match the current row stays.
            if (item && item->GetID() == record->GetChanID() && item->GetGroupId() == record->GetGroupID()) {
                m_ui->treeViewGroup->expand(group->index());
                m_ui->treeViewGroup->setCurrentIndex(group->child(c)->index());
                return;
            }
        }
    }
}

void RecordSearch::on_treeViewGroup_doubleClicked(const QModelIndex& index)
{
    if (m_playMode == kEventMode || !m_displayManager || !m_page)
        return;
    IVMSData* data = m_ui->treeViewGroup->getItemData(index);
    if (!data)
        return;
    const bool group = data->GetObjectID() == VMS_OBJ_GRP;
    // Smart mode takes single channels, so a group is refused there.
    if (group && m_playMode == kSmartMode)
        return;
    // A negative current window falls back to window 0. A window whose search is still running is
    // then refused, so that its channel does not change under the search.
    const int window = qMax(0, m_displayManager->GetCurrentWindow());
    if (m_searchManager && m_searchManager->IsWindowSearching(window))
        return;
    if (group) {
        // Channel ID 0 stands for the whole group here.
        m_page->addChannel(0, data->GetID(), window);
    } else if (auto* item = dynamic_cast<IVMSDataGRPItem*>(data)) {
        m_page->addChannel(item->GetID(), item->GetGroupId(), window);
    }
    // FillGroupTree turned off the tree's own expanding on double click, so it is done here, after
    // the guards. A refused double click leaves the tree as it is.
    m_ui->treeViewGroup->expand(index);
}

// The month has not changed, but the days with recordings depend on the tree's current channel as
// well. Pressing a row therefore announces the shown month again, whichever row it was.
void RecordSearch::OnTreeViewGroupPressed(const QModelIndex&)
{
    const QDate date = m_ui->m_dateEdit->date();
    emit DateEditPageChange(date.year(), date.month());
}
