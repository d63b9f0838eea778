// The playback page on a simulated NVR's recordings of yesterday: the operator's road from a checked
// channel to a playing window with its time line and files, by mouse on the page's own controls.
#include "CellFixture.h"
#include "support/EventLoopWait.h"
#include "support/ServerEventFeed.h"
#include "support/StoredNvr.h"
#include "support/WidgetClicks.h"

#include "playback/PagePlaybackNew.h"
#include "playback/calendar/CalendarWnd.h"
#include "playback/filetree/RecordFileModel.h"
#include "playback/filetree/RecordFileNode.h"
#include "playback/filetree/RecordFileTreeView.h"
#include "playback/rules/PlaybackPageRules.h"
#include "playback/seek/TimeSeekThread.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlInner.h"
#include "preview/layout/ViewSelectWnd.h"
#include "ui_PagePlaybackNew.h"

#include "base/VMSAppEvent.h"
#include "cell/panel/Cell.h"
#include "cell/picture/PictureCellPanel.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/PlaybackState.h"
#include "cell/video/VideoCell.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/CalendarCtrl.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QThreadPool>
#include <QToolButton>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>

namespace {
class PlaybackPageTest : public CellFixture
{
public:
    // A second recorder of the simulator, for a group of two devices.
    static void SetUpTestSuite() { SetUpTestSuiteWith({QStringLiteral("--count"), QStringLiteral("2")}); }

protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        ASSERT_TRUE(device);
        // a group of the NVR's channels in their order, as the operator finds them in the tree
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0);
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Hall"));
        group->SetOwner(JXCGetLoginUserID(m_server));
        for (int index = 1; index <= kChannels; ++index)
            for (int i = 0; i < channels->GetCount(); ++i)
                if (static_cast<IVMSDataCHN*>(channels->At(i))->GetChnIndex() == index)
                    group->InsertItem(device.get(), channels->At(i));
        ASSERT_EQ(JXCAddGroup(m_server, group.get()), 0);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        m_day = QDate::currentDate().addDays(-1);
        m_notices =
            QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                             [this](const QString& title, const QString& text, int) {
                                 notices << title + QStringLiteral(": ") + text;
                             });
        page = std::make_unique<PagePlaybackNew>(104);
        page->SetServer(m_server);
        page->resize(1441, 905);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        VMSAppEvent loaded(VMS_EVT_DATA_LOADED);
        page->OnDataInitEvent(&loaded);
        page->OnLoad();
        ui = page->GetForm();
    }
    void TearDown() override
    {
        QObject::disconnect(m_notices);
        JXCConfiguration::GetJXCConfig()->GetPlaybackOption().skipUnfocused = false;
        ZODUD::MessageBox::SetAnswerer(nullptr);
        if (page)
            page->OnUnload();
        page.reset();
        ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
        CellFixture::TearDown();
    }

    // The default group's row in the finder's tree.
    QStandardItem* GroupRow() const
    {
        QStandardItemModel* model = ui->treeViewGroup->getModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() == kChannels)
                return model->item(row);
        return nullptr;
    }
    // The row of the group of that name in the finder's tree; null while it is not there.
    QStandardItem* GroupRow(const QString& name) const
    {
        QStandardItemModel* model = ui->treeViewGroup->getModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->text().startsWith(name))
                return model->item(row);
        return nullptr;
    }
    // Ticks channel n (from 1) of the group (the default one when none is given) by a click on its check box.
    void CheckChannel(int n, QStandardItem* group = nullptr)
    {
        if (!group)
            group = GroupRow();
        ASSERT_TRUE(group);
        ui->treeViewGroup->expand(group->index());
        const QModelIndex item = group->child(n - 1)->index();
        ui->treeViewGroup->scrollTo(item);
        const QRect row = ui->treeViewGroup->visualRect(item);
        // the check box sits at the row's left
        QTest::mouseClick(ui->treeViewGroup->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(row.left() + 10, row.center().y()));
        ASSERT_EQ(group->child(n - 1)->checkState(), Qt::Checked);
    }
    // Clicks the day where the month control paints it (yesterday may lie in the month before).
    void PickDay(const QDate& day)
    {
        CalendarWnd* calendar = page->GetCalendar();
        if (calendar->ShownMonth() != day.month())
            QTest::mouseClick(calendar->PrevMonthButton(), Qt::LeftButton);
        ASSERT_TRUE(
            WidgetClicks::ClickMonthDay(calendar->MonthControl()->findChild<QTableView*>(), day.day()));
        ASSERT_EQ(calendar->GetSelectedDate(), day);
    }
    // Yesterday's recordings of channel 1 searched: its window plays.
    void SearchFirstChannel()
    {
        ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
        PickDay(m_day);
        CheckChannel(1);
        QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return PlaySecond(0) >= 0; }));
    }
    int PlaySecond(int index) const
    {
        CJXTime time;
        if (page->GetRecordGrid()->GetPlayTime(index, &time) != CELL_OK || time.IsEmpty())
            return -1;
        return int(CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day())) / 1000);
    }

    RefPtr<IVMSDataDEV> device;
    QDate m_day;
    std::unique_ptr<PagePlaybackNew> page;
    Ui::PagePlaybackNew* ui = nullptr;
    QStringList notices;
    QMetaObject::Connection m_notices;
};
} // namespace

TEST_F(PlaybackPageTest, ACheckedChannelMarksItsDaysAndItsSearchPlaysOnTheTimeLine)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    PickDay(m_day);
    CheckChannel(1);
    // the channel records every day of the last two: yesterday is marked
    EXPECT_TRUE(WaitFor([&] { return page->GetCalendar()->MonthControl()->IsMarked(m_day); }));
    EXPECT_FALSE(page->GetCalendar()->MonthControl()->IsMarked(QDate::currentDate().addDays(1)));

    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    // the search takes the channel and leaves the tree unchecked
    EXPECT_EQ(GroupRow()->child(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(ui->wgtfilebar->isVisible());
    PlaybackCellPanel* grid = page->GetRecordGrid();
    ASSERT_TRUE(WaitFor([&] { return PlaySecond(0) >= 0 && ui->timebar->GetCurWnd() == 0; }));
    const TimeSegments segments = ui->timebar->Segments(0);
    ASSERT_FALSE(segments.isEmpty());
    // plain recordings in the normal colour, alarm recordings in the event colour
    for (const TimeSegment& segment : segments)
        EXPECT_TRUE(segment.color == page->State().colours[0] || segment.color == page->State().colours[1]);
    // the file tree lists the window's files under the channel's name and marks the playing one
    ASSERT_EQ(ui->treeViewVideo->Model()->rowCount(), 1);
    EXPECT_GT(ui->treeViewVideo->Model()->rowCount(ui->treeViewVideo->Model()->index(0, 0)), 0);
    EXPECT_TRUE(ui->btnPause->isVisible());
    EXPECT_FALSE(ui->btnPlay->isVisible());
    EXPECT_TRUE(ui->btnPause->isEnabled());

    // a click on the time line inside a recording: one seek there after the quiet time
    // the longest recording: a pixel of the axis is more than a minute of the day
    const TimeSegment target =
        *std::max_element(segments.cbegin(), segments.cend(), [](const TimeSegment& a, const TimeSegment& b) {
            return a.end - a.begin < b.end - b.begin;
        });
    const int second = (target.begin + target.end) / 2;
    QTest::mouseClick(ui->timebar->Axis(), Qt::LeftButton, Qt::NoModifier,
                      ui->timebar->Axis()->mapFrom(ui->timebar, ui->timebar->PointOf(second)));
    EXPECT_TRUE(page->GetSeekThread()->IsSeeking());
    const int picked = ui->timebar->GetTime();
    EXPECT_TRUE(WaitFor([&] { return qAbs(PlaySecond(0) - picked) < 20; }, 20000))
        << "playing at " << PlaySecond(0) << ", picked " << picked;
    // the poll moves the cursor along with the playing time again once the seek settled
    EXPECT_TRUE(WaitFor([&] { return !page->GetSeekThread()->IsSeeking(); }));
    EXPECT_TRUE(WaitFor([&] { return qAbs(ui->timebar->GetTime() - PlaySecond(0)) < 5; }));

    // pause and play again by the bar's buttons
    QTest::mouseClick(ui->btnPause, Qt::LeftButton);
    EXPECT_TRUE(ui->btnPlay->isVisible());
    int state = 0;
    ASSERT_EQ(grid->GetPlayState(0, &state), CELL_OK);
    EXPECT_EQ(state, 2);
    QTest::mouseClick(ui->btnPlay, Qt::LeftButton);
    EXPECT_TRUE(ui->btnPause->isVisible());
    // faster: the label follows the window's speed
    QTest::mouseClick(ui->btnFaster, Qt::LeftButton);
    EXPECT_EQ(ui->labPlaySpeed->text(), QStringLiteral("X2"));
    QTest::mouseClick(ui->btnSlower, Qt::LeftButton);
    QTest::mouseClick(ui->btnSlower, Qt::LeftButton);
    EXPECT_EQ(ui->labPlaySpeed->text(), QStringLiteral("X1/2"));
}

namespace {
// The file row the tree marks as playing, or an invalid index.
QModelIndex MarkedFile(const RecordFileTreeView* tree)
{
    RecordFileModel* model = tree->Model();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int f = 0; f < model->rowCount(group); ++f)
            if (model->NodeOf(model->index(f, 0, group))->playing)
                return model->index(f, 0, group);
    }
    return QModelIndex();
}
} // namespace

TEST_F(PlaybackPageTest, TheFileTreeMarksTheFileTheWindowPlays)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    PickDay(m_day);
    CheckChannel(1);
    CheckChannel(2);
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    PlaybackCellPanel* grid = page->GetRecordGrid();
    ASSERT_TRUE(WaitFor([&] { return grid->GetWorkingCellCount() == 2 && PlaySecond(0) >= 0; }, 30000));
    RecordFileTreeView* tree = ui->treeViewVideo;
    RecordFileModel* files = tree->Model();
    ASSERT_EQ(files->rowCount(), 1);
    const QModelIndex group = files->index(0, 0);
    const int count = files->rowCount(group);
    ASSERT_GE(count, 2);
    // the device's file addresses carry its user: the mark still finds the row
    const QModelIndex first = files->index(0, 0, group);
    ASSERT_TRUE(files->NodeOf(first)->Uri().contains(QStringLiteral("/authen=")));
    EXPECT_TRUE(WaitFor([&] { return MarkedFile(tree) == first; }));

    // a double click on the last file plays it; the player names the file and the mark moves there
    const QModelIndex last = files->index(count - 1, 0, group);
    const QString lastUri = files->NodeOf(last)->Uri();
    WidgetClicks::ClickRow(tree, last, true);
    EXPECT_TRUE(WaitFor([&] { return MarkedFile(tree) == last; }, 20000));
    EXPECT_FALSE(files->NodeOf(first)->playing);

    // the other window, then this one again: the tree is filled from the window and marks what it plays
    Cell* other = grid->GetCellByIndex(1);
    Cell* window = grid->GetCellByIndex(0);
    ASSERT_TRUE(other && window);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, other->rect().center());
    ASSERT_TRUE(WaitFor([&] { return grid->GetSelectedIndex() == 1 && MarkedFile(tree).isValid(); }));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
    ASSERT_TRUE(WaitFor([&] { return grid->GetSelectedIndex() == 0; }));
    const QModelIndex marked = MarkedFile(tree);
    ASSERT_TRUE(marked.isValid());
    EXPECT_EQ(files->NodeOf(marked)->Uri(), lastUri);
}

TEST_F(PlaybackPageTest, AGroupModifiedElsewhereKeepsItsPlaceAndTheOperatorsTicks)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    QStandardItemModel* model = ui->treeViewGroup->getModel();
    // another group arrives below it
    RefPtr<IVMSDataGRP> lobby(IVMSDataGRP::CreateObject());
    lobby->SetName(QStringLiteral("Lobby"));
    lobby->SetOwner(JXCGetLoginUserID(m_server));
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0);
    ASSERT_GT(channels->GetCount(), 0);
    lobby->InsertItem(device.get(), channels->At(0));
    ASSERT_EQ(JXCAddGroup(m_server, lobby.get()), 0);
    VMSAppEvent added(VMS_EVT_DATA_CHANGE);
    added.SetCategory(VMS_CAT_GROUP);
    added.SetOperation(VMS_NOTIFY_ADD);
    added.SetData(lobby.get(), nullptr, 0, 0);
    ASSERT_EQ(page->OnDataChangeEvent(&added), 0);
    const int place = GroupRow()->row();
    ASSERT_LT(place, model->rowCount() - 1);

    CheckChannel(2);
    CheckChannel(4);
    ASSERT_EQ(page->State().checkedChannels.size(), 2);

    // renamed elsewhere, its last channel taken out
    IVMSData* shown = ui->treeViewGroup->getItemData(GroupRow());
    RefPtr<IVMSDataGRP> before(static_cast<IVMSDataGRP*>(shown->Clone()));
    RefPtr<IVMSDataGRP> after(static_cast<IVMSDataGRP*>(shown->Clone()));
    after->SetName(QStringLiteral("Hall East"));
    ASSERT_TRUE(
        after->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, after->GetVideoItemByIndex(kChannels - 1)->GetID()));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_GROUP, after.get()), 0);
    VMSAppEvent modified(VMS_EVT_DATA_CHANGE);
    modified.SetCategory(VMS_CAT_GROUP);
    modified.SetOperation(VMS_NOTIFY_MODIFY);
    modified.SetData(after.get(), before.get(), 0, 0);
    ASSERT_EQ(page->OnDataChangeEvent(&modified), 0);

    QStandardItem* row = model->item(place);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), QStringLiteral("Hall East"));
    ASSERT_EQ(row->rowCount(), kChannels - 1);
    for (int n = 1; n < kChannels; ++n)
        EXPECT_EQ(row->child(n - 1)->checkState(), n == 2 || n == 4 ? Qt::Checked : Qt::Unchecked) << n;
    EXPECT_EQ(row->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(page->State().checkedChannels.size(), 2);
    EXPECT_EQ(model->item(model->rowCount() - 1)->text(), QStringLiteral("Lobby"));
}

// A group added in the store with a recorder's zero channel, then given another channel, comes into the
// finder through the store's notices without the zero channel.
TEST_F(PlaybackPageTest, AGroupAddedOrChangedElsewhereComesWithoutItsZeroChannel)
{
    ServerEventFeed feed;
    ASSERT_EQ(feed.Attach(m_server), 0);
    // the feed hands on changes of the categories the server has reported loaded
    ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), 0);
    ASSERT_TRUE(WaitFor([&] { return feed.Router().IsCategoryInitialised(VMS_CAT_GROUP); }));
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    RefPtr<IVMSDataCHN> zero(IVMSDataCHN::CreateObject());
    zero->SetDeviceId(device->GetID());
    zero->SetChnIndex(0);
    zero->SetChnName(QStringLiteral("NVR zero channel"));
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CHANNEL, zero.get()), 0);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0);
    const auto channel = [&](int index) -> IVMSData* {
        for (int i = 0; i < channels->GetCount(); ++i)
            if (static_cast<IVMSDataCHN*>(channels->At(i))->GetChnIndex() == index)
                return channels->At(i);
        return nullptr;
    };
    ASSERT_TRUE(channel(1) && channel(2));
    RefPtr<IVMSDataGRP> yard(IVMSDataGRP::CreateObject());
    yard->SetName(QStringLiteral("Yard"));
    yard->SetOwner(JXCGetLoginUserID(m_server));
    yard->InsertItem(device.get(), channel(1));
    yard->InsertItem(device.get(), zero.get());
    ASSERT_EQ(JXCAddGroup(m_server, yard.get()), 0);

    QStandardItemModel* model = ui->treeViewGroup->getModel();
    const auto yardRow = [model]() -> QStandardItem* {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->text() == QLatin1String("Yard"))
                return model->item(row);
        return nullptr;
    };
    const auto names = [&yardRow] {
        QStringList shown;
        if (QStandardItem* row = yardRow())
            for (int child = 0; child < row->rowCount(); ++child)
                shown << row->child(child)->text();
        return shown;
    };
    ASSERT_TRUE(WaitFor([&] { return yardRow() != nullptr; }));
    EXPECT_EQ(names().size(), 1) << names().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(names().contains(QStringLiteral("NVR zero channel")));

    RefPtr<IVMSData> stored(JXCGetVMSObject(m_server, VMS_OBJ_GRP, yard->GetID()));
    ASSERT_TRUE(stored);
    RefPtr<IVMSDataGRP> changed(static_cast<IVMSDataGRP*>(stored->Clone()));
    changed->InsertItem(device.get(), channel(2));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_GROUP, changed.get()), 0);
    const QString second = static_cast<IVMSDataCHN*>(channel(2))->GetChnName();
    ASSERT_TRUE(WaitFor([&] { return names().contains(second); }))
        << names().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(names().size(), 2) << names().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(names().contains(QStringLiteral("NVR zero channel")));
}

namespace {
// Holds every thread of the pool the page's questions run on, and lets them go one at a time, so that the
// questions answer in the order a test wants.
class PoolGate
{
public:
    PoolGate() : m_pool(QThreadPool::globalInstance()) {}
    ~PoolGate()
    {
        m_gate.release(m_held);
        m_pool->waitForDone(30000);
    }
    // Occupies n threads (all of them by default); true once they wait.
    bool Hold(int n = 0)
    {
        const int count = n > 0 ? n : m_pool->maxThreadCount();
        const int before = m_waiting.loadAcquire();
        for (int i = 0; i < count; ++i) {
            ++m_held;
            m_pool->start([this] {
                m_waiting.ref();
                m_gate.acquire();
                m_waiting.deref();
            });
        }
        return n > 0 || ProcessEventsUntil([&] { return m_waiting.loadAcquire() == before + count; }, 15000);
    }
    void Release(int n)
    {
        m_held -= n;
        m_gate.release(n);
    }

private:
    QThreadPool* m_pool;
    QSemaphore m_gate;
    QAtomicInt m_waiting{0};
    int m_held = 0;
};
} // namespace

TEST_F(PlaybackPageTest, AFailedAnswerForASourceNoLongerChosenLeavesTheShownMarks)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    // a recorder of the system, and an id of the NVR's first channel on it
    QTcpServer address;
    ASSERT_TRUE(address.listen(QHostAddress::LocalHost));
    RefPtr<IVMSDataDEV> recorder(IVMSDataDEV::CreateObject());
    recorder->SetName(QStringLiteral("Recorder"));
    recorder->SetType(VMS_DEV_RECORD_SERVER);
    recorder->SetProtocal(QStringLiteral("vmsr"));
    recorder->SetAddress(QStringLiteral("127.0.0.1"));
    recorder->SetIPPort(address.serverPort());
    recorder->SetOnline(1);
    recorder->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, recorder.get()), 0);
    RefPtr<IVMSDataDEV> nvr(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(m_server, device->GetID(), nvr.get()), 0);
    std::vector<IVMSDataDEV::ChannelInfo> infos = nvr->GetChannelInfo();
    IVMSDataDEV::ChannelInfo first;
    first.index = 1;
    first.cuid = QStringLiteral("hall-cam-1");
    infos.insert(infos.begin(), first);
    nvr->SetChannelInfo(infos);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, nvr.get()), 0);

    PickDay(m_day);
    CheckChannel(1);
    ASSERT_TRUE(WaitFor([&] { return page->GetCalendar()->MonthControl()->IsMarked(m_day); }));
    // the recorder's question waits its turn while the operator looks there and comes back to the device,
    // whose kept marks show again at once
    PoolGate pool;
    ASSERT_TRUE(pool.Hold());
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboSource, ui->comboSource->itemText(1)));
    const PlaybackPageRules::DayMasks& fromRecorder =
        page->State().dayMasks[PlaybackPageRules::DayMaskSlot(2, 1)];
    ASSERT_TRUE(fromRecorder.isEmpty()) << "the question is queued, not answered";
    pool.Hold(1); // behind the recorder's question, before the device's new one
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboSource, ui->comboSource->itemText(0)));
    ASSERT_TRUE(page->GetCalendar()->MonthControl()->IsMarked(m_day));
    // the recorder fails (it offers no search of ours) while the device's question still waits
    pool.Release(1);
    ASSERT_TRUE(WaitFor([&] { return !fromRecorder.isEmpty(); }));
    EXPECT_TRUE(page->GetCalendar()->MonthControl()->IsMarked(m_day));
}

TEST_F(PlaybackPageTest, ASearchWithoutChannelsWarnsAndFiveChannelsOpenNineWindows)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    QStringList warnings;
    ZODUD::MessageBox::SetAnswerer([&warnings](QMessageBox::Icon, const QString&, const QString& text, int) {
        warnings << text;
        return int(QMessageBox::Ok);
    });
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first(), QStringLiteral("Select a channel first."));
    PickDay(m_day);
    for (int n = 1; n <= 5; ++n)
        CheckChannel(n);
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    EXPECT_EQ(page->CurrentLayout().GetCellCount(), 9);
    ASSERT_TRUE(WaitFor([&] { return page->GetRecordGrid()->GetWorkingCellCount() == 5; }, 30000));
    // five working windows are more than synchronous play takes (4)
    notices.clear();
    QTest::mouseClick(ui->btnSync, Qt::LeftButton);
    EXPECT_FALSE(page->State().syncOn);
    EXPECT_TRUE(notices.contains(QStringLiteral("Failed: At most 4 windows can play in step.")))
        << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui->btnSync->isVisible());
    // stop closes the selected window only
    QTest::mouseClick(ui->btnStop, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return page->GetRecordGrid()->GetWorkingCellCount() == 4; }));
    // the bar follows the selected window: another playing one is clicked first
    EXPECT_FALSE(ui->btnSync->isEnabled());
    Cell* second = page->GetRecordGrid()->GetCellByIndex(1);
    ASSERT_TRUE(second);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
    EXPECT_TRUE(WaitFor([&] { return ui->btnSync->isEnabled(); }));
    QTest::mouseClick(ui->btnSync, Qt::LeftButton);
    EXPECT_TRUE(page->State().syncOn);
    EXPECT_TRUE(ui->btnAsync->isVisible());
    EXPECT_FALSE(ui->btnNextFR->isEnabled());
    QTest::mouseClick(ui->btnAsync, Qt::LeftButton);
    EXPECT_FALSE(page->State().syncOn);
    EXPECT_TRUE(ui->btnSync->isVisible());
}

namespace {
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kMotionRecords = 100;

int Seconds(const QVector<RecordTimePeriod>& periods)
{
    int sum = 0;
    for (const RecordTimePeriod& period : periods)
        sum += period.end - period.begin;
    return sum;
}

// Every found period lies inside one of the day's recordings, and together they cover less than the day's
// recordings do: the result narrows what plays.
void ExpectInsideAndNarrower(const RecordTimePeriods& found, const TimeSegments& day)
{
    ASSERT_FALSE(found.isEmpty());
    int recorded = 0;
    for (const TimeSegment& segment : day)
        recorded += segment.end - segment.begin;
    for (const RecordTimePeriod& period : found) {
        const bool inside = std::any_of(day.cbegin(), day.cend(), [&](const TimeSegment& segment) {
            return segment.begin <= period.begin && period.end <= segment.end;
        });
        EXPECT_TRUE(inside) << period.begin << "-" << period.end;
    }
    EXPECT_LT(Seconds(found), recorded);
}
} // namespace

TEST_F(PlaybackPageTest, ARecordTypeFilterKeepsThatTypesRecordingsUntilTheResultIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(SearchFirstChannel());
    ASSERT_TRUE(WaitFor([&] { return ui->comboRecType->isEnabled(); }));
    // a search with nothing ticked is refused and leaves the playing window's type box on
    QStringList warnings;
    ZODUD::MessageBox::SetAnswerer([&warnings](QMessageBox::Icon, const QString&, const QString& text, int) {
        warnings << text;
        return int(QMessageBox::Ok);
    });
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    ASSERT_EQ(warnings, QStringList{QStringLiteral("Select a channel first.")});
    EXPECT_TRUE(ui->comboRecType->isEnabled());
    EXPECT_GE(PlaySecond(0), 0);
    const TimeSegments day = ui->timebar->Segments(0);

    const int motion = ui->comboRecType->findData(kMotionRecords, kValueRole);
    ASSERT_GE(motion, 0);
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboRecType, ui->comboRecType->itemText(motion)));
    ASSERT_TRUE(WaitFor([&] { return page->State().recordTypeMode == kMotionRecords && !page->State().busy; },
                        20000));
    ExpectInsideAndNarrower(page->State().periods, day);
    // while a type is shown the speed stays one and the result can be left
    EXPECT_FALSE(ui->btnFaster->isEnabled());
    EXPECT_TRUE(ui->btnExitResult->isEnabled());

    QTest::mouseClick(ui->btnExitResult, Qt::LeftButton);
    EXPECT_EQ(page->State().recordTypeMode, PlaybackPageState::kAllRecords);
    EXPECT_TRUE(page->State().periods.isEmpty());
    EXPECT_EQ(ui->comboRecType->currentData(kValueRole).toInt(), PlaybackPageState::kAllRecords);
    EXPECT_TRUE(ui->btnFaster->isEnabled());
}

TEST_F(PlaybackPageTest, SkippingWhatAFilterLeavesOutJumpsToTheNextPeriodAndPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(SearchFirstChannel());
    ASSERT_TRUE(WaitFor([&] { return ui->comboRecType->isEnabled(); }));
    // the operator asks, in the page's own settings, to skip what a filter leaves out
    QTest::mouseClick(ui->btnSetting, Qt::LeftButton);
    auto* skip = page->GetSettingsPopup()->findChild<QCheckBox*>(QStringLiteral("cbxSkipNonfocus"));
    auto* save = page->GetSettingsPopup()->findChild<QPushButton*>(QStringLiteral("btnSave"));
    ASSERT_TRUE(skip && save && skip->isVisible());
    if (!skip->isChecked())
        QTest::mouseClick(skip, Qt::LeftButton, Qt::NoModifier, QPoint(8, skip->height() / 2));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(page->State().skipNonFocus);

    const int motion = ui->comboRecType->findData(kMotionRecords, kValueRole);
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboRecType, ui->comboRecType->itemText(motion)));
    ASSERT_TRUE(WaitFor([&] { return page->State().recordTypeMode == kMotionRecords && !page->State().busy; },
                        20000));
    const RecordTimePeriods periods = page->State().periods;
    ASSERT_FALSE(periods.isEmpty());
    // the poll finds the window outside every period (the search left it at the day's start), pauses it,
    // jumps to the next period's start and plays on from there at once
    int state = PLAY_STATE_CLOSED;
    const bool jumped = WaitFor(
        [&] {
            const int at = ui->timebar->GetTime();
            for (const RecordTimePeriod& period : periods) {
                if (at == period.begin && at > 0) {
                    page->GetRecordGrid()->GetPlayState(0, &state);
                    return true;
                }
            }
            return false;
        },
        30000);
    ASSERT_TRUE(jumped);
    EXPECT_EQ(state, PLAY_STATE_PLAYING);
}

// The playback settings saved in the page's own pop-up choose the finder's source: a search on the device
// takes the device source, any other place the recorder.
TEST_F(PlaybackPageTest, SavedPlaybackSettingsChooseTheFindersSource)
{
    QTest::mouseClick(ui->btnSetting, Qt::LeftButton);
    auto* where = page->GetSettingsPopup()->findChild<QComboBox*>(QStringLiteral("wheresearch"));
    auto* save = page->GetSettingsPopup()->findChild<QPushButton*>(QStringLiteral("btnSave"));
    ASSERT_TRUE(where && save && where->isVisible());
    const int before = where->currentIndex();
    struct Case
    {
        int whereIndex;
        int sourceIndex;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{1, 0}}) {
        if (!where->isVisible())
            QTest::mouseClick(ui->btnSetting, Qt::LeftButton);
        ASSERT_TRUE(WidgetClicks::ClickComboEntry(where, where->itemText(c.whereIndex)));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_EQ(ui->comboSource->currentIndex(), c.sourceIndex) << "search place " << c.whereIndex;
    }
    if (!where->isVisible())
        QTest::mouseClick(ui->btnSetting, Qt::LeftButton);
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(where, where->itemText(before)));
    QTest::mouseClick(save, Qt::LeftButton);
}

TEST_F(PlaybackPageTest, ASmartSearchOverTheWholePictureMarksTheSecondsWithMotion)
{
    ASSERT_NO_FATAL_FAILURE(SearchFirstChannel());
    ASSERT_TRUE(WaitFor([&] { return ui->btnOpenSmart->isEnabled(); }));
    const TimeSegments day = ui->timebar->Segments(0);

    QTest::mouseClick(ui->btnOpenSmart, Qt::LeftButton);
    ASSERT_TRUE(ui->btnSmartSearch->isEnabled());
    EXPECT_FALSE(ui->comboRecType->isEnabled());
    QTest::mouseClick(ui->btnFullArea, Qt::LeftButton);
    QTest::mouseClick(ui->btnSmartSearch, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [&] {
            return page->State().recordTypeMode == PlaybackPageState::kSmartResult && !page->State().busy;
        },
        30000));
    ExpectInsideAndNarrower(page->State().periods, day);
    // the result can be narrowed to targets
    EXPECT_TRUE(ui->btnHuman->isEnabled());
    const int anyTarget = Seconds(page->State().periods);
    QTest::mouseClick(ui->btnHuman, Qt::LeftButton);
    // the simulator's targets are humans, vehicles and bicycles: humans alone are fewer seconds
    EXPECT_LT(Seconds(page->State().periods), anyTarget);
    QTest::mouseClick(ui->btnExitResult, Qt::LeftButton);
    EXPECT_TRUE(page->State().periods.isEmpty());
    EXPECT_TRUE(ui->btnOpenSmart->isEnabled());
}

namespace {
// Drags a rectangle over the view from one part of it to another, as the operator draws an area.
void DragArea(QWidget* view, QPointF from, QPointF to)
{
    const QPoint start(int(view->width() * from.x()), int(view->height() * from.y()));
    const QPoint end(int(view->width() * to.x()), int(view->height() * to.y()));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, (start + end) / 2, view->mapToGlobal((start + end) / 2), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
}
} // namespace

TEST_F(PlaybackPageTest, ClearingTheDrawnAreaRemovesItFromViewAndSearchAndANewOneCanBeDrawn)
{
    ASSERT_NO_FATAL_FAILURE(SearchFirstChannel());
    ASSERT_TRUE(WaitFor([&] { return ui->btnOpenSmart->isEnabled(); }));
    auto* window = qobject_cast<VideoCell*>(page->GetRecordGrid()->GetCellByIndex(0));
    ASSERT_TRUE(window);
    ZODUD::RenderView* view = window->GetRenderView(0);
    ASSERT_TRUE(view && view->isVisible());

    QTest::mouseClick(ui->btnOpenSmart, Qt::LeftButton);
    ASSERT_TRUE(ui->btnClearArea->isEnabled());
    // nearly the whole picture: a search of it would find the day's motion
    DragArea(view, {0.05, 0.05}, {0.95, 0.95});
    ASSERT_EQ(view->GraphAreas().size(), 1);
    QTest::mouseClick(ui->btnClearArea, Qt::LeftButton);
    EXPECT_TRUE(view->GraphAreas().isEmpty());
    QByteArray area;
    EXPECT_NE(view->GetGraphDetail(2, &area), 0) << "nothing left to search";

    // the operator draws another area and clears it again
    DragArea(view, {0.2, 0.2}, {0.6, 0.6});
    ASSERT_EQ(view->GraphAreas().size(), 1);
    EXPECT_TRUE(view->IsDrawingGraph());
    QTest::mouseClick(ui->btnClearArea, Qt::LeftButton);
    EXPECT_TRUE(view->GraphAreas().isEmpty());

    // a search without an area finds nothing
    QTest::mouseClick(ui->btnSmartSearch, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !page->State().busy; }, 30000));
    EXPECT_TRUE(page->State().periods.isEmpty());
    QTest::mouseClick(ui->btnExitResult, Qt::LeftButton);
    EXPECT_FALSE(view->IsDrawingGraph());
    EXPECT_TRUE(view->GraphAreas().isEmpty());
}

TEST_F(PlaybackPageTest, PictureModeShowsTheDaysPicturesOneByOne)
{
    ASSERT_TRUE(WaitFor([&] { return GroupRow() != nullptr; }));
    QTest::mouseClick(ui->btnPicture, Qt::LeftButton);
    EXPECT_EQ(ui->stkctrlbar->currentWidget(), ui->picturectrlbar);
    PickDay(m_day);
    CheckChannel(1);
    QSignalSpy shown(page->GetPictureGrid(), &PictureCellPanel::sigPlayFileDesc);
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    // the first picture of the day plays and the tree lists the channel's pictures
    ASSERT_TRUE(WaitFor([&] { return shown.size() >= 1; }, 30000));
    RecordFileModel* files = ui->treeViewPicture->Model();
    ASSERT_GE(files->rowCount(), 1);
    EXPECT_GT(files->rowCount(files->index(0, 0)), 1);
    const QString first = shown.last().at(1).toString();

    QTest::mouseClick(ui->btnNext2, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return shown.size() >= 2; }));
    const QString next = shown.last().at(1).toString();
    EXPECT_NE(next, first);
    QTest::mouseClick(ui->btnPrev2, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return shown.size() >= 3; }));
    EXPECT_EQ(shown.last().at(1).toString(), first);

    // closing clears the list
    QTest::mouseClick(ui->btnClosePic, Qt::LeftButton);
    EXPECT_EQ(files->rowCount(), 0);
}

// A group of two cameras of the NVR, then two of another recorder: the picture search of the other
// recorder's first camera, which its device does not answer in time, names that camera and says the search
// failed.
TEST_F(PlaybackPageTest, AFailedPictureSearchNamesItsOwnCameraAndSaysItFailed)
{
    StoredNvr second{QStringLiteral("Yard NVR"), 2};
    second.channelName = QStringLiteral("Yard %1");
    second.grouped = false;
    second.index = 1;
    const RefPtr<IVMSDataDEV> yard = AddStoredNvr(m_server, *s_devsim, second);
    ASSERT_TRUE(yard);
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Yard"));
    group->SetOwner(JXCGetLoginUserID(m_server));
    for (const RefPtr<IVMSDataDEV>& owner : {device, yard}) {
        for (int index = 1; index <= 2; ++index) {
            IVMSData* channel = nullptr;
            ASSERT_EQ(JXCQueryChanByIDX(m_server, owner->GetID(), index, &channel), 0);
            group->InsertItem(owner.get(), channel);
            channel->Release();
        }
    }
    ASSERT_EQ(JXCAddGroup(m_server, group.get()), 0);
    // the page's tree is built when the data is loaded
    VMSAppEvent loaded(VMS_EVT_DATA_LOADED);
    page->OnDataInitEvent(&loaded);
    ASSERT_TRUE(WaitFor([&] {
        const QStandardItem* row = GroupRow(QStringLiteral("Yard"));
        return row && row->rowCount() == 4;
    }));

    QTest::mouseClick(ui->btnPicture, Qt::LeftButton);
    PickDay(m_day);
    CheckChannel(3, GroupRow(QStringLiteral("Yard")));
    // the second recorder's searches answer after the client gave up on them
    ASSERT_TRUE(s_devsim->SetSearchDelay(8000, 1));
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    const auto told = [&] { return notices.filter(QStringLiteral("picture")); };
    const bool answered = WaitFor([&] { return !told().isEmpty(); }, 20000);
    s_devsim->SetSearchDelay(0, 1);
    ASSERT_TRUE(answered) << notices.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(told().size(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told().first().startsWith(QStringLiteral("Operation failed: Yard 1: the picture search failed (")))
        << told().first().toStdString();
}

TEST_F(PlaybackPageTest, TheLayoutPickerSitsAboveItsButtonAndRefusesACustomisedLayoutPastTheLimit)
{
    // a customised layout of 16 windows: the page plays at most 9
    RefPtr<IVMSDataPanelLayout> big(IVMSDataPanelLayout::CreateObject());
    big->SetName(QStringLiteral("Wall"));
    big->SetWidth(4);
    big->SetHeight(4);
    std::vector<PanelGridRect> cells;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cells.push_back({x, y, 1, 1});
    big->SetLayout(cells);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, big.get()), 0);
    QStringList boxes;
    ZODUD::MessageBox::SetAnswerer(
        [&boxes](QMessageBox::Icon, const QString& title, const QString& text, int) {
            boxes << title + QStringLiteral(": ") + text;
            return int(QMessageBox::Ok);
        });
    QTest::mouseClick(ui->btnSelectView, Qt::LeftButton);
    ViewSelectWnd* picker = page->GetLayoutPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    // 110 pixels left of the button, its bottom 3 pixels above it (a window system may add its frame of a
    // few pixels); at least 240 x 280, and as large as its buttons need
    const QPoint corner = ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    const QRect placed(picker->pos(), picker->size());
    EXPECT_NEAR(placed.left(), corner.x() - 110, 2);
    EXPECT_NEAR(placed.top(), qMax(0, corner.y() - 3 - placed.height()), 2);
    EXPECT_GE(placed.width(), 240);
    EXPECT_GE(placed.height(), 280);
    EXPECT_GE(placed.width(), picker->minimumSizeHint().width());
    EXPECT_GE(placed.height(), picker->minimumSizeHint().height());
    QToolButton* wall = picker->CustomizedButton(0);
    ASSERT_TRUE(wall && wall->isVisible());
    const int shown = page->CurrentLayout().GetCellCount();
    QTest::mouseClick(wall, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Information: Playback shows at most 9 windows.")});
    EXPECT_EQ(page->CurrentLayout().GetCellCount(), shown);
}

TEST_F(PlaybackPageTest, FullScreenTakesTheGridOutAndTheButtonBringsItBack)
{
    QTest::mouseClick(ui->btnFullScreen, Qt::LeftButton);
    PlaybackCellPanel* grid = page->GetRecordGrid();
    EXPECT_TRUE(grid->IsFullScreen());
    EXPECT_TRUE(grid->isWindow());
    EXPECT_TRUE(page->IsFullScreen());
    // Escape on the full-screen grid brings it back and the page knows
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsFullScreen());
    EXPECT_FALSE(grid->isWindow());
    EXPECT_FALSE(page->IsFullScreen());
    EXPECT_EQ(grid->parentWidget(), ui->videopanel);
}
