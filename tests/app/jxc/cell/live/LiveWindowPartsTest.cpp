// The live window's parts on a simulated NVR: the window tool bar's close in its order and its answers
// kept to the window they are for, the local record control's refusals (a full disk, no microphone,
// listening during a talk, a window that does not record) and its snapshot series, and the device workers
// with their reaper, on an answering device and on one that takes connections and never answers.
#include "LiveFixture.h"
#include "SimulatedNvr.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/live/workers/AlarmOutThread.h"
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/live/workers/DeviceWorkerSet.h"
#include "cell/live/workers/ListenThread.h"
#include "cell/live/workers/WhiteLightThread.h"
#include "base/DevicesStatusServices.h"

#include "../../../../cbb/DUVIdoror/SilentDevices.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FreeSpaceProbe.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/MessageBox.h"
#include "VAZavu/JXAudioDevice.h"

#include "support/FilledHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {
class LiveWindowPartsTest : public LiveFixture
{
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        UseRecordFolder();
        JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder =
            m_dir->filePath(QStringLiteral("pic"));
        ASSERT_TRUE(ShowFilledHost(host, panel, QSize(900, 560), 20));
        panel->SetGridLayout(2, 1);
        nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), 4);
        ASSERT_TRUE(nvr);
        panel->OpenChannels(0, ChannelsOf(nvr.get(), 2));
        first = panel->LiveCell(0);
        second = panel->LiveCell(1);
        ASSERT_TRUE(WaitFor([this] {
            return first->GetRenderView(0)->HasPicture() && second->GetRenderView(0)->HasPicture();
        }));
        // message boxes answer themselves and are noted
        ZODUD::MessageBox::SetAnswerer(
            [this](QMessageBox::Icon, const QString& title, const QString& text, int) {
                boxes << title + QStringLiteral(" | ") + text;
                return int(QMessageBox::Ok);
            });
    }
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer({});
        SetFreeSpaceProbe({});
        PanelGridControl::SetAudioInputProbe({});
        host.reset();
        CellFixture::TearDown();
    }
    void Enter(PreviewCell* cell)
    {
        const QPoint local = cell->rect().center();
        QTest::mouseMove(host->windowHandle(), cell->mapTo(host.get(), local));
        QEnterEvent enter(local, cell->mapTo(host.get(), local), cell->mapToGlobal(local));
        QApplication::sendEvent(cell, &enter);
    }
    SubWinToolbar* Bar() const { return panel->GetToolBar(); }
    // The video options as they are now come back when the holder goes.
    static std::shared_ptr<void> KeepVideoOptions()
    {
        const JXC::VideoOption kept = JXCConfiguration::GetJXCConfig()->GetVideoOption();
        return std::shared_ptr<void>(
            nullptr, [kept](void*) { JXCConfiguration::GetJXCConfig()->GetVideoOption() = kept; });
    }

    std::unique_ptr<QWidget> host;
    PreviewCellPanel* panel = nullptr;
    PreviewCell* first = nullptr;
    PreviewCell* second = nullptr;
    RefPtr<IVMSDataDEV> nvr;
    QStringList boxes;
};

// The live page's tool bar lies along the top of the window under the mouse, and the status line moves
// under it so that both show; its bit-rate label ("M- 2048Kbps") keeps 100 pixels, the whole text in its
// tool tip.
TEST_F(LiveWindowPartsTest, ThePagesToolBarRunsAlongTheTopAndTheStatusLineUnderIt)
{
    auto toolBar = std::make_unique<SubWinToolbar>();
    // the windows let go of the page's bar before it goes
    struct Handback
    {
        PreviewCellPanel* panel;
        ~Handback() { panel->SetToolBar(nullptr); }
    } handback{panel};
    toolBar->Detach();
    panel->SetToolBar(toolBar.get());
    Enter(first);
    ASSERT_TRUE(WaitFor([&] {
        return toolBar->GetAttachedWindow() == first && toolBar->isVisible() &&
               first->StatusBar()->isVisible();
    }));
    EXPECT_EQ(toolBar->geometry(), QRect(1, 1, first->width() - 2, 26));
    EXPECT_EQ(first->StatusBar()->geometry(), QRect(1, 27, first->width() - 2, 26));
    // the page's form: the stream's mark, a space, the rate
    const QRegularExpression whole(QStringLiteral("^M- [0-9]+Kbps$"));
    QLabel* label = toolBar->BitrateLabel();
    ASSERT_TRUE(WaitFor([&] { return whole.match(label->toolTip()).hasMatch(); }))
        << label->toolTip().toStdString();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->geometry(), QRect(2, 4, 100, 20));
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("M-"))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());

    // the bar moves to the other window: the first one's status line goes back to the top
    Enter(second);
    ASSERT_TRUE(WaitFor([&] { return toolBar->GetAttachedWindow() == second && toolBar->isVisible(); }));
    EXPECT_EQ(second->StatusBar()->geometry().top(), 27);
    first->ShowStatusBar(true, false);
    EXPECT_EQ(first->StatusBar()->geometry().top(), 1);
}

// Closing from the tool bar: talk, stitching and the page's reset hear of it first, then the window
// closes, then the action is reported.
TEST_F(LiveWindowPartsTest, CloseTellsTalkStitchingAndTheResetBeforeTheWindowGoes)
{
    Enter(first);
    ASSERT_TRUE(WaitFor([this] { return Bar()->IsAttached() && Bar()->CurrentWindow() == first; }));
    QStringList order;
    QObject::connect(Bar(), &SubWinToolbar::SingalTalk, [&](ZODUD::VideoGrid*, bool open, int action) {
        order << QStringLiteral("talk %1 %2").arg(open).arg(action);
    });
    QObject::connect(Bar(), &SubWinToolbar::SingalStitching, [&](ZODUD::VideoGrid*, bool open) {
        order << QStringLiteral("stitching %1").arg(open);
    });
    QObject::connect(Bar(), &SubWinToolbar::SingalCloseBefore, [&](ZODUD::VideoGrid* window) {
        order << QStringLiteral("before working=%1")
                     .arg(PreviewCell::Of(window)->TestState(CELL_STATE_WORKING));
    });
    QObject::connect(Bar(), &SubWinToolbar::SignalGridAction, [&](ZODUD::VideoGrid* window, int action) {
        order << QStringLiteral("action %1 working=%2")
                     .arg(action)
                     .arg(PreviewCell::Of(window)->TestState(CELL_STATE_WORKING));
    });
    Bar()->DoAction(GRID_ACT_CLOSE, true);
    EXPECT_EQ(order, (QStringList{QStringLiteral("talk 0 6"), QStringLiteral("stitching 0"),
                                  QStringLiteral("before working=1"), QStringLiteral("action 6 working=0")}));
    EXPECT_FALSE(first->TestState(CELL_STATE_WORKING));
    EXPECT_TRUE(second->TestState(CELL_STATE_WORKING));
}

// An answer about a window the bar has left does not change its buttons while it shows elsewhere.
TEST_F(LiveWindowPartsTest, AnswersForAnotherWindowAreDroppedWhileTheBarShows)
{
    Enter(second);
    ASSERT_TRUE(WaitFor([this] { return Bar()->IsAttached() && Bar()->CurrentWindow() == second; }));
    DeviceWorkerRunner* runner = panel->GetDefaultRunner();
    ASSERT_NE(runner, nullptr);
    Bar()->SetSmartLightMode(-1);
    runner->OnSmartLightMode(first, 1);
    EXPECT_FALSE(Bar()->Button(TOOL_SMART_LIGHT)->isVisible());
    runner->OnSmartLightMode(second, 1);
    EXPECT_TRUE(Bar()->Button(TOOL_SMART_LIGHT)->isVisible());
    // hidden, the bar takes any answer
    Bar()->hide();
    EXPECT_TRUE(runner->AnswerApplies(first));
}

TEST_F(LiveWindowPartsTest, TheRecordControlRefusesAFullDiskAMissingMicrophoneAndListeningDuringATalk)
{
    PanelGridControl control;
    // a full disk: nothing records, and the operator hears why
    SetFreeSpaceProbe([](const QString&) { return qint64(1024) * 1024 * 1024; });
    EXPECT_NE(control.SwitchRecord(first, true), 0);
    EXPECT_EQ(first->GetPreviewCtrl()->GetPreviewState()->recording, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.takeFirst(), QStringLiteral("Error | There is not enough free disk space."));
    // a window that does not record stops quietly
    EXPECT_EQ(control.StopRecord(first, true, true), -1);
    EXPECT_TRUE(boxes.isEmpty());
    SetFreeSpaceProbe({});
    ASSERT_EQ(control.SwitchRecord(first, true), 0);
    EXPECT_EQ(first->GetGridData()->GetRecordStatus(), 1);
    // the record holds the recording's handle and the folder its files go to
    EXPECT_NE(first->GetGridData()->GetRecHandle(), nullptr);
    EXPECT_EQ(QDir(first->GetGridData()->GetRecPath()).absolutePath(),
              QFileInfo(first->GetPreviewCtrl()->GetRecordPath()).absolutePath());
    ASSERT_EQ(control.SwitchRecord(first, false), 0);
    EXPECT_EQ(first->GetGridData()->GetRecordStatus(), 0);
    EXPECT_EQ(first->GetGridData()->GetRecHandle(), nullptr);
    // the recording's folder, told without waiting for the operator (the window's own "Record saved to"
    // box may stand beside it)
    ZODUD::MessageBox* saved = nullptr;
    QStringList shown;
    ASSERT_TRUE(WaitFor([&] {
        shown.clear();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<ZODUD::MessageBox*>(widget); box && box->isVisible()) {
                shown << box->text();
                if (box->text().startsWith(QStringLiteral("Recording files saved in")))
                    saved = box;
            }
        return saved != nullptr;
    })) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(saved->isModal());
    EXPECT_EQ(saved->windowTitle(), QStringLiteral("Notice"));
    EXPECT_EQ(saved->text(), QStringLiteral("Recording files saved in ") +
                                 QFileInfo(first->GetPreviewCtrl()->GetRecordPath()).absolutePath());
    saved->close();

    // no microphone: no talk is asked for
    PanelGridControl::SetAudioInputProbe([] { return false; });
    EXPECT_FALSE(PanelGridControl::HasAudioInput());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.takeFirst(), QStringLiteral("Error | Failed to open the audio capture device."));
    Enter(first);
    ASSERT_TRUE(WaitFor([this] { return Bar()->IsAttached() && Bar()->CurrentWindow() == first; }));
    QSignalSpy talk(Bar(), &SubWinToolbar::SingalTalk);
    Bar()->DoAction(GRID_ACT_TALK_DEVICE, true);
    EXPECT_EQ(talk.count(), 0);
    boxes.clear();

    // a talk runs: listening is refused; turning it off is still allowed
    DAVIrovude::SetTalkUrl(QStringLiteral("tovi://talk/elsewhere"), QStringLiteral("Gate"));
    EXPECT_EQ(control.SwitchListen(first, true), -1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.takeFirst(), QStringLiteral("Notice | The audio cannot be opened while a talk runs."));
    EXPECT_EQ(control.SwitchListen(first, false), 0);
    DAVIrovude::SetTalkUrl(QString(), QString());
}

TEST_F(LiveWindowPartsTest, ListeningMovesToTheWindowThatAsksForIt)
{
    JXAudioSetDevices(JXAudioNullDevices());
    const std::shared_ptr<void> systemAudio(nullptr, [](void*) { JXAudioSetDevices(JXAudioDevices{}); });
    PanelGridControl control;
    ASSERT_EQ(control.SwitchListen(first, true), 0);
    EXPECT_TRUE(first->GetGridData()->IsListening());
    ASSERT_EQ(control.SwitchListen(second, true), 0);
    EXPECT_TRUE(second->GetGridData()->IsListening());
    EXPECT_FALSE(first->GetGridData()->IsListening());
    EXPECT_EQ(DAVIrovude::GetListen().second, second);
    ASSERT_EQ(control.SwitchListen(second, false), 0);
    EXPECT_EQ(DAVIrovude::GetListen().second, nullptr);
}

TEST_F(LiveWindowPartsTest, ASnapshotSeriesTakesItsPicturesOnceAndEndsItsClock)
{
    JXCConfiguration::GetJXCConfig()->GetVideoOption().snapshotCount = 2;
    JXCConfiguration::GetJXCConfig()->GetVideoOption().snapshotInterval = 1;
    PanelGridControl control;
    // the live snapshots of the window's device
    const QDir folder(DAVIrovude::GetPictureFolder() + QLatin1Char('/') +
                      DAVIrovude::GetSnapshotPath(0, first->GetGridData()->GetDevID(), 0));
    const int before = folder.entryList(QDir::Files).size();
    control.StartContinuousSnapshot(first);
    // a second ask during the series starts no second series
    control.StartContinuousSnapshot(first);
    EXPECT_TRUE(control.IsInSeries(first));
    ASSERT_TRUE(WaitFor([&] { return !control.IsInSeries(first); }, 10000));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), before + 2) << folder.path().toStdString();
    // a window that goes leaves its series
    control.StartContinuousSnapshot(second);
    control.DropWindow(second);
    EXPECT_FALSE(control.IsInSeries(second));
}

// A series ends for all its windows at once: a window with its pictures stays listed (a new ask is
// ignored) while another window's snapshots still fail.
TEST_F(LiveWindowPartsTest, ASeriesEndsOnlyOnceEveryWindowHasItsPictures)
{
    JXC::VideoOption& video = JXCConfiguration::GetJXCConfig()->GetVideoOption();
    const std::shared_ptr<void> restore = KeepVideoOptions();
    video.snapshotCount = 1;
    video.snapshotInterval = 1;
    PanelGridControl control;
    // a window whose video stopped: each of its snapshots fails
    PreviewCell* dark = second;
    dark->GetPreviewCtrl()->StopVideo();
    ASSERT_NE(dark->GetGridData(), nullptr);
    ASSERT_EQ(dark->GetPlayer(), nullptr);
    control.StartContinuousSnapshot(dark);
    control.StartContinuousSnapshot(first);
    ASSERT_TRUE(WaitFor([&] { return !control.GetSnapshotPath().isEmpty(); }, 10000));
    const QString taken = control.GetSnapshotPath();
    EXPECT_TRUE(control.IsInSeries(first)) << "the series still runs for the dark window";
    EXPECT_TRUE(control.IsInSeries(dark));
    control.StartContinuousSnapshot(first);
    // the dark window goes: the next pass finds every count reached and ends the series
    control.DropWindow(dark);
    ASSERT_TRUE(WaitFor([&] { return !control.IsInSeries(first); }, 10000));
    EXPECT_EQ(control.GetSnapshotPath(), taken) << "the second ask took no picture";
}

// The series takes the interval and number of pictures when the video settings are saved, and only then.
TEST_F(LiveWindowPartsTest, ASeriesFollowsTheVideoSettingsWhenTheyAreSaved)
{
    JXC::VideoOption& video = JXCConfiguration::GetJXCConfig()->GetVideoOption();
    const std::shared_ptr<void> restore = KeepVideoOptions();
    video.snapshotCount = 2;
    video.snapshotInterval = 4;
    PanelGridControl control;
    video.snapshotCount = 5;
    video.snapshotInterval = 7;
    // another settings page saved: the series keeps what it had
    ConfigChangedSignal().Commit(nullptr, 2);
    EXPECT_EQ(control.GetSnapshotCount(), 2);
    EXPECT_EQ(control.GetSnapshotInterval(), 4);
    // the video settings saved
    ConfigChangedSignal().Commit(nullptr, 3);
    EXPECT_EQ(control.GetSnapshotCount(), 5);
    EXPECT_EQ(control.GetSnapshotInterval(), 7);
}

TEST_F(LiveWindowPartsTest, WorkersAnswerOnceAndTheReaperTakesOnlyThoseThatEnded)
{
    DeviceWorkerReports reports;
    QSignalSpy support(&reports, &DeviceWorkerReports::SigSupportAlarmOut);
    QSignalSpy tip(&reports, &DeviceWorkerReports::SigTipAlarmOut);
    QSignalSpy state(&reports, &DeviceWorkerReports::SigAlarmOutStatus);
    const QByteArray cgi = DevicesStatusServices::CgiUrl(nvr.get()).toUtf8();
    DeviceWorkerSet workers;
    workers.Add(DeviceWorkerSet::AlarmOut,
                new AlarmOutThread(&reports, first, cgi, 1, AlarmOutThread::AskSupport));
    ASSERT_TRUE(WaitFor([&] { return support.count() == 1; }));
    EXPECT_EQ(support.first().at(0).value<QWidget*>(), first);
    EXPECT_TRUE(support.first().at(1).toBool());
    // the output switches to the opposite of what the device reports
    const qint64 before = s_devsim->ChannelValue(1, QStringLiteral("alarmout"));
    workers.Add(DeviceWorkerSet::AlarmOut,
                new AlarmOutThread(&reports, first, cgi, 1, AlarmOutThread::Switch));
    ASSERT_TRUE(WaitFor([&] { return tip.count() == 1; }));
    EXPECT_TRUE(tip.first().at(0).toBool());
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 1 - before);
    workers.Add(DeviceWorkerSet::AlarmOut,
                new AlarmOutThread(&reports, first, cgi, 1, AlarmOutThread::ReadState));
    ASSERT_TRUE(WaitFor([&] { return state.count() == 1; }));
    EXPECT_EQ(state.first().at(1).toBool(), before == 0);
    ASSERT_TRUE(WaitFor([&] { return workers.Reap() > 0 || workers.Count() == 0; }));
    ASSERT_TRUE(WaitFor([&] {
        workers.Reap();
        return workers.Count() == 0;
    }));

    // a device that takes the connection and never answers: the workers wait, the caller does not, and
    // the reaper leaves them until their exchange has timed out
    SilentPort silent;
    ASSERT_TRUE(silent.Ok());
    const QByteArray hung = QStringLiteral("http://admin:x@127.0.0.1:%1/wmkcgi/").arg(silent.Port()).toUtf8();
    QSignalSpy listen(&reports, &DeviceWorkerReports::SigListenSupport);
    QElapsedTimer started;
    started.start();
    workers.Add(DeviceWorkerSet::Listen, new ListenThread(&reports, first, hung, QStringLiteral("admin"), 1));
    workers.Add(DeviceWorkerSet::WhiteLight,
                new WhiteLightThread(&reports, first, WhiteLightThread::WarnningLight, hung, 0));
    EXPECT_LT(started.elapsed(), 1000) << "starting a worker waits for nothing";
    silent.Hold();
    EXPECT_EQ(workers.Reap(), 0);
    EXPECT_EQ(workers.Count(), 2);
    ASSERT_TRUE(WaitFor(
        [&] {
            silent.Hold();
            workers.Reap();
            return workers.Count() == 0;
        },
        30000));
    // the rights that never came refuse nothing: listening is answered as offered, once
    ASSERT_EQ(listen.count(), 1);
    EXPECT_TRUE(listen.first().at(1).toBool());
}
} // namespace
