/*
 * Downloads recordings and pictures from a simulated device and checks what ends up in a temporary
 * folder or in memory. A search yields file descriptors, which are cut to short clips and opened
 * together with a locator string that names kind, format and folder. The download is then started,
 * polled until it is done or has failed, and its files are examined with ffprobe or QImage. A
 * handle goes through open, start, stop and close in that order. The slow tests run a throttled
 * device of their own, so that a transfer can be broken off midway.
 */
#include "RecordTestKit.h"

#include "VAZavu/CPacket.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/VAZavuError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace RecordTestKit;

namespace {
// Default limit for a whole download, from its start to done or failed.
constexpr int kWaitMs = 60000;

struct Probe
{
    QString format;
    // Stays negative when nothing could be read, so a failed probe cannot pass a check on the
    // length.
    double duration = -1;
    QString codec;
};

// ffprobe's view of a file: container, duration, codec of the video stream.
Probe ProbeFile(const QString& path)
{
    QProcess probe;
    // Needs ffprobe on the PATH. With these options it prints plain key=value lines, such as
    // codec_name=h264, for the container and the first video stream.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=format_name,duration:stream=codec_name"), QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), path});
    Probe result;
    // Also false when ffprobe could not be started; the empty result then fails the caller's
    // comparisons.
    if (!probe.waitForFinished(20000))
        return result;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The numbers given to mid() are the lengths of the prefixes: 12, 9 and 11 characters.
        if (line.startsWith(QLatin1String("format_name=")))
            result.format = line.mid(12);
        else if (line.startsWith(QLatin1String("duration=")))
            result.duration = line.mid(9).toDouble();
        else if (line.startsWith(QLatin1String("codec_name=")))
            result.codec = line.mid(11);
    }
    return result;
}

// A copy of the file's descriptor cut to [begin + fromS, begin + toS).
CJXFileDesc* Cut(const CJXFileDesc& file, int fromS, int toS)
{
    // The tests hand the new descriptor to a list's Add and do not delete it themselves.
    auto* cut = new CJXFileDesc(file);
    CJXTime begin = file.GetTimeS();
    // The end is counted from the file's start as well: Cut(file, 20, 30) covers ten seconds,
    // whatever the length of the file.
    CJXTime end = file.GetTimeS();
    begin.AddMS(fromS * 1000LL);
    end.AddMS(toS * 1000LL);
    cut->SetTimeS(begin);
    cut->SetTimeE(end);
    return cut;
}

// Holds one download handle and stops and closes it on destruction, so a test that leaves early
// through a failed ASSERT does not leave a transfer running.
class Download
{
public:
    ~Download()
    {
        // The handle is null if nothing was opened. A test may have stopped the download already,
        // so a second stop has to be harmless.
        if (m_handle) {
            JXDownloadStop(m_handle);
            JXDownloadClose(m_handle);
        }
    }
    int Open(const QString& locator, const CJXFileDescList& files)
    {
        return JXDownloadOpenFile(&m_handle, locator.toUtf8().constData(), &files);
    }
    // The state as a set of bits, to be tested with the JXDOWNLOAD_STATUS masks. It starts at 0,
    // which reads as neither done nor failed.
    int Status() const
    {
        int status = 0;
        int error = 0;
        int64_t position = 0;
        JXDownloadGetProgress(m_handle, &status, &error, &position);
        return status;
    }
    // The extended call delivers the error code in its status argument, not the state bits that
    // Status() returns; the offline test compares it with VAZAVU_ERR_TIMEOUT.
    int Error() const
    {
        int flags = 0;
        int status = 0;
        int percent = 0;
        int64_t bytes = 0;
        JXDownloadGetProgressEx(m_handle, &flags, &status, &percent, &bytes);
        return status;
    }
    // True means that the download ended, be it well or badly; callers must look at Status() next.
    // False means that the time ran out.
    bool WaitEnd(int timeoutMs = kWaitMs)
    {
        return WaitFor([&] { return Status() & (JXDOWNLOAD_STATUS_DONE | JXDOWNLOAD_STATUS_FAILED); },
                       timeoutMs);
    }
    QStringList Files() const
    {
        QStringList paths;
        JXDownloadGetFilePaths(m_handle, &paths);
        return paths;
    }
    JXDOWNLOAD m_handle = nullptr;
};

// Hidden files are listed too, so a temporary file whose name starts with a dot is not overlooked.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class RecordDownloadTest : public RecorderSuite<RecordDownloadTest, ::testing::TestWithParam<const char*>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDate day = QDate::currentDate().addDays(-1);
        ASSERT_EQ(Search(*s_devsim, 1, {2}, 0, DayStart(day), DayEnd(day), &m_files), VAZAVU_OK);
        // The tests take the files at index 0 and 1.
        ASSERT_GE(m_files.GetCount(), 2);
    }
    QString Locator(const QString& type, const QString& format, const QString& extra = QString()) const
    {
        // The extra text follows the format directly and so must bring its own leading "&". The
        // folder comes last, which lets callers append "&filename=". Passing all values to one
        // arg() call keeps a % sign in a value from being taken for a placeholder.
        return QStringLiteral("filew://local/type=%1&format=%2%3&pathname=%4")
            .arg(type, format, extra, m_dir.path());
    }

    QTemporaryDir m_dir;
    CJXFileDescList m_files{1};
};
} // namespace

TEST_P(RecordDownloadTest, ATenSecondClipBecomesATenSecondFileThatNeverReplacesAnother)
{
    const QString format = QString::fromLatin1(GetParam());
    CJXFileDescList clip(1);
    clip.Add(Cut(*m_files.GetAt(1), 20, 30));
    const QString name = QStringLiteral("clip.") + format;
    // Takes the name the download is going to ask for, with contents that can be recognised
    // afterwards.
    QFile existing(m_dir.filePath(name));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    Download download;
    // The name is given without an extension; the format supplies it.
    ASSERT_EQ(download.Open(Locator(QStringLiteral("rec"), format, QStringLiteral("&merge=true")) +
                                QStringLiteral("&filename=clip"),
                            clip),
              0);
    ASSERT_EQ(JXDownloadStart(download.m_handle), 0);
    ASSERT_TRUE(download.WaitEnd());
    ASSERT_EQ(download.Status(), JXDOWNLOAD_STATUS_DONE) << "error " << download.Error();
    // As the plain name is taken, the new file gets a number before the extension: clip(1).mp4
    // beside clip.mp4.
    const QString written = m_dir.filePath(QStringLiteral("clip(1).") + format);
    EXPECT_EQ(download.Files(), QStringList{written});
    QFile kept(m_dir.filePath(name));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    const Probe probe = ProbeFile(written);
    EXPECT_EQ(probe.codec, QStringLiteral("h264"));
    EXPECT_NEAR(probe.duration, 10.0, 0.2) << probe.format.toStdString();
    // ffprobe names the whole family of formats that its MP4 reader handles, so the full list is
    // compared. A dav download is expected to hold an MPEG transport stream.
    const QString container = format == QLatin1String("mp4")   ? QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2")
                              : format == QLatin1String("avi") ? QStringLiteral("avi")
                                                               : QStringLiteral("mpegts");
    EXPECT_EQ(probe.format, container);
    // The two are the file that was there before and the new one.
    EXPECT_EQ(Entries(m_dir.path()).size(), 2)
        << "no temporary file left: " << Entries(m_dir.path()).join(' ').toStdString();
    int flags = 0;
    int status = 0;
    int percent = 0;
    int64_t bytes = 0;
    ASSERT_EQ(JXDownloadGetProgressEx(download.m_handle, &flags, &status, &percent, &bytes), 0);
    EXPECT_EQ(percent, 100);
    EXPECT_GT(bytes, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordDownloadTest, ::testing::Values("mp4", "avi", "dav"));

// Borrows the set-up and helpers of the parameterised fixture for tests that run once. They are
// written with TEST_F and have no parameter, so they must not call GetParam().
class RecordFileDownloadTest : public RecordDownloadTest
{
};

TEST_F(RecordFileDownloadTest, EachFileOfAListBecomesAFileNamedAfterIt)
{
    CJXFileDescList list(1);
    list.Add(Cut(*m_files.GetAt(0), 0, 3));
    list.Add(Cut(*m_files.GetAt(1), 10, 14));
    Download download;
    // Neither merge nor a file name is given, so the list yields one file per entry.
    ASSERT_EQ(download.Open(Locator(QStringLiteral("rec"), QStringLiteral("mp4")), list), 0);
    ASSERT_EQ(JXDownloadStart(download.m_handle), 0);
    ASSERT_TRUE(download.WaitEnd());
    ASSERT_EQ(download.Status(), JXDOWNLOAD_STATUS_DONE) << download.Error();
    const QStringList files = download.Files();
    ASSERT_EQ(files.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString device = QString::fromUtf8(list.GetAt(i)->GetFileName().c_str());
        // completeBaseName() drops the last extension only: a.b.dav would become a.b.mp4.
        EXPECT_EQ(QFileInfo(files[i]).fileName(),
                  QFileInfo(device).completeBaseName() + QStringLiteral(".mp4"));
        // The paths come in the order of the list: first the cut from 0 to 3, then the one from 10
        // to 14.
        EXPECT_NEAR(ProbeFile(files[i]).duration, i == 0 ? 3.0 : 4.0, 0.2);
    }
}

TEST_F(RecordFileDownloadTest, AClipOverTwoFilesIsOneFileOfBoth)
{
    // the first two files that follow each other without a gap, if the day has them
    for (int i = 1; i < m_files.GetCount(); ++i) {
        const CJXFileDesc* a = m_files.GetAt(i - 1);
        const CJXFileDesc* b = m_files.GetAt(i);
        if (a->GetTimeE() != b->GetTimeS())
            continue;
        // Ticks are milliseconds, and Cut takes whole seconds. A file of 1800000 ticks gives 1800,
        // so its last four seconds are 1796 to 1800. A fraction of a second would be dropped here
        // and leave a small gap before the next file.
        const int length = static_cast<int>((a->GetTimeE().GetTicks() - a->GetTimeS().GetTicks()) / 1000);
        CJXFileDescList clip(1);
        clip.Add(Cut(*a, length - 4, length));
        clip.Add(Cut(*b, 0, 6));
        Download download;
        // This name already has its extension, which must not be added a second time.
        ASSERT_EQ(download.Open(
                      Locator(QStringLiteral("rec"), QStringLiteral("mp4"), QStringLiteral("&merge=true")) +
                          QStringLiteral("&filename=both.mp4"),
                      clip),
                  0);
        ASSERT_EQ(JXDownloadStart(download.m_handle), 0);
        ASSERT_TRUE(download.WaitEnd());
        ASSERT_EQ(download.Status(), JXDOWNLOAD_STATUS_DONE) << download.Error();
        // Four seconds from the end of one file and six from the start of the next make ten.
        EXPECT_NEAR(ProbeFile(m_dir.filePath(QStringLiteral("both.mp4"))).duration, 10.0, 0.2);
        return;
    }
    // Whether two files adjoin depends on the day's recordings, so their absence skips the test
    // and does not fail it.
    GTEST_SKIP() << "no two files follow each other yesterday";
}

TEST_F(RecordFileDownloadTest, PicturesComeIntoMemoryAndIntoAFolderAsTheirJpegs)
{
    const QDate day = QDate::currentDate().addDays(-1);
    CJXFileDescList pictures(1);
    // Covers two days, from the start of the day before yesterday to the end of yesterday.
    ASSERT_EQ(Search(*s_devsim, 2, {1, 2}, 0, DayStart(day.addDays(-1)), DayEnd(day), &pictures), VAZAVU_OK);
    const CJXFileDesc* first = pictures.GetHead();

    JXDOWNLOAD handle = nullptr;
    CPacket* packet = nullptr;
    ASSERT_EQ(JXDownloadOpenPicture(&handle, &packet, first), 0);
    ASSERT_EQ(JXDownloadStart(handle), 0);
    int status = 0;
    int error = 0;
    int64_t position = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            JXDownloadGetProgress(handle, &status, &error, &position);
            // An error ends the wait as well, so a failed transfer shows in the picture checks
            // below without using up the ten seconds.
            return (status & JXDOWNLOAD_STATUS_DONE) || error != 0;
        },
        10000));
    ASSERT_NE(packet, nullptr);
    const QImage picture = QImage::fromData(packet->FrameGetBuffer(), "JPG");
    EXPECT_EQ(picture.size(), QSize(1280, 720));
    // The clock read from the image must match the descriptor's start time, which ties the pixels
    // to this very picture and not to just any of the same size.
    EXPECT_EQ(ReadClock(picture), ClockText(first->GetTimeS()));
    // The packet has exactly the length the device announced, so the JPEG was not encoded anew
    // with another size.
    EXPECT_EQ(static_cast<uint64_t>(packet->FrameGetLength()), first->GetLength());
    // The test gives up its packet separately from the download handle.
    packet->Release();
    JXDownloadStop(handle);
    JXDownloadClose(handle);

    // Copies of the first and the last picture found; the search result keeps its own entries.
    CJXFileDescList two(1);
    two.AddCopy(*pictures.GetAt(0));
    two.AddCopy(*pictures.GetAt(pictures.GetCount() - 1));
    Download download;
    ASSERT_EQ(download.Open(Locator(QStringLiteral("pic"), QStringLiteral("jpg")), two), 0);
    ASSERT_EQ(JXDownloadStart(download.m_handle), 0);
    ASSERT_TRUE(download.WaitEnd());
    ASSERT_EQ(download.Status(), JXDOWNLOAD_STATUS_DONE) << download.Error();
    const QStringList files = download.Files();
    ASSERT_EQ(files.size(), 2);
    // A picture keeps its full device name, while a recording has its extension replaced by that
    // of the chosen format.
    EXPECT_EQ(QFileInfo(files[1]).fileName(), QString::fromUtf8(two.GetTail()->GetFileName().c_str()));
    EXPECT_EQ(QImage(files[1]).size(), QSize(1280, 720));
}

TEST_F(RecordFileDownloadTest, RefusesLocatorsThatWouldLeaveTheFolderOrMixKinds)
{
    JXDOWNLOAD handle = nullptr;
    // One reason for refusal each: a relative folder, a step up with "..", a picture format for
    // recordings, a picture locator used with a list of recordings, and the filer scheme in place
    // of filew.
    for (const QString& locator :
         {QStringLiteral("filew://local/type=rec&format=mp4&pathname=relative/dir"),
          QStringLiteral("filew://local/type=rec&format=mp4&pathname=%1/../x").arg(m_dir.path()),
          QStringLiteral("filew://local/type=rec&format=jpg&pathname=%1").arg(m_dir.path()),
          QStringLiteral("filew://local/type=pic&format=jpg&pathname=%1").arg(m_dir.path()),
          QStringLiteral("filer://local/type=rec&format=mp4&filename=/tmp/x.mp4")}) {
        EXPECT_EQ(JXDownloadOpenFile(&handle, locator.toUtf8().constData(), &m_files), JXPLAYER_ERR_ARGUMENT)
            << locator.toStdString();
        // A refused open must leave the handle null, as there is nothing to close.
        EXPECT_EQ(handle, nullptr);
        // Keeps a failure with one locator from showing up again with the next.
        handle = nullptr;
    }
    // The locator is one that other tests open successfully, so the refusal is due to the empty
    // list alone.
    CJXFileDescList empty(1);
    EXPECT_EQ(JXDownloadOpenFile(&handle,
                                 Locator(QStringLiteral("rec"), QStringLiteral("mp4")).toUtf8().constData(),
                                 &empty),
              JXPLAYER_ERR_ARGUMENT);
}

// Downloads from a device that sends slowly: stopping and losing the device.
class SlowDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A device of its own, since these tests slow it down and take it offline.
        m_devsim = std::make_unique<DevsimLauncher>(QStringList{
            QStringLiteral("--media-kbps"), QStringLiteral("800"), QStringLiteral("--password"), kPassword});
        ASSERT_TRUE(m_devsim->Start()) << m_devsim->Error().toStdString();
        ASSERT_TRUE(m_dir.isValid());
        const QDate day = QDate::currentDate().addDays(-1);
        CJXFileDescList files(1);
        ASSERT_EQ(Search(*m_devsim, 1, {1}, 0, DayStart(day), DayEnd(day), &files), VAZAVU_OK);
        m_clip.Add(Cut(*files.GetHead(), 0, 20));
        ASSERT_EQ(m_download.Open(
                      QStringLiteral("filew://local/type=rec&format=mp4&merge=true&pathname=%1&filename=slow")
                          .arg(m_dir.path()),
                      m_clip),
                  0);
        ASSERT_EQ(JXDownloadStart(m_download.m_handle), 0);
        int percent = 0;
        // Waits for 5 percent, so that data has really begun to arrive before a test interferes.
        ASSERT_TRUE(WaitFor(
            [&] {
                int flags = 0;
                int status = 0;
                int64_t bytes = 0;
                JXDownloadGetProgressEx(m_download.m_handle, &flags, &status, &percent, &bytes);
                return percent >= 5;
            },
            20000));
        // If the clip were complete by now, the tests would find a finished file where they expect
        // a broken transfer.
        EXPECT_LT(percent, 100);
    }

    std::unique_ptr<DevsimLauncher> m_devsim;
    QTemporaryDir m_dir;
    CJXFileDescList m_clip{1};
    // Declared last and therefore destroyed first: the download is closed before its folder is
    // removed and its device goes away.
    Download m_download;
};

TEST_F(SlowDownloadTest, StoppedDownloadLeavesNoFile)
{
    // The folder is looked at right after this returns, so the stop must have removed the partial
    // file by then and not later in the background.
    ASSERT_EQ(JXDownloadStop(m_download.m_handle), 0);
    EXPECT_FALSE(m_download.Status() & JXDOWNLOAD_STATUS_DONE);
    EXPECT_TRUE(Entries(m_dir.path()).isEmpty()) << Entries(m_dir.path()).join(' ').toStdString();
}

TEST_F(SlowDownloadTest, DeviceGoingOfflineEndsTheDownloadWithItsError)
{
    ASSERT_TRUE(m_devsim->SetOffline(true));
    // The loss must be noticed within 20 seconds, well below the usual limit.
    ASSERT_TRUE(m_download.WaitEnd(20000));
    EXPECT_EQ(m_download.Status(), JXDOWNLOAD_STATUS_FAILED);
    // A device that goes silent is reported as a time-out, and the partial file is gone once the
    // failure shows.
    EXPECT_EQ(m_download.Error(), VAZAVU_ERR_TIMEOUT);
    EXPECT_TRUE(Entries(m_dir.path()).isEmpty()) << Entries(m_dir.path()).join(' ').toStdString();
    m_devsim->SetOffline(false);
}
