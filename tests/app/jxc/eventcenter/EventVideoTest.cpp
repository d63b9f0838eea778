// The recording of an event on a simulated device: found for the event's channel and period, played in the
// player window from the event's start, queued for download in the chosen format; refused without the
// right; the real-time list's row icons start the same.
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "eventcenter/video/EventVideoOPT.h"
#include "eventcenter/video/EventVideoRules.h"
#include "base/GroupRights.h"
#include "support/DevsimLauncher.h"
#include "support/DownloadFinish.h"
#include "support/MediaProbe.h"
#include "support/PatternText.h"
#include "support/RecordingPages.h"
#include "support/TempDataDir.h"

#include "ui_PageEventRealtime.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/IJXSignal.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXPlayerRecord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTableView>
#include <QTimer>

namespace {
constexpr uint32_t kMotion = 0x03010002;
constexpr int kWaitMs = 60000;

// Puts each time on the same calendar day, so a case that runs past midnight has to spell out its
// end with the full constructor.
CJXTime T(int h, int m, int s, int ms = 0)
{
    return CJXTime(2026, 3, 1, h, m, s, ms);
}

class EventVideoTest : public ::testing::Test
{
protected:
    // The simulator must be running before its port, user and password are copied to the device,
    // and the device gets its URL before it is stored on the server. A failed assertion here makes
    // gtest skip the test body, but TearDown still runs.
    void SetUp() override
    {
        PrepareRecordingPages(m_dir);
        ASSERT_TRUE(m_sim.Start()) << m_sim.Error().toStdString();
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
        m_device.reset(IVMSDataDEV::CreateObject());
        m_device->SetName(QStringLiteral("NVR"));
        m_device->SetProtocal(QStringLiteral("tovi"));
        m_device->SetAddress(QStringLiteral("127.0.0.1"));
        m_device->SetIPPort(static_cast<uint16_t>(m_sim.httpPort()));
        m_device->SetUser(m_sim.user());
        m_device->SetPwd(m_sim.password());
        m_device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    }

    void TearDown() override
    {
        DownloadRecManager::GetInstance()->RemoveAllTasks();
        // The handle is still null when SetUp failed before the server was made.
        if (m_server)
            JXCDeleteServer(m_server);
        JXCInvalidate();
        // Synchronous loading and the user rights are static state that would outlive the fixture,
        // so both are put back here. A test that switched to an operator would otherwise leave its
        // rights to the next one.
        ZODUD::BusyLoading::SetSynchronous(false);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    }

    // An event of channel 2 that started minutes ago and lasted the given seconds.
    RefPtr<IVMSEvent> MakeEvent(int seconds)
    {
        RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
        event->SetDevID(m_device->GetID());
        event->SetChnID(2);
        event->SetSrcID(2);
        event->SetEvent(kMotion);
        event->SetChannelName(QStringLiteral("Door"));
        CJXTime start = CJXTime::Now();
        // Five minutes back keeps the whole event in the past: one of 60 seconds ended four
        // minutes ago, so its period can already have been recorded.
        start.AddMS(-5 * 60 * 1000);
        // The fixed 250 ms let a test see whether a time was cut to the whole second: the search
        // must start at .000 while the event keeps .250.
        start.SetMS(250);
        event->GetTimeS() = start;
        CJXTime end = start;
        end.AddMS(seconds * 1000);
        event->GetTimeE() = end;
        return event;
    }

    // The device's two channels in the default group; answers channel 2's item there.
    __AolAct GroupChannels()
    {
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        for (int index = 1; index <= 2; ++index) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            channel->SetDeviceId(m_device->GetID());
            channel->SetChnIndex(index);
            channels->Add(channel.get());
        }
        EXPECT_EQ(JXCBatchAddChn(m_server, channels.get(), true), 0);
        RefPtr<IVMSData> group(JXCGetVMSObject(m_server, VMS_OBJ_GRP, IVMSDataGRP::kDefaultGroupId));
        const auto* found = dynamic_cast<IVMSDataGRP*>(group.get());
        // The items are plain pointers read through the group, so the group reference is held
        // until the ID has been copied into the answer.
        const auto items = found ? found->GetItems(VMS_OBJ_GRP_VIDEO_ITEM, m_device->GetID(), 2)
                                 : std::vector<IVMSDataGRPItem*>();
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? __AolAct{}
                             : __AolAct{true, int(items[0]->GetID()), int(IVMSDataGRP::kDefaultGroupId), 0};
    }

    // Members are destroyed in reverse order, so the directory goes last, after the device
    // reference and the simulator.
    TempDataDir m_dir;
    DevsimLauncher m_sim{
        {QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--record-gapless")}};
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_device;
};
} // namespace

TEST(EventVideoRulesTest, ThePeriodOfAnEventLastsASecondAtLeast)
{
    struct Case
    {
        CJXTime start, end, from, to;
    };
    // Both ends are cut to the whole second, and an end that then equals the start moves on by
    // one. The first case only loses its milliseconds. In the third, 09.100 to 09.500 becomes 09
    // to 09 and then 09 to 10. The last shows that the added second carries into the next day.
    const Case cases[] = {
        {T(8, 5, 9, 300), T(8, 6, 0, 700), T(8, 5, 9), T(8, 6, 0)},
        {T(8, 5, 9), T(8, 5, 9), T(8, 5, 9), T(8, 5, 10)},
        {T(8, 5, 9, 100), T(8, 5, 9, 500), T(8, 5, 9), T(8, 5, 10)},
        {T(23, 59, 59, 900), T(23, 59, 59, 950), T(23, 59, 59), CJXTime(2026, 3, 2, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        CJXTime from;
        CJXTime to;
        EventVideoRules::SearchRange(c.start, c.end, &from, &to);
        EXPECT_EQ(from, c.from) << c.start.ToString(false).toStdString();
        EXPECT_EQ(to, c.to) << c.end.ToString(false).toStdString();
    }
    EXPECT_EQ(EventVideoRules::PlaybackTitle(QStringLiteral("Door"), QStringLiteral("NVR"), 3,
                                             QStringLiteral("Motion"), T(8, 5, 9), T(8, 6, 0)),
              QStringLiteral("Door_NVR_3 Motion (08:05:09 - 08:06:00)"));

    // Files are cut to the period: the part inside stays, with its share of the size.
    CJXFileDescList files;
    auto add = [&files](const CJXTime& s, const CJXTime& e) {
        auto* file = new CJXFileDesc();
        file->SetTimeS(s);
        file->SetTimeE(e);
        file->SetLength(6000);
        files.Add(file);
    };
    // Three files of one hour against a period from 8:30 to 9:30. The first ends before the period
    // and is dropped, the second keeps its last half hour and the third its first.
    add(T(7, 0, 0), T(8, 0, 0));
    add(T(8, 0, 0), T(9, 0, 0));
    add(T(9, 0, 0), T(10, 0, 0));
    EventVideoRules::CutToRange(&files, T(8, 30, 0), T(9, 30, 0));
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_EQ(files.GetAt(0)->GetTimeS(), T(8, 30, 0));
    EXPECT_EQ(files.GetAt(0)->GetTimeE(), T(9, 0, 0));
    // Half of the hour remains, so half of the 6000 does too.
    EXPECT_EQ(files.GetAt(0)->GetLength(), 3000u);
    EXPECT_EQ(files.GetAt(1)->GetTimeS(), T(9, 0, 0));
    EXPECT_EQ(files.GetAt(1)->GetTimeE(), T(9, 30, 0));
}

TEST_F(EventVideoTest, AnEventsRecordingPlaysFromTheEventTime)
{
    RefPtr<IVMSEvent> event = MakeEvent(60);
    // Copied before the operation runs, so the expected start can't be affected by what the
    // operation does with the event.
    const CJXTime shownStart = event->GetTimeS();
    CJXTime played;
    QImage picture;
    QString title;
    bool closed = false;
    QTimer poll;
    poll.setInterval(100);
    QDeadlineTimer deadline(kWaitMs);
    // The polling has to be set up before Execute, since the player runs a modal loop of its own
    // and only a timer gets a turn inside it. Each tick looks for the player, notes what it shows
    // and closes it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* player = qobject_cast<JXCPlayer*>(EventVideoPlayback::ActivePlayer());
        if (!player)
            return;
        ZODUD::RenderView* view = player->GetPlayerWidget()->GetPlayWindow();
        CJXTime now;
        // The conditions are ordered: the playback time is asked only once a picture is there, and
        // an empty time counts as not shown yet.
        const bool shown = view && view->HasPicture() &&
                           JXPlayerGetPlaybackTime(player->GetPlayerWidget()->GetPlayer(), &now) == 0 &&
                           !now.IsEmpty();
        // An expired deadline closes the player as well. Without that a recording that never shows
        // would keep the modal loop, and the test, from ending.
        if (shown || deadline.hasExpired()) {
            played = now;
            picture = view ? view->Picture() : QImage();
            title = player->GetPlayerWidget()->GetTitle();
            player->reject();
            closed = true;
        }
    });
    poll.start();
    EventVideoOPT* operation = new EventVideoPlayback(event.get(), m_server);
    EXPECT_EQ(operation->Execute(nullptr), 0);
    // The test gives up its own reference before waiting, so the operation must not need its
    // caller to stay alive.
    operation->Release();
    while (!closed && !deadline.hasExpired())
        QTest::qWait(100);
    ASSERT_TRUE(closed);
    // The first picture shown is the one recorded at the event's start (the second without milliseconds),
    // and it is the event's channel.
    CJXTime from;
    // Only the start of the period matters here, so the same time serves as its end and the end
    // result is declined with a null pointer.
    EventVideoRules::SearchRange(shownStart, shownStart, &from, nullptr);
    // The offset is counted from the whole second. A negative value would mean playback began
    // before the event; the upper bound leaves room for the time between the first picture and the
    // next poll.
    const int64_t offset = CJXTime::GetTimeSpan(played, from);
    EXPECT_GE(offset, 0) << played.ToString(false).toStdString();
    EXPECT_LE(offset, 3000) << played.ToString(false).toStdString();
    ASSERT_FALSE(picture.isNull());
    // The pattern is read from a picture of fixed size, so the result doesn't depend on the size
    // in which the frame was rendered.
    const QImage full = picture.scaled(QSize(1280, 720), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(ReadPatternLine(full, 0, 4), QStringLiteral("CH02"));
    EXPECT_TRUE(title.startsWith(QStringLiteral("Door_NVR_2 "))) << title.toStdString();
    // The table's event keeps its own times.
    EXPECT_EQ(event->GetTimeS().GetMS(), 250);
}

TEST_F(EventVideoTest, AnEventsRecordingIsDownloadedInTheChosenFormat)
{
    RefPtr<IVMSEvent> event = MakeEvent(20);
    // The format dialog: mp4 as it comes, confirmed.
    QTimer::singleShot(300, [] {
        auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget());
        if (dialog)
            QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
    EventVideoOPT* operation = new EventVideoDownload(event.get(), m_server);
    QList<QByteArray> locators;
    // Connected before Execute, so a download that starts early can't be missed. The signal
    // belongs to the derived class, hence the cast from the base pointer.
    QObject::connect(static_cast<EventVideoDownload*>(operation), &EventVideoDownload::signalDownLoadStar,
                     [&locators](long, uint channel, const char* locator, const char*) {
                         EXPECT_EQ(channel, 2u);
                         locators << QByteArray(locator);
                     });
    EXPECT_EQ(operation->Execute(nullptr), 0);
    // Read before the Release below, after which the test may no longer touch the operation.
    // Format 3 is the one that appears as format=mp4 in the locator.
    EXPECT_EQ(static_cast<EventVideoDownload*>(operation)->GetFileFormat(), 3);
    operation->Release();
    QDeadlineTimer deadline(kWaitMs);
    while (locators.isEmpty() && !deadline.hasExpired())
        QTest::qWait(100);
    ASSERT_EQ(locators.size(), 1);
    EXPECT_TRUE(locators[0].startsWith("filew://local/type=rec&format=mp4&merge=true&pathname="));
    EXPECT_TRUE(locators[0].endsWith("/records/Cut")) << locators[0].constData();

    // The queued task runs to its end: one file of the event's twenty seconds.
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    ASSERT_NE(service->GetTaskList(), nullptr);
    DownloadRecManager::TaskRecord* task = service->GetTaskList()->front();
    // A copy of the name, not a reference into the task record, because the record may be gone
    // once the download has finished.
    const QByteArray name = task->saveName;
    // The download window closes a finished task: the file it wrote is known then.
    QString written;
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test too, so
    // an unset file name is never probed.
    ASSERT_NO_FATAL_FAILURE(FinishDownload(service, name, deadline, written));
    // The tolerance of two seconds allows for a cut that doesn't fall exactly on the event's ends.
    EXPECT_NEAR(ProbeSeconds(written), 20.0, 2.0);
}

// The waiting party of a search hears code 0 with the device record and the found file list, on the GUI
// thread.
TEST_F(EventVideoTest, ASearchHandsTheDeviceAndTheFoundFilesToItsWaitingParty)
{
    RefPtr<IVMSEvent> event = MakeEvent(20);
    int calls = 0;
    // The starting values are ones a correct answer can't give: code 1 instead of 0, device 0, -1
    // files. A callback that leaves one untouched therefore fails the checks below.
    uint32_t heardCode = 1;
    uint32_t heardDevice = 0;
    int heardFiles = -1;
    bool onGuiThread = false;
    RefPtr<IJXCallback> waiting(
        IJXCallback::Create([&](uint32_t code, intptr_t, IJXRef* data, IJXRef* object) -> long {
            ++calls;
            heardCode = code;
            // The payload arrives as base references. The casts check its real type, and a wrong
            // or null object leaves the starting value in place.
            if (auto* device = dynamic_cast<IVMSDataDEV*>(data))
                heardDevice = device->GetID();
            if (auto* files = dynamic_cast<CJXFileDescList*>(object))
                heardFiles = files->GetCount();
            onGuiThread = QThread::currentThread() == qApp->thread();
            return 0;
        }));
    auto* search = new EventVideoSearch(event.get(), m_server);
    // The callback must be attached before Execute, or a quick answer would find nobody listening.
    // The reference in waiting keeps it alive until the end of the test.
    search->GetSignal()->Attach(waiting.get());
    EXPECT_EQ(search->Execute(), 0);
    search->Release();
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, kWaitMs);
    EXPECT_EQ(heardCode, 0u);
    EXPECT_EQ(heardDevice, m_device->GetID());
    EXPECT_GT(heardFiles, 0);
    EXPECT_TRUE(onGuiThread);
}

// An event whose device is gone is told as such and searches nothing.
TEST_F(EventVideoTest, AnEventOfADeviceThatIsGoneIsToldAndNothingIsSearched)
{
    RefPtr<IVMSEvent> event = MakeEvent(10);
    // The fixture stores a single device, so an ID 100 higher belongs to none.
    event->SetDevID(m_device->GetID() + 100);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    EventVideoOPT* operation = new EventVideoPlayback(event.get(), m_server);
    EXPECT_EQ(operation->Execute(), -1);
    EXPECT_EQ(operation->GetDevice(), nullptr);
    // Even a refused operation answers a file list, an empty one and not null.
    EXPECT_TRUE(operation->GetFiles()->IsEmpty());
    operation->Release();
    // The refusal itself is immediate, but its notice is given time to arrive.
    QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), kWaitMs);
    EXPECT_EQ(notices.last().at(1).toString(),
              QCoreApplication::translate("QObject", "K6237_DeviceDoesNotExist"));
    EXPECT_EQ(EventVideoPlayback::ActivePlayer(), nullptr);
}

TEST_F(EventVideoTest, WithoutThePlaybackRightNothingIsSearched)
{
    // An operator without a single granted right, in contrast to the super user that TearDown puts
    // back.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    RefPtr<IVMSEvent> event = MakeEvent(10);
    EventVideoOPT* operation = new EventVideoPlayback(event.get(), m_server);
    EXPECT_EQ(operation->Execute(nullptr), -1);
    EXPECT_TRUE(operation->GetFiles()->IsEmpty());
    operation->Release();
    // Gives queued work a chance to run, so a player that opened late would still be caught by the
    // next check.
    QTest::qWait(100);
    EXPECT_EQ(EventVideoPlayback::ActivePlayer(), nullptr);
}

TEST_F(EventVideoTest, AnOperatorPlaysTheEventsOfHisChannelAndDownloadsThemOnlyWithTheDownloadRight)
{
    const __AolAct channel = GroupChannels();
    ASSERT_TRUE(channel.flag);
    RefPtr<IVMSEvent> event = MakeEvent(10);
    // the playback right on the event's channel: the recording plays
    ZODUD::VMSPermWidget::ApplyUserAOL({{EventVideoOPT::kRightPlayback, {channel}}}, USER_TYPE_OPERATOR);
    // the player runs its own modal loop: a timer closes it once it shows
    bool played = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&played] {
        QWidget* player = EventVideoPlayback::ActivePlayer();
        if (player && player->isVisible()) {
            played = true;
            player->close();
        }
    });
    poll.start();
    EventVideoOPT* playback = new EventVideoPlayback(event.get(), m_server);
    EXPECT_EQ(playback->Execute(nullptr), 0);
    playback->Release();
    QDeadlineTimer deadline(kWaitMs);
    while (!played && !deadline.hasExpired())
        QTest::qWait(100);
    // The poll closes whatever player it finds, so it is stopped before the download steps begin.
    poll.stop();
    ASSERT_TRUE(played);
    // Lets the events left over from closing the player run out, so that no modal widget of it is
    // taken for a format dialog below.
    QTest::qWait(100);

    // without the download right nothing is asked nor queued
    EventVideoOPT* refused = new EventVideoDownload(event.get(), m_server);
    EXPECT_EQ(refused->Execute(nullptr), -1);
    refused->Release();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A missing task list and an empty one both mean that nothing was queued.
    EXPECT_TRUE(DownloadRecManager::GetInstance()->GetTaskList() == nullptr ||
                DownloadRecManager::GetInstance()->GetTaskList()->isEmpty());

    // with it, the format dialog comes up (cancelled here)
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{EventVideoOPT::kRightPlayback, {channel}}, {GroupRights::kRightDownload, {channel}}},
        USER_TYPE_OPERATOR);
    bool asked = false;
    QTimer::singleShot(300, [&asked] {
        auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget());
        // Execute answers -1 both for a missing right and for a cancelled dialog. This flag tells
        // the two apart by proving that the dialog was there.
        asked = dialog != nullptr;
        if (dialog)
            QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
    });
    EventVideoOPT* download = new EventVideoDownload(event.get(), m_server);
    // a cancelled format dialog ends the download: nothing is searched nor queued
    EXPECT_EQ(download->Execute(nullptr), -1);
    download->Release();
    EXPECT_TRUE(asked);
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(DownloadRecManager::GetInstance()->GetTaskList() == nullptr ||
                DownloadRecManager::GetInstance()->GetTaskList()->isEmpty());
}

TEST_F(EventVideoTest, TheRealTimeListPlaysAnEventsRecordingFromItsRowIcon)
{
    PageEventRealtime page(nullptr, m_server);
    // The page has to be laid out and shown with room for its columns, because the click further
    // down needs a real position inside the viewport.
    page.resize(1400, 900);
    page.show();
    RefPtr<IVMSEvent> event = MakeEvent(30);
    event->SetID(7);
    RefPtr<IVMSList> arrived(IVMSList::CreateObject());
    arrived->Add(event.get());
    page.OnEventList(arrived.get());
    ASSERT_EQ(page.GetEventModel()->GetRowCount(), 1);

    QString title;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* player = qobject_cast<JXCPlayer*>(EventVideoPlayback::ActivePlayer());
        if (player && player->isVisible()) {
            // The title is read before the player closes. It also ends the wait below, which runs
            // for as long as the title is empty.
            title = player->GetPlayerWidget()->GetTitle();
            player->reject();
        }
    });
    poll.start();
    // The play icon where the delegate paints it in the row's action column.
    QTableView* table = page.GetForm()->m_EventTable;
    const QModelIndex index = table->model()->index(0, EVT_COL_ACTION);
    // The delegate computes its icon positions from a style option, so one is built as the view
    // would do it. visualRect answers viewport coordinates, which is why the click goes to the
    // viewport and not to the table.
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    const auto icons = static_cast<VMSDelegate*>(table->itemDelegate())->ActionRects(option, index);
    ASSERT_EQ(icons.size(), 2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons[0].rect.center());
    QDeadlineTimer deadline(kWaitMs);
    while (title.isEmpty() && !deadline.hasExpired())
        QTest::qWait(100);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Door_NVR_2 "))) << title.toStdString();
}
