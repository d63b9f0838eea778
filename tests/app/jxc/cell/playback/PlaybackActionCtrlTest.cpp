// The playback controller on the simulated NVR's recordings: the open and its refusals, the files and
// segments of the day against the simulator's schedule, speed, step, seeking, the file now played, the
// stall watch, clip files and download requests, and the event and smart searches of the day.
#include "CellFixture.h"

#include "cell/media/RecordPlayerWrappers.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/RecordFileFormat.h"
#include "cell/playback/RecordSegments.h"
#include "cell/video/CellResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuLocator.h"
#include "support/PatternText.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTime>

#include <memory>

namespace {

// Holds one controller at a time, made by Make and opened on a real view. Expected values come
// from Schedule, which asks the simulator directly, so the controller's search is compared with a
// second source and not with itself.
class PlaybackActionCtrlTest : public CellFixture
{
protected:
    static QDate Yesterday() { return QDate::currentDate().addDays(-1); }

    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        ASSERT_TRUE(device);
        m_view.resize(320, 180);
        m_view.show();
    }
    void TearDown() override
    {
        // The controller goes while the view, the parameters it points to and the fixture's device
        // are all still there.
        m_ctrl.reset();
        CellFixture::TearDown();
    }

    // A controller on channel n of the NVR for that day, its state taken from the parameters as the cell
    // takes it before each start.
    PlaybackActionCtrl* Make(int channel, const QDate& day = Yesterday(), int sources = 1)
    {
        // Starts from default parameters, so nothing of an earlier call is left over. A second
        // call in one test replaces the controller, which ends the pointer returned before.
        m_param = CellPlaybackParam();
        m_param.deviceId = device->GetID();
        m_param.channelIndex = static_cast<uint32_t>(channel);
        m_param.sourceFlags = sources;
        m_param.begin = CJXTime(day.year(), day.month(), day.day());
        m_param.end = CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
        m_ctrl = std::make_unique<PlaybackActionCtrl>(&m_param, nullptr);
        // The open works from this state, so a test can change a value here after Make and before
        // OpenPlayback, as the seek test does with the stream type.
        PlaybackState* state = m_ctrl->GetPlaybackState();
        state->streamType = m_param.streamType;
        state->sourceFlags = m_param.sourceFlags;
        state->begin = m_param.begin;
        state->end = m_param.end;
        return m_ctrl.get();
    }

    // The simulator's recordings of a channel's day: "begin end type target" lines as seconds and type.
    static QVector<RecordTimePeriod> Schedule(int channel, const QDate& day, int stream = 1)
    {
        QVector<RecordTimePeriod> periods;
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=%2&date=%3")
                                                      .arg(channel)
                                                      .arg(stream)
                                                      .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // Turns the date and time fields at the given places into a second of the asked day,
            // cutting what lies outside it. A recording from 23:50:00 of the day before to
            // 00:10:00 becomes 0 to 600, and an end on the day after becomes kLastSecond.
            const auto second = [&](int date, int time) {
                const QDate on = QDate::fromString(parts[date], QStringLiteral("yyyy-MM-dd"));
                const int inDay =
                    QTime::fromString(parts[time], QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
                return on == day ? inDay : (on < day ? 0 : RecordSegments::kLastSecond);
            };
            // Fields 0 and 1 are the begin, 2 and 3 the end, and 4 the type. The type goes through
            // RecordKind so that the periods can be compared directly with the controller's
            // segments.
            periods.append({second(0, 1), second(2, 3), RecordSegments::RecordKind(parts[4].toInt(), 1)});
        }
        return periods;
    }

    // The clock burnt into the shown picture.
    QString ShownClock() { return ReadPatternLine(m_view.Picture(), 1, 19); }
    // The position is an absolute time in milliseconds, comparable with CJXTime::GetTicks, not an
    // offset into a file. It stays 0 when the controller does not fill it in.
    int64_t PlayMs()
    {
        int64_t ms = 0;
        m_ctrl->GetPlayerState(nullptr, &ms);
        return ms;
    }

    RefPtr<IVMSDataDEV> device;
    CellPlaybackParam m_param;
    // Declared before m_view, so by C++ rules it would be destroyed after the view it plays on;
    // the reset in TearDown comes before that.
    std::unique_ptr<PlaybackActionCtrl> m_ctrl;
    ZODUD::RenderView m_view;
};

} // namespace

TEST_F(PlaybackActionCtrlTest, OpensTheDayFilesAndItsSegmentsFollowTheSchedule)
{
    PlaybackActionCtrl* ctrl = Make(3);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    ASSERT_TRUE(ctrl->HasPlayer());
    EXPECT_EQ(ctrl->GetPlaybackState()->playbackMode, 1);
    RecordTimePeriods segments;
    ASSERT_EQ(ctrl->GetRecordSegments(&segments), CELL_OK);
    const QVector<RecordTimePeriod> expected = Schedule(3, Yesterday());
    ASSERT_FALSE(expected.isEmpty());
    // Compares order, bounds and kind at once. The file count below must match as well, so there
    // is one file per scheduled period.
    EXPECT_EQ(segments, expected);
    EXPECT_EQ(ctrl->FileCount(), expected.size());
    ASSERT_TRUE(WaitFor([&] { return m_view.HasPicture(); }));

    // the file the player names becomes the current one, announced with its address as listed (the page
    // finds its row by it)
    QSignalSpy files(ctrl, &PlaybackActionCtrl::sigPlayFileDesc);
    PlaybackSource source(false);
    ASSERT_EQ(ctrl->GetPlayFileDesc(&source), CELL_OK);
    ASSERT_EQ(source.files->GetCount(), expected.size());
    const QString first = QString::fromUtf8(source.files->GetHead()->GetUri().ToByteArray());
    // Called here as the player would call it when it starts a file; no file is named by the
    // player's own progress in this step.
    EXPECT_EQ(ctrl->OnPlayUrl(first.toUtf8().constData()), CELL_OK);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().first().toString(), first);
    PlaybackSource named(true);
    ASSERT_EQ(ctrl->GetPlayFileDesc(&named), CELL_OK);
    EXPECT_EQ(named.currentUri, first);
    EXPECT_EQ(source.channelName, QStringLiteral("Cam 3"));
    // another host and credentials: the same file by its name
    const QString elsewhere = QStringLiteral("tovi://10.0.0.9:1/mode=file&type=rec&") +
                              first.mid(first.lastIndexOf(QLatin1String("filename")));
    // The address keeps only the part from "filename" on and gets another host in front. It must
    // still match, since the player may name a file by an address that differs from the listed
    // one.
    EXPECT_EQ(ctrl->OnPlayUrl(elsewhere.toUtf8().constData()), CELL_OK);
    EXPECT_EQ(ctrl->OnPlayUrl("tovi://h:1/mode=file&type=rec&filename=none.dav"), CELL_ERR_FAILED);
    EXPECT_EQ(files.size(), 2) << "no file of that name: nothing announced";

    // named on the player's thread: taken over on the controller's
    QThread* announcedOn = nullptr;
    // A direct connection runs the lambda on the thread that emits, so it records where the signal
    // was raised. A queued one would run on the controller's thread in either case and prove
    // nothing.
    const QMetaObject::Connection watch = QObject::connect(
        ctrl, &PlaybackActionCtrl::sigPlayFileDesc, ctrl, [&] { announcedOn = QThread::currentThread(); },
        Qt::DirectConnection);
    std::unique_ptr<QThread> player(QThread::create([&] { ctrl->OnPlayUrl(first.toUtf8().constData()); }));
    player->start();
    ASSERT_TRUE(player->wait(kWaitMs));
    // The other thread's call has returned, but its work is only posted to this thread, which has
    // not handled events since. An announcement seen by now would have been made on the wrong
    // thread.
    EXPECT_EQ(announcedOn, nullptr);
    ASSERT_TRUE(WaitFor([&] { return announcedOn != nullptr; }));
    EXPECT_EQ(announcedOn, QThread::currentThread());
    // The lambda writes to a local variable, so the connection is ended once the check is done.
    QObject::disconnect(watch);

    // a listed file is found by its whole address only
    EXPECT_EQ(ctrl->SeekFile(first), CELL_OK);
    // Unlike OnPlayUrl, SeekFile does not fall back to the file name: the same file's address,
    // once changed by RedactAddress, is refused.
    EXPECT_EQ(ctrl->SeekFile(RedactAddress(first)), CELL_ERR_FAILED);
    EXPECT_EQ(ctrl->SeekFile(QStringLiteral("tovi://h:1/mode=file&filename=x")), CELL_ERR_FAILED);

    QSignalSpy closed(ctrl, &VideoActionCtrl::sigCloseWnd);
    ctrl->CloseVideo();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(ctrl->HasPlayer());
    EXPECT_EQ(ctrl->FileCount(), 0);
    // The value 1 is also what Make had set, so it is the emptied begin on the next check that
    // shows the reset. A new open after CloseVideo therefore needs its state filled again.
    EXPECT_EQ(ctrl->GetPlaybackState()->sourceFlags, 1);
    EXPECT_TRUE(ctrl->GetPlaybackState()->begin.IsEmpty()) << "state back to its defaults";
    ctrl->CloseVideo();
    EXPECT_EQ(closed.size(), 2) << "also without a player";
}

TEST_F(PlaybackActionCtrlTest, RefusalsOfTheOpenAreReported)
{
    // Each row is read as channel, sources, day and expected result. The first two are refused as
    // bad arguments, the last two are valid requests for which no recording is found.
    struct Case
    {
        int channel;
        int sources;
        QDate day;
        int result;
    };
    const Case cases[] = {
        {0, 1, Yesterday(), CELL_ERR_ARGUMENT},        // no channel index
        {2, 0, Yesterday(), CELL_ERR_ARGUMENT},        // no source
        {2, 1, QDate(2001, 3, 4), CELL_ERR_NOT_FOUND}, // nothing recorded
        {2, 2, Yesterday(), CELL_ERR_NOT_FOUND},       // no record server records the channel
    };
    for (const Case& c : cases) {
        PlaybackActionCtrl* ctrl = Make(c.channel, c.day, c.sources);
        // A new spy for each controller, so the single report counted below belongs to this case.
        // The code it carries must equal the one returned, as callers may rely on either.
        QSignalSpy errors(ctrl, &VideoActionCtrl::sigErrorReported);
        EXPECT_EQ(ctrl->OpenPlayback(&m_view), c.result) << c.channel << "/" << c.sources;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.first().first().toInt(), c.result);
        EXPECT_FALSE(ctrl->HasPlayer());
        // without a player nothing acts and the state keeps its values
        EXPECT_EQ(ctrl->SetSpeed(4), CELL_ERR_NO_PLAYER);
        // The refusal has to come before the new value is stored, or the state would claim speed 4
        // with nothing playing.
        EXPECT_EQ(ctrl->GetPlaybackState()->speed, 1);
        EXPECT_EQ(ctrl->StepFrame(), CELL_ERR_NO_PLAYER);
        EXPECT_EQ(ctrl->SetPlayBackMode(-1), CELL_ERR_NO_PLAYER);
        EXPECT_EQ(ctrl->RefreshPicture(), CELL_ERR_NO_PLAYER);
    }
}

TEST_F(PlaybackActionCtrlTest, ARecordServerSourcePlaysFromTheServerThatRecordsTheChannel)
{
    // the simulator's NVR stands for the record server of its own channel 8: the channel's record names it
    std::vector<IVMSDataDEV::ChannelInfo> channels(1);
    // Gives channel 8 an entry in the device's data, which the update below passes on to the
    // server, so that a record can refer to it.
    channels[0].index = 8;
    channels[0].cuid = QStringLiteral("CUID-8");
    device->SetChannelInfo(channels);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    // The same controller is opened several times below. A refused open leaves the state as Make
    // set it, so each retry differs only in what the server data says.
    PlaybackActionCtrl* ctrl = Make(8, Yesterday(), RECORD_SOURCE_SERVER);
    EXPECT_EQ(ctrl->OpenPlayback(&m_view), CELL_ERR_NOT_FOUND) << "no server records the channel yet";
    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    // The refused open has already found the channel, which is why its ID can be read here. Device
    // and recorder get the same ID because the NVR plays both parts.
    record->SetChnID(ctrl->GetChannel()->GetID());
    record->SetDevID(device->GetID());
    record->SetRecID(device->GetID());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_RECORD, record.get()), 0);
    // a record server that is offline is not asked
    device->SetOnline(0);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    EXPECT_EQ(ctrl->OpenPlayback(&m_view), CELL_ERR_NOT_FOUND);
    // Only the online flag changes between the refusal above and the success below, so that flag
    // alone decided it.
    device->SetOnline(1);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    EXPECT_EQ(ctrl->FileCount(), Schedule(8, Yesterday()).size());
}

TEST_F(PlaybackActionCtrlTest, SeekLandsOnTheAskedSecondAndSpeedAndStepFollow)
{
    // the sub stream at its own size: the clock is read from the picture as the device drew it
    PlaybackActionCtrl* ctrl = Make(1);
    // Set in the state and not in m_param, because Make has already copied the parameters. The
    // expected schedule is asked for stream 2 to match.
    ctrl->GetPlaybackState()->streamType = 2;
    m_view.resize(640, 360);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    const QVector<RecordTimePeriod> schedule = Schedule(1, Yesterday(), 2);
    ASSERT_FALSE(schedule.isEmpty());
    // a second well inside the second recording
    const RecordTimePeriod& target = schedule.value(1, schedule.first());
    // Goes 30 seconds in, or to the middle of a recording shorter than a minute: 40 seconds long
    // gives 20. A target away from the edges cannot slip into the neighbouring file. With a begin
    // of 3600 the seek goes to 3630, or 01:00:30.
    const int second = target.begin + qMin(30, (target.end - target.begin) / 2);
    CJXTime at = m_param.begin;
    at.AddMS(second * 1000LL);
    ASSERT_EQ(ctrl->SeekTime(at), CELL_OK);
    ASSERT_TRUE(WaitFor([&] {
        // Read once per try, so that both limits judge the same position. Playback runs on while
        // this waits, hence a window of three seconds after the target instead of an exact match.
        const int64_t ms = PlayMs();
        return ms >= at.GetTicks() && ms - at.GetTicks() < 3000;
    })) << PlayMs() - at.GetTicks();
    // the picture shows the recorded clock of that second (one key frame, two seconds, either way)
    ASSERT_TRUE(WaitFor([&] {
        // The text is no valid date until a whole clock can be read from the picture, so an empty
        // or half-drawn view keeps the wait going. This checks the picture itself, where the
        // position above is only what the player reports.
        const QDateTime shown = QDateTime::fromString(ShownClock(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return shown.isValid() && qAbs(shown.secsTo(at.ToQDateTime())) <= 2;
    })) << ShownClock().toStdString();

    // paused: the time stands; a step moves it by one frame
    ASSERT_EQ(ctrl->PauseResume(1), CELL_OK);
    // Gives the pause time to take effect before the position is noted; a late frame would
    // otherwise look like movement in the comparison that follows.
    QTest::qWait(300);
    const int64_t paused = PlayMs();
    QTest::qWait(500);
    EXPECT_EQ(PlayMs(), paused);
    ASSERT_EQ(ctrl->StepFrame(), CELL_OK);
    EXPECT_EQ(ctrl->GetPlaybackState()->playState, PLAY_STATE_STEPPING);
    ASSERT_TRUE(WaitFor([&] { return PlayMs() > paused; }));
    // The limit separates a single step from playback that was resumed by mistake.
    EXPECT_LE(PlayMs() - paused, 200) << "one frame, not a run";

    // twice as fast: the recorded clock runs ahead of the wall clock
    ASSERT_EQ(ctrl->SetSpeed(2), CELL_OK);
    EXPECT_EQ(ctrl->GetPlaybackState()->speed, 2);
    // The step left playback standing, so it has to be resumed before a rate can be measured; 1
    // paused above and 2 resumes.
    ASSERT_EQ(ctrl->PauseResume(2), CELL_OK);
    QTest::qWait(300);
    const int64_t from = PlayMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(2000);
    // Divides by the time measured, not by the 2000 asked for, since the wait may take longer. At
    // double speed about 4000 ms pass in 2000, a rate of 2.0; normal speed gives 1.0 and falls
    // below the lower limit. The wide margins allow for uneven progress.
    const double rate = double(PlayMs() - from) / double(wall.elapsed());
    EXPECT_GT(rate, 1.4) << rate;
    EXPECT_LT(rate, 2.6) << rate;
}

TEST_F(PlaybackActionCtrlTest, StallWatchNudgesThenMovesToTheNextFileButNeverLeavesTheLast)
{
    PlaybackActionCtrl* ctrl = Make(2);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    ASSERT_GE(ctrl->FileCount(), 2);
    PlaybackSource source(false);
    ctrl->GetPlayFileDesc(&source);
    const CJXFileDesc* first = source.files->GetHead();
    const CJXFileDesc* second = source.files->GetAt(1);
    // Makes the first file the current one, which settles what the next file is.
    ASSERT_EQ(ctrl->OnPlayUrl(first->GetUri().ToByteArray().constData()), CELL_OK);
    // Paused, the position stands still, which is what the watch takes for a stall. The calls are
    // counted one by one, so the test needs no real waiting time.
    ASSERT_EQ(ctrl->PauseResume(1), CELL_OK);
    for (int call = 1; call <= 11; ++call)
        EXPECT_EQ(ctrl->CheckPlaybackStall(500), CELL_OK);
    // Eleven unmoved calls are only counted; the watch first acts on the twelfth.
    EXPECT_EQ(ctrl->GetPlaybackState()->stallCount, 11);
    EXPECT_EQ(ctrl->CheckPlaybackStall(500), CELL_OK);
    EXPECT_EQ(ctrl->GetPlaybackState()->kicked, 1) << "call 12: paused and resumed";
    for (int call = 13; call <= 24; ++call)
        EXPECT_EQ(ctrl->CheckPlaybackStall(500), CELL_OK);
    // On the 24th call the watch gives up on the file and clears the mark, ready to start again
    // with the next one.
    EXPECT_EQ(ctrl->GetPlaybackState()->kicked, 0);
    // call 24 started the next file's recording
    ASSERT_TRUE(WaitFor([&] { return PlayMs() >= second->GetTimeS().GetTicks(); }))
        << PlayMs() << " " << second->GetTimeS().GetTicks();

    // at the last file nothing moves
    ASSERT_EQ(ctrl->OnPlayUrl(source.files->GetTail()->GetUri().ToByteArray().constData()), CELL_OK);
    // Thirty calls go past both the 12th and the 24th, the two at which the watch acted above.
    for (int call = 1; call <= 30; ++call)
        ctrl->CheckPlaybackStall(900);
    EXPECT_EQ(ctrl->GetPlaybackState()->kicked, 0);
}

TEST_F(PlaybackActionCtrlTest, AGivenTaskStaysItsGiversAndAnOwnedOneGoesWithThePlayer)
{
    JXPLAYERTASK shared = nullptr;
    ASSERT_EQ(PlayerTaskCreate(&shared, 1), CELL_OK);
    PlaybackActionCtrl* ctrl = Make(4);
    // Has to come before the open, which puts the player into this task.
    ctrl->SetPlayerTask(shared);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    // StopPlayback and not CloseVideo: the state keeps its day and source, so the open below can
    // use them again.
    ctrl->StopPlayback();
    // the task still serves another player after the stop
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    // Pauses through the task and not through the controller. When the controller's player then
    // reports the paused bit, 2, the second open did use the shared task.
    EXPECT_EQ(PlayerTaskPause(shared), CELL_OK);
    EXPECT_TRUE(WaitFor([&] {
        int state = 0;
        return ctrl->GetPlayerState(&state, nullptr) == CELL_OK && (state & 2);
    }));
    // The player goes before the task it plays in. That the giver can still delete the task
    // afterwards shows that the controller left it alone.
    ctrl->CloseVideo();
    EXPECT_EQ(PlayerTaskDelete(&shared), CELL_OK);
}

TEST_F(PlaybackActionCtrlTest, ClipFilesAndDownloadRequests)
{
    PlaybackActionCtrl* ctrl = Make(5);
    const QVector<RecordTimePeriod> schedule = Schedule(5, Yesterday());
    ASSERT_GE(schedule.size(), 2);
    // The marks lie five seconds into the first recording and five seconds into the second, so the
    // span takes in the rest of one file and the start of the next.
    PlaybackState* state = ctrl->GetPlaybackState();
    state->clipStart = m_param.begin;
    state->clipStart.AddMS(schedule[0].begin * 1000LL + 5000);
    state->clipEnd = m_param.begin;
    state->clipEnd.AddMS(schedule[1].begin * 1000LL + 5000);
    // as the cell does it: the search made here and run on a worker
    int refused = CELL_OK;
    // Made on this thread, while the returned function can run on another one with just the list
    // to fill. When no search can be made the function is empty and the reason is in refused, as
    // the end of this test shows.
    const PlaybackActionCtrl::ClipSearch search = ctrl->MakeClipSearch(&refused);
    ASSERT_TRUE(search);
    CJXFileDescList found(1);
    // Starts as a failure, so a search that never ran cannot pass for a good one.
    int searched = CELL_ERR_FAILED;
    std::unique_ptr<QThread> worker(QThread::create([&] { searched = search(&found); }));
    worker->start();
    // Waits for the worker to end before found and searched are read, since it writes both without
    // a lock.
    ASSERT_TRUE(worker->wait(kWaitMs));
    ASSERT_EQ(searched, CELL_OK);
    ASSERT_EQ(found.GetCount(), 2) << "the two files the span touches";
    EXPECT_EQ(found.GetHead()->GetTimeS(), state->clipStart) << "cut to the marks";
    EXPECT_EQ(found.GetTail()->GetTimeE(), state->clipEnd);
    EXPECT_FALSE(ctrl->HasPlayer()) << "the player is not touched";
    // the same search run in place
    PlaybackSource clip(true);
    ASSERT_EQ(ctrl->SearchClipFiles(&clip), CELL_OK);
    EXPECT_EQ(clip.files->GetCount(), 2);

    // Two separate folders, so the locators below show which one was chosen: recordings go under
    // rec, the jpg format under pic.
    JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder = m_dir->path() + QStringLiteral("/rec");
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_dir->path() + QStringLiteral("/pic");
    struct Case
    {
        int format;
        int mode;
        int saveKind;
        int result;
        QString locator;
    };
    const QString rec = m_dir->path() + QStringLiteral("/rec");
    const QString pic = m_dir->path() + QStringLiteral("/pic");
    // The first row merges into one file under Cut. The second is saved under Download by device
    // and channel name, the third under Download by device name only. The other rows are refused
    // and must leave the locator empty.
    const Case cases[] = {
        {kRecordFormatMp4, 2, 3, CELL_OK,
         QStringLiteral("filew://local/type=rec&format=mp4&merge=true&pathname=") + rec +
             QStringLiteral("/Cut")},
        {kRecordFormatDav, 1, 0, CELL_OK,
         QStringLiteral("filew://local/type=rec&format=dav&pathname=") + rec +
             QStringLiteral("/Download/Hall NVR/Cam 5")},
        {kRecordFormatJpg, 1, 3, CELL_OK,
         QStringLiteral("filew://local/type=pic&format=jpg&pathname=") + pic +
             QStringLiteral("/Download/Hall NVR")},
        {0, 1, 0, CELL_ERR_ARGUMENT, QString()},
        {5, 2, 0, CELL_ERR_ARGUMENT, QString()},
        {kRecordFormatAvi, 1, 4, CELL_ERR_ARGUMENT, QString()},
    };
    for (const Case& c : cases) {
        DownloadRequest request;
        request.format = c.format;
        request.mode = c.mode;
        request.saveKind = c.saveKind;
        EXPECT_EQ(ctrl->FillDownloadRequest(&request), c.result) << c.format << "/" << c.mode;
        // The device and channel are filled in for refused requests too, so these checks hold for
        // all rows.
        EXPECT_EQ(request.deviceId, static_cast<int>(device->GetID()));
        EXPECT_EQ(request.channelIndex, 5);
        EXPECT_EQ(QString::fromUtf8(request.locator.c_str()), c.locator) << c.format << "/" << c.mode;
    }
    // The controller keeps a pointer to m_param, so clearing the IDs takes the device from it
    // without a new Make.
    m_param.deviceId = 0;
    m_param.channelId = 0;
    DownloadRequest none;
    // A valid format, so the refusal below cannot come from the format check.
    none.format = kRecordFormatMp4;
    EXPECT_EQ(ctrl->FillDownloadRequest(&none), CELL_ERR_NO_PLAYER);
    PlaybackSource nothing(true);
    EXPECT_EQ(ctrl->GetPlayFileDesc(&nothing), CELL_ERR_NO_PLAYER);
    // The code differs from the one above for the same missing device: a clip search refuses its
    // arguments, while the two calls before report that there is no player.
    EXPECT_EQ(ctrl->SearchClipFiles(&nothing), CELL_ERR_ARGUMENT);
    EXPECT_FALSE(ctrl->MakeClipSearch(&refused));
    EXPECT_EQ(refused, CELL_ERR_ARGUMENT);
}

TEST_F(PlaybackActionCtrlTest, EventAndSmartSearchesMarkTheDay)
{
    // a day on which the simulator logged events of channel 6
    QDate day;
    QStringList events;
    // Goes back a day at a time, up to five, and stops at the first day with three events or more.
    // Both day and events keep the last values tried, so the check below judges the day that is
    // then opened.
    for (int back = 1; back <= 5 && events.size() < 3; ++back) {
        day = QDate::currentDate().addDays(-back);
        events = s_devsim
                     ->Recordings(
                         QStringLiteral("idc=6&events=%1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))))
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    ASSERT_GE(events.size(), 3);
    PlaybackActionCtrl* ctrl = Make(6, day);
    ASSERT_EQ(ctrl->OpenPlayback(&m_view), CELL_OK);
    // the ability query and the CGI address follow the open on this thread
    ASSERT_TRUE(WaitFor([&] { return ctrl->HasSmartAbility(); }));

    // The third field of an event line is read as bits, with 0x4 for motion and 0x2 for a local
    // alarm. A value of 6 counts in both sums, just as both searches would find that event.
    int motion = 0;
    for (const QString& line : events)
        motion += (line.split(QLatin1Char(' ')).value(2).toUInt() & 0x4) ? 1 : 0;
    // A day without motion events is a valid outcome too: the search then says not found and the
    // count stays 0.
    ASSERT_EQ(ctrl->EventSearch(RecordSegments::kMotionDetection), motion > 0 ? CELL_OK : CELL_ERR_NOT_FOUND);
    EXPECT_EQ(ctrl->EventCount(), motion);
    EXPECT_EQ(ctrl->GetPlaybackState()->recordType, RecordSegments::kMotionDetection);
    // Set after the search and before the marks are asked for, since the marks are widened when
    // they are made and not when the events are found.
    JXCConfiguration::GetJXCConfig()->GetPlaybackOption().playAdvance = 5;
    JXCConfiguration::GetJXCConfig()->GetPlaybackOption().playDelay = 10;
    RecordTimePeriods marks;
    ASSERT_EQ(ctrl->GetEventSegments(0, &marks), CELL_OK);
    // One mark per event: neighbours that overlap after the widening are not joined.
    ASSERT_EQ(marks.size(), motion);
    for (const RecordTimePeriod& mark : marks) {
        EXPECT_EQ(mark.kind, 2);
        // At most 5 seconds before plus 10 after: an event at second 3600 is marked from 3595 to
        // 3610. A mark may be shorter, for example where the day's edge cuts it.
        EXPECT_LE(mark.end - mark.begin, 15);
    }
    // a second search adds its events to the first's; the reset empties them
    int alarms = 0;
    for (const QString& line : events)
        alarms += (line.split(QLatin1Char(' ')).value(2).toUInt() & 0x2) ? 1 : 0;
    EXPECT_EQ(ctrl->EventSearch(RecordSegments::kLocalAlarmInput), alarms > 0 ? CELL_OK : CELL_ERR_NOT_FOUND);
    // The return value speaks of the alarm search alone, while the count is the sum of both
    // searches. The unsupported kind tried next must not change what was found.
    EXPECT_EQ(ctrl->EventCount(), motion + alarms);
    EXPECT_EQ(ctrl->EventSearch(999), CELL_ERR_UNSUPPORTED);
    EXPECT_EQ(ctrl->ResetSearch(RecordSegments::kLocalAlarmInput), CELL_OK);
    EXPECT_EQ(ctrl->EventCount(), 0);
    // The reset also puts the state back to plain recordings, so the record type no longer names a
    // search whose events are gone.
    EXPECT_EQ(ctrl->GetPlaybackState()->recordType, PLAYBACK_RECORDS);

    // the smart search of the whole picture finds the smart and motion recordings of the day
    ASSERT_EQ(ctrl->SmartSearch(QByteArray()), CELL_OK);
    EXPECT_EQ(ctrl->GetPlaybackState()->recordType, PLAYBACK_SMART_SEARCH);
    RecordTimePeriods smart;
    EXPECT_EQ(ctrl->GetSmartSegments(0, &smart), CELL_OK);
    EXPECT_FALSE(smart.isEmpty());
    RecordTimePeriods records;
    ctrl->GetRecordSegments(&records);
    // The smart marks must lie within recorded time, or there would be nothing to play at them.
    EXPECT_FALSE(RecordSegments::IntersectSegments(records, smart).isEmpty());
    EXPECT_EQ(ctrl->ResetSearch(PLAYBACK_SMART_SEARCH), CELL_OK);
    EXPECT_FALSE(ctrl->HasSmartDayMap());
    // After the reset the day map is gone, and asking for marks is an error, not an empty success.
    EXPECT_EQ(ctrl->GetSmartSegments(0, &smart), -1);

    // a record-server source is not searched for events
    ctrl->GetPlaybackState()->sourceFlags = 2;
    // Made this late so that it counts only the two refused searches, each of which reports once.
    QSignalSpy errors(ctrl, &VideoActionCtrl::sigErrorReported);
    EXPECT_EQ(ctrl->EventSearch(RecordSegments::kMotionDetection), CELL_ERR_UNSUPPORTED);
    EXPECT_EQ(ctrl->SmartSearch(QByteArray()), CELL_ERR_UNSUPPORTED);
    EXPECT_EQ(errors.size(), 2);
}
