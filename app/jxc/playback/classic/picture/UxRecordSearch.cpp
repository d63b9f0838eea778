/*
 * Turns the search form into a picture search: the chosen day and times and the ticked channels of
 * the group tree are written into the request held by m_search. OnSearch builds that request and,
 * if it passes the checks, hands ThreadSearchMedia to BusyLoading; the returned code reaches
 * ThreadSearchMediaDone, which announces a positive one. A refused request empties the old results
 * and announces that instead. The tree is loaded at construction and again on the initial-data
 * event, while later group events change it item by item.
 */
#include "playback/classic/picture/UxRecordSearch.h"

#include "playback/calendar/JalaaliDate.h"
#include "playback/classic/picture/PictureRules.h"
#include "playback/classic/picture/PictureText.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "base/DevicesStatusServices.h"
#include "base/VMSAppEvent.h"

#include "ui_RecordSearch.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/Customization.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"

#include <QStandardItemModel>

#include <map>
#include <set>

using PictureText::Tr;

namespace {
// The group with this ID is shown under a translated name, both on loading and on later changes.
constexpr uint32_t kDefaultGroupId = 99999999;
constexpr int kMediaPictures = 2;
constexpr int kAllRecordTypes = 0xffff;
constexpr int kSubStream = 1;
constexpr int kGroupCategory = 3;
} // namespace

UxRecordSearch::UxRecordSearch(QWidget* parent)
    : ZODUD::VMSPermWidget(parent), JXCDispatcher(QStringLiteral("RecordSearchUx"), {kGroupCategory}, Main),
      m_ui(new Ui::RecordSearch), m_search(new VMSMediaSearch(this))
{
    setContentsMargins(0, 0, 0, 0);
    // InitUi and LoadGroupTree use the form's widgets, so both have to follow setupUi.
    m_ui->setupUi(this);
    connect(m_search, SIGNAL(SignalNotify(QString)), this, SLOT(OnNotify(QString)));
    connect(m_ui->CheckPersian, &QCheckBox::clicked, this, &UxRecordSearch::OnPersianCanlendar);
    setFixedWidth(kPanelWidth);
    InitUi();
    // a panel made after the first load gets no initial-data event: the groups are read now
    LoadGroupTree();
}

UxRecordSearch::~UxRecordSearch()
{
    delete m_ui;
}

void UxRecordSearch::InitUi()
{
    m_ui->m_dateEdit->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    m_ui->CheckPersian->setText(Tr("K3512_Jalaali"));
    m_ui->m_chkSubStream->setText(Tr("K0436_SubStream"));
    m_ui->m_timeCtrlbTime->setTime(QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss")));
    m_ui->m_timeCtrleTime->setTime(QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss")));
    // The range must be wide enough for Jalaali years such as 1403, since a spin box clamps a
    // value outside its range.
    m_ui->m_nYear->setRange(1000, 3000);
    m_ui->m_dateEdit->setDate(QDate::currentDate());
    m_ui->CheckPersian->setChecked(false);
    m_ui->m_dateEdit->show();
    m_ui->m_nYear->hide();
    m_ui->m_nMonth->hide();
    m_ui->m_nDay->hide();
    RefreshPersianDate();
    // A hidden box stays unchecked, so the date is then read from m_dateEdit.
    if (!ZODUD::Customization().GetPresianCalendar())
        m_ui->CheckPersian->hide();
    m_ui->m_chkSubStreamFirst->hide();
    connect(m_ui->edtsearch, &QLineEdit::textChanged, this, &UxRecordSearch::OnGroupTreeFiltering);
    connect(m_ui->devSearchButton, &QPushButton::clicked, this, &UxRecordSearch::OnSearch);
}

void UxRecordSearch::SetSearchMode(int mode)
{
    // The mode is kept for the search itself too. Only kPictureMode changes the form, and
    // switching to another mode does not bring the hidden widgets back.
    m_searchMode = mode;
    if (mode != kPictureMode)
        return;
    m_ui->m_ComboxPlayEvent->hide();
    m_ui->m_ComboxPlayStyle->hide();
    m_ui->labelSearch->hide();
    m_ui->cbSearch->hide();
    m_ui->stackedWidgetOption->hide();
    // Hiding does not clear the tick, which FillSearchParam still reads.
    m_ui->m_chkSubStream->hide();
}

void UxRecordSearch::LoadGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(DevicesStatusServices::Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        // The name is replaced before create, because the tree is built from these objects.
        if (group && group->GetID() == kDefaultGroupId) {
            group->SetName(Tr("K6927_DefaultGroup"));
            break;
        }
    }
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->hideRtsp(true);
    tree->setItemType(GroupTreeView::kShowVideo | GroupTreeView::kShowAlarm);
    tree->setUserRole(Qt::UserRole);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->SetCheckVisible(true);
    tree->create(groups.get());
    // channels only: the alarm inputs made with them stay hidden
    tree->setVisible(GroupTreeView::kShowVideo);
    tree->setExpandsOnDoubleClick(false);
}

int UxRecordSearch::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroupTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

int UxRecordSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    // Returning -1 ends the handling without the base dispatcher; an event about something other
    // than a group goes straight to it.
    if (!event || !event->GetData())
        return -1;
    auto* group = dynamic_cast<IVMSDataGRP*>(event->GetData());
    if (!group)
        return JXCDispatcher::OnDataChangeEvent(event);
    // The channel filter and the new name are applied to a clone, so the event's own object
    // reaches the base dispatcher unchanged.
    RefPtr<IVMSDataGRP> shown(static_cast<IVMSDataGRP*>(group->Clone()));
    shown->FilterZeroChannel(true);
    if (shown->GetID() == kDefaultGroupId)
        shown->SetName(Tr("K6927_DefaultGroup"));
    GroupTreeView* tree = m_ui->treeViewGroup;
    switch (event->GetOperation()) {
    case 0: {
        QStandardItem* item = tree->addItem(shown.get());
        if (!item)
            return -1;
        tree->collapse(item->index());
        break;
    }
    case 1:
        tree->deleteItem(group);
        break;
    case 2: {
        // The row is looked up by the event's second object and then given the new data. If no row
        // is found, nothing changes in the tree and the event is still passed on.
        auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
        if (!previous)
            return -1;
        if (QStandardItem* item = tree->getItem(previous))
            tree->setItemData(item, shown.get());
        break;
    }
    default:
        break;
    }
    return JXCDispatcher::OnDataChangeEvent(event);
}

// Filtering only hides rows: ticks stay as they are, and BuildSearchRequest also takes ticked
// channels that are hidden at the moment. The comparison respects case.
void UxRecordSearch::OnGroupTreeFiltering(QString text)
{
    text = text.trimmed();
    auto* model = qobject_cast<QStandardItemModel*>(m_ui->treeViewGroup->model());
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        bool anyChild = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            // Rows that are not video stay hidden even for an empty text, so clearing the filter
            // does not reveal alarm inputs.
            const bool video = child->data(GroupTreeView::kKindRole).toInt() == GroupTreeView::KindVideo;
            const bool shown = video && (text.isEmpty() || child->text().contains(text, Qt::CaseSensitive));
            anyChild = anyChild || shown;
            m_ui->treeViewGroup->setRowHidden(c, group->index(), !shown);
        }
        // A group stays visible for its own name or for one matching channel. The text "Gate"
        // keeps a group "Gate" visible while its channel "Cam 1" is hidden.
        const bool groupShown = text.isEmpty() || group->text().contains(text, Qt::CaseSensitive) || anyChild;
        m_ui->treeViewGroup->setRowHidden(r, QModelIndex(), !groupShown);
    }
}

void UxRecordSearch::OnPersianCanlendar()
{
    const bool persian = m_ui->CheckPersian->isChecked();
    m_ui->m_dateEdit->setVisible(!persian);
    m_ui->m_nYear->setVisible(persian);
    m_ui->m_nMonth->setVisible(persian);
    m_ui->m_nDay->setVisible(persian);
    // Switching calendars starts again at today; the day chosen before is not converted.
    RefreshPersianDate();
}

void UxRecordSearch::RefreshPersianDate()
{
    const QDate today = QDate::currentDate();
    if (!m_ui->CheckPersian->isChecked()) {
        m_ui->m_dateEdit->setDate(today);
        return;
    }
    // The conversion works in place, so the struct holds the Jalaali date after the call.
    SYSTEM_TIME persian{today.year(), today.month(), today.day()};
    dateconvert(&persian, kToJalaali);
    m_ui->m_nYear->setValue(persian.wYear);
    // Combo indexes start at 0: a converted date of 1403/7/5 selects month index 6 and, below, day
    // index 4.
    m_ui->m_nMonth->setCurrentIndex(persian.wMonth - 1);
    m_ui->m_nDay->clear();
    // The day list is rebuilt because the number of days depends on year and month; it must be
    // filled before a day can be selected.
    const int days = getdayofmonth_farsi(persian.wYear, persian.wMonth);
    for (int d = 1; d <= days; ++d)
        m_ui->m_nDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    m_ui->m_nDay->setCurrentIndex(persian.wDay - 1);
}

// Both ends are filled even when the result is false, so callers must check it before using them.
bool UxRecordSearch::GetTimeRange(CJXTime& begin, CJXTime& end) const
{
    QDate date = m_ui->m_dateEdit->date();
    if (m_ui->CheckPersian->isChecked()) {
        // The inverse of RefreshPersianDate: 1 is added to the month and day indexes before
        // converting back.
        SYSTEM_TIME persian{m_ui->m_nYear->value(), m_ui->m_nMonth->currentIndex() + 1,
                            m_ui->m_nDay->currentIndex() + 1};
        dateconvert(&persian, kToGregorian);
        date = QDate(persian.wYear, persian.wMonth, persian.wDay);
    }
    const QTime from = m_ui->m_timeCtrlbTime->time();
    const QTime to = m_ui->m_timeCtrleTime->time();
    // Begin and end share one date, so a range cannot run past midnight: 22:00 to 02:00 gives an
    // end before its begin on the same day.
    begin = CJXTime(date.year(), date.month(), date.day(), from.hour(), from.minute(), from.second(), 0);
    end = CJXTime(date.year(), date.month(), date.day(), to.hour(), to.minute(), to.second(), 0);
    return PictureRules::IsValidRange(begin, end);
}

// Returns 0 when the parameters are set, or -1 after telling the user that the time range is not
// valid.
int UxRecordSearch::FillSearchParam()
{
    CJXTime begin;
    CJXTime end;
    if (!GetTimeRange(begin, end)) {
        Notify(QStringLiteral("K4505_Fail"), Tr("K4754_ErrMsgAboutTime"));
        return -1;
    }
    IJXFSSearchParam& param = m_search->GetRequest().param;
    param.SetTimeS(begin);
    param.SetTimeE(end);
    param.SetMediaType(kMediaPictures);
    param.SetRecordType(kAllRecordTypes);
    // Set only when ticked; otherwise the stream type stays as the Clear in BuildSearchRequest
    // left it.
    if (m_ui->m_chkSubStream->isChecked())
        param.SetStreamType(kSubStream);
    return 0;
}

// Writes into the request that m_search keeps between searches, and returns 0 only if the search
// may start.
int UxRecordSearch::BuildSearchRequest()
{
    MediaSearchRequest& request = m_search->GetRequest();
    // Groups and parameters of the previous search go first, so even an early return for a bad
    // time range leaves no old channels behind.
    request.groups.clear();
    request.param.Clear();
    if (FillSearchParam() != 0)
        return -1;
    auto* model = qobject_cast<QStandardItemModel*>(m_ui->treeViewGroup->model());
    GroupTreeView* tree = m_ui->treeViewGroup;
    // Remembers each device's state, so a device with several ticked channels is queried once and
    // named once in the notice.
    std::map<uint32_t, bool> disconnected;
    QStringList disconnectedNames;
    int ticked = 0;
    int refused = 0;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r);
        auto* group = dynamic_cast<IVMSDataGRP*>(tree->getItemData(row));
        // A partly checked group passes, since some of its channels may be ticked.
        if (row->checkState() == Qt::Unchecked || !group)
            continue;
        // The entry is created here, so a group whose channels are all skipped or refused still
        // appears in the request with an empty list.
        QList<MediaSearch::ChannelRef>& refs = request.groups[group->GetID()];
        for (int c = 0; c < row->rowCount(); ++c) {
            QStandardItem* child = row->child(c);
            auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(tree->getItemData(child));
            if (child->checkState() != Qt::Checked ||
                child->data(GroupTreeView::kKindRole).toInt() != GroupTreeView::KindVideo || !item)
                continue;
            auto known = disconnected.find(item->GetDevId());
            if (known == disconnected.end()) {
                RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
                JXCGetDev(DevicesStatusServices::Server(), item->GetDevId(), device.get());
                const bool off = device->GetManaulDisc();
                known = disconnected.emplace(item->GetDevId(), off).first;
                if (off)
                    disconnectedNames.append(device->GetName());
            }
            if (known->second)
                continue;
            // Counts ticked channels of devices that are not disconnected, including those refused
            // below. With five ticked, two on a disconnected device and one refused, ticked is 3,
            // refused is 1 and two channels enter the request.
            ++ticked;
            __AolAct act;
            act.flag = true;
            act.id = static_cast<int>(item->GetID());
            act.groupId = static_cast<int>(group->GetID());
            act.kind = 0;
            if (VerifyUserPermission(kPlaybackRight, act))
                refs.append({item->GetDevId(), static_cast<uint32_t>(item->GetChnIndex())});
            else
                ++refused;
        }
    }
    if (!disconnectedNames.isEmpty())
        Notify(
            QStringLiteral("K6003_Information"),
            QStringLiteral("%1-[%2]").arg(Tr("K9835_Disconnect"), disconnectedNames.join(QLatin1Char(','))));
    // The counts, not the lists, decide the outcome. This notice can follow the one about
    // disconnected devices.
    const PictureRules::RequestCheck check =
        PictureRules::CheckRequest(ticked, refused, !disconnectedNames.isEmpty());
    if (!check.noticeKey.isEmpty())
        Notify(QStringLiteral("K2356_Fail"), Tr(check.noticeKey));
    return check.result;
}

void UxRecordSearch::OnSearch()
{
    // Taking the focus makes a field still being typed in finish its edit before the values are
    // read.
    m_ui->devSearchButton->setFocus();
    if (BuildSearchRequest() != 0) {
        // The results are emptied before the signal, so a listener that looks at them finds none.
        m_search->GetResults().clear();
        emit SigClearResult();
        return;
    }
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::animate(this, this, &UxRecordSearch::ThreadSearchMedia);
    if (busy)
        connect(busy, &ZODUD::BusyLoading::returned, this, &UxRecordSearch::ThreadSearchMediaDone);
}

// The form has been read by now; this step needs only the finished request and the mode.
int UxRecordSearch::ThreadSearchMedia(void*)
{
    return m_search->Search(m_searchMode);
}

int UxRecordSearch::ThreadSearchMediaDone(int code)
{
    // Zero and negative codes emit nothing. The receiver gets the panel's own search object, whose
    // request and results change with the next search.
    if (code > 0)
        emit SigSearchFinished(m_search);
    return 0;
}

void UxRecordSearch::OnNotify(QString str)
{
    Notify(QStringLiteral("K6003_Information"), str);
}

// The title is a key translated here, while the text must already be in its final wording.
void UxRecordSearch::Notify(const QString& titleKey, const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey), text, 1, QStringLiteral("#"));
}
