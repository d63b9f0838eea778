// The playback cell panel on the simulated NVR's recordings: four cells in synchronous play stay in step
// through seeks, pauses and speed changes; the stall check finds the cell whose channel the simulator
// stopped; a cell's start, close and restart reach the panel as its signals; requests and the drawn-figure
// search's hold on the mouse.
#include "PlaybackFixture.h"

#include "cell/panel/CellPanelMenu.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/playback/bars/PlaybackStatusBar.h"
#include "cell/playback/bars/PlaybackToolBar.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/CellResult.h"
#include "cell/video/VideoMenuCtrl.h"

#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/CJXTime.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/RenderView.h"
#include "support/WidgetClicks.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int kCells = 4;
// A search that the device leaves unanswered ends on its time-out.
constexpr int kSilentSearchMs = 30000;

class PlaybackCellPanelTest : public PlaybackFixture
{
protected:
    void TearDown() override
    {
        // the simulator is the suite's: a held channel is let go
        if (m_held > 0)
            s_devsim->HoldRecordings(m_held, false);
        PlaybackFixture::TearDown();
    }

    PlaybackCell* CellAt(int index) const { return panel->PlaybackCellAt(index); }
    bool AllWorking(int count) const
    {
        for (int i = 0; i < count; ++i) {
            if (!panel->IsCellWorking(i) || PlayMs(i) <= 0)
                return false;
        }
        return true;
    }
    int StateOf(int index) const
    {
        int state = -1;
        panel->GetPlayState(index, &state);
        return state;
    }

    int m_held = 0;
};

} // namespace

TEST_F(PlaybackCellPanelTest, FourCellsInSynchronousPlayStayInStep)
{
    const int second = CommonRecordedSecond(kCells, 120);
    ASSERT_GE(second, 0) << "a minute recorded on channels 1-4";
    MakePanel(3, 3);
    QVector<CellPlaybackParam> records;
    for (int channel = 1; channel <= kCells; ++channel)
        records << Param(channel);
    QSignalSpy working(panel, &PlaybackCellPanel::sigCellWorking);
    panel->PlayRecords(records);
    ASSERT_TRUE(WaitFor([&] { return AllWorking(kCells); }));
    EXPECT_EQ(working.size(), 1) << "only the selected cell tells it works";
    EXPECT_EQ(panel->GetWorkingCellCount(), kCells);

    CJXTime now;
    ASSERT_EQ(panel->GetPlayTime(0, &now), CELL_OK);
    ASSERT_EQ(panel->SetSyncPlay(now, true), CELL_OK);
    EXPECT_TRUE(panel->IsSyncPlay());
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(StateOf(i), PLAY_STATE_PLAYING) << i;

    // the seek goes to the task: every cell at the minute, within a second of each other
    const CJXTime target = At(second);
    ASSERT_EQ(panel->SeekTime(-1, target), CELL_OK);
    ASSERT_EQ(panel->Resume(-1), CELL_OK);
    ASSERT_TRUE(WaitFor([&] {
        const auto spread = Spread(kCells);
        return spread.first >= target.GetTicks() && spread.second < target.GetTicks() + 4000;
    })) << PlayMs(0) - target.GetTicks()
        << " " << PlayMs(3) - target.GetTicks();
    for (int sample = 0; sample < 4; ++sample) {
        QTest::qWait(400);
        const auto spread = Spread(kCells);
        EXPECT_LE(spread.second - spread.first, 1000) << "playing, sample " << sample;
    }

    // pause: every playing cell reads paused, the closed ones stay closed, the pictures stand
    ASSERT_EQ(panel->Pause(-1), CELL_OK);
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(StateOf(i), PLAY_STATE_PAUSED) << i;
    EXPECT_EQ(StateOf(kCells), PLAY_STATE_CLOSED);
    EXPECT_EQ(panel->Pause(0), CELL_ERR_FAILED) << "already paused";
    QTest::qWait(300);
    const auto paused = Spread(kCells);
    QTest::qWait(700);
    EXPECT_EQ(Spread(kCells), paused) << "paused cells stand";
    EXPECT_LE(paused.second - paused.first, 1000);

    // speed for all, from the selected cell; a paused task stays paused
    EXPECT_EQ(panel->SetPlaySpeed(-1, 4), CELL_ERR_FAILED) << "the page names the selected cell";
    ASSERT_EQ(panel->SetPlaySpeed(0, 4), CELL_OK);
    int speed = 0;
    EXPECT_EQ(panel->GetPlaySpeed(-1, &speed), CELL_OK);
    EXPECT_EQ(speed, 4);
    for (int i = 0; i < kCells; ++i) {
        EXPECT_EQ(CellAt(i)->GetPlaybackCtrl()->GetPlaybackState()->speed, 4) << i;
        EXPECT_EQ(StateOf(i), PLAY_STATE_PAUSED) << i;
    }
    ASSERT_EQ(panel->Resume(-1), CELL_OK);
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(StateOf(i), PLAY_STATE_PLAYING) << i;
    const double rate = MeasuredRate();
    EXPECT_GT(rate, 2.5) << rate;
    EXPECT_LT(rate, 5.5) << rate;
    for (int sample = 0; sample < 3; ++sample) {
        const auto spread = Spread(kCells);
        EXPECT_LE(spread.second - spread.first, 1000) << "at 4x, sample " << sample;
        QTest::qWait(300);
    }

    // off: the selected cell plays on alone
    ASSERT_EQ(panel->SetSyncPlay(std::nullopt, false), CELL_OK);
    EXPECT_FALSE(panel->IsSyncPlay());
    EXPECT_EQ(panel->SetPlaySpeed(0, 1), CELL_OK);
    EXPECT_EQ(CellAt(0)->GetPlaybackCtrl()->GetPlaybackState()->speed, 1);
    EXPECT_EQ(CellAt(1)->GetPlaybackCtrl()->GetPlaybackState()->speed, 4) << "the others keep theirs";
}

TEST_F(PlaybackCellPanelTest, TheStallCheckFindsTheCellWhoseChannelStopped)
{
    const int second = CommonRecordedSecond(2, 600);
    ASSERT_GE(second, 0);
    MakePanel();
    panel->PlayRecords({Param(1), Param(2)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(2); }));
    ASSERT_EQ(panel->SeekTime(0, At(second)), CELL_OK);
    ASSERT_EQ(panel->SeekTime(1, At(second)), CELL_OK);
    ASSERT_TRUE(
        WaitFor([&] { return PlayMs(0) >= At(second).GetTicks() && PlayMs(1) >= At(second).GetTicks(); }));

    m_held = 2;
    ASSERT_FALSE(s_devsim->HoldRecordings(2, true).isEmpty());
    // the page's walk: the second each cell shows, four times a second
    const CJXTime begin = At(0);
    const auto check = [&](int index) {
        return panel->CheckPlaybackStall(index, int((PlayMs(index) - begin.GetTicks()) / 1000));
    };
    const PlaybackState* stalled = CellAt(1)->GetPlaybackCtrl()->GetPlaybackState();
    const PlaybackState* playing = CellAt(0)->GetPlaybackCtrl()->GetPlaybackState();
    QElapsedTimer waited;
    waited.start();
    while (stalled->kicked == 0 && waited.elapsed() < 40000) {
        EXPECT_EQ(check(0), CELL_OK);
        EXPECT_EQ(check(1), CELL_OK);
        QTest::qWait(250);
    }
    EXPECT_EQ(stalled->kicked, 1) << "the stopped channel's cell was nudged";
    EXPECT_EQ(playing->kicked, 0) << "the playing cell was left alone";
}

TEST_F(PlaybackCellPanelTest, StartsClosesAndRestartsReachThePanelOnce)
{
    MakePanel();
    QSignalSpy working(panel, &PlaybackCellPanel::sigCellWorking);
    QSignalSpy closed(panel, &CellPanel::sigSelCellClosed);
    PlaybackCell* cell = nullptr;

    // closed while the start runs: the open is closed as it returns, nothing is told working
    panel->PlayRecords({Param(1)});
    cell = CellAt(0);
    ASSERT_TRUE(cell->TestState(CELL_STATE_BUSY));
    cell->CloseCell();
    EXPECT_EQ(cell->GetPendingAction(), PlaybackCell::PendingClose);
    ASSERT_TRUE(WaitFor([&] { return !cell->TestState(CELL_STATE_BUSY); }));
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
    EXPECT_TRUE(working.isEmpty());
    EXPECT_EQ(closed.size(), 1);

    // new parameters while the start runs: the running one ends closed, the new channel plays
    closed.clear();
    cell->SetPlaybackParam(Param(1));
    cell->SetPlaybackParam(Param(3));
    EXPECT_EQ(cell->GetPendingAction(), PlaybackCell::PendingRestart);
    ASSERT_TRUE(WaitFor([&] { return cell->TestState(CELL_STATE_WORKING) && PlayMs(0) > 0; }));
    EXPECT_EQ(cell->GetPlaybackParam().channelIndex, 3u);
    EXPECT_EQ(closed.size(), 1);
    ASSERT_EQ(working.size(), 1);
    EXPECT_EQ(working.first().at(0).toInt(), 0);
    PlaybackSource source(true);
    ASSERT_EQ(panel->GetPlayFileDesc(0, &source), CELL_OK);
    EXPECT_EQ(source.channelName, QStringLiteral("Cam 3"));

    // a day without recordings: the start fails, the cell ends closed, told once
    closed.clear();
    CellPlaybackParam empty = Param(2);
    const QDate old = QDate::currentDate().addDays(-400);
    empty.begin = CJXTime(old.year(), old.month(), old.day());
    empty.end = CJXTime(old.year(), old.month(), old.day(), 23, 59, 59);
    cell->SetPlaybackParam(empty);
    ASSERT_TRUE(WaitFor([&] { return !cell->TestState(CELL_STATE_BUSY | CELL_STATE_WORKING); }));
    QTest::qWait(200);
    EXPECT_EQ(closed.size(), 2) << "the playing cell's close, then the failed start's";
    EXPECT_FALSE(cell->TestState(CELL_STATE_BUSY));

    // what a closed cell answers
    int value = -1;
    EXPECT_EQ(panel->GetPlayState(0, &value), CELL_OK);
    EXPECT_EQ(value, PLAY_STATE_CLOSED);
    EXPECT_EQ(panel->GetPlaySpeed(0, &value), CELL_OK);
    EXPECT_EQ(value, 1);
    CJXTime time;
    const struct
    {
        const char* what;
        int rc;
    } refused[] = {
        {"GetPlayMode", panel->GetPlayMode(0, &value)},
        {"GetPlayTime", panel->GetPlayTime(0, &time)},
        {"Pause", panel->Pause(0)},
        {"Resume", panel->Resume(0)},
        {"SetPlaySpeed", panel->SetPlaySpeed(0, 2)},
        {"StepFrame", panel->StepFrame(0)},
        {"SeekTime", panel->SeekTime(0, time)},
        {"IsCellPlaying", panel->IsCellPlaying(0)},
        {"no cell at 40", panel->Pause(40)},
    };
    for (const auto& row : refused)
        EXPECT_EQ(row.rc, CELL_ERR_FAILED) << row.what;
}

// A start whose key a withdrawn start of the same window index still holds: it waits under its spinner
// and plays once that one has ended, instead of leaving the window empty.
TEST_F(PlaybackCellPanelTest, AStartWhoseKeyIsStillHeldPlaysOnceItIsFree)
{
    MakePanel();
    QSemaphore gate;
    QObject holder;
    // the held task ends whatever the test finds
    const auto freed = qScopeGuard([&] {
        gate.release();
        AsyncTaskManager::Instance()->WaitForTasksOf(&holder);
    });
    ASSERT_TRUE(AsyncTaskManager::Instance()->AddTask(
        QStringLiteral("OnStartPlayback#0"),
        [&gate] {
            gate.acquire();
            return QVariant(0);
        },
        {}, {}, &holder));
    panel->PlayRecords({Param(1)});
    PlaybackCell* cell = CellAt(0);
    ASSERT_TRUE(cell);
    QTest::qWait(300);
    EXPECT_TRUE(cell->TestState(CELL_STATE_BUSY)) << "the start waits";
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
    gate.release();
    EXPECT_TRUE(WaitFor([&] { return cell->TestState(CELL_STATE_WORKING) && PlayMs(0) > 0; }));
}

// The player names the file it plays with the flag of its message set: the page hears it; a message of
// that kind without the flag names nothing.
TEST_F(PlaybackCellPanelTest, TheFileThePlayerNamesReachesThePageOnlyWithItsFlag)
{
    MakePanel();
    QSignalSpy files(panel, &PlaybackCellPanel::sigPlayFileDesc);
    panel->PlayRecords({Param(1)});
    PlaybackCell* cell = CellAt(0);
    ASSERT_TRUE(WaitFor([&] { return cell->TestState(CELL_STATE_WORKING) && !files.isEmpty(); }));
    PlaybackSource source(true);
    ASSERT_EQ(panel->GetPlayFileDesc(0, &source), CELL_OK);
    EXPECT_EQ(files.last().at(0).toString(), source.currentUri);
    ASSERT_GE(source.files->GetCount(), 2);

    // another listed file, named without the flag
    files.clear();
    const RefPtr<CJXMsg> message(CJXMsg::Create(JXPLAYER_MSG_FILE));
    message->SetUrl(CJXUrl(QString::fromUtf8(source.files->GetTail()->GetUri().ToByteArray())));
    cell->GetPlayerObserver()->OnSignal(JXPLAYER_MSG_FILE, 0, message.get(), nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(files.isEmpty());
    EXPECT_NE(cell->GetPlaybackCtrl()->CurrentFile().GetUri().ToByteArray(),
              source.files->GetTail()->GetUri().ToByteArray());
    cell->GetPlayerObserver()->OnSignal(JXPLAYER_MSG_FILE, 1, message.get(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !files.isEmpty(); }));
}

TEST_F(PlaybackCellPanelTest, CellRequestsBecomeThePanelsSignals)
{
    MakePanel();
    panel->SelectCell(1);
    PlaybackCell* selected = CellAt(1);
    PlaybackCell* other = CellAt(0);
    QSignalSpy files(panel, &PlaybackCellPanel::sigPlayFileDesc);
    QSignalSpy working(panel, &PlaybackCellPanel::sigCellWorking);
    QSignalSpy downloads(panel, &PlaybackCellPanel::sigDownLoadStar);
    QSignalSpy realtime(panel, &PlaybackCellPanel::sigPlayRealtime);
    QSignalSpy config(panel, &PlaybackCellPanel::sigSystemConfig);

    EXPECT_EQ(selected->SendRequest(PLAYBACK_REQ_FILE_DESC, QVariantList{1, QStringLiteral("a"), 3}).toInt(),
              -1);
    other->SendRequest(PLAYBACK_REQ_FILE_DESC, QVariantList{0, QStringLiteral("b")});
    selected->SendRequest(PLAYBACK_REQ_FILE_DESC, QVariantList{1, QStringLiteral("c")});
    ASSERT_EQ(files.size(), 1) << "only the selected cell's file, only a list of two";
    EXPECT_EQ(files.first().at(0).toString(), QStringLiteral("c"));

    other->SendRequest(PLAYBACK_REQ_WORKING, 0);
    selected->SendRequest(PLAYBACK_REQ_WORKING, 1);
    ASSERT_EQ(working.size(), 1);
    EXPECT_EQ(working.first().at(0).toInt(), 1);

    PlaybackDownload download;
    download.devId = 7;
    download.chnIdx = 3;
    download.strDst = CJXString("filew://local/type=rec&format=mp4&pathname=/tmp/x");
    download.szKey = CJXString("k");
    other->SendRequest(PLAYBACK_REQ_CLIP, QVariant::fromValue(download));
    other->SendRequest(PLAYBACK_REQ_DOWNLOAD, QVariant(5));
    ASSERT_EQ(downloads.size(), 1) << "a request without its record says nothing";
    EXPECT_EQ(downloads.first().at(0).value<long>(), 7);
    EXPECT_EQ(downloads.first().at(1).toUInt(), 3u);
    EXPECT_EQ(downloads.first().at(2).toString(), download.strDst.ToQString());
    EXPECT_EQ(downloads.first().at(3).toString(), QStringLiteral("k"));

    other->SendRequest(PLAYBACK_REQ_REALTIME, 0);
    other->SendRequest(PLAYBACK_REQ_SYSTEM_CONFIG);
    ASSERT_EQ(realtime.size(), 1);
    EXPECT_EQ(realtime.first().at(0).toInt(), 0);
    EXPECT_EQ(config.size(), 1);
}

TEST_F(PlaybackCellPanelTest, ADrawnSearchHoldsTheCellAndTheMenu)
{
    MakePanel();
    panel->PlayRecords({Param(1)});
    PlaybackCell* cell = CellAt(0);
    ASSERT_TRUE(
        WaitFor([&] { return cell->TestState(CELL_STATE_WORKING) && cell->GetRenderView(0)->HasPicture(); }));
    QSignalSpy clicked(panel, &PlaybackCellPanel::sigCellClicked);
    panel->EnlargeCell(-1, true);
    ASSERT_TRUE(cell->TestState(CELL_STATE_MAXIMIZED));
    panel->BeginGraphSearch();
    ASSERT_TRUE(panel->IsGraphActive());
    EXPECT_EQ(cell->GetPlaybackCtrl()->GetPlaybackState()->recordType, PLAYBACK_SMART_SEARCH);

    // a double-click neither restores the cell nor counts as a click
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, {30, 30});
    QTest::mouseDClick(cell, Qt::LeftButton, Qt::NoModifier, {30, 30});
    EXPECT_TRUE(cell->TestState(CELL_STATE_MAXIMIZED));
    EXPECT_TRUE(clicked.isEmpty());
    // the menu offers neither maximise, close-all nor snapshot of all
    QTest::mousePress(cell, Qt::RightButton, Qt::NoModifier, {40, 40});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    int held = 0;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Close all windows") ||
            action->text() == QStringLiteral("Snapshot of all windows")) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            ++held;
        }
    }
    EXPECT_EQ(held, 2);
    menu->hide();

    // an area dragged over the picture is the figure the smart search gets
    ZODUD::RenderView* view = cell->GetRenderView(0);
    ASSERT_EQ(panel->StartDrawGraph(0), CELL_OK);
    const QRect picture = ZODUD::RenderView::PictureRect(view->PictureSize(), view->rect());
    // the left half: the moving box of the smart recordings crosses it
    const QPoint corner(picture.center().x(), picture.bottom() - 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, picture.topLeft() + QPoint(2, 2));
    QTest::mouseMove(view, corner);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, corner);
    QByteArray area;
    ASSERT_EQ(view->GetGraphDetail(2, &area), 0);
    ASSERT_EQ(area.size(), 1024);
    const auto bit = [&area](int column, int row) {
        return (uchar(area[row * 16 + column / 8]) >> (column % 8)) & 1;
    };
    EXPECT_EQ(bit(0, 0), 1);
    EXPECT_EQ(bit(60, 62), 1);
    EXPECT_EQ(bit(70, 30), 0) << "right of the drawn area";
    QSignalSpy searched(panel, &PlaybackCellPanel::sigGraphSearchDone);
    ASSERT_EQ(panel->SetGraphMode(0, 2), CELL_OK) << "the search runs in a task";
    ASSERT_TRUE(WaitFor([&] { return !searched.isEmpty(); }));
    EXPECT_EQ(searched.first().at(1).toInt(), CELL_OK);
    RecordTimePeriods hits;
    EXPECT_EQ(panel->GetRecordPeriodsByType(0, 0, &hits), CELL_OK);
    // stopping the drawing removes the area; the search stays open for the next one
    ASSERT_EQ(panel->StopDrawGraph(), CELL_OK);
    EXPECT_TRUE(view->GraphAreas().isEmpty());
    EXPECT_TRUE(view->IsDrawingGraph());

    // the end gives the mouse back
    ASSERT_EQ(panel->SetGraphMode(0, 1), CELL_OK);
    EXPECT_FALSE(panel->IsGraphActive());
    panel->EnlargeCell(-1, false);
    EXPECT_FALSE(cell->TestState(CELL_STATE_MAXIMIZED));
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, {30, 30});
    EXPECT_EQ(clicked.size(), 1);
}

// A window the operator maximised with a double-click, then held enlarged by the page's drawn search: the
// flip buttons, which would move the search to another window, come back neither during nor after it.
TEST_F(PlaybackCellPanelTest, ADrawnSearchOnAWindowMaximisedByTheMouseEndsTheFlipping)
{
    MakePanel();
    PlaybackCell* cell = CellAt(1);
    QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, {30, 30});
    QTest::mouseDClick(cell, Qt::LeftButton, Qt::NoModifier, {30, 30});
    ASSERT_TRUE(cell->TestState(CELL_STATE_MAXIMIZED));
    QWindow* window = host->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto mouseAt = [&](int x) {
        QTest::mouseMove(window, panel->mapTo(host.get(), QPoint(x, panel->height() / 2)));
    };
    mouseAt(20);
    ASSERT_TRUE(panel->AreFlipControlsShown());
    mouseAt(panel->width() / 2);

    panel->EnlargeCell(-1, true);
    mouseAt(20);
    EXPECT_FALSE(panel->AreFlipControlsShown());
    EXPECT_FALSE(panel->IsFlipMode());
    panel->EnlargeCell(-1, false);
    EXPECT_FALSE(cell->TestState(CELL_STATE_MAXIMIZED));
    mouseAt(panel->width() - 20);
    EXPECT_FALSE(panel->AreFlipControlsShown()) << "no flip buttons over the grid";
}

TEST_F(PlaybackCellPanelTest, TheBarsFollowTheMouseAndActOnTheCellUnderIt)
{
    MakePanel();
    panel->PlayRecords({Param(1), Param(2)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(2); }));
    PlaybackCell* cell = CellAt(1);
    PlaybackToolBar* toolBar = PlaybackCell::SharedToolBar();
    ASSERT_NE(toolBar, nullptr);

    // the mouse comes onto the second cell (the offscreen platform moves it but tells no widget)
    const QPoint local = cell->rect().center();
    QTest::mouseMove(host->windowHandle(), cell->mapTo(host.get(), local));
    QEnterEvent enter(local, cell->mapTo(host.get(), local), cell->mapToGlobal(local));
    QApplication::sendEvent(cell, &enter);
    ASSERT_TRUE(WaitFor([&] { return toolBar->isVisible() && cell->StatusBar()->isVisible(); }));
    EXPECT_EQ(toolBar->parentWidget(), cell);
    EXPECT_EQ(toolBar->GetActionCtrl(), cell->GetActionCtrl());
    EXPECT_EQ(toolBar->geometry(), QRect(1, cell->height() - 27, cell->width() - 2, 26));
    EXPECT_EQ(cell->StatusBar()->geometry(), QRect(1, 1, cell->width() - 2, 26));
    // the bit rate of the sub stream, read every second while the bar shows
    const QRegularExpression bitrate(QStringLiteral("^S-[0-9]+Kbps\\(640\\*360\\)$"));
    ASSERT_TRUE(WaitFor([&] { return bitrate.match(toolBar->BitrateLabel()->text()).hasMatch(); }))
        << toolBar->BitrateLabel()->text().toStdString();
    EXPECT_FALSE(toolBar->Button(PLAYBACK_TOOL_FISHEYE)->isVisible()) << "not a square picture";

    // the clip button: the first press marks the start, the second opens the clip dialog
    QToolButton* clip = toolBar->Button(PLAYBACK_TOOL_CLIP);
    WidgetClicks::ClickCenter(clip);
    EXPECT_EQ(cell->GetPlaybackCtrl()->GetPlaybackState()->clipToggle, 1);
    EXPECT_TRUE(clip->isChecked());
    EXPECT_EQ(clip->toolTip(), QStringLiteral("End clip"));
    bool asked = false;
    QTimer::singleShot(300, [&] {
        if (auto* dialog = WidgetClicks::Visible<VideoClippingDlg>()) {
            asked = true;
            dialog->reject();
        }
    });
    WidgetClicks::ClickCenter(clip);
    EXPECT_TRUE(asked);
    EXPECT_EQ(cell->GetPlaybackCtrl()->GetPlaybackState()->clipToggle, 0);
    EXPECT_FALSE(clip->isChecked());
    EXPECT_EQ(CellAt(0)->GetPlaybackCtrl()->GetPlaybackState()->clipToggle, 0)
        << "the other cell is untouched";

    // the status bar's close button closes this cell's playback only
    QSignalSpy closed(panel, &CellPanel::sigSelCellClosed);
    panel->SelectCell(1);
    WidgetClicks::ClickCenter(cell->StatusBar()->CloseButton());
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
    EXPECT_FALSE(cell->StatusBar()->isVisible());
    EXPECT_NE(toolBar->parentWidget(), cell);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(panel->IsCellWorking(0));

    // the last playback cell takes the shared bar with it
    host.reset();
    panel = nullptr;
    QTest::qWait(100);
    EXPECT_EQ(PlaybackCell::SharedToolBar(), nullptr);
}

// The playback buttons chosen in the tool-bar settings are the ones a playback cell's bar shows.
TEST_F(PlaybackCellPanelTest, TheToolBarShowsTheButtonsChosenInTheSettings)
{
    QList<int>& chosen = JXCConfiguration::GetJXCConfig()->GetToolBarOption().playbackButtons;
    const QList<int> saved = chosen;
    chosen = {5, 9};
    MakePanel();
    panel->PlayRecords({Param(1)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(1); }));
    PlaybackCell* cell = CellAt(0);
    PlaybackToolBar* toolBar = PlaybackCell::SharedToolBar();
    const QPoint local = cell->rect().center();
    QTest::mouseMove(host->windowHandle(), cell->mapTo(host.get(), local));
    QEnterEvent enter(local, cell->mapTo(host.get(), local), cell->mapToGlobal(local));
    QApplication::sendEvent(cell, &enter);
    ASSERT_TRUE(WaitFor([&] { return toolBar->isVisible() && toolBar->parentWidget() == cell; }));
    EXPECT_TRUE(toolBar->Button(PLAYBACK_TOOL_DIGITAL_ZOOM)->isVisible());
    EXPECT_FALSE(toolBar->Button(PLAYBACK_TOOL_SNAPSHOT)->isVisible());
    EXPECT_FALSE(toolBar->Button(PLAYBACK_TOOL_CLIP)->isVisible());
    // not the operator's choice
    EXPECT_TRUE(toolBar->Button(PLAYBACK_TOOL_AUDIO)->isVisible());
    chosen = saved;
}

TEST_F(PlaybackCellPanelTest, WithoutTheDownloadRightNoClipNorDownloadStarts)
{
    MakePanel();
    panel->PlayRecords({Param(1)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(1); }));
    PlaybackCell* cell = CellAt(0);
    // an operator who may play the channel but not take its recordings away
    ZODUD::VMSPermWidget::ApplyUserAOL({{2, {}}}, USER_TYPE_OPERATOR);
    QStringList notices;
    QObject::connect(
        &ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, cell,
        [&notices](const QString& title, const QString& text, int) { notices << title + '/' + text; });
    bool asked = false;
    QTimer::singleShot(300, [&] {
        asked = WidgetClicks::Visible<VideoClippingDlg>() || WidgetClicks::Visible<VideoDownloadDlg>();
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    cell->ClipRecord();
    panel->DownloadSelected();
    QTest::qWait(500);
    EXPECT_FALSE(asked);
    EXPECT_EQ(cell->GetPlaybackCtrl()->GetPlaybackState()->clipToggle, 0) << "no clip mark was set";
    const QString refused = QStringLiteral("Failed/You have no permission for this operation.");
    EXPECT_EQ(notices, QStringList({refused, refused}));
}

TEST_F(PlaybackCellPanelTest, AClipThatCannotStartIsToldAndNotReportedAsQueued)
{
    // the recordings folder lies under a plain file: no download can start there
    QTemporaryFile blocker;
    ASSERT_TRUE(blocker.open());
    JXC::FileSaveOption& folders = JXCConfiguration::GetJXCConfig()->GetFileOption();
    const QString kept = folders.recordFolder;
    folders.recordFolder = blocker.fileName() + QStringLiteral("/records");
    MakePanel();
    panel->PlayRecords({Param(1)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(1) && PlayMs(0) > 0; }));
    PlaybackCell* cell = CellAt(0);
    QSignalSpy downloads(panel, &PlaybackCellPanel::sigDownLoadStar);
    int warnings = 0;
    ZODUD::MessageBox::SetAnswerer([&warnings](QMessageBox::Icon, const QString&, const QString&, int) {
        ++warnings;
        return int(QMessageBox::Ok);
    });
    cell->ClipRecord();
    const int64_t marked = PlayMs(0);
    ASSERT_TRUE(WaitFor([&] { return PlayMs(0) > marked + 1000; }));
    QTimer::singleShot(300, [] {
        if (auto* dialog = WidgetClicks::Visible<VideoClippingDlg>())
            dialog->accept();
    });
    cell->ClipRecord();
    EXPECT_TRUE(WaitFor([&warnings] { return warnings > 0; })) << "the failure is told";
    QTest::qWait(200);
    ZODUD::MessageBox::SetAnswerer(nullptr);
    folders.recordFolder = kept;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(downloads.isEmpty()) << "nothing was queued";
}

TEST_F(PlaybackCellPanelTest, AClipOnASilentDeviceSearchesItsFilesOffTheGuiThread)
{
    MakePanel();
    panel->PlayRecords({Param(1)});
    ASSERT_TRUE(WaitFor([&] { return AllWorking(1) && PlayMs(0) > 0; }));
    PlaybackCell* cell = CellAt(0);
    QSignalSpy answered(cell, &PlaybackCell::clipFilesAnswered);
    int warnings = 0;
    ZODUD::MessageBox::SetAnswerer([&warnings](QMessageBox::Icon, const QString&, const QString&, int) {
        ++warnings;
        return int(QMessageBox::Ok);
    });
    cell->ClipRecord();
    const int64_t marked = PlayMs(0);
    ASSERT_TRUE(WaitFor([&] { return PlayMs(0) > marked + 1000; }));
    ASSERT_TRUE(s_devsim->SetOffline(true));
    QTimer::singleShot(300, [] {
        if (auto* dialog = WidgetClicks::Visible<VideoClippingDlg>())
            dialog->accept();
    });
    cell->ClipRecord();
    // the device says nothing: the cell is covered, the GUI thread keeps serving its timers
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(cell));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 20; }));
    EXPECT_TRUE(answered.isEmpty());
    ASSERT_TRUE(s_devsim->SetOffline(false));
    // the unanswered search fails on its time-out and the failure is told
    ASSERT_TRUE(WaitFor([&answered] { return !answered.isEmpty(); }, kSilentSearchMs));
    ZODUD::MessageBox::SetAnswerer(nullptr);
    EXPECT_NE(answered.first().at(0).toInt(), CELL_OK);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(cell));
}
