/*
 * Plays a list of recordings in one player and keeps the buttons, time labels and slider in step
 * with it. StartPlay works out the time span of the list, opens it and starts the player; from
 * then on a timer reads the playback time and moves the label and slider, while slider input goes
 * the other way through OnSetProgress as a seek. Button changes go through OnUpdateState, which
 * asks PlayerRules what a state allows. Stream events are turned into signals, and their slots do
 * the stopping and error display. Stopping closes the files but keeps the player object, which is
 * deleted in the destructor.
 */
#include "download/player/PlayerWidget.h"

#include "base/StreamPlayer.h"
#include "download/player/PlayerRules.h"
#include "settings/config/SysConfigPage.h"
#include "ui_PlayerWidget.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kPollMs = 100;
constexpr int kTipMs = 10000;
constexpr int kVideoSettings = 3;
constexpr uint32_t kEnded = JXPLAYER_MSG_END;
constexpr int kBmpFormat = 1;

QString Text(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}
} // namespace

PlayerWidget::PlayerWidget(int options, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::jxcplayer>()), m_files(std::make_unique<CJXFileDescList>(1)),
      m_options(options)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("jxcplayer"));
    InitUi();
}

void PlayerWidget::InitUi()
{
    m_ui->widgetList->hide();
    m_files->RemoveAll();
    m_streamCallback.reset(IJXCallback::Create(this, &PlayerWidget::OnStreamEvent));
    m_panel = new ZODUD::VideoDisplayPanel(m_ui->widgetPlayWindow);
    m_ui->horizontalLayout_9->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);
    connect(m_panel, &ZODUD::VideoDisplayPanel::SignalPanelFullScreen, this,
            &PlayerWidget::SignalPanelFullScreen);
    connect(m_panel, &ZODUD::VideoDisplayPanel::SignalPanelExitFullScreen, this,
            &PlayerWidget::SignalPanelExitFullScreen);
    JXPlayerTaskCreate(&m_task, 1);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PlayerWidget::OnTimer);
    // An automatic connection: when the end event is raised on another thread, Qt queues the call,
    // so the widgets are touched on this object's thread.
    connect(this, &PlayerWidget::OnSignalStopPlay, this, &PlayerWidget::OnStopPlay);
    // The queued connection makes OnPlayError run later from the event loop. It stops and closes
    // the player, which must not happen inside the player's own callback.
    connect(this, &PlayerWidget::SignalPlayError, this, &PlayerWidget::OnPlayError, Qt::QueuedConnection);
    connect(m_ui->playerbtnstop, &QToolButton::clicked, this, &PlayerWidget::OnStopPlay);
    connect(m_ui->playerbtnplay, &QToolButton::clicked, this, &PlayerWidget::StartPlay);
    connect(m_ui->playerbtnfaster, &QToolButton::clicked, this, &PlayerWidget::OnFaster);
    connect(m_ui->playerbtnsnap, &QToolButton::clicked, this, &PlayerWidget::OnSnap);
    connect(m_ui->playerbtnpause, &QToolButton::clicked, this, &PlayerWidget::OnPause);
    connect(m_ui->playerbtnslower, &QToolButton::clicked, this, &PlayerWidget::OnSlower);
    connect(m_ui->sliderProgress, &QSlider::sliderPressed, this, &PlayerWidget::OnSliderPressed);
    connect(m_ui->sliderProgress, &QSlider::sliderMoved, this, &PlayerWidget::OnSliderMoved);
    connect(m_ui->sliderProgress, &QSlider::sliderReleased, this, &PlayerWidget::OnSliderReleased);
    // With tracking off, the slider's value stays put during a drag and sliderMoved alone reports
    // the handle's position.
    m_ui->sliderProgress->setTracking(false);
    m_ui->sliderProgress->installEventFilter(this);
    // The timer runs for the widget's whole life, also when nothing plays; OnTimer returns early
    // in that case.
    m_timer->start(kPollMs);
    OnUpdateState(StateIdle);
    // The callback captures this, so it has to be detached before the widget goes away; the
    // destructor does that first.
    m_settingsCallback.reset(IJXCallback::Create(
        [this](uint32_t code, intptr_t, IJXRef*, IJXRef*) { return OnSettingsChanged(code); }));
    SysConfigPage::Attach(m_settingsCallback.get());
    const struct
    {
        QWidget* button;
        const char* key;
    } tips[] = {{m_ui->playerbtnsnap, "K3540_Snapshot"}, {m_ui->playerbtnslower, "K3531_Slow"},
                {m_ui->playerbtnplay, "K3533_Play"},     {m_ui->playerbtnpause, "K3530_Pause"},
                {m_ui->playerbtnstop, "K3534_Stop"},     {m_ui->playerbtnfaster, "K3532_Fast"}};
    for (const auto& tip : tips) {
        tip.button->setToolTip(Text(tip.key));
        tip.button->setToolTipDuration(kTipMs);
    }
    m_ui->playerbtnsnap->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/snapshot.svg")));
    m_ui->playerbtnslower->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/slower.svg")));
    m_ui->playerbtnplay->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/play.svg")));
    m_ui->playerbtnpause->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/pause.svg")));
    m_ui->playerbtnstop->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/stop.svg")));
    m_ui->playerbtnfaster->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/faster.svg")));
}

// The order matters: both sources of callbacks into this object are cut off before the player is
// stopped, closed and deleted, so that teardown does not call back into a half-destroyed widget.
// The task goes after the player that was created with it.
PlayerWidget::~PlayerWidget()
{
    SysConfigPage::Detach(m_settingsCallback.get());
    m_timer->stop();
    if (m_player) {
        JXPlayerDetachStream(m_player, m_streamCallback.get(), &IJXCallback::OnSignal);
        JXPlayerStop(m_player);
        JXPlayerClose(m_player);
        JXPlayerDelete(m_player);
        m_player = nullptr;
    }
    if (m_task)
        JXPlayerTaskDelete(m_task);
    m_files->RemoveAll();
}

// The panel is laid out as a single cell, so index 0 is the one picture window. The result can be
// null, and callers check for it.
ZODUD::RenderView* PlayerWidget::GetPlayWindow() const
{
    ZODUD::VideoGrid* grid = m_panel ? m_panel->GetIndexGrid(0) : nullptr;
    return grid ? grid->GetRenderView() : nullptr;
}

// Replaces the whole list; null just empties it. The state is not changed, so unlike AddFile this
// does not enable the play button.
int PlayerWidget::SetFileList(const CJXFileDescList* files)
{
    m_files->RemoveAll();
    if (files)
        m_files->CopyFrom(*files);
    return 0;
}

int PlayerWidget::AddFile(CJXFileDesc* file)
{
    if (!file)
        return -1;
    m_files->Add(file);
    OnUpdateState(StateReady);
    return 0;
}

// A record of another type is skipped and the call still returns 0. The state turns ready whenever
// the list has entries, including ones added earlier.
int PlayerWidget::AddRecordFile(IVMSData* file)
{
    const auto* record = dynamic_cast<const IJXRFileInfoAV*>(file);
    if (record) {
        auto* desc = new CJXFileDesc();
        desc->Setup(record->GetInfo());
        desc->SetURI(record->GetURI());
        // the record's own name for the title
        desc->SetFileName(record->GetFileName());
        m_files->Add(desc);
    }
    if (!m_files->IsEmpty())
        OnUpdateState(StateReady);
    return 0;
}

void PlayerWidget::ClearFileList()
{
    m_files->RemoveAll();
}

// Reads the head of the list without a check, so the list must not be empty; StartPlay tests that
// before it calls this.
QString PlayerWidget::BuildTitle() const
{
    const CJXFileDesc* first = m_files->GetHead();
    QString name = QString::fromUtf8(first->GetFileName().c_str());
    if (name.isEmpty()) {
        name = first->GetUri().ToQString();
        name.remove(QRegularExpression(QStringLiteral("jxfs.*filename=")));
        name.remove(QRegularExpression(QStringLiteral("file:.*\\\\")));
        name.remove(QRegularExpression(QStringLiteral("file:.*/")));
    }
    // The length is bounded by the array size because the fixed array need not end in a zero.
    const QString cuid = QString::fromLatin1(
        first->GetInfo().cuid, int(qstrnlen(first->GetInfo().cuid, sizeof(first->GetInfo().cuid))));
    const QString file = Text("K3706_FileName") + QStringLiteral(" : %1").arg(name);
    if (cuid.isEmpty())
        return file;
    return Text("K4781_CUID:") + QLatin1Char(' ') + cuid + Text("K4782_--->") + file;
}

// Resumes if paused, otherwise opens the list afresh and plays from its start. Returns 0 on
// success; each failing step returns early, before the state is set to playing, so OnSignalStarted
// is emitted for a complete fresh start but not for a resume.
int PlayerWidget::StartPlay()
{
    if (m_state == StatePaused && m_player) {
        OnUpdateState(StatePlaying);
        return JXPlayerResume(m_player);
    }
    ZODUD::RenderView* window = GetPlayWindow();
    if (!window)
        return -1;
    const int created = EnsureStreamPlayer(&m_player, window, m_task, m_streamCallback.get());
    if (created != 0)
        return created;
    if (m_files->IsEmpty())
        return -1;
    // The span runs from the first file's start to the last file's end, so the list has to be in
    // time order. The sum counts recorded time alone: files of 10:00-10:10 and 10:20-10:30 give a
    // span of 30 minutes but a sum of 20, shown as 00:19:59.
    m_spanStart = m_files->GetHead()->GetTimeS();
    int64_t sum = 0;
    for (const CJXFileDesc* file : *m_files) {
        sum += CJXTime::GetTimeSpan(file->GetTimeE(), file->GetTimeS());
        m_spanEnd = file->GetTimeE();
    }
    m_ui->labelProgressE->setText(PlayerRules::LengthText(sum));
    m_ui->labelProgressS->setText(QStringLiteral("00:00:00"));
    // A title given through SetTitle wins; one is built only while there is none.
    if (m_title.isEmpty())
        m_title = BuildTitle();
    m_playError = 0;
    window->SetStatusText(QString());
    int rc = JXPlayerOpenFile(m_player, m_files.get());
    if (rc != 0)
        return ShowStartError(rc);
    // Decoder choice and key are set between open and start, so they are in place before the first
    // data is decoded. The one key is passed for all three key arguments.
    DAVIrovude::SetEnableHWDecoder(m_player);
    JXPlayerSetKey(m_player, m_key.c_str(), m_key.c_str(), m_key.c_str());
    rc = JXPlayerStart(m_player);
    if (rc != 0)
        return ShowStartError(rc);
    DAVIrovude::SetDisplayScale(m_player);
    JXPlayerListen(m_player, 1);
    rc = JXPlayerSeekTime(m_player, m_spanStart);
    if (rc != 0)
        return ShowStartError(rc);
    // From here the player paints the cell; OnStopPlay takes this back before it stops the player.
    if (ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(0)) {
        grid->SetStop(false);
        grid->DelegatePainting(m_player);
    }
    OnUpdateState(StatePlaying);
    emit OnSignalStarted();
    return 0;
}

// Runs every 100 ms. A failed state or time query, or an empty time, leaves the display as it was
// until the next tick.
void PlayerWidget::OnTimer()
{
    if (!m_player)
        return;
    uint32_t state = 0;
    if (JXPlayerGetState(m_player, &state) != 0)
        return;
    const PlayerRules::Poll poll = PlayerRules::PollFor(state);
    if (poll == PlayerRules::Poll::Skip)
        return;
    if (poll == PlayerRules::Poll::RefreshAndRead)
        RefreshPicture();
    CJXTime now;
    if (JXPlayerGetPlaybackTime(m_player, now) != 0 || now.IsEmpty())
        return;
    // Elapsed time is measured against the span, so gaps between files count: 65400 ms after the
    // start shows 00:01:05.
    const int64_t elapsed = CJXTime::GetTimeSpan(now, m_spanStart);
    const QString text = PlayerRules::Clock(elapsed / 1000);
    // The text changes once a second, so most ticks end here and the slider is not set again for
    // the same second.
    if (text == m_ui->labelProgressS->text())
        return;
    m_ui->labelProgressS->setText(text);
    // While the user holds or drags the handle, the poll must not pull it back to the playback
    // position.
    if (!m_sliderPressed && !m_sliderMoved)
        m_ui->sliderProgress->setValue(
            PlayerRules::SliderPosition(elapsed, CJXTime::GetTimeSpan(m_spanEnd, m_spanStart)));
}

// Turns a slider position into an absolute time: 50 in a span of 30 minutes seeks to 15 minutes
// after m_spanStart. The span comes from the last StartPlay.
void PlayerWidget::OnSetProgress(int percent)
{
    QMutexLocker lock(&m_seekLock);
    if (!m_player)
        return;
    CJXTime target = m_spanStart;
    target.AddMS(PlayerRules::SeekOffset(percent, CJXTime::GetTimeSpan(m_spanEnd, m_spanStart)));
    JXPlayerSeekTime(m_player, target);
}

// Clearing the moved flag here lets OnSliderReleased tell a drag from a plain click, which the
// event filter handles.
void PlayerWidget::OnSliderPressed()
{
    m_sliderPressed = true;
    m_sliderMoved = false;
}

// Only remembers the position; the seek waits for OnSliderReleased, so a drag does not seek at
// every step.
void PlayerWidget::OnSliderMoved(int position)
{
    m_sliderMoved = true;
    m_sliderPosition = position;
}

void PlayerWidget::OnSliderReleased()
{
    m_sliderPressed = false;
    if (m_sliderMoved)
        OnSetProgress(m_sliderPosition);
    m_sliderMoved = false;
}

// Makes a left click on the groove jump straight to that place instead of moving by a page step.
// The event is not consumed: the slider still gets it afterwards, with the handle already under
// the mouse, so a drag can begin there.
bool PlayerWidget::eventFilter(QObject* watched, QEvent* event)
{
    QSlider* slider = m_ui->sliderProgress;
    if (watched == slider &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int value = QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(),
                                                              mouse->x(), slider->width());
            // A click that maps to the current value causes no seek, which also keeps a release at
            // the same spot from repeating the seek of its press.
            if (value != slider->value()) {
                OnSetProgress(value);
                slider->setValue(value);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The current speed is read from the task each time, not remembered here. Getting the same speed
// back means the last step is reached, and nothing is sent.
void PlayerWidget::OnFaster()
{
    int speed = 0;
    if (JXPlayerTaskGetSpeed(m_task, &speed) != 0)
        return;
    const int next = PlayerRules::Faster(speed);
    if (next != speed)
        SetSpeed(next);
}

void PlayerWidget::OnSlower()
{
    int speed = 0;
    if (JXPlayerTaskGetSpeed(m_task, &speed) != 0)
        return;
    const int next = PlayerRules::Slower(speed);
    if (next != speed)
        SetSpeed(next);
}

void PlayerWidget::SetSpeed(int speed)
{
    JXPlayerTaskSetSpeed(m_task, speed);
}

// Without a player the volume is dropped, not stored for a later start.
void PlayerWidget::SetVolume(int volume)
{
    if (m_player)
        JXPlayerSetVolume(m_player, volume);
}

// The picture is repainted here because OnTimer skips a paused player. StatePaused together with
// the kept player is what makes StartPlay resume instead of reopening.
void PlayerWidget::OnPause()
{
    if (!m_player)
        return;
    JXPlayerPause(m_player);
    RefreshPicture();
    OnUpdateState(StatePaused);
}

// Serves the stop button, the end of the stream and OnPlayError. Painting is taken from the player
// before it is stopped and closed, so the cell does not draw from a closed player. m_player stays
// set for the next start.
void PlayerWidget::OnStopPlay()
{
    if (!m_player)
        return;
    m_ui->sliderProgress->setValue(0);
    m_ui->labelProgressS->setText(QStringLiteral("00:00:00"));
    m_ui->labelProgressE->setText(QStringLiteral("00:00:00"));
    ZODUD::VideoGrid* grid = m_panel ? m_panel->GetIndexGrid(0) : nullptr;
    if (grid)
        grid->DelegatePainting(nullptr);
    JXPlayerStop(m_player);
    // the files are let go; the next start opens them again from the first one's start
    JXPlayerClose(m_player);
    OnUpdateState(StateStopped);
    // StateStopped disables every button, so play is enabled by hand to allow a replay.
    m_ui->playerbtnplay->setEnabled(true);
    if (grid)
        grid->SetStop(true);
}

void PlayerWidget::OnSnap()
{
    if (!m_player)
        return;
    const JXC::FileSaveOption& files = JXCConfiguration::GetJXCConfig()->GetFileOption();
    const QString folder = files.pictureFolder + QLatin1Char('/') + DAVIrovude::GetSnapshotPath(2, 0, 0);
    const bool bmp = JXCConfiguration::GetJXCConfig()->GetVideoOption().pictureFormat == kBmpFormat;
    const QString locator = QStringLiteral("filew://local/type=pic&format=%1&pathname=%2")
                                .arg(bmp ? QStringLiteral("bmp") : QStringLiteral("jpg"), folder);
    CJXString saved;
    // The player hands back in saved where the picture went, and that is what gets opened rather
    // than the requested path. The configured format decides both the locator's format and the
    // flags, which have to agree.
    const int rc = JXPlayerSnapshot(m_player, 0, locator.toUtf8().constData(), &saved,
                                    bmp ? kSnapshotFlagsBmp : kSnapshotFlagsJpg);
    if (rc != 0) {
        ZODUD::MessageBox::Warning(this, QString(), Text("K0805_CaptureFailed"));
        return;
    }
    // the picture opens in the desktop's viewer, without a shell
    DesktopOpener::OpenLocal(saved.ToQString());
}

// Enabling and visibility are separate: play and pause swap, with exactly one of them visible,
// while the bit mask decides which buttons react. In idle state play is therefore visible but
// disabled.
void PlayerWidget::OnUpdateState(PlayerWidget::State state)
{
    m_state = state;
    const int on = PlayerRules::EnabledButtons(state, m_playerMode);
    m_ui->playerbtnsnap->setEnabled(on & PlayerRules::Snap);
    m_ui->playerbtnslower->setEnabled(on & PlayerRules::Slower_);
    m_ui->playerbtnplay->setEnabled(on & PlayerRules::Play);
    m_ui->playerbtnpause->setEnabled(on & PlayerRules::Pause);
    m_ui->playerbtnstop->setEnabled(on & PlayerRules::Stop);
    m_ui->playerbtnfaster->setEnabled(on & PlayerRules::Faster_);
    const bool pause = PlayerRules::PauseShown(state);
    m_ui->playerbtnpause->setVisible(pause);
    m_ui->playerbtnplay->setVisible(!pause);
}

// May run on the player's thread, so it touches no widget and only emits signals.
long PlayerWidget::OnStreamEvent(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    if (code == kEnded) {
        emit OnSignalStopPlay();
    } else if (code == JXPLAYER_MSG_STREAM_ERROR || code == JXPLAYER_MSG_LOGIN_FAILED ||
               code == JXPLAYER_MSG_OFFLINE) {
        const auto* message = dynamic_cast<const CJXMsg*>(data);
        const long error = message ? message->GetErrorCode() : -1;
        // A missing message or an error code of 0 is reported as -1, since 0 in m_playError means
        // no error.
        emit SignalPlayError(error != 0 ? static_cast<int>(error) : -1);
    }
    return 0;
}

int PlayerWidget::ShowStartError(int code)
{
    // the buttons keep their state; the window says why nothing plays
    m_playError = code;
    if (ZODUD::RenderView* window = GetPlayWindow())
        window->SetStatusText(Text("K3567_PlayFileFailed") + QStringLiteral(" (%1)").arg(code));
    return code;
}

void PlayerWidget::OnPlayError(int code)
{
    // a damaged file: say so and stop instead of waiting for pictures that never come
    m_playError = code;
    OnStopPlay();
    if (ZODUD::RenderView* window = GetPlayWindow()) {
        // OnStopPlay has just set the cell to stopped, so the window's stop is lifted again before
        // the error text is set; doing this before the stop would let the stop override it.
        window->SetStop(false);
        window->SetStatusText(Text("K3567_PlayFileFailed") + QStringLiteral(" (%1)").arg(code));
    }
}

// A change of the video settings reaches a running picture at once; without a player, StartPlay
// applies the scale at the next start.
long PlayerWidget::OnSettingsChanged(uint32_t code)
{
    if (code == kVideoSettings && m_player)
        DAVIrovude::SetDisplayScale(m_player);
    return 0;
}

void PlayerWidget::RefreshPicture()
{
    if (m_player)
        JXPlayerRefresh(m_player, GetPlayWindow(), 0);
}

// A paused player delivers no new picture, so the current one is redrawn for the new size.
void PlayerWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RefreshPicture();
}

void PlayerWidget::FullScreen()
{
    m_panel->FullScreenGrid(0);
}

void PlayerWidget::ExitFullScreen()
{
    m_panel->ExitFullScreenGrid(0);
}

// Takes the widgets out of the layout only; the caller places them elsewhere, and null skips an
// output. OnTimer and OnStopPlay go on writing to them through m_ui, so they must not be deleted
// while this widget lives.
void PlayerWidget::TakeProgressWidgets(QWidget** start, QWidget** end, QWidget** slider)
{
    m_ui->horizontalLayout_6->removeWidget(m_ui->labelProgressS);
    m_ui->horizontalLayout_6->removeWidget(m_ui->labelProgressE);
    m_ui->horizontalLayout_6->removeWidget(m_ui->sliderProgress);
    if (start)
        *start = m_ui->labelProgressS;
    if (end)
        *end = m_ui->labelProgressE;
    if (slider)
        *slider = m_ui->sliderProgress;
}

// The window only leaves its layout here; playback still draws in the panel created for it, so it
// must also stay alive.
QWidget* PlayerWidget::TakePlayWindow()
{
    m_ui->verticalLayoutPlay->removeWidget(m_ui->widgetPlayWindow);
    return m_ui->widgetPlayWindow;
}

void PlayerWidget::HideProgressBar()
{
    m_ui->widgetProgress->hide();
}
