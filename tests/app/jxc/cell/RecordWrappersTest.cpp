// The record wrappers on the simulated NVR's recordings: searches, days with records, smart search,
// record and instant playback in real render views, downloads read back with ffprobe, local file playback.
#include "CellFixture.h"

#include "cell/media/DownloadWrappers.h"
#include "cell/media/MediaLocators.h"
#include "cell/media/PlayerWrappers.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/media/SearchWrappers.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/RenderView.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/JXRecordFileDesc.h"

#include "support/MediaProbe.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Many checks compare a wrapper's answer with a second source: the simulator's own listing, a
// second search, or the downloaded file itself.
class RecordWrappersTest : public CellFixture
{
protected:
    static QDate Yesterday() { return QDate::currentDate().addDays(-1); }
    static CJXTime DayStart(const QDate& day) { return CJXTime(day.year(), day.month(), day.day()); }
    // The end is the day's last second, not the next midnight, so a search of one day does not ask
    // for the next one.
    static CJXTime DayEnd(const QDate& day)
    {
        return CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
    }

    // A search of one channel over a day of the simulated NVR.
    static RecordPlayRequest Request(int channel, const QDate& day, int media = RECORD_MEDIA_RECORDS)
    {
        // Channels count from 1 here, while the descriptors a search returns count from 0. Tests
        // that need another period overwrite the two times afterwards.
        RecordPlayRequest request;
        request.channel = channel;
        request.mediaType = media;
        request.timeStart = DayStart(day);
        request.timeEnd = DayEnd(day);
        request.deviceUrl = s_devsim->DeviceUrl().toUtf8();
        request.user = s_devsim->user().toUtf8();
        request.password = s_devsim->password().toUtf8();
        return request;
    }
    // An address where nothing answers.
    static QByteArray DeadUrl() { return QByteArrayLiteral("tovi://admin:x@127.0.0.1:9/"); }

    // The simulator's own account of a month's days with records of a channel (stream 1 main, 2 sub).
    static QSet<int> SimulatorDays(int channel, int stream, int year, int month)
    {
        // The month is padded to two digits: March 2026 asks for month=2026-03.
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=%2&month=%3-%4")
                                                      .arg(channel)
                                                      .arg(stream)
                                                      .arg(year)
                                                      .arg(month, 2, 10, QChar('0')));
        QSet<int> days;
        // The first five characters of the answer are skipped and the rest is read as a comma
        // list; an answer with nothing after them gives an empty set.
        for (const QString& day : text.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
            days.insert(day.toInt());
        return days;
    }
    // Bit n stands for day n, and bit 0 is left out because it is no day: a mask of 0xB has bits
    // 0, 1 and 3 and gives days 1 and 3.
    static QSet<int> DaysOf(uint32_t mask)
    {
        QSet<int> days;
        for (int day = 1; day <= 31; ++day)
            if (mask & (uint32_t(1) << day))
                days.insert(day);
        return days;
    }

    // The player draws into the view by plain pointer, so a test stops its player before the view
    // goes out of scope.
    std::unique_ptr<ZODUD::RenderView> NewView()
    {
        auto view = std::make_unique<ZODUD::RenderView>();
        view->resize(320, 240);
        view->show();
        return view;
    }
};

} // namespace

TEST_F(RecordWrappersTest, TheSearchParameterTakesTheChannelBitOfItsRange)
{
    struct Case
    {
        int channel;
        int stream;
        int media;
        int result;
        int word;
        uint64_t mask;
    };
    // A channel lands in word (channel - 1) / 64 at bit (channel - 1) % 64: 65 is word 1 bit 0,
    // and 256 is word 3 bit 63, the last one that fits. The refused rows each break one limit:
    // channel 257, channel 0, media type 3 and stream 2.
    const Case cases[] = {
        {1, 0, 1, 0, 0, 0x1},
        {64, 0, 1, 0, 0, uint64_t(1) << 63},
        {65, 1, 2, 0, 1, 0x1},
        {129, 0, 1, 0, 2, 0x1},
        {256, 0, 1, 0, 3, uint64_t(1) << 63},
        {257, 0, 1, -4, 0, 0},
        {0, 0, 1, -4, 0, 0},
        {1, 0, 3, -4, 0, 0},
        {1, 2, 1, -4, 0, 0},
    };
    for (const Case& c : cases) {
        RecordPlayRequest request = Request(c.channel, Yesterday(), c.media);
        request.streamType = c.stream;
        // A new parameter for each row keeps one row's channel bit out of the next row's
        // GetChannels, which must list exactly one channel.
        IJXFSSearchParam param(1);
        ASSERT_EQ(FillRecordSearchParam(request, &param), c.result) << "channel " << c.channel;
        // A refused row has nothing more to compare; its word and mask columns are only fillers.
        if (c.result != 0)
            continue;
        EXPECT_EQ(param.GetMaskWord(c.stream, c.word), c.mask) << "channel " << c.channel;
        EXPECT_EQ(param.GetChannels(c.stream), std::vector<int>{c.channel});
        EXPECT_EQ(param.GetMediaType(), c.media);
        EXPECT_EQ(param.GetRecordType(), 0xFFFF);
        EXPECT_EQ(param.GetTimeS(), request.timeStart);
        EXPECT_EQ(param.GetTimeE(), request.timeEnd);
    }
}

TEST_F(RecordWrappersTest, SearchAsksTheDeviceThenTheRecordServerWithAnIdentifier)
{
    CJXFileDescList files;
    RecordPlayRequest request = Request(2, Yesterday());
    ASSERT_EQ(SearchRecords(request, &files), CELL_OK);
    ASSERT_FALSE(files.IsEmpty());
    for (const CJXFileDesc* file : files) {
        // The request asked for channel 2, and the descriptor carries it counted from zero.
        EXPECT_EQ(file->GetChannelNum(), 1);
        // The files need only overlap the period, not lie inside it: one running from 23:50 the
        // evening before to 00:10 passes, one that ended before midnight does not.
        EXPECT_FALSE(file->GetTimeE() < request.timeStart);
        EXPECT_FALSE(request.timeEnd < file->GetTimeS());
    }
    const int onDevice = files.GetCount();

    // the device does not answer: the record server is asked, and only with the channel's identifier
    request.deviceUrl = DeadUrl();
    request.sources = RECORD_SOURCE_DEVICE | RECORD_SOURCE_SERVER;
    // The simulator plays the record server as well, which is why the server's answer further down
    // can be compared with the device's file count.
    request.serverUrl = s_devsim->DeviceUrl().toUtf8();
    CJXFileDescList none;
    // A descriptor already in the list shows that a search without a result neither clears nor
    // replaces what the caller had.
    auto* kept = new CJXFileDesc;
    kept->SetUri("tovi://h:1/mode=file&filename=kept");
    none.Add(kept);
    int failure = 0;
    // The return code is the same whether no source answered or a source answered with nothing;
    // only the failure value tells the two apart.
    EXPECT_EQ(SearchRecords(request, &none, &failure), CELL_ERR_NOT_FOUND);
    EXPECT_NE(failure, 0) << "no source answered: the search failed";
    ASSERT_EQ(none.GetCount(), 1) << "the caller's list keeps what it held";
    EXPECT_EQ(none.GetHead(), kept);
    // The identifier is the only change from the search that just failed, so it alone makes the
    // server usable.
    request.cuid = "CUID-2";
    CJXFileDescList fromServer;
    EXPECT_EQ(SearchRecords(request, &fromServer), CELL_OK);
    EXPECT_EQ(fromServer.GetCount(), onDevice);

    // a period without records, and a device-only search of a dead device
    CJXFileDescList empty;
    RecordPlayRequest old = Request(2, QDate(2001, 3, 4));
    // The failure variable still holds the non-zero value from the dead device, so reading 0
    // afterwards shows that the search resets it.
    EXPECT_EQ(SearchRecords(old, &empty, &failure), CELL_ERR_NOT_FOUND);
    EXPECT_EQ(failure, 0) << "the device answered: nothing there";
    old.mediaType = 5;
    EXPECT_EQ(SearchRecords(old, &empty), CELL_ERR_NOT_FOUND);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(RecordWrappersTest, CloudFileAddressesOfAListGetTheDeviceAuthentication)
{
    CJXFileDescList files;
    // The four cases in order: no authentication yet, so it is inserted before the cloudid part;
    // an old one before cloudid, which is replaced; one after cloudid, which is kept; and no
    // cloudid at all, which leaves the address alone.
    const char* addresses[] = {"tovi://h:1/mode=file&filename=a/cloudid=C1",
                               "tovi://h:1/mode=file&filename=b/authen=old&x/cloudid=C1",
                               "tovi://h:1/mode=file&filename=c/cloudid=C1/authen=keep&x",
                               "tovi://h:1/mode=file&filename=d"};
    for (const char* address : addresses) {
        auto* file = new CJXFileDesc;
        file->SetUri(address);
        files.Add(file);
    }
    ASSERT_EQ(AddCloudAuthentication(&files, QStringLiteral("u"), QStringLiteral("p")), CELL_OK);
    EXPECT_EQ(files.GetAt(0)->GetUri().ToByteArray(),
              "tovi://h:1/mode=file&filename=a/authen=u&p/cloudid=C1");
    EXPECT_EQ(files.GetAt(1)->GetUri().ToByteArray(),
              "tovi://h:1/mode=file&filename=b/authen=u&p/cloudid=C1");
    EXPECT_EQ(files.GetAt(2)->GetUri().ToByteArray(), addresses[2]);
    EXPECT_EQ(files.GetAt(3)->GetUri().ToByteArray(), addresses[3]);
    EXPECT_EQ(AddCloudAuthentication(nullptr, QString(), QString()), CELL_ERR_ARGUMENT);
}

TEST_F(RecordWrappersTest, RecordDaysComeFromTheDeviceAndTheRecordServer)
{
    // Last month is complete, so today's recording cannot add a day between the simulator's
    // listing and the wrapper's answer. addMonths clamps the day, so 31 March still lands in
    // February.
    const QDate month = QDate::currentDate().addMonths(-1);
    const QSet<int> main = SimulatorDays(3, 1, month.year(), month.month());
    const QSet<int> sub = SimulatorDays(3, 2, month.year(), month.month());
    ASSERT_FALSE(main.isEmpty());

    RecordDaysRequest request;
    request.year = month.year();
    request.month = month.month();
    request.channel = 3;
    request.cgiUrl = s_devsim->CgiUrl().toUtf8();
    struct Case
    {
        int stream;
        QSet<int> expected;
    };
    // Stream 0 asks for both streams together, so its days are the union: a day recorded in only
    // one of them counts.
    for (const Case& c : {Case{1, main}, Case{2, sub}, Case{0, main + sub}}) {
        request.stream = c.stream;
        // The mask is made anew for each stream, since the call keeps the bits it is given and
        // days of one stream would otherwise stay for the next.
        uint32_t mask = 1;
        ASSERT_EQ(GetRecordDays(request, &mask), CELL_OK);
        EXPECT_EQ(DaysOf(mask), c.expected) << "stream " << c.stream;
        EXPECT_EQ(mask & 1u, 1u) << "the caller's start stays";
    }

    // through the record server: the same days, and bit 0 marks the finished search
    request.sources = RECORD_SOURCE_SERVER;
    request.serverUrl = s_devsim->DeviceUrl().toUtf8();
    request.cuid = "CUID-3";
    request.stream = 1;
    // Starting from 0 here, unlike the 1 used above, means that bit 0 can only have been set by
    // the call.
    uint32_t mask = 0;
    ASSERT_EQ(GetRecordDays(request, &mask), CELL_OK);
    EXPECT_EQ(DaysOf(mask), main);
    EXPECT_EQ(mask & 1u, 1u);

    // a month long before the recordings: only the finished-search bit
    request.year = 2024;
    request.month = 2;
    mask = 0;
    ASSERT_EQ(GetRecordDays(request, &mask), CELL_OK);
    EXPECT_EQ(mask, 1u);

    // Neither address nor month is filled in, and each source must refuse that by itself before it
    // asks anyone.
    RecordDaysRequest missing;
    missing.sources = RECORD_SOURCE_DEVICE;
    EXPECT_EQ(GetRecordDays(missing, &mask), CELL_ERR_ARGUMENT);
    missing.sources = RECORD_SOURCE_SERVER;
    EXPECT_EQ(GetRecordDays(missing, &mask), CELL_ERR_ARGUMENT);
    // a device that does not answer has no days
    missing.sources = RECORD_SOURCE_DEVICE;
    missing.year = 2026;
    missing.month = 1;
    missing.cgiUrl = "http://admin:x@127.0.0.1:9/wmkcgi/";
    // A device that does not answer returns CELL_OK and leaves the mask as it was, so a caller
    // cannot tell this from a month without records by the code.
    mask = 1;
    EXPECT_EQ(GetRecordDays(missing, &mask), CELL_OK);
    EXPECT_EQ(mask, 1u);
}

TEST_F(RecordWrappersTest, MonthLengths)
{
    struct Case
    {
        int year;
        int month;
        int days;
    };
    // The century years check the full leap rule: 1900 divides by 100 but not by 400 and has 28
    // days in February, while 2000 divides by 400 and has 29.
    const Case cases[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                          {2026, 4, 30}, {2026, 12, 31}, {2026, 1, 31}, {2026, 11, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST_F(RecordWrappersTest, SmartSearchMarksEachKindInItsOwnBit)
{
    // the simulator's recordings say where things moved: type 2 motion, 0x21 smart with its target
    QDate day;
    std::vector<uint8_t> expected(kSmartSearchDaySeconds, 0);
    // A day may have no movement on this channel, so up to three days back are tried, and the
    // first with at least one marked second is used. Both the day and its expected marks carry on
    // past the loop.
    for (int back = 1; back <= 3; ++back) {
        day = QDate::currentDate().addDays(-back);
        // The marks of the day tried before are dropped, so that they always belong to the day
        // finally searched.
        std::fill(expected.begin(), expected.end(), 0);
        const QString text = s_devsim->Recordings(
            QStringLiteral("idc=1&ids=1&date=%1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A line is read by position: field 1 is the begin time, 3 the end time, 4 the type
            // and 5 the target. The fields are not bounds-checked, so the simulator's line format
            // and these indexes must change together.
            const QStringList parts = line.split(QLatin1Char(' '));
            const int type = parts[4].toInt();
            const int target = parts[5].toInt();
            uint8_t bits = 0;
            if (type == 2 || type == 0x21)
                bits |= SMART_HIT_MOTION;
            // A smart event counts as motion and as its kind: type 0x21 with target 10 sets the
            // motion and human bits, while an unlisted target leaves motion alone.
            if (type == 0x21)
                bits |= target == 10   ? SMART_HIT_HUMAN
                        : target == 11 ? SMART_HIT_VEHICLE
                        : target == 12 ? SMART_HIT_BIKE
                                       : 0;
            const int begin =
                QTime::fromString(parts[1], QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
            const int end =
                QTime::fromString(parts[3], QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
            // The end second is excluded, so an event from 00:00:05 to 00:00:08 marks seconds 5, 6
            // and 7. The bits are or-ed in, so overlapping events add up instead of overwriting
            // each other.
            for (int s = begin; s < end; ++s)
                expected[static_cast<size_t>(s)] |= bits;
        }
        if (std::count(expected.begin(), expected.end(), 0) < kSmartSearchDaySeconds)
            break;
    }
    SmartSearchRequest request;
    request.channel = 1;
    request.start = DayStart(day);
    request.end = DayEnd(day);
    request.cgiUrl = s_devsim->CgiUrl().toUtf8();
    // The wrapper gets only a bare pointer, so the buffer must already hold one byte for each
    // second of the day.
    std::vector<uint8_t> result(kSmartSearchDaySeconds, 0);
    ASSERT_EQ(SmartSearchDay(request, result.data()), CELL_OK);
    // Counting the differing seconds keeps a failure down to one number, where comparing the
    // vectors would print a whole day.
    int differing = 0;
    for (int s = 0; s < kSmartSearchDaySeconds; ++s)
        differing += result[static_cast<size_t>(s)] != expected[static_cast<size_t>(s)];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(std::count_if(result.begin(), result.end(), [](uint8_t b) { return b & SMART_HIT_MOTION; }), 0);

    // an area the picture's movement never enters finds nothing
    request.area = QByteArray(1024, '\0');
    request.area[1 * 16] = char(0xFF);
    // The hits of the whole-picture search are cleared first; otherwise they could be taken for
    // hits in the small area.
    std::fill(result.begin(), result.end(), 0);
    ASSERT_EQ(SmartSearchDay(request, result.data()), CELL_OK);
    EXPECT_EQ(std::count(result.begin(), result.end(), 0), kSmartSearchDaySeconds);

    request.cgiUrl = "http://admin:x@127.0.0.1:9/wmkcgi/";
    EXPECT_NE(SmartSearchDay(request, result.data()), CELL_OK);
}

TEST_F(RecordWrappersTest, RecordPlayersOfOnePlaybackShareTheirTask)
{
    auto first = NewView();
    auto second = NewView();
    // The task handle goes in as well as out: null asks the first start to make a task, and the
    // second start passes that same handle to join it.
    JXPLAYERTASK task = nullptr;
    JXPLAYER one = nullptr;
    JXPLAYER two = nullptr;
    CJXFileDescList files1;
    CJXFileDescList files2;
    RecordPlayRequest request = Request(1, Yesterday());
    // Playback starts at noon; the shorter period goes to both players, as the second reuses this
    // request with only the channel changed.
    request.timeStart = CJXTime(Yesterday().year(), Yesterday().month(), Yesterday().day(), 12);
    ASSERT_EQ(StartRecordPlayer(&one, &task, first.get(), request, &files1), CELL_OK);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(task, nullptr);
    const JXPLAYERTASK shared = task;
    request.channel = 2;
    ASSERT_EQ(StartRecordPlayer(&two, &task, second.get(), request, &files2), CELL_OK);
    EXPECT_EQ(task, shared) << "the second player joins the first one's task";
    EXPECT_FALSE(files2.IsEmpty());
    ASSERT_TRUE(WaitFor([&] { return first->HasPicture() && second->HasPicture(); }));

    uint32_t state = 0;
    CJXTime shown;
    // The player may not have a time to tell yet even though a picture is there, so the call is
    // repeated until it succeeds with a time that is not empty.
    ASSERT_TRUE(WaitFor([&] { return GetPlayerStateAndTime(one, &state, &shown) == 0 && !shown.IsEmpty(); }));
    // The lower bound is the first file's start, not noon, since a file found for the period may
    // begin before it.
    EXPECT_FALSE(shown < files1.GetHead()->GetTimeS());
    EXPECT_FALSE(request.timeEnd < shown);

    // the task pauses both players
    ASSERT_EQ(PlayerTaskPause(task), CELL_OK);
    // The states are polled because a player may report the pause only after the task call has
    // returned; both must have the flag in the same round.
    EXPECT_TRUE(WaitFor([&] {
        uint32_t s1 = 0;
        uint32_t s2 = 0;
        JXPlayerGetState(one, &s1);
        JXPlayerGetState(two, &s2);
        return (s1 & JXPLAYER_STATE_PAUSED) && (s2 & JXPLAYER_STATE_PAUSED);
    }));
    int speed = 0;
    // The speed is set while the task is still paused and must read back as 2 before it is
    // resumed.
    ASSERT_EQ(PlayerTaskSetSpeed(task, 2), CELL_OK);
    ASSERT_EQ(PlayerTaskGetSpeed(&task, &speed), CELL_OK);
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(PlayerTaskResume(task), CELL_OK);

    // The players are stopped before the task they share is deleted, and deleting it sets the
    // caller's handle to null.
    EXPECT_EQ(StopPlayer(&one), CELL_OK);
    EXPECT_EQ(StopPlayer(&two), CELL_OK);
    EXPECT_EQ(PlayerTaskDelete(&task), CELL_OK);
    EXPECT_EQ(task, nullptr);
}

TEST_F(RecordWrappersTest, ADrawObserverPaintsOverThePicturesAndAHiddenVideoComesBackAtOnce)
{
    auto view = NewView();
    JXPLAYERTASK task = nullptr;
    JXPLAYER player = nullptr;
    CJXFileDescList files;
    ASSERT_EQ(StartRecordPlayer(&player, &task, view.get(), Request(1, Yesterday()), &files), CELL_OK);
    ASSERT_TRUE(WaitFor([&] { return view->HasPicture(); }));

    // the observer marks the corner of every picture before the window gets it
    const QColor mark(255, 0, 255);
    // The counter is atomic because the observer need not run on the test's thread, while the
    // waits below read it there.
    std::atomic<int> drawn{0};
    // The draw message carries the address of the picture as its number parameter. The observer
    // writes into that picture itself, which is how the mark reaches the view.
    RefPtr<IJXCallback> draw(IJXCallback::Create([&](uint32_t code, intptr_t param, IJXRef*, IJXRef*) {
        if (code == JXPLAYER_MSG_DRAW && param) {
            reinterpret_cast<QImage*>(param)->setPixelColor(1, 1, mark);
            ++drawn;
        }
        return 0L;
    }));
    ASSERT_EQ(PlayerAttachDraw(player, draw.get(), &IJXCallback::OnSignal), CELL_OK);
    ASSERT_TRUE(WaitFor([&] { return drawn > 0 && view->Picture().pixelColor(1, 1) == mark; }));
    // An observer is taken off by the same object and method pair it was attached with.
    ASSERT_EQ(PlayerDetachDraw(player, draw.get(), &IJXCallback::OnSignal), CELL_OK);
    const int seen = drawn;
    // Waiting for an unmarked picture shows that new pictures keep coming after the detach, so the
    // unchanged counter below is not just a playback standing still.
    EXPECT_TRUE(WaitFor([&] { return view->Picture().pixelColor(1, 1) != mark; }));
    EXPECT_EQ(drawn, seen) << "detached: called no more";
    // Nothing is attached under this pair any more, so a second detach is an error and not a
    // silent success.
    EXPECT_NE(PlayerDetachDraw(player, draw.get(), &IJXCallback::OnSignal), CELL_OK);

    // hidden, the window shows no video; shown again, the paused picture is back at once
    ASSERT_EQ(PlayerTaskPause(task), CELL_OK);
    const QPoint centre = view->rect().center();
    EXPECT_EQ(ShowPlayerFrame(player, view.get(), false), CELL_OK);
    // The colour seen at the centre while the video is hidden is the reference for both waits; the
    // last one needs a picture whose centre has another colour.
    const QColor background = view->grab().toImage().pixelColor(centre);
    EXPECT_TRUE(WaitFor([&] { return view->grab().toImage().pixelColor(centre) == background; }));
    EXPECT_EQ(ShowPlayerFrame(player, view.get(), true), CELL_OK);
    EXPECT_TRUE(WaitFor([&] { return view->grab().toImage().pixelColor(centre) != background; }));

    EXPECT_EQ(StopPlayer(&player), CELL_OK);
    EXPECT_EQ(PlayerTaskDelete(&task), CELL_OK);
}

TEST_F(RecordWrappersTest, NothingFoundOpensNothing)
{
    auto view = NewView();
    JXPLAYERTASK task = nullptr;
    // The handle starts as a meaningless non-null value, so finding null afterwards proves that
    // the call clears it even when it fails.
    JXPLAYER player = reinterpret_cast<JXPLAYER>(0x1);
    CJXFileDescList files;
    EXPECT_EQ(StartRecordPlayer(&player, &task, view.get(), Request(1, QDate(2001, 3, 4)), &files),
              CELL_ERR_NOT_FOUND);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(task, nullptr) << "no task is made for a playback that found nothing";
    // This day has records, as the other tests rely on, so the refusal comes from the missing list
    // and not from an empty search.
    EXPECT_EQ(StartRecordPlayer(&player, &task, view.get(), Request(1, Yesterday()), nullptr),
              CELL_ERR_ARGUMENT);

    InstantPlaybackSegments segments;
    EXPECT_EQ(StartInstantPlayer(&player, &task, view.get(), Request(1, QDate(2001, 3, 4)), &segments),
              CELL_ERR_NOT_FOUND);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(task, nullptr);
}

TEST_F(RecordWrappersTest, InstantPlaybackTellsTheSegmentsOfTheFilesFound)
{
    auto view = NewView();
    const QDateTime now = QDateTime::currentDateTime();
    RecordPlayRequest request = Request(4, Yesterday());
    // Both times of the request are replaced, so the day passed to it has no effect. The period
    // runs from three hours ago to one minute ago and may cross midnight.
    request.timeStart = CJXTime::FromQDateTime(now.addSecs(-3 * 3600));
    request.timeEnd = CJXTime::FromQDateTime(now.addSecs(-60));
    CJXFileDescList expected;
    ASSERT_EQ(SearchRecords(request, &expected), CELL_OK);

    JXPLAYER player = nullptr;
    JXPLAYERTASK task = nullptr;
    InstantPlaybackSegments segments;
    ASSERT_EQ(StartInstantPlayer(&player, &task, view.get(), request, &segments), CELL_OK);
    // the file being recorded ends at the device's "now": it may have grown a second between the searches
    CJXFileDescList later;
    ASSERT_EQ(SearchRecords(request, &later), CELL_OK);
    // Index i must mean the same file in both searches, or the bounds in the loop would compare
    // different files.
    ASSERT_EQ(later.GetCount(), expected.GetCount());
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(segments.begins.size(), expected.GetCount());
    ASSERT_EQ(segments.ends.size(), expected.GetCount());
    // Segment times are seconds counted from the first file's start, which is why the first begin
    // is 0.
    EXPECT_EQ(segments.start, expected.GetHead()->GetTimeS());
    EXPECT_EQ(segments.begins.first(), 0);
    for (int i = 0; i < expected.GetCount(); ++i) {
        const CJXFileDesc* file = expected.GetAt(i);
        // The span is in milliseconds and is divided down to seconds: a file starting ten minutes
        // after the first one has begin 600.
        EXPECT_EQ(segments.begins[i], CJXTime::GetTimeSpan(file->GetTimeS(), segments.start) / 1000);
        // The earlier search gives the lowest end allowed and the later one the highest, so a file
        // that grew by a second in between still passes.
        EXPECT_GE(segments.ends[i], CJXTime::GetTimeSpan(file->GetTimeE(), segments.start) / 1000);
        EXPECT_LE(segments.ends[i], CJXTime::GetTimeSpan(later.GetAt(i)->GetTimeE(), segments.start) / 1000);
        EXPECT_LT(segments.begins[i], segments.ends[i]);
    }
    EXPECT_TRUE(WaitFor([&] { return view->HasPicture(); }));
    StopPlayer(&player);
    PlayerTaskDelete(&task);
}

TEST_F(RecordWrappersTest, ADownloadedRecordPlaysAsALocalFile)
{
    CJXFileDescList found;
    ASSERT_EQ(SearchRecords(Request(5, Yesterday()), &found), CELL_OK);
    // a few seconds of the first file are enough
    CJXFileDescList cut;
    // The first descriptor is copied and only its end is moved, to four seconds after its start,
    // so the address stays the one that was found and the search result is not changed.
    auto* part = new CJXFileDesc(*found.GetHead());
    CJXTime end = part->GetTimeS();
    end.AddMS(4000);
    part->SetTimeE(end);
    cut.Add(part);

    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    DownloadLocatorRequest where;
    where.format = 3;
    where.deviceName = QStringLiteral("NVR");
    where.channelName = QStringLiteral("Cam 5");
    where.baseFolder = base.path();
    RecordDownloadRequest request;
    ASSERT_EQ(BuildDownloadLocator(where, &request.locator), CELL_OK);
    // The request holds a pointer to the list, so the list has to live until the download returns.
    request.files = &cut;
    QStringList written;
    ASSERT_EQ(DownloadRecordFile(request, &written), CELL_OK);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.first().startsWith(base.path() + QStringLiteral("/Download/NVR/Cam 5/")));
    // Anything from 2.5 to 5.5 seconds passes, so the cut need not be exact.
    EXPECT_NEAR(ProbeSeconds(written.first()), 4.0, 1.5);
    RecordDownloadRequest noList;
    EXPECT_EQ(DownloadRecordFile(noList), CELL_ERR_ARGUMENT);

    // the local file's descriptor is completed from the file itself
    CJXFileDescList local;
    auto* desc = new CJXFileDesc;
    // Only the address is set; the times and the length checked below are filled in by
    // JXRecordGetFileDesc.
    desc->SetUri(LocalFileReadLocator(written.first()).constData());
    local.Add(desc);
    ASSERT_EQ(JXRecordGetFileDesc(&local), 0);
    EXPECT_NEAR(CJXTime::GetTimeSpan(desc->GetTimeE(), desc->GetTimeS()), 4000, 1500);
    EXPECT_EQ(desc->GetLength(), static_cast<uint64_t>(QFileInfo(written.first()).size()));

    auto view = NewView();
    JXPLAYER player = nullptr;
    JXPLAYERTASK task = nullptr;
    ASSERT_EQ(StartLocalFilePlayer(&player, &task, view.get(), written.first()), CELL_OK);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(WaitFor([&] { return view->HasPicture(); }));
    StopPlayer(&player);
    PlayerTaskDelete(&task);

    // a file that is not a record: an empty list, nothing survives
    const QString text = base.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not video");
    file.close();
    EXPECT_NE(StartLocalFilePlayer(&player, &task, view.get(), text), CELL_OK);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(task, nullptr);
    // a record suffix on something that is not media
    const QString fake = base.filePath(QStringLiteral("fake.mp4"));
    // The same text bytes under a record suffix: this time the name fits, so the refusal has to
    // come from the content.
    ASSERT_TRUE(QFile::copy(text, fake));
    EXPECT_NE(StartLocalFilePlayer(&player, &task, view.get(), fake), CELL_OK);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(task, nullptr);
}

TEST_F(RecordWrappersTest, AStoredPictureDownloadsIntoMemory)
{
    CJXFileDescList pictures;
    QDate day = Yesterday();
    // The search result is not checked, since a day without pictures is expected here; the loop
    // goes back at most three days and the assertion after it decides.
    for (int back = 1; back <= 3 && pictures.IsEmpty(); ++back) {
        day = QDate::currentDate().addDays(-back);
        SearchRecords(Request(1, day, RECORD_MEDIA_PICTURES), &pictures);
    }
    ASSERT_FALSE(pictures.IsEmpty());
    PictureDownloadRequest request;
    request.file = pictures.GetHead();
    CPacket* picture = nullptr;
    ASSERT_EQ(DownloadPicture(request, &picture), CELL_OK);
    ASSERT_NE(picture, nullptr);
    // The image is decoded into its own pixels before the packet is released, so it stays valid
    // afterwards. The packet belongs to the caller, who has to release it.
    const QImage image = QImage::fromData(picture->FrameGetBuffer());
    picture->Release();
    EXPECT_FALSE(image.isNull());

    // a picture the device does not have: no picture, and no wait to the limit
    CJXFileDesc missing(*pictures.GetHead());
    // Only the file name is changed, from filename=a to filename=nothinga, so the device is
    // reached as before and just lacks the picture.
    missing.SetUri(QString::fromUtf8(missing.GetUri().ToByteArray())
                       .replace(QStringLiteral("filename="), QStringLiteral("filename=nothing")));
    request.file = &missing;
    QElapsedTimer clock;
    clock.start();
    // A missing picture is still CELL_OK, so callers must test the pointer. It held the released
    // packet until now, and null shows that the call clears it.
    ASSERT_EQ(DownloadPicture(request, &picture), CELL_OK);
    EXPECT_EQ(picture, nullptr);
    EXPECT_LT(clock.elapsed(), 9000);

    request.file = nullptr;
    EXPECT_EQ(DownloadPicture(request, &picture), CELL_ERR_ARGUMENT);
}
