// The playback window on the simulated NVR, driven with the mouse (and a typed time) at the painted places:
// four cells play one minute of four channels in step through seeks on the hour strip, pause and speed
// changes; one cell plays a day from a typed second, pauses, steps, changes speed and marks its recordings
// with a smart search inside an area dragged over the picture; a clip and a record download chosen through
// the cell's menu and dialogs are handed to the download service and land as files that ffprobe reads.
#include "HourStrip.h"
#include "PlaybackFixture.h"
#include "PlaybackWindow.h"

#include "TableChecks.h"
#include "base/AppRequests.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/PlaybackMenuCtrl.h"
#include "cell/playback/RecordSegments.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/playback/VideoDownloadModel.h"
#include "cell/video/CellResult.h"
#include "download/DownloadRecManager.h"
#include "download/RecordDownloads.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "support/WidgetClicks.h"

#include "support/MediaProbe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace WidgetClicks;

namespace {
constexpr int kWindowChannels = 4;
constexpr int kDialogWaitMs = 5000;

class PlaybackWindowTest : public PlaybackFixture
{
protected:
    void SetUp() override
    {
        PlaybackFixture::SetUp();
        UseRecordFolder();
        DownloadRecManager::GetInstance()->RemoveAllTasks();
        // the download service answers the cells' requests, as the main window sets it up
        AppRequests::Instance().AnswerRecordDownloads(&RecordDownloads::Queue);
        PlaybackWindow::Sources sources;
        sources.deviceId = device->GetID();
        sources.channels = kWindowChannels;
        sources.day = m_day;
        m_window = std::make_unique<PlaybackWindow>(sources);
        m_window->resize(1200, 760);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        panel = m_window->Panel();
    }
    void TearDown() override
    {
        AppRequests::Instance().AnswerRecordDownloads({});
        DownloadRecManager::GetInstance()->RemoveAllTasks();
        m_window.reset();
        panel = nullptr;
        PlaybackFixture::TearDown();
    }

    PlaybackCell* Cell() const { return m_window->SelectedCell(); }
    PlaybackActionCtrl* Ctrl() const { return Cell()->GetPlaybackCtrl(); }
    int64_t SelectedMs() const { return PlayMs(panel->GetSelectedIndex()); }
    void ClickButton(const QString& name) { ClickCenter(m_window->Button(name)); }
    void Choose(QComboBox* combo, const QString& text)
    {
        ASSERT_TRUE(ClickComboEntry(combo, text)) << text.toStdString();
    }
    // The hour strip clicked at a second of the day (its hour chosen first).
    void ClickStrip(int second)
    {
        Choose(m_window->HourBox(), QStringLiteral("%1:00").arg(second / 3600, 2, 10, QLatin1Char('0')));
        HourStrip* strip = m_window->Strip();
        // the strip's pixel holds a few seconds: the click's second is the one the pixel starts
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->PointOf(second) + QPoint(1, 0));
    }
    std::pair<int64_t, int64_t> Spread() const { return PlaybackFixture::Spread(kWindowChannels); }
    bool AllStates(int state) const
    {
        for (int i = 0; i < kWindowChannels; ++i) {
            int now = -1;
            if (panel->GetPlayState(i, &now) != CELL_OK || now != state)
                return false;
        }
        return true;
    }
    // Right press on the cell pops its menu up; the entry is clicked where the menu paints it. What the
    // entry opens modally is handled by inDialog, run once the dialog of that class shows.
    template <class Dialog>
    bool ClickMenuEntry(QAction* entry, const std::function<void(Dialog*)>& inDialog = {})
    {
        QTest::mousePress(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
        QTest::mouseRelease(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !QTest::qWaitForWindowExposed(menu))
            return false;
        const QRect place = menu->actionGeometry(entry);
        if (place.isEmpty() || !entry->isVisible())
            return false;
        bool handled = !inDialog;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        if (inDialog) {
            poll.setInterval(50);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                Dialog* dialog = Visible<Dialog>();
                if (!dialog && waited.elapsed() < kDialogWaitMs)
                    return;
                poll.stop();
                handled = dialog != nullptr;
                if (dialog)
                    inDialog(dialog);
            });
            poll.start();
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        return handled;
    }
    // The download service's task at index from, its download polled until complete; the file it wrote in
    // the locator's folder (empty when it failed or did not end in time).
    QString WaitDownloaded(int from, const QString& locator, int timeoutMs)
    {
        DownloadRecManager* service = DownloadRecManager::GetInstance();
        QByteArray name;
        int flags = 0;
        int result = 0;
        WaitFor(
            [&] {
                DownloadRecManager::TaskList* list = service->GetTaskList();
                if (!list || list->size() <= from)
                    return false;
                name = list->at(from)->saveName;
                int percent = 0;
                unsigned bitrate = 0;
                uint64_t done = 0, total = 0, left = 0;
                result = service->GetProgress(0, 0, &flags, &percent, &bitrate, &done, &total, &left,
                                              name.constData());
                return result < 0 || (flags & 0x20) != 0;
            },
            timeoutMs);
        if (result < 0 || !(flags & 0x20))
            return QString();
        service->StopDown(0, 0, name.constData(), TaskStopped);
        const QString folder =
            locator.section(QStringLiteral("pathname="), 1).section(QLatin1Char('&'), 0, 0);
        return folder + QLatin1Char('/') + QString::fromUtf8(name);
    }
    int TaskCount() const
    {
        DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
        return list ? list->size() : 0;
    }

    std::unique_ptr<PlaybackWindow> m_window;
};

} // namespace

TEST_F(PlaybackWindowTest, FourCellsPlayOneMinuteInStepThroughSeeksPausesAndSpeedsByMouse)
{
    const int second = CommonRecordedSecond(kWindowChannels, 150);
    ASSERT_GE(second, 0) << "a minute recorded on channels 1-4";
    Choose(m_window->StreamBox(), QStringLiteral("Sub stream"));
    ClickButton(QStringLiteral("playall"));
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < kWindowChannels; ++i)
            if (PlayMs(i) <= 0)
                return false;
        return true;
    })) << m_window->StatusText().toStdString();
    ClickButton(QStringLiteral("sync"));
    ASSERT_TRUE(panel->IsSyncPlay()) << m_window->StatusText().toStdString();

    // a click on the strip at the minute: every cell there, in step
    const int64_t target = At(second).GetTicks();
    ClickStrip(second);
    const auto atMinute = [&](int64_t from) {
        const auto spread = Spread();
        return spread.first >= from - 4000 && spread.second < from + 6000 &&
               spread.second - spread.first <= 1000;
    };
    ASSERT_TRUE(WaitFor([&] { return atMinute(target); })) << m_window->StatusText().toStdString();
    // a cell a busy machine holds back a moment is brought back in step
    for (int sample = 0; sample < 3; ++sample) {
        QTest::qWait(400);
        EXPECT_TRUE(WaitFor(
            [&] {
                const auto spread = Spread();
                return spread.second - spread.first <= 1000;
            },
            3000))
            << m_window->StatusText().toStdString();
    }

    // pause: all stand, in step
    ClickButton(QStringLiteral("pause"));
    EXPECT_TRUE(AllStates(PLAY_STATE_PAUSED)) << m_window->StatusText().toStdString();
    QTest::qWait(300);
    const auto paused = Spread();
    QTest::qWait(700);
    EXPECT_EQ(Spread(), paused) << "paused";
    EXPECT_LE(paused.second - paused.first, 1000);

    // 4x from the bar's list, then play: all four times as fast, in step
    Choose(m_window->SpeedBox(), QStringLiteral("4x"));
    for (int i = 0; i < kWindowChannels; ++i)
        EXPECT_EQ(m_window->CellAt(i)->GetPlaybackCtrl()->GetPlaybackState()->speed, 4) << i;
    ClickButton(QStringLiteral("resume"));
    EXPECT_TRUE(AllStates(PLAY_STATE_PLAYING));
    const double rate = MeasuredRate();
    EXPECT_GT(rate, 2.5) << rate;
    EXPECT_LT(rate, 5.5) << rate;
    // In step means within a second of wall time: at 4x that is four seconds of recording, which a decoder
    // starved on a loaded machine may trail by for a moment.
    const auto fast = Spread();
    EXPECT_LE(fast.second - fast.first, 4000) << m_window->StatusText().toStdString();

    // back to 1x and a second click further on
    Choose(m_window->SpeedBox(), QStringLiteral("1x"));
    ClickStrip(second + 60);
    ASSERT_TRUE(WaitFor([&] { return atMinute(target + 60000); })) << m_window->StatusText().toStdString();
    EXPECT_TRUE(m_window->StatusText().contains(QStringLiteral("sync 1 | working 4")))
        << m_window->StatusText().toStdString();
}

TEST_F(PlaybackWindowTest, ADayPlaysFromATypedSecondPausesStepsAndMarksADrawnArea)
{
    Choose(m_window->ChannelBox(), QStringLiteral("Cam 2"));
    ClickButton(QStringLiteral("play"));
    ASSERT_TRUE(WaitFor([&] { return Cell() && Cell()->TestState(CELL_STATE_WORKING); }))
        << m_window->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Cell()->GetRenderView(0)->HasPicture(); }));
    PlaybackSource source(true);
    ASSERT_EQ(Ctrl()->GetPlayFileDesc(&source), 0);
    ASSERT_GE(source.files->GetCount(), 2);
    EXPECT_EQ(source.channelName, QStringLiteral("Cam 2"));

    // a second inside the day's second recording, typed into the bar's time field
    CJXTime at = source.files->GetAt(1)->GetTimeS();
    at.AddMS(20000);
    TypeTime(m_window->TimeEdit(), at.ToQDateTime().time().toString(QStringLiteral("HHmmss")));
    ClickButton(QStringLiteral("seek"));
    ASSERT_TRUE(WaitFor([&] { return SelectedMs() >= at.GetTicks() && SelectedMs() - at.GetTicks() < 3000; }))
        << m_window->StatusText().toStdString();
    // the player moved to the second file and the cell follows it
    ASSERT_TRUE(WaitFor([&] {
        return Ctrl()->CurrentFile().GetFileName() == source.files->GetAt(1)->GetFileName();
    })) << m_window->StatusText().toStdString();

    ClickButton(QStringLiteral("pause"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->playState, PLAY_STATE_PAUSED);
    QTest::qWait(300);
    const int64_t paused = SelectedMs();
    QTest::qWait(600);
    EXPECT_EQ(SelectedMs(), paused) << "paused: the time stands";
    ClickButton(QStringLiteral("step"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->playState, PLAY_STATE_STEPPING);
    ASSERT_TRUE(WaitFor([&] { return SelectedMs() > paused; }));
    EXPECT_LE(SelectedMs() - paused, 200) << "one frame on";

    ClickButton(QStringLiteral("resume"));
    Choose(m_window->SpeedBox(), QStringLiteral("4x"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->speed, 4);
    EXPECT_TRUE(m_window->StatusText().contains(QStringLiteral("speed 4")))
        << m_window->StatusText().toStdString();

    // the day's recordings, then where the smart search saw activity inside an area dragged over the
    // left half of the picture (the moving box crosses the whole picture)
    Choose(m_window->MarksBox(), QStringLiteral("Records"));
    ClickButton(QStringLiteral("search"));
    const RecordTimePeriods records = m_window->Marks();
    EXPECT_EQ(records.size(), source.files->GetCount());
    Choose(m_window->MarksBox(), QStringLiteral("Smart search"));
    ClickButton(QStringLiteral("search"));
    ASSERT_TRUE(Cell()->TestState(CELL_STATE_MAXIMIZED)) << "the cell is enlarged for the drawing";
    ZODUD::RenderView* view = Cell()->GetRenderView(0);
    ASSERT_TRUE(WaitFor([&] { return view->isVisible() && view->width() > 400; }));
    const QRect picture = ZODUD::RenderView::PictureRect(view->PictureSize(), view->rect());
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, picture.topLeft() + QPoint(3, 3));
    QTest::mouseMove(view, QPoint(picture.center().x(), picture.bottom() - 3));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier,
                        QPoint(picture.center().x(), picture.bottom() - 3));
    ASSERT_EQ(view->GraphAreas().size(), 1);
    ClickButton(QStringLiteral("search"));
    ASSERT_TRUE(WaitFor([&] { return !m_window->IsSearching(); }));
    const RecordTimePeriods smart = m_window->Marks();
    ASSERT_FALSE(smart.isEmpty()) << m_window->StatusText().toStdString();
    for (const RecordTimePeriod& mark : smart) {
        EXPECT_EQ(mark.kind, 2);
        EXPECT_FALSE(RecordSegments::IntersectSegments(records, {mark}).isEmpty()) << "within a recording";
    }
    EXPECT_FALSE(Cell()->TestState(CELL_STATE_MAXIMIZED)) << "back in its place";
    EXPECT_FALSE(panel->IsGraphActive());
}

TEST_F(PlaybackWindowTest, AClipAndARecordDownloadLandAsFiles)
{
    // the sub stream: the whole file downloaded below is written in a few seconds
    Choose(m_window->ChannelBox(), QStringLiteral("Cam 3"));
    Choose(m_window->StreamBox(), QStringLiteral("Sub stream"));
    ClickButton(QStringLiteral("play"));
    ASSERT_TRUE(WaitFor([&] { return Cell() && Cell()->TestState(CELL_STATE_WORKING); }))
        << m_window->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return SelectedMs() > 0; }));
    PlaybackMenuCtrl* menu = nullptr;
    // the first press marks the start; the entry then ends the clip
    QTest::mousePress(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
    QTest::mouseRelease(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    for (QAction* action : popup->actions())
        if (action->text() == QStringLiteral("Start clip"))
            menu = qobject_cast<PlaybackMenuCtrl*>(action->parent());
    ASSERT_TRUE(menu) << "the playing cell offers a clip";
    popup->hide();
    ASSERT_TRUE(ClickMenuEntry<VideoClippingDlg>(menu->ClipAction()));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->clipToggle, 1);
    const CJXTime start = Ctrl()->GetPlaybackState()->clipStart;
    QTest::qWait(500);

    // the second press opens the dialog: ten seconds from the start, in avi
    QSignalSpy queued(panel, &PlaybackCellPanel::sigDownLoadStar);
    CJXTime end = start;
    end.AddMS(10000);
    ASSERT_TRUE(ClickMenuEntry<VideoClippingDlg>(menu->ClipAction(), [&](VideoClippingDlg* dialog) {
        auto* endEdit = dialog->findChild<QTimeEdit*>(QStringLiteral("tEditE"));
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("comboBox"));
        TypeTime(endEdit, end.ToQDateTime().time().toString(QStringLiteral("HHmmss")));
        ASSERT_TRUE(ClickComboEntry(format, QStringLiteral("avi")));
        ClickCenter(dialog->GetButton(1));
    }));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->clipToggle, 0);
    // the span's files are searched on a worker first
    ASSERT_TRUE(queued.size() == 1 || queued.wait(30000)) << "the panel tells the page a clip was queued";
    ASSERT_EQ(queued.size(), 1);
    EXPECT_FALSE(queued.first().at(2).toString().contains(QStringLiteral("authen")));
    const QString clipFile = WaitDownloaded(0, queued.first().at(2).toString(), 60000);
    ASSERT_FALSE(clipFile.isEmpty()) << m_window->StatusText().toStdString();
    EXPECT_TRUE(clipFile.endsWith(QStringLiteral(".avi"))) << clipFile.toStdString();
    EXPECT_TRUE(clipFile.startsWith(m_dir->filePath(QStringLiteral("rec/Cut/")))) << clipFile.toStdString();
    EXPECT_NEAR(ProbeSeconds(clipFile), 10.0, 2.5) << clipFile.toStdString();

    // the record download: the shortest file of the day ticked in the dialog, in mp4
    queued.clear();
    PlaybackSource source(true);
    ASSERT_EQ(Ctrl()->GetPlayFileDesc(&source), 0);
    int shortest = 0;
    for (int i = 1; i < source.files->GetCount(); ++i) {
        const auto length = [&](int n) {
            return CJXTime::GetTimeSpan(source.files->GetAt(n)->GetTimeE(),
                                        source.files->GetAt(n)->GetTimeS());
        };
        if (length(i) < length(shortest))
            shortest = i;
    }
    const CJXFileDesc* chosen = source.files->GetAt(shortest);
    const double seconds = double(CJXTime::GetTimeSpan(chosen->GetTimeE(), chosen->GetTimeS())) / 1000.0;
    const int before = TaskCount();
    ASSERT_TRUE(ClickMenuEntry<VideoDownloadDlg>(menu->DownloadAction(), [&](VideoDownloadDlg* dialog) {
        auto* view = dialog->findChild<QTableView*>(QStringLiteral("tableView"));
        ASSERT_EQ(view->model()->rowCount(), source.files->GetCount());
        const QString shownStart =
            view->model()->index(shortest, VideoDownloadModel::ColStart).data().toString();
        EXPECT_EQ(shownStart, chosen->GetTimeS().ToString(true));
        ClickRowCheck(view, shortest);
        ClickBox(dialog->findChild<QRadioButton*>(QStringLiteral("rbtnMp4")));
        ClickCenter(dialog->GetButton(1));
    }));
    EXPECT_EQ(queued.size(), 1);
    QElapsedTimer took;
    took.start();
    const QString file = WaitDownloaded(before, queued.first().at(2).toString(), 120000);
    ASSERT_FALSE(file.isEmpty()) << m_window->StatusText().toStdString();
    qInfo("download of %.0f s took %lld ms", seconds, took.elapsed());
    EXPECT_TRUE(file.startsWith(m_dir->filePath(QStringLiteral("rec/Download/Hall NVR/Cam 3/"))))
        << file.toStdString();
    EXPECT_NEAR(ProbeSeconds(file), seconds, 2.5) << file.toStdString();
}
