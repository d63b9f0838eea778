// The bars of a live cell playing a channel of the simulated NVR, reached with the mouse: the tool bar
// that follows the mouse with its bit-rate label, local recording with the status bar's running time,
// instant playback of the last minutes with its bar, and image stitching's bar.
#include "LiveFixture.h"
#include "SimulatedNvr.h"

#include "cell/live/PreviewActionCtrl.h"
#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataUSR.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewMenuCtrl.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/media/RecordRequests.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/bars/PreviewStitchingBar.h"
#include "cell/live/bars/PreviewToolBar.h"
#include "cell/live/bars/StitchingScale.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/RecordDisplay.h"
#include "cell/live/bars/customslider.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/panel/CellState.h"
#include "cell/notice/OperationNotices.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/task/AudioOwner.h"

#include "shell/AppStyleSheet.h"
#include "support/FilledHost.h"
#include "support/GuiGapClock.h"
#include "support/MediaProbe.h"
#include "support/NoticeLog.h"
#include "support/PaintedChecks.h"
#include "support/TestPaths.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/FreeSpaceProbe.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXPlayerRecord.h"
#include "ZOZizIRI/JXCGIChannelControls.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <future>
#include <memory>

namespace {
constexpr int kAbilitySmartLight = 8;

class LiveCellBarsTest : public LiveFixture
{
protected:
    void SetUp() override
    {
        LiveFixture::SetUp();
        UseRecordFolder();
        // a margin of the host's own around the panel, where the mouse goes to leave the cell
        ASSERT_TRUE(ShowFilledHost(host, panel, QSize(900, 560), 20));
        panel->SetGridLayout(1, 1);
        nvr = StoreSimulatedNvr(m_server, *s_devsim, QStringLiteral("Hall NVR"), 4);
        ASSERT_TRUE(nvr);
        nvr->SetSupport(kAbilitySmartLight, true); // as the simulator reports when it is added
        ASSERT_EQ(JXCUpdateDev(m_server, nvr.get()), 0);
        panel->OpenChannels(0, ChannelsOf(nvr.get(), 1));
        cell = panel->LiveCell(0);
        ASSERT_TRUE(
            WaitFor([this] { return State()->videoWidth == 1280 && cell->GetRenderView(0)->HasPicture(); }));
    }
    void TearDown() override
    {
        host.reset();
        CellFixture::TearDown();
    }
    const PreviewState* State() const { return cell->GetPreviewCtrl()->GetPreviewState(); }
    // The mouse onto the cell: moved there, and the cell told it came in (the offscreen platform moves
    // the pointer but tells no widget).
    void EnterCell()
    {
        const QPoint local = cell->rect().center();
        QTest::mouseMove(host->windowHandle(), cell->mapTo(host.get(), local));
        QEnterEvent enter(local, cell->mapTo(host.get(), local), cell->mapToGlobal(local));
        QApplication::sendEvent(cell, &enter);
    }
    void LeaveCell()
    {
        QTest::mouseMove(host->windowHandle(), QPoint(5, 5));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(cell, &leave);
    }
    // The window on a recorder without breaks in its recordings (the hall recorder's may leave the last ten
    // minutes empty), showing its picture.
    void OpenGateRecorder()
    {
        RefPtr<IVMSDataDEV> gate =
            StoreSimulatedNvr(m_server, *s_others, QStringLiteral("Gate NVR"), 1, QString(), 0);
        ASSERT_TRUE(gate);
        panel->OpenChannels(0, ChannelsOf(gate.get(), 1));
        cell = panel->LiveCell(0);
        ASSERT_TRUE(WaitFor([this] { return cell->GetRenderView(0)->HasPicture(); }));
    }
    // The simulator's channel 1 stitches its pictures and the device offers stitching: the cell's own bar,
    // over the cell, shows its stitching button; false when it does not. restore undoes the channel's
    // stitching when it goes.
    bool StitchingOffered(std::shared_ptr<void>* restore)
    {
        constexpr int kAbilityStitching = 16;
        const auto stitch = [](bool on) {
            JXCGIHANDLE handle = nullptr;
            if (JXCGIConfigCreate(&handle, s_devsim->CgiUrl().toUtf8().constData()) != 0)
                return -1;
            JXCGIImageStitching config;
            config.enabled = on ? 1 : 0;
            config.distance = 30;
            const int rc = JXCGIConfigSetImageStitchingConfig(handle, 0, config);
            JXCGIConfigDelete(handle);
            return rc;
        };
        if (stitch(true) != 0)
            return false;
        *restore = std::shared_ptr<void>(nullptr, [stitch](void*) { stitch(false); });
        nvr->SetSupport(kAbilityStitching, true);
        if (JXCUpdateDev(m_server, nvr.get()) != 0 || cell->GetPreviewCtrl()->QueryCapabilities() != 0 ||
            !cell->GetPreviewCtrl()->GetCapabilities()->Has(LIVE_CAP_STITCHING))
            return false;
        EnterCell();
        SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
        return WaitFor([&] { return toolBar->IsAttached() && toolBar->Button(TOOL_STITCHING)->isVisible(); });
    }
    // The saved-file boxes on show.
    static QList<FolderMessageBox*> ShownBoxes()
    {
        QList<FolderMessageBox*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<FolderMessageBox*>(widget); box && box->isVisible())
                shown.append(box);
        return shown;
    }
    void Click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    // The tool bar's instant playback button, then that length picked with the mouse in the menu it offers
    // over the cell; false when the menu did not offer it.
    bool ChooseInstantLength(SubWinToolbar* toolBar, const QString& length)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == length) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                      menu->actionGeometry(action).center());
                }
            }
        });
        Click(toolBar->Button(TOOL_INSTANT_PLAY));
        return chosen;
    }

    std::unique_ptr<QWidget> host;
    PreviewCellPanel* panel = nullptr;
    PreviewCell* cell = nullptr;
    RefPtr<IVMSDataDEV> nvr;
};

TEST_F(LiveCellBarsTest, TheToolBarFollowsTheMouseAndTellsTheStream)
{
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->IsAttached());
    // a panel without a page has the cell's own tool bar, its buttons by the cell's names
    ASSERT_TRUE(qobject_cast<PreviewToolBar*>(toolBar));
    const std::pair<int, const char*> names[] = {{TOOL_SMART_LIGHT, "m_btnSmartLight"},
                                                 {TOOL_LOCAL_RECORD, "m_btnLocalRecord"},
                                                 {TOOL_SNAPSHOT, "m_btnSnapshot"},
                                                 {TOOL_INSTANT_PLAY, "m_btnInstantPlay"},
                                                 {TOOL_AUDIO, "m_btnAudio"},
                                                 {TOOL_TALK_CHANNEL, "m_btnTalk2Chn"},
                                                 {TOOL_TALK_DEVICE, "m_btnTalk2Dev"},
                                                 {TOOL_DIGITAL_ZOOM, "m_btnDigitalZoom"}};
    for (const auto& [id, name] : names)
        EXPECT_EQ(toolBar->Button(id)->objectName(), QLatin1String(name)) << id;
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    EXPECT_EQ(toolBar->parentWidget(), cell);
    EXPECT_EQ(toolBar->geometry(), QRect(1, cell->height() - 27, cell->width() - 2, 26));
    EXPECT_TRUE(cell->StatusBar()->isVisible());
    EXPECT_TRUE(cell->StatusBar()->CloseButton()->isVisible());
    // the simulator's channel offers no talk: those buttons stay away
    EXPECT_FALSE(toolBar->Button(TOOL_TALK_CHANNEL)->isVisible());
    EXPECT_TRUE(toolBar->Button(TOOL_LOCAL_RECORD)->isVisible());
    // "M-<rate>Kbps(<width>*<height>)", measured while the stream plays
    const auto kbps = [toolBar] {
        return toolBar->BitrateLabel()->text().mid(2).section(QStringLiteral("Kbps"), 0, 0).trimmed().toInt();
    };
    ASSERT_TRUE(WaitFor([&] {
        return toolBar->BitrateLabel()->text().startsWith(QStringLiteral("M-")) && kbps() > 0;
    })) << toolBar->BitrateLabel()->text().toStdString();
    // the cell's own tool bar adds the picture size
    EXPECT_TRUE(toolBar->BitrateLabel()->text().endsWith(QStringLiteral("Kbps(1280*720)")))
        << toolBar->BitrateLabel()->text().toStdString();

    // in a narrow window (a 4x4 grid's) the label shows what fits it whole, the tool tip all of it
    int shown = 0;
    for (const int width : {340, 300, 270, 250}) {
        host->resize(width, 300);
        ASSERT_TRUE(WaitFor([&] { return toolBar->width() == cell->width() - 2; })) << width;
        QLabel* label = toolBar->BitrateLabel();
        if (!label->isVisible())
            continue;
        ++shown;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << width << " [" << label->text().toStdString() << "]";
        EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("M-"))) << label->toolTip().toStdString();
    }
    EXPECT_GT(shown, 0);

    // out of the cell: the bars go; the tool bar leaves the cell (no window, no parent) until the mouse
    // comes back
    LeaveCell();
    ASSERT_TRUE(WaitFor([&] { return !toolBar->IsAttached(); }));
    EXPECT_FALSE(cell->StatusBar()->isVisible());
    EXPECT_FALSE(toolBar->isVisible());
    EXPECT_EQ(toolBar->GetAttachedWindow(), nullptr);
    EXPECT_EQ(toolBar->parentWidget(), nullptr);
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    EXPECT_EQ(toolBar->GetAttachedWindow(), cell);
}

// The buttons chosen in the tool-bar settings are the ones the next window the mouse meets shows.
TEST_F(LiveCellBarsTest, TheToolBarShowsTheButtonsChosenInTheSettings)
{
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    QList<int>& chosen = JXCConfiguration::GetJXCConfig()->GetToolBarOption().liveButtons;
    const QList<int> saved = chosen;
    const struct
    {
        QList<int> codes;
        bool snapshot;
        bool record;
        bool zoom;
    } cases[] = {{{2}, true, false, false}, {{5, 8}, false, true, true}, {{}, false, false, false}};
    for (const auto& c : cases) {
        chosen = c.codes;
        EnterCell();
        ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
        EXPECT_EQ(toolBar->Button(TOOL_SNAPSHOT)->isVisible(), c.snapshot) << c.codes.size();
        EXPECT_EQ(toolBar->Button(TOOL_LOCAL_RECORD)->isVisible(), c.record) << c.codes.size();
        EXPECT_EQ(toolBar->Button(TOOL_DIGITAL_ZOOM)->isVisible(), c.zoom) << c.codes.size();
        // not the operator's choice: the audio button stays once the device said listening is allowed
        EXPECT_TRUE(WaitFor([&] { return toolBar->Button(TOOL_AUDIO)->isVisible(); }));
        LeaveCell();
        ASSERT_TRUE(WaitFor([&] { return !toolBar->IsAttached(); }));
    }
    chosen = saved;
}

TEST_F(LiveCellBarsTest, DeviceSwitchesRunOffTheGuiThreadAndTheButtonWaitsForTheAnswer)
{
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(
        WaitFor([&] { return toolBar->IsAttached() && toolBar->Button(TOOL_ALARM_OUT)->isVisible(); }));
    QToolButton* alarm = toolBar->Button(TOOL_ALARM_OUT);
    ASSERT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 0);
    // the click returns before the device answers: the button waits, then shows the device's state
    Click(alarm);
    EXPECT_FALSE(alarm->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return alarm->isEnabled(); }));
    EXPECT_TRUE(alarm->isChecked());
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 1);
    Click(alarm);
    ASSERT_TRUE(WaitFor([&] { return alarm->isEnabled(); }));
    EXPECT_FALSE(alarm->isChecked());
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 0);

    // a device that does not answer: the check mark goes back
    ASSERT_TRUE(s_devsim->SetOffline(true));
    Click(alarm);
    ASSERT_TRUE(WaitFor([&] { return alarm->isEnabled(); }, 15000));
    EXPECT_FALSE(alarm->isChecked());
    ASSERT_TRUE(s_devsim->SetOffline(false));
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 0);
}

// PTZ mode from the cell's own bar, then a press and a release on the cell's left edge: the camera turns
// left and stops. Each command logs in to the device and waits for its answer; a device that answers late
// holds no click, and the stop still comes after the move it ends.
TEST_F(LiveCellBarsTest, PtzMovesOnTheCellWaitForTheDeviceOffTheGuiThreadAndStopInOrder)
{
    constexpr int kPtzAnswerMs = 2500;
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->Button(TOOL_PTZ)->isVisible(); }));
    Click(toolBar->Button(TOOL_PTZ));
    ASSERT_TRUE(WaitFor([&] { return State()->ptzMode > 0; }));
    ASSERT_TRUE(s_devsim->SetPtzDelay(kPtzAnswerMs));
    const QPoint left(4, cell->height() / 2);
    QTest::mouseMove(host->windowHandle(), cell->mapTo(host.get(), left));
    ASSERT_TRUE(WaitFor([&] { return cell->cursor().shape() == Qt::BitmapCursor; }));

    GuiGapClock clock;
    QTest::mousePress(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, cell->mapTo(host.get(), left));
    QTest::mouseRelease(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, cell->mapTo(host.get(), left));
    // the device took the move at once and answers late; the stop follows its answer
    ASSERT_TRUE(WaitFor([&] { return s_devsim->Ptz(1).startsWith(QLatin1String("command=2 moving=0")); },
                        4 * kPtzAnswerMs + 10000))
        << s_devsim->Ptz(1).toStdString();
    EXPECT_LT(clock.Longest(), kPtzAnswerMs / 2) << "the clicks waited for the device on the GUI thread";
    ASSERT_TRUE(s_devsim->SetPtzDelay(0));
}

// Two windows whose channels each have an alarm output: the one tool bar shows the output of the window it
// lies on, not of the window it came from.
TEST_F(LiveCellBarsTest, TheAlarmOutputButtonShowsTheOutputOfTheWindowItLiesOn)
{
    panel->SetGridLayout(2, 1);
    panel->OpenChannels(0, ChannelsOf(nvr.get(), 2));
    PreviewCell* first = panel->LiveCell(0);
    PreviewCell* second = panel->LiveCell(1);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(WaitFor([&] { return first->IsPlaying() && second->IsPlaying(); }));
    ASSERT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 0);
    ASSERT_EQ(s_devsim->ChannelValue(2, QStringLiteral("alarmout")), 0);
    // the suite's simulator keeps its outputs for the next test
    const QPointer<PreviewCell> owner(first);
    const std::shared_ptr<void> outputsOff(nullptr, [owner](void*) {
        if (owner && s_devsim->ChannelValue(1, QStringLiteral("alarmout")) != 0)
            owner->GetPreviewCtrl()->SetAlarmOut(1, 0);
    });
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    QToolButton* alarm = toolBar->Button(TOOL_ALARM_OUT);
    const auto onto = [&](PreviewCell* window) {
        cell = window;
        EnterCell();
        return WaitFor([&] {
            return toolBar->IsAttached() && toolBar->CurrentWindow() == window && alarm->isVisible() &&
                   alarm->isEnabled();
        });
    };

    // the first window's output switched on by the mouse
    ASSERT_TRUE(onto(first));
    Click(alarm);
    ASSERT_TRUE(WaitFor([&] { return alarm->isEnabled() && alarm->isChecked(); }));
    ASSERT_TRUE(WaitFor([&] { return s_devsim->ChannelValue(1, QStringLiteral("alarmout")) == 1; }));
    LeaveCell();

    // on the second window the button shows its output, which is off
    ASSERT_TRUE(onto(second));
    EXPECT_FALSE(alarm->isChecked());
    QTest::qWait(300);
    EXPECT_FALSE(alarm->isChecked()) << "the device's answer for the second window keeps it off";
    LeaveCell();

    // back on the first, its output shows on; the same button switches it off
    ASSERT_TRUE(onto(first));
    EXPECT_TRUE(alarm->isChecked());
    Click(alarm);
    ASSERT_TRUE(WaitFor([&] { return alarm->isEnabled() && !alarm->isChecked(); }));
    EXPECT_TRUE(WaitFor([&] { return s_devsim->ChannelValue(1, QStringLiteral("alarmout")) == 0; }));
}

// Two windows, the tool bar on the second: the first window's news reaches the bar, which shows the window
// it lies on; a stopped recording of the first tells its file once (by the news of the stop; the stop's own
// answer tells only a failure); the first window's replay strip stays above the tool bar's place while the
// bar lies on a window.
TEST_F(LiveCellBarsTest, AnotherWindowsNewsReachesTheToolBarWhereItLies)
{
    panel->SetGridLayout(2, 1);
    RefPtr<IVMSDataDEV> gate =
        StoreSimulatedNvr(m_server, *s_others, QStringLiteral("Gate NVR"), 1, QString(), 0);
    ASSERT_TRUE(gate);
    panel->OpenChannels(0, ChannelsOf(gate.get(), 1));
    panel->OpenChannels(1, ChannelsOf(nvr.get(), 1));
    PreviewCell* first = panel->LiveCell(0);
    PreviewCell* second = panel->LiveCell(1);
    ASSERT_TRUE(first && second && first != second);
    ASSERT_TRUE(WaitFor(
        [&] { return first->IsPlaying() && second->IsPlaying() && first->GetRenderView(0)->HasPicture(); }));
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    cell = second;
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->CurrentWindow() == second; }));
    QToolButton* record = toolBar->Button(TOOL_LOCAL_RECORD);
    ASSERT_TRUE(WaitFor([&] { return record->isVisible(); }));

    // a check the bar holds for no recording of its window goes with the first window's news
    record->setChecked(true);
    const PreviewState* firstState = first->GetPreviewCtrl()->GetPreviewState();
    EXPECT_EQ(first->SetLocalRecord(true), 0);
    ASSERT_TRUE(WaitFor([&] { return firstState->recording == 1; }));
    EXPECT_TRUE(WaitFor([&] { return !record->isChecked(); })) << "the bar shows the second window";
    EXPECT_EQ(toolBar->CurrentWindow(), second);
    const QString path = first->GetPreviewCtrl()->GetRecordPath();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(path).size() > 0; }, 3 * kWaitMs)) << path.toStdString();

    // the stop: one notice, naming the file
    const auto boxes = &LiveCellBarsTest::ShownBoxes;
    EXPECT_EQ(first->SetLocalRecord(false), 0);
    ASSERT_TRUE(WaitFor([&] { return firstState->recording == 0 && boxes().size() == 1; }));
    ASSERT_TRUE(WaitFor([&] {
        return !AsyncTaskManager::Instance()->HasTask(first->TaskKey(QStringLiteral("OnLocalRecord")));
    }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes().size(), 1);
    for (FolderMessageBox* box : boxes()) {
        EXPECT_TRUE(box->GetText().endsWith(path)) << box->GetText().toStdString();
        box->close();
    }

    // the first window replays; the bar stays on the second; a resize lays out the first window's strip
    // above the tool bar's place and brings no bar of its own
    EXPECT_EQ(first->InstantPlay(5), 0);
    ASSERT_TRUE(WaitFor([&] { return first->InstantBar() && first->InstantBar()->isVisible(); }));
    ASSERT_EQ(toolBar->parentWidget(), second);
    host->resize(host->width() - 40, host->height() - 30);
    InstantPlayCtrlBar* strip = first->InstantBar();
    ASSERT_TRUE(WaitFor([&] { return strip->width() == first->width() - 2; }));
    EXPECT_EQ(strip->y(), first->height() - strip->height() - 27);
    EXPECT_EQ(toolBar->parentWidget(), second);
    EXPECT_FALSE(first->StatusBar()->isVisible());
}

// The cell's buttons wear the pictures the program's sheet gives them by name: without the sheet they are
// bare, with it every shown button carries its picture on the bar's ground.
TEST_F(LiveCellBarsTest, TheCellsButtonsTakeTheirPicturesFromTheSheet)
{
    const QString previousSheet = qApp->styleSheet();
    struct SheetBack
    {
        QString sheet;
        ~SheetBack() { qApp->setStyleSheet(sheet); }
    } sheetBack{previousSheet};
    qApp->setStyleSheet(QString());
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    ASSERT_TRUE(qobject_cast<PreviewToolBar*>(toolBar));
    QList<QToolButton*> shown;
    for (int id = TOOL_ALARM_OUT; id <= TOOL_FISHEYE; ++id)
        if (toolBar->Button(id)->isVisible())
            shown.append(toolBar->Button(id));
    ASSERT_GE(shown.size(), 6);
    // a picture stands out from the ground of its button
    constexpr double kPictureContrast = 3.0;
    for (QToolButton* button : shown)
        EXPECT_LT(PaintedChecks::PaintedContrast(button), 1.5) << button->objectName().toStdString();
    qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));
    for (QToolButton* button : shown)
        EXPECT_GT(PaintedChecks::PaintedContrast(toolBar, button->geometry()), kPictureContrast)
            << button->objectName().toStdString();
}

TEST_F(LiveCellBarsTest, TheSmartLightButtonShowsTheLightsModeAndSwitchesIt)
{
    // the program's sheets paint the mode: the button as the operator sees it on the bar
    const QString previousSheet = qApp->styleSheet();
    qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));
    struct SheetBack
    {
        QString sheet;
        ~SheetBack() { qApp->setStyleSheet(sheet); }
    } sheetBack{previousSheet};
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    QToolButton* light = toolBar->Button(TOOL_SMART_LIGHT);
    const auto shown = [light] { return light->property("smartLightType").toString(); };
    // the button as painted on its bar: auto on a green ground, close with a dashed frame on the bar's
    const auto painted = [&] { return toolBar->grab(light->geometry()).toImage(); };
    const auto greenGround = [](const QImage& image) {
        const QRgb ground = PaintedChecks::Ground(image);
        return qGreen(ground) > qRed(ground) + 30 && qGreen(ground) > qBlue(ground) + 30;
    };
    const auto dashes = [](const QImage& image) {
        const QRgb ground = PaintedChecks::Ground(image);
        int lit = 0;
        for (int x = 0; x < image.width(); ++x)
            lit +=
                PaintedChecks::Luminance(image.pixel(x, 0)) > PaintedChecks::Luminance(ground) + 0.05 ? 1 : 0;
        return lit;
    };
    // read from the device once the bar shows: the simulated lights start in auto
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && light->isVisible(); }));
    EXPECT_EQ(shown(), QStringLiteral("auto"));
    EXPECT_TRUE(greenGround(painted())) << "auto is painted green";
    EXPECT_EQ(dashes(painted()), 0);
    Click(light);
    ASSERT_TRUE(WaitFor([&] { return shown() == QLatin1String("close"); })) << shown().toStdString();
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("smartlight")), 0);
    EXPECT_FALSE(greenGround(painted()));
    EXPECT_GE(dashes(painted()), 4) << "close is painted with a dashed frame";
    Click(light);
    ASSERT_TRUE(WaitFor([&] { return shown() == QLatin1String("auto"); })) << shown().toStdString();
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("smartlight")), 2);
    EXPECT_TRUE(greenGround(painted()));
}

TEST_F(LiveCellBarsTest, LocalRecordingRunsInTheStatusBarAndLeavesAFile)
{
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    QToolButton* record = toolBar->Button(TOOL_LOCAL_RECORD);
    Click(record);
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 1; }));
    // the controller's news of the start reaches the bar through the event loop
    EXPECT_TRUE(WaitFor([&] { return record->isChecked(); }));
    RecordDisplay* display = cell->StatusBar()->Recorder();
    // the file begins with the stream's next key frame
    const QString path = cell->GetPreviewCtrl()->GetRecordPath();
    // the file opens at the camera's first timed key frame, which a loaded machine may deliver late
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(path).size() > 0; }, 3 * kWaitMs)) << path.toStdString();
    EXPECT_TRUE(display->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return display->Elapsed() >= 2; }, 5000));
    EXPECT_EQ(display->Text(), QStringLiteral("00:00:%1").arg(display->Elapsed(), 2, 10, QLatin1Char('0')));

    // the mouse leaves: the status bar stays for the recording, without its close button
    LeaveCell();
    ASSERT_TRUE(WaitFor([&] { return !toolBar->IsAttached(); }));
    EXPECT_TRUE(cell->StatusBar()->isVisible());
    EXPECT_FALSE(cell->StatusBar()->CloseButton()->isVisible());

    // back over the window, the same button stops it; the file stays, the status bar goes with the mouse
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && record->isVisible(); }));
    Click(record);
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 0 && !display->IsRunning(); }));
    EXPECT_FALSE(record->isChecked());
    const QFileInfo file(cell->GetPreviewCtrl()->GetRecordPath());
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(file.filePath()).size() > 0; }, 5000))
        << file.filePath().toStdString() << " in ["
        << QDir(file.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString() << "]";
    LeaveCell();
    ASSERT_TRUE(WaitFor([&] { return !cell->StatusBar()->isVisible(); }));
}

// Local recording from the window's own menu, opened with the right button and picked with the mouse: it
// runs as the window's task, as from the tool bar, so a press while the window's last start or stop still
// runs is not run beside it; the stop's notice names the file and its folder.
TEST_F(LiveCellBarsTest, TheWindowMenusLocalRecordingIsTheWindowsTask)
{
    QAction* entry = panel->LiveMenu()->LocalRecordAction();
    const auto pick = [&] {
        const QPoint at = cell->rect().center();
        QTest::mousePress(cell, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(cell, Qt::RightButton, Qt::NoModifier, at);
        QMenu* menu = nullptr;
        if (!WaitFor([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible() && menu->actions().contains(entry) && entry->isVisible();
            })) {
            ADD_FAILURE() << "menu " << (menu ? "without the entry" : "not shown");
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        return WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    };
    // the window's last record task still runs: the menu's press is dropped, not run beside it
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    const QString key = cell->TaskKey(QStringLiteral("OnLocalRecord"));
    ASSERT_TRUE(AsyncTaskManager::Instance()->AddTask(key, [open] {
        open.wait();
        return QVariant(0);
    }));
    ASSERT_TRUE(pick());
    EXPECT_EQ(State()->recording, 0);
    gate.set_value();
    ASSERT_TRUE(WaitFor([&] { return !AsyncTaskManager::Instance()->HasTask(key); }));
    EXPECT_EQ(State()->recording, 0);

    // notices of earlier recordings go first
    for (FolderMessageBox* box : ShownBoxes())
        box->close();
    ASSERT_TRUE(pick());
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 1; }));
    PreviewActionCtrl* ctrl = cell->GetPreviewCtrl();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(ctrl->GetRecordPath()).size() > 0; }, 3 * kWaitMs));
    const QString path = ctrl->GetRecordPath();
    ASSERT_TRUE(pick());
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 0; }));
    FolderMessageBox* box = nullptr;
    ASSERT_TRUE(WaitFor([&box] { return (box = ShownFolderBox()) != nullptr; }));
    EXPECT_EQ(ctrl->GetRecordFiles(), QStringList(path));
    EXPECT_TRUE(box->GetText().endsWith(path)) << box->GetText().toStdString();
    // told once: the stop task's answer, delivered after it has ended, adds no second box
    ASSERT_TRUE(WaitFor([&] { return !AsyncTaskManager::Instance()->HasTask(key); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ShownBoxes().size(), 1);
    const QDir folder = QFileInfo(path).absoluteDir();
    EXPECT_EQ(QDir(box->GetFolder()), folder);
    box->close();
}

// An operator who holds no right on the window's channel (taken while it plays): its menu still maximises
// the window, which only shows what it shows, but records nothing and says why.
TEST_F(LiveCellBarsTest, TheWindowMenuAsksTheChannelsRightOnlyOfWhatTakesTheChannelAway)
{
    panel->SetRightsChecked(true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    NoticeLog notices;
    notices.Attach();
    const auto pick = [&](QAction* entry) {
        const QPoint at = cell->rect().center();
        QTest::mousePress(cell, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(cell, Qt::RightButton, Qt::NoModifier, at);
        QMenu* menu = nullptr;
        if (!WaitFor([&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible() && menu->actions().contains(entry) && entry->isVisible();
            })) {
            ADD_FAILURE() << "menu " << (menu ? "without the entry" : "not shown");
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        return WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
    };
    const bool maximised = pick(panel->LiveMenu()->MaximizeAction()) &&
                           WaitFor([&] { return cell->TestState(CELL_STATE_MAXIMIZED); });
    const QStringList viewNotices = notices.Take();
    const bool recordPicked = pick(panel->LiveMenu()->LocalRecordAction());
    const QStringList recordNotices = notices.Take();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(viewNotices.isEmpty()) << viewNotices.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(recordPicked);
    EXPECT_EQ(recordNotices, QStringList(QStringLiteral("Failed: You have no permission for this operation.")))
        << recordNotices.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(State()->recording, 0);
}

// A recording that cannot start (the record folder's disk is full): the operator hears the code, and the
// button the click checked shows the cell not recording.
TEST_F(LiveCellBarsTest, ARecordingThatCannotStartLeavesItsButtonOff)
{
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    QToolButton* record = toolBar->Button(TOOL_LOCAL_RECORD);
    ASSERT_FALSE(record->isChecked());
    SetFreeSpaceProbe([](const QString&) { return qint64(1024) * 1024 * 1024; });
    const std::shared_ptr<void> disk(nullptr, [](void*) { SetFreeSpaceProbe({}); });
    NoticeLog notices;
    notices.Attach();
    Click(record);
    ASSERT_TRUE(WaitFor([&] { return !notices.Notices().isEmpty(); }));
    EXPECT_EQ(notices.Notices().first(), QStringLiteral("Failed: Operation failed Error code=-22"));
    // with the answer, not at the bar's next move
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(State()->recording, 0);
    EXPECT_EQ(record->toolTip(), QStringLiteral("Start local recording"));
}

// The speaker is held elsewhere (a replay of the channel listens): the audio button's click is refused
// by the controller, the operator is told who holds it, and the button the click checked goes back.
TEST_F(LiveCellBarsTest, AnAudioSwitchTheSpeakerRefusesTellsWhoHoldsIt)
{
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    QToolButton* audio = toolBar->Button(TOOL_AUDIO);
    ASSERT_TRUE(audio->isVisible());
    ASSERT_FALSE(audio->isChecked());
    const ChannelRef channel = *cell->GetPreviewCtrl()->GetChannelRef();
    const RefPtr<IVMSDataCHN> stored = GetOwnerChannel(channel);
    ASSERT_TRUE(stored);
    AudioOwner::Instance().SetListen(AudioOwner::kListen, channel);
    const std::shared_ptr<void> speaker(nullptr, [](void*) { AudioOwner::Instance().ClearListen(); });
    NoticeLog notices;
    notices.Attach();
    Click(audio);
    ASSERT_TRUE(WaitFor([&] { return !notices.Notices().isEmpty(); }));
    EXPECT_EQ(notices.Notices().first(),
              QStringLiteral("Operation failed: %1 is playing its audio. Stop it first.")
                  .arg(stored->GetChnName()));
    EXPECT_FALSE(audio->isChecked());
    EXPECT_EQ(State()->audio, 0);
}

TEST_F(LiveCellBarsTest, InstantPlaybackReplaysTheLastMinutesAndComesBackLive)
{
    ASSERT_NO_FATAL_FAILURE(OpenGateRecorder());
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    // the tool bar's button offers the lengths in a menu over the cell; "10min" is chosen with the mouse
    ASSERT_TRUE(ChooseInstantLength(toolBar, QStringLiteral("10min")));
    ASSERT_TRUE(WaitFor([&] { return State()->instantType == 5 && cell->InstantBar() != nullptr; }));
    EXPECT_EQ(State()->live, 0);
    InstantPlayCtrlBar* bar = cell->InstantBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->IsRunning());
    EXPECT_GT(bar->ProgressBar()->GetEnd(), 0);
    ASSERT_TRUE(WaitFor([&] { return cell->GetRenderView(0)->HasPicture(); }));
    EXPECT_FALSE(toolBar->Button(TOOL_LOCAL_RECORD)->isVisible()) << "no recording of a replay";
    // choosing the length that runs changes nothing
    EXPECT_EQ(cell->InstantPlay(5), 0);
    EXPECT_EQ(cell->InstantBar(), bar);

    // the strip lies above the tool bar while the bar is on a window, at the bottom once the mouse left
    EXPECT_EQ(bar->geometry(),
              QRect(1, cell->height() - bar->height() - 27, cell->width() - 2, bar->height()));
    LeaveCell();
    ASSERT_TRUE(WaitFor([&] { return !toolBar->IsAttached(); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->y(), cell->height() - bar->height() - 1);
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    EXPECT_EQ(bar->y(), cell->height() - bar->height() - 27);

    // the cell's strip: tool buttons by the cell's names; a press on the painted stretches seeks there, and
    // the release where it is let go
    EXPECT_TRUE(qobject_cast<QToolButton*>(bar->PlayButton()));
    EXPECT_EQ(bar->PlayButton()->objectName(), QStringLiteral("m_btnPlay"));
    EXPECT_EQ(bar->CloseButton()->objectName(), QStringLiteral("m_btnClose"));
    EXPECT_EQ(bar->styleSheet(), QStringLiteral("QToolButton{background: transparent;}"));
    InstantPlayBar* progress = bar->ProgressBar();
    QSignalSpy seeks(progress, &InstantPlayBar::sigTimeSeeked);
    const QPoint at(progress->width() / 4, progress->height() / 2);
    QTest::mousePress(progress, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(seeks.count(), 1);
    QTest::mouseRelease(progress, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(seeks.count(), 2);

    // the play button pauses the replay and resumes it
    const auto paused = [this] {
        int state = 0;
        return cell->GetPreviewCtrl()->GetPlayerState(&state, nullptr) == 0 && (state & 2) != 0;
    };
    ASSERT_TRUE(WaitFor([&] { return !paused(); }));
    Click(bar->PlayButton());
    EXPECT_TRUE(WaitFor(paused));
    Click(bar->PlayButton());
    EXPECT_TRUE(WaitFor([&] { return !paused(); }));

    // a recording asked for while the window replays starts nothing, and the answer is 0
    EXPECT_EQ(cell->SetLocalRecord(true), 0);
    EXPECT_FALSE(AsyncTaskManager::Instance()->HasTask(cell->TaskKey(QStringLiteral("OnLocalRecord"))));
    EXPECT_EQ(State()->recording, 0);

    // the strip's close button: the window goes back to live and the strip goes with the replay
    const QPointer<InstantPlayCtrlBar> closed(bar);
    Click(bar->CloseButton());
    ASSERT_TRUE(WaitFor([&] { return State()->live == 1 && !closed; }));
    EXPECT_EQ(cell->InstantBar(), nullptr);
    EXPECT_FALSE(cell->IsPlayback());
    EXPECT_EQ(State()->instantType, 0);
    ASSERT_TRUE(WaitFor([&] { return cell->GetRenderView(0)->HasPicture(); }));
    EXPECT_EQ(cell->InstantPlay(1), 0);
    ASSERT_TRUE(WaitFor(
        [&] { return State()->instantType == 1 && cell->InstantBar() && cell->InstantBar()->isVisible(); }));
    EXPECT_TRUE(cell->InstantBar()->IsRunning());

    // the window closed by its close button while it replays: its strip goes with it
    const QPointer<InstantPlayCtrlBar> replaying(cell->InstantBar());
    EnterCell();
    ASSERT_TRUE(WaitFor([&] { return cell->StatusBar()->CloseButton()->isVisible(); }));
    Click(cell->StatusBar()->CloseButton());
    // the click ran outside an event loop: its later deletions wait for one
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !replaying;
    }));
    EXPECT_EQ(cell->InstantBar(), nullptr);
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
}

// A replay whose search waits on a device that stopped answering: the window's close button closes it at
// once, without waiting for the search, and the search that ends afterwards opens nothing in it.
TEST_F(LiveCellBarsTest, ClosingAWindowDoesNotWaitForItsReplaysSearch)
{
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    ASSERT_TRUE(s_devsim->SetOffline(true));
    const std::shared_ptr<void> online(nullptr, [](void*) { s_devsim->SetOffline(false); });
    ASSERT_TRUE(ChooseInstantLength(toolBar, QStringLiteral("10min")));
    // the replay stops the live stream first, then searches the silent device
    ASSERT_TRUE(WaitFor([&] { return State()->live == 0; }));
    const QString search = cell->TaskKey(QStringLiteral("OnInstantPlayback"));
    ASSERT_TRUE(AsyncTaskManager::Instance()->HasTask(search));

    EnterCell();
    QToolButton* close = cell->StatusBar()->CloseButton();
    ASSERT_TRUE(close->isVisible());
    Click(close);
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
    EXPECT_TRUE(AsyncTaskManager::Instance()->HasTask(search)) << "the close waited for the search";

    ASSERT_TRUE(WaitFor([&] { return !AsyncTaskManager::Instance()->HasTask(search); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(cell->GetPreviewCtrl()->HasPlayer()) << "nothing opened in the closed window";
    EXPECT_EQ(State()->live, 0);
    EXPECT_EQ(State()->instantType, 0);
    EXPECT_FALSE(cell->TestState(CELL_STATE_WORKING));
}

// A stream message that comes without its message object (no code in it) leaves the window's error text as
// it was; with its object it sets the text.
TEST_F(LiveCellBarsTest, AStreamMessageWithoutItsObjectLeavesTheErrorText)
{
    IJXCallback* observer = cell->GetPlayerObserver();
    const RefPtr<CJXMsg> offline(CJXMsg::Create(JXPLAYER_MSG_OFFLINE));
    offline->SetErrorCode(-2);
    observer->OnSignal(JXPLAYER_MSG_OFFLINE, 0, offline.get(), nullptr);
    QCoreApplication::processEvents();
    const QString text = cell->DisplayInfo().errorText;
    ASSERT_FALSE(text.isEmpty());
    observer->OnSignal(JXPLAYER_MSG_STREAM_ERROR, 0, nullptr, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell->DisplayInfo().errorText, text);
    const RefPtr<CJXMsg> lost(CJXMsg::Create(JXPLAYER_MSG_STREAM_ERROR));
    observer->OnSignal(JXPLAYER_MSG_STREAM_ERROR, 0, lost.get(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(cell->DisplayInfo().errorText, text) << "no stream";
}

// The live page's own replay (its player on the files it found): the window's surface and strip take it,
// the strip follows it and, closed with the mouse, deletes it, and the window plays its channel live again.
TEST_F(LiveCellBarsTest, APagesReplayRunsInTheWindowsStripAndEndsBackLive)
{
    ASSERT_NO_FATAL_FAILURE(OpenGateRecorder());
    ASSERT_TRUE(WaitFor([this] { return cell->IsPlaying() && cell->GetRenderView(0)->HasPicture(); }));
    RecordPlayRequest request;
    ASSERT_EQ(cell->GetPreviewCtrl()->RecentRecordsRequest(5, &request), 0);

    // the page's calls (its instant playback): the live play stops and the window's surface takes a player
    // of the files found
    cell->StopPlay(true);
    cell->SetErr(0);
    QWidget* surface = panel->CreatePlayerWnd(0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface, cell->GetPlayerWnd());
    JXPLAYER player = nullptr;
    JXPLAYERTASK task = nullptr;
    CJXFileDescList files;
    ASSERT_EQ(StartRecordPlayer(&player, &task, surface, request, &files), 0);
    cell->DelegatePainting(player);
    cell->SetStop(false);
    cell->SetIsPlayback(true);
    InstantPlayCtrlBar* strip = cell->InstantBar();
    if (!strip) {
        strip = new InstantPlaybackControlBar(cell);
        cell->SetInstantBar(strip);
    }
    strip->StopPlayer();
    strip->SetFileList(files);
    strip->SetPlayer(player);
    cell->ShowInstantPlayBar(true);
    EXPECT_TRUE(cell->IsPlayback());
    EXPECT_TRUE(strip->isVisible());
    ASSERT_TRUE(WaitFor([&] {
        return cell->GetRenderView(0)->HasPicture() && strip->ProgressBar()->GetValue() > 0;
    })) << "the strip follows its own player";

    Click(strip->CloseButton());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->GetPlayer(), nullptr);
    uint32_t state = 0;
    // the live player that follows may be given the freed player's handle again
    EXPECT_TRUE(JXPlayerGetState(player, &state) != 0 || player == cell->GetPlayer())
        << "the strip deleted its player";
    EXPECT_FALSE(cell->IsPlayback());
    ASSERT_TRUE(WaitFor(
        [&] { return cell->IsPlaying() && State()->live == 1 && cell->GetRenderView(0)->HasPicture(); }));
    EXPECT_EQ(cell->GetInstantBar(), strip);
    JXPlayerTaskDelete(task);
}

// The page stops a window and plays it again (its device's access changed): the window keeps its channel
// and record and plays again, rather than closing.
TEST_F(LiveCellBarsTest, AWindowStoppedByThePagePlaysItsChannelAgain)
{
    const PreviewParam channel = cell->Channel();
    const QString address = cell->GetUrl();
    ASSERT_FALSE(address.isEmpty());
    cell->StopPlay(false);
    EXPECT_FALSE(cell->IsPlaying());
    EXPECT_EQ(State()->live, 0);
    EXPECT_TRUE(PreviewCellRules::IsSameChannel(cell->Channel(), channel)) << "the channel stays";
    ASSERT_NE(cell->GetGridData(), nullptr);
    EXPECT_EQ(cell->PlayLive(address, nullptr, nullptr, true), 0);
    ASSERT_TRUE(WaitFor([&] { return cell->IsPlaying() && State()->live == 1; }));
    EXPECT_TRUE(cell->TestState(CELL_STATE_WORKING));

    // stopped and cleared: no picture is left; the refresh plays the channel again
    cell->StopPlay(true);
    EXPECT_FALSE(cell->GetRenderView(0)->HasPicture());
    cell->SetErr(0);
    cell->OnRefresh(true);
    ASSERT_TRUE(WaitFor([&] { return cell->IsPlaying() && cell->GetRenderView(0)->HasPicture(); }));

    // the address of the stream the window takes now: a single window takes the main stream
    QString real;
    EXPECT_EQ(cell->GetRealUrl(QStringLiteral("tovi://h:1/mode=real&idc=1&ids=0"), &real), 0);
    EXPECT_EQ(real, QStringLiteral("tovi://h:1/mode=real&idc=1&ids=1"));

    // a device whose password changed: a window that plays nothing shows the lock
    cell->StopPlay(true);
    cell->SetPwdChange(true);
    cell->SetLockState(true);
    EXPECT_TRUE(cell->IsLocked());
    cell->repaint();
    uint32_t device = 0;
    EXPECT_TRUE(cell->HitPasswordPrompt(cell->DisplayInfo().promptTextRect.center(), &device));
    EXPECT_EQ(device, channel.deviceId);
}

TEST_F(LiveCellBarsTest, StitchingShowsItsBarAndItsCloseButtonEndsIt)
{
    cell->GetPreviewCtrl()->SetStitchingMode(true);
    ASSERT_TRUE(
        WaitFor([&] { return cell->StitchingBar() != nullptr && cell->StitchingBar()->isVisible(); }));
    StitchingWidget* bar = cell->StitchingBar();
    EXPECT_EQ(bar->x(), (cell->width() - bar->width()) / 2);
    EXPECT_EQ(bar->y(), 1);
    QSignalSpy emitted(bar->Slider(), &customslider::realValueChanged);
    bar->Slider()->SetRealValue(200);
    EXPECT_EQ(bar->Slider()->value(), 18750);
    EXPECT_EQ(emitted.count(), 0) << "a value set from the device is not written back";
    Click(bar->CloseButton());
    EXPECT_EQ(State()->stitching, 0);
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() == nullptr; }));
}
} // namespace

namespace {
// The cell's own tool bar: its stitching button switches the cell's stitching on and off, and the
// strip's close button takes the button's check away with it.
TEST_F(LiveCellBarsTest, TheCellsStitchingButtonSwitchesItsStripAndFollowsIt)
{
    std::shared_ptr<void> restore;
    ASSERT_TRUE(StitchingOffered(&restore));
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    QToolButton* stitching = toolBar->Button(TOOL_STITCHING);
    Click(stitching);
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() && cell->StitchingBar()->isVisible(); }));
    EXPECT_EQ(State()->stitching, 1);
    EXPECT_TRUE(stitching->isChecked());
    // pressed again: the stitching ends
    Click(stitching);
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() == nullptr; }));
    EXPECT_EQ(State()->stitching, 0);
    EXPECT_FALSE(stitching->isChecked());
    // the strip's own close button: the tool bar's button goes off too
    Click(stitching);
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() && cell->StitchingBar()->isVisible(); }));
    Click(cell->StitchingBar()->CloseButton());
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() == nullptr; }));
    EXPECT_FALSE(stitching->isChecked());
}

// The strip follows the camera: a distance set on the device reaches the slider within the strip's 2 s
// refresh, and the distance the operator settles on is written to the device.
TEST_F(LiveCellBarsTest, TheStitchingBarReadsTheCamerasDistanceAndWritesTheOperatorsOwn)
{
    // the simulator's channel 1 of the window
    constexpr int kChannel = 1;
    // opened with the cell's own bar, which leaves the distance's writing to the strip
    std::shared_ptr<void> restore;
    ASSERT_TRUE(StitchingOffered(&restore));
    Click(PreviewCell::SharedToolBar()->Button(TOOL_STITCHING));
    ASSERT_TRUE(
        WaitFor([&] { return cell->StitchingBar() != nullptr && cell->StitchingBar()->isVisible(); }));
    customslider* slider = cell->StitchingBar()->Slider();
    // set on the device by someone else while the strip shows
    ASSERT_EQ(cell->GetPreviewCtrl()->SetImageStitchingConfig(50), 0);
    ASSERT_EQ(s_devsim->ChannelValue(kChannel, QStringLiteral("distance")), 50);
    EXPECT_TRUE(WaitFor([&] { return slider->value() == StitchingScale::ValueForDistance(50); },
                        3 * PreviewStitchingBar::kRefreshMs));
    auto* bar = qobject_cast<PreviewStitchingBar*>(cell->StitchingBar());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Distance(), 50);
    // the operator settles on 15 m
    slider->setValue(StitchingScale::ValueForDistance(15));
    EXPECT_TRUE(WaitFor([&] { return s_devsim->ChannelValue(kChannel, QStringLiteral("distance")) == 15; }));
    // the next read has the operator's distance as the camera's
    EXPECT_TRUE(WaitFor([&] { return bar->Distance() == 15; }, 3 * PreviewStitchingBar::kRefreshMs));
    Click(cell->StitchingBar()->CloseButton());
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() == nullptr; }));
}

TEST_F(LiveCellBarsTest, StitchingEnlargesItsWindowToTheWholePanel)
{
    panel->SetGridLayout(2, 2);
    ASSERT_TRUE(WaitFor([&] { return cell->width() < panel->width() / 2 + 1 && cell->isVisible(); }));
    cell->GetPreviewCtrl()->SetStitchingMode(true);
    ASSERT_TRUE(
        WaitFor([&] { return cell->StitchingBar() != nullptr && cell->StitchingBar()->isVisible(); }));
    EXPECT_TRUE(cell->TestState(CELL_STATE_MAXIMIZED));
    // the whole panel within the cell frame's border
    const QRect whole = panel->rect().adjusted(2, 2, -2, -2);
    EXPECT_EQ(cell->geometry(), whole);
    StitchingWidget* bar = cell->StitchingBar();
    EXPECT_EQ(bar->x(), (cell->width() - bar->width()) / 2);
    // closing the stitching leaves the window as large
    Click(bar->CloseButton());
    ASSERT_TRUE(WaitFor([&] { return cell->StitchingBar() == nullptr; }));
    EXPECT_EQ(cell->geometry(), whole);
}

// The page's stitching, zoom and fisheye calls on a window: the page's stitching widget keeps to the
// window's bottom and the window takes the panel; the zoom goes on with the window's new player; the
// fisheye calls refuse a player that is not the window's and a picture without dewarped views.
TEST_F(LiveCellBarsTest, ThePagesStitchingZoomAndFisheyeCallsKeepToTheWindow)
{
    panel->SetGridLayout(2, 2);
    ASSERT_TRUE(WaitFor([&] { return cell->width() < panel->width() / 2 + 1 && cell->isVisible(); }));
    auto* widget = new QWidget(cell);
    widget->resize(200, 40);
    cell->setSitichingWidget(widget);
    EXPECT_EQ(cell->GetStitchingWidget(), widget);
    cell->Enlarge();
    ASSERT_TRUE(WaitFor([&] { return cell->TestState(CELL_STATE_MAXIMIZED); }));
    EXPECT_EQ(cell->geometry(), panel->rect().adjusted(2, 2, -2, -2));
    ASSERT_TRUE(WaitFor([&] {
        return widget->geometry() == QRect(cell->width() / 2 - 100, cell->height() - 41, 200, 40);
    })) << "centred on the bottom of the enlarged window";

    QSignalSpy zoom(cell->GetPreviewCtrl(), &VideoActionCtrl::sigZoomView);
    cell->SetZoomPlayer(cell->GetPlayer());
    EXPECT_EQ(zoom.count(), 0) << "no zoom to take up";
    cell->SetZoomState(true);
    cell->SetZoomPlayer(cell->GetPlayer());
    ASSERT_EQ(zoom.count(), 2);
    EXPECT_TRUE(zoom.last().at(0).toBool());
    EXPECT_TRUE(cell->GetZoomState());

    JXPLAYER other = nullptr;
    ASSERT_EQ(JXPlayerCreate(&other, nullptr, nullptr), 0);
    EXPECT_EQ(cell->SetFisheyeDewarpMode(1, other), -10);
    JXPlayerDelete(other);
    const QString snapshot = m_dir->filePath(QStringLiteral("shot.jpg"));
    EXPECT_EQ(cell->SnapShotFisheyeView(snapshot, false), -9);
    EXPECT_FALSE(QFileInfo::exists(m_dir->filePath(QStringLiteral("shot_fisheye.jpg"))));
}

// The device leaves the network for a moment: the window's stream breaks and comes back by itself, and
// the window goes on recording (into a new file) and listening.
TEST_F(LiveCellBarsTest, AWindowWhoseDeviceDropsOffRecordsAndListensAgainOnceItIsBack)
{
    JXAudioSetDevices(JXAudioNullDevices());
    const std::shared_ptr<void> systemAudio(nullptr, [](void*) { JXAudioSetDevices(JXAudioDevices{}); });
    EnterCell();
    SubWinToolbar* toolBar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([&] { return toolBar->IsAttached() && toolBar->isVisible(); }));
    Click(toolBar->Button(TOOL_LOCAL_RECORD));
    Click(toolBar->Button(TOOL_AUDIO));
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 1 && State()->audio == 1; }));
    const QString first = cell->GetPreviewCtrl()->GetRecordPath();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(first).size() > 0; })) << first.toStdString();
    QTest::qWait(1500); // a second or more of pictures in the first file

    ASSERT_TRUE(s_devsim->DropOff(1000));
    ASSERT_TRUE(WaitFor([&] { return cell->DisplayInfo().streamLost; }, 5000));
    // back: the first file is closed whole, a new one runs
    ASSERT_TRUE(WaitFor(
        [&] {
            return !cell->DisplayInfo().streamLost && cell->GetPreviewCtrl()->GetRecordPath() != first &&
                   QFileInfo(cell->GetPreviewCtrl()->GetRecordPath()).size() > 0;
        },
        20000));
    const QString second = cell->GetPreviewCtrl()->GetRecordPath();
    EXPECT_EQ(State()->recording, 1);
    EXPECT_EQ(State()->audio, 1);
    EXPECT_TRUE(toolBar->Button(TOOL_LOCAL_RECORD)->isChecked());
    EXPECT_TRUE(toolBar->Button(TOOL_AUDIO)->isChecked());
    const qint64 size = QFileInfo(second).size();
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(second).size() > size; }, 5000)) << second.toStdString();
    EXPECT_GE(ProbeSeconds(first), 1.0) << first.toStdString();

    Click(toolBar->Button(TOOL_LOCAL_RECORD));
    Click(toolBar->Button(TOOL_AUDIO));
    ASSERT_TRUE(WaitFor([&] { return State()->recording == 0 && State()->audio == 0; }));
    EXPECT_GE(ProbeSeconds(second), 1.0) << second.toStdString();
}
} // namespace
