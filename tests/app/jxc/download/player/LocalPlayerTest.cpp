// The local player on files the download service wrote: mp4, avi and MPEG-TS ("dav") play with their
// length, pause, speed and a seek by the slider; a truncated copy reports an error instead of waiting.
#include "DownloadFixture.h"
#include "FilePlayer.h"

#include "download/DownloadRecManager.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "ui_PlayerWidget.h"

#include "support/WidgetClicks.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/JXPlayerRecord.h"
#include "VAZavu/JXRecordFileDesc.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace WidgetClicks;

namespace {
// Gives each test a real file: Download fetches a clip of the fixture's device through the
// download service, and Describe turns its path into the file list the player takes. The parameter
// is the format name, which also serves as the file's extension.
class LocalPlayerTest : public DownloadFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    // A clip of the seconds downloaded through the service; its path (empty when it failed).
    QString Download(int seconds, const QString& format)
    {
        DownloadRecManager* service = DownloadRecManager::GetInstance();
        const auto span = Span(1, seconds);
        const int formats[] = {0, 1, 2, 3};
        // dav gives code 1 and avi 2; any other text falls through to 3, the code for mp4.
        const int code = format == QLatin1String("dav")   ? formats[1]
                         : format == QLatin1String("avi") ? formats[2]
                                                          : formats[3];
        if (!span || service->AddTask(span.get(), int(device->GetID()), 1, code, 1) != 0)
            return QString();
        // The task just added is expected at the end of the list. Its name matters from here on:
        // GetProgress and StopDown get 0 for device and channel, so the name alone tells them
        // which task is meant.
        const QByteArray name = service->GetTaskList()->last()->saveName;
        const QByteArray target = Locator(format).toUtf8();
        if (service->StartDown(int(device->GetID()), 1, target.constData(), "", name.constData()) != 0)
            return QString();
        int flags = 0;
        // Waiting ends on a negative answer, on flag 0x20 or after two minutes. The flags live
        // outside the lambda because the last value read decides the result below.
        WaitFor(
            [&] {
                int percent = 0;
                unsigned bitrate = 0;
                uint64_t done = 0, total = 0, left = 0;
                return service->GetProgress(0, 0, &flags, &percent, &bitrate, &done, &total, &left,
                                            name.constData()) < 0 ||
                       (flags & 0x20) != 0;
            },
            120000);
        // Called whichever way the wait ended, so a failed or slow download does not run on into
        // the test.
        service->StopDown(0, 0, name.constData(), TaskStopped);
        return (flags & 0x20) ? Folder() + QLatin1Char('/') + QString::fromUtf8(name) : QString();
    }
    // The file as the download window hands it to the player.
    static void Describe(const QString& path, CJXFileDescList* files)
    {
        auto* file = new CJXFileDesc();
        // The format is read off the path's last three characters, so only three-letter extensions
        // work: "/broken.mp4" gives format=mp4.
        file->SetUri((QStringLiteral("filer://local/type=rec&format=") + path.right(3) +
                      QStringLiteral("&filename=") + path)
                         .toUtf8()
                         .constData());
        // Drops the dot and the three-letter extension: "broken.mp4" becomes "broken".
        file->SetFileName(QFileInfo(path).fileName().chopped(4));
        files->Add(file);
        // Comes after Add, because it works on the entries the list already holds.
        JXRecordGetFileDesc(files);
    }
};
} // namespace

// One playback carried through all steps, so their order matters: each click starts from the state
// and speed the step before it left.
TEST_P(LocalPlayerTest, ADownloadedFilePlaysPausesSpeedsUpAndSeeks)
{
    const QString format = QString::fromLatin1(GetParam());
    const QString path = Download(30, format);
    ASSERT_FALSE(path.isEmpty());
    CJXFileDescList files(1);
    Describe(path, &files);
    JXCPlayer player;
    PlayerWidget* widget = player.GetPlayerWidget();
    ASSERT_TRUE(ShowFilePlayer(player, &files));
    ASSERT_EQ(player.StartPlay(), 0);
    Ui::jxcplayer* form = widget->GetForm();
    // The end label shows one second less than the length, as LengthText does, so 30 s reads
    // 00:00:29. 00:00:28 allows for a clip that came out slightly short.
    EXPECT_TRUE(form->labelProgressE->text() == QStringLiteral("00:00:29") ||
                form->labelProgressE->text() == QStringLiteral("00:00:28"))
        << form->labelProgressE->text().toStdString();
    // Comparing the labels as text works because HH:MM:SS is padded with zeros, so alphabetical
    // order is also time order.
    ASSERT_TRUE(WaitFor(
        [&] {
            return widget->GetPlayWindow()->HasPicture() &&
                   form->labelProgressS->text() >= QStringLiteral("00:00:02");
        },
        20000))
        << form->labelProgressS->text().toStdString();
    EXPECT_EQ(widget->GetTitle(), QStringLiteral("File name : ") + QFileInfo(path).fileName());
    // window 0 paints through the player
    ZODUD::VideoGrid* window = widget->GetPanel()->GetIndexGrid(0);
    EXPECT_EQ(window->GetDelegatedPlayer(), widget->GetPlayer());
    EXPECT_FALSE(window->IsStopped());
    {
        // a record server's file names its channel's id on the server before the file name
        CJXFileDescList fromServer(1);
        // The channel id goes into a copy, so the list the first player is still playing from
        // stays as it was.
        fromServer.AddCopy(*files.GetHead());
        JXFILEAVINFO info = fromServer.GetHead()->GetInfo();
        qstrncpy(info.cuid, "hall-cam-1", sizeof(info.cuid));
        fromServer.GetHead()->Setup(info);
        JXCPlayer server;
        ASSERT_TRUE(ShowFilePlayer(server, &fromServer));
        ASSERT_EQ(server.StartPlay(), 0);
        EXPECT_EQ(server.GetPlayerWidget()->GetTitle(),
                  QStringLiteral("Channel ID: hall-cam-1--->File name : ") + QFileInfo(path).fileName());
    }

    ClickCenter(form->playerbtnpause);
    EXPECT_EQ(widget->GetState(), StatePaused);
    EXPECT_TRUE(form->playerbtnplay->isVisible());
    const QString pausedAt = form->labelProgressS->text();
    // Longer than one second, so a clock that was still running would have changed the label.
    QTest::qWait(1500);
    EXPECT_EQ(form->labelProgressS->text(), pausedAt);
    ClickCenter(form->playerbtnplay);
    EXPECT_EQ(widget->GetState(), StatePlaying);

    ClickCenter(form->playerbtnfaster);
    int speed = 0;
    JXPLAYERTASK task = widget->GetTask();
    ASSERT_EQ(JXPlayerTaskGetSpeed(&task, &speed), 0);
    EXPECT_EQ(speed, 2);
    // Two steps down from 2 pass through 1 to -2; the speed steps have no 0 or -1 in between.
    ClickCenter(form->playerbtnslower);
    ClickCenter(form->playerbtnslower);
    JXPlayerTaskGetSpeed(&task, &speed);
    EXPECT_EQ(speed, -2);
    // Goes from -2 back to 1, so the seek and the run to the end happen at normal speed.
    ClickCenter(form->playerbtnfaster);

    // a click at the slider's three-quarter point seeks there
    QSlider* slider = form->sliderProgress;
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(slider->width() * 3 / 4, slider->height() / 2));
    // The click aims at 75; the margin down to 70 leaves room for the slider's own geometry. Three
    // quarters of 30 s is about 22 s, hence the 20 s awaited next.
    EXPECT_GE(slider->value(), 70);
    ASSERT_TRUE(WaitFor([&] { return form->labelProgressS->text() >= QStringLiteral("00:00:20"); }, 15000))
        << form->labelProgressS->text().toStdString();
    EXPECT_EQ(widget->GetPlayError(), 0);

    // played to the end: stopped, play offered again
    ASSERT_TRUE(WaitFor([&] { return widget->GetState() == StateStopped; }, 30000));
    EXPECT_TRUE(form->playerbtnplay->isEnabled());
    EXPECT_EQ(form->labelProgressE->text(), QStringLiteral("00:00:00"));
    // the stop closed the player: nothing starts before play opens the files again
    EXPECT_EQ(JXPlayerStart(widget->GetPlayer()), JXPLAYER_ERR_NOT_OPEN);
    ClickCenter(form->playerbtnplay);
    EXPECT_EQ(widget->GetState(), StatePlaying);
    ASSERT_TRUE(WaitFor([&] { return form->labelProgressS->text() >= QStringLiteral("00:00:01"); }, 20000))
        << form->labelProgressS->text().toStdString();
    ClickCenter(form->playerbtnstop);
    EXPECT_EQ(widget->GetState(), StateStopped);
    // Stopping keeps the player handle but closes what it had open, so starting the handle
    // directly is refused. Only the play button, which opens the files again, gets it going.
    EXPECT_EQ(JXPlayerStart(widget->GetPlayer()), JXPLAYER_ERR_NOT_OPEN);
    // the window paints no more and keeps no picture
    EXPECT_EQ(window->GetDelegatedPlayer(), nullptr);
    EXPECT_TRUE(window->IsStopped());
    EXPECT_FALSE(widget->GetPlayWindow()->HasPicture());
}

// Each value must be a format Download knows and exactly three letters long, since Describe cuts
// the extension by length.
INSTANTIATE_TEST_SUITE_P(Formats, LocalPlayerTest, ::testing::Values("mp4", "avi", "dav"));

// Borrows Download and Describe for tests that run once. They use TEST_F and have no parameter, so
// GetParam must not be called in them.
class DamagedFileTest : public LocalPlayerTest
{
};

TEST_F(DamagedFileTest, ATruncatedCopyReportsAnErrorInsteadOfHanging)
{
    const QString path = Download(20, QStringLiteral("mp4"));
    ASSERT_FALSE(path.isEmpty());
    const QString broken = Folder() + QStringLiteral("/broken.mp4");
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile copy(broken);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Keeps the first third of the bytes. The close that follows flushes them to disk before the
    // player opens the copy.
    copy.write(source.read(source.size() / 3));
    copy.close();
    CJXFileDescList files(1);
    Describe(broken, &files);
    JXCPlayer player;
    PlayerWidget* widget = player.GetPlayerWidget();
    ASSERT_TRUE(ShowFilePlayer(player, &files));
    const int started = player.StartPlay();
    // The damage may show at once, as a non-zero StartPlay, or only during playback. Both are
    // accepted, and the wait is skipped when the start already failed.
    ASSERT_TRUE(started != 0 || WaitFor([&] { return widget->GetPlayError() != 0; }, 15000))
        << "state " << widget->GetState();
    EXPECT_NE(widget->GetPlayError(), 0);
    EXPECT_TRUE(
        widget->GetPlayWindow()->StatusText().startsWith(QStringLiteral("The file cannot be played.")))
        << widget->GetPlayWindow()->StatusText().toStdString();
    // The play button is checked only after a start that succeeded and then broke off; a refused
    // start promises nothing about it here.
    if (started == 0) {
        EXPECT_TRUE(widget->GetForm()->playerbtnplay->isEnabled()) << "stopped, it can be tried again";
    }
}
