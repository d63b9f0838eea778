/*
 * Drives one tool bar that is moved between playback cells. Attach binds it to a controller and a
 * cell, and has to come before the bar is shown, since showEvent starts the bit rate timer only on
 * an attached bar. Clicks go to the controller, whose notifications come back through OnActionCtrl
 * and set the check marks from its state. The timer starts a background task that has the
 * controller update its bit rate; the label is rewritten when the controller reports it.
 */
#include "cell/playback/bars/PlaybackToolBar.h"

#include "cell/live/PreviewCellRules.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/ToolbarChoice.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/FisheyeMode.h"

#include "ui_PlaybackToolBar.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolButton>

namespace {
constexpr char kBitrateTask[] = "OnPlaybackBitreate";
constexpr int kRefreshAction = 20;

struct ButtonEntry
{
    int id;
    const char* offTip;
    const char* onTip;
    bool checkable;
};
// The constructor pairs these entries with its own button array by index, so both must keep the
// same order and length.
constexpr ButtonEntry kButtons[] = {
    {PLAYBACK_TOOL_SNAPSHOT, "K3540_Snapshot", "K3540_Snapshot", false},
    {PLAYBACK_TOOL_DIGITAL_ZOOM, "K08070_PTZZoomIn", "K0808_PTZZoomOut", true},
    {PLAYBACK_TOOL_CLIP, "K10527_StartCut", "K10528_StopCut", true},
    {PLAYBACK_TOOL_FISHEYE, "K9171_Fisheye", "K9171_Fisheye", true},
    {PLAYBACK_TOOL_AUDIO, "K10549_TurnAudioOn", "K10550_TurnAudioOff", true},
};
} // namespace

PlaybackToolBar::PlaybackToolBar(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PlaybackToolBar>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color: #191a1e;"));
    hide();
    QToolButton* const buttons[] = {m_ui->m_btnSnapshot, m_ui->m_btnDigitalZoom, m_ui->m_btnClipping,
                                    m_ui->m_btnFisheye, m_ui->m_btnAudio};
    for (int i = 0; i < 5; ++i) {
        QToolButton* button = buttons[i];
        const ButtonEntry& entry = kButtons[i];
        m_ids.insert(button, entry.id);
        m_buttons.insert(entry.id, button);
        button->setCheckable(entry.checkable);
        button->setToolTip(tr(entry.offTip));
        connect(button, &QToolButton::clicked, this, &PlaybackToolBar::OnButtonClicked);
    }
}

PlaybackToolBar::~PlaybackToolBar() = default;

QLabel* PlaybackToolBar::BitrateLabel() const
{
    return m_ui->m_labBitrate;
}

void PlaybackToolBar::Attach(VideoActionCtrl* ctrl, QWidget* cell)
{
    m_ctrl = ctrl;
    // Needs m_ctrl, so it follows the assignment; without a controller it would return at once.
    RefreshButtons();
    // Qt hides a widget when its parent changes, so the bar must be shown again after attaching.
    setParent(cell);
}

void PlaybackToolBar::Detach()
{
    m_ctrl = nullptr;
    // Leaving the cell keeps the bar from being deleted along with it. The change of parent also
    // hides a visible bar, and hideEvent then stops the timer.
    setParent(nullptr);
}

bool PlaybackToolBar::IsAttached() const
{
    return m_ctrl != nullptr && parentWidget() != nullptr;
}

bool PlaybackToolBar::ClipToggled() const
{
    auto* playback = qobject_cast<PlaybackActionCtrl*>(m_ctrl);
    // No controller, or one that is not a PlaybackActionCtrl, counts as no clip running.
    return playback && playback->GetPlaybackState()->clipToggle != 0;
}

void PlaybackToolBar::RefreshButtons()
{
    if (!m_ctrl)
        return;
    m_buttons[PLAYBACK_TOOL_FISHEYE]->setVisible(m_ctrl->IsFisheyeVideo());
    const QList<int>& chosen = JXCConfiguration::GetJXCConfig()->GetToolBarOption().playbackButtons;
    // Only these three follow the configured choice. The fisheye button depends on the picture,
    // and the visibility of the audio button is not touched here.
    for (int id : {PLAYBACK_TOOL_SNAPSHOT, PLAYBACK_TOOL_CLIP, PLAYBACK_TOOL_DIGITAL_ZOOM})
        m_buttons[id]->setVisible(ToolbarChoice::Allows(ToolbarChoice::PlaybackButtonCode(id), chosen));
    UpdateButtons();
}

void PlaybackToolBar::SetButton(int id, bool on)
{
    QToolButton* button = m_buttons[id];
    // setChecked does not emit clicked, so showing a state never triggers the action behind the
    // button.
    button->setChecked(on);
    for (const ButtonEntry& entry : kButtons) {
        if (entry.id == id)
            button->setToolTip(tr(on ? entry.onTip : entry.offTip));
    }
}

void PlaybackToolBar::UpdateButtons()
{
    if (!m_ctrl)
        return;
    const VideoActionState* state = m_ctrl->GetState();
    SetButton(PLAYBACK_TOOL_DIGITAL_ZOOM, state->digitalZoom != 0);
    SetButton(PLAYBACK_TOOL_CLIP, ClipToggled());
    SetButton(PLAYBACK_TOOL_FISHEYE, FisheyeMode::IsDewarped(state->fisheyeMode));
    SetButton(PLAYBACK_TOOL_AUDIO, state->audio != 0);
    update();
}

void PlaybackToolBar::UpdateBitrate()
{
    // Uses m_ctrl without a check; OnActionCtrl, its caller, has already returned if there is
    // none.
    const VideoActionState* state = m_ctrl->GetState();
    m_ui->m_labBitrate->setText(PreviewCellRules::BitrateText(state->streamType, state->Bitrate(),
                                                              state->videoWidth, state->videoHeight));
}

void PlaybackToolBar::OnActionCtrl(int act)
{
    if (!m_ctrl)
        return;
    const VideoActionState* state = m_ctrl->GetState();
    // Cases that break repaint the whole bar at the end; those that return have changed a single
    // button, which repaints itself.
    switch (act) {
    case VIDEO_ACT_BITRATE:
        UpdateBitrate();
        break;
    case VIDEO_ACT_AUDIO:
        SetButton(PLAYBACK_TOOL_AUDIO, state->audio != 0);
        return;
    case VIDEO_ACT_DIGITAL_ZOOM:
        SetButton(PLAYBACK_TOOL_DIGITAL_ZOOM, state->digitalZoom != 0);
        return;
    case VIDEO_ACT_FISHEYE_VIEW:
        // Visibility is set here as well as the check mark, so a button hidden by RefreshButtons
        // can appear once the controller reports a fisheye picture.
        m_buttons[PLAYBACK_TOOL_FISHEYE]->setVisible(m_ctrl->IsFisheyeVideo());
        m_buttons[PLAYBACK_TOOL_FISHEYE]->setChecked(FisheyeMode::IsDewarped(state->fisheyeMode));
        break;
    case PLAYBACK_ACT_CLIP:
        SetButton(PLAYBACK_TOOL_CLIP, ClipToggled());
        return;
    case kRefreshAction:
        UpdateButtons();
        break;
    default:
        return;
    }
    update();
}

void PlaybackToolBar::OnButtonClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    // A click can do nothing useful on a detached bar, so it is dropped before the controller is
    // used.
    if (!button || !m_ids.contains(button) || !parentWidget() || !m_ctrl)
        return;
    const int id = m_ids.value(button);
    VideoActionCtrl* ctrl = m_ctrl;
    const VideoActionState* state = ctrl->GetState();
    int rc = 0;
    switch (id) {
    case PLAYBACK_TOOL_SNAPSHOT:
        rc = ctrl->Snapshot();
        NotifySnapshotResult(rc != 0, ctrl->GetSnapshotPath());
        break;
    case PLAYBACK_TOOL_DIGITAL_ZOOM:
        // No correction of the check mark here: VIDEO_ACT_DIGITAL_ZOOM sets it from the state.
        ctrl->SetDigitalZoom(state->digitalZoom == 0);
        return;
    case PLAYBACK_TOOL_CLIP:
        // the cell starts or ends the clip; the button follows its answer
        emit ctrl->sigActionCtrl(PLAYBACK_ACT_CLIP);
        return;
    case PLAYBACK_TOOL_FISHEYE:
        // Qt has already toggled the button by the time clicked arrives. This puts it back to the
        // current mode, and VIDEO_ACT_FISHEYE_VIEW changes it when the mode does.
        button->setChecked(FisheyeMode::IsDewarped(state->fisheyeMode));
        emit ctrl->sigFisheyeClicked();
        return;
    case PLAYBACK_TOOL_AUDIO:
        rc = ctrl->SetAudioEnabled(state->audio == 0);
        NotifyActionError(rc);
        break;
    default:
        return;
    }
    // Takes back Qt's own toggle when the action failed. With audio 0 a click checks the button
    // and asks for audio on; a nonzero result unchecks it again. The snapshot button is not
    // checkable and is left alone.
    if (rc != 0 && button->isCheckable())
        button->setChecked(!button->isChecked());
}

void PlaybackToolBar::RunBitrateTask()
{
    // The task captures this copy, not the bar, because Detach or another Attach may change m_ctrl
    // before the task runs. The task key is fixed, so AddTask refuses a new reading while the last
    // is still pending: slow readings skip ticks instead of piling up.
    VideoActionCtrl* ctrl = m_ctrl;
    // owned by the controller: a cell that goes withdraws it with it
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kBitrateTask), [ctrl] { return QVariant(ctrl->UpdateBitrate()); }, {}, {}, ctrl);
}

void PlaybackToolBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!IsAttached())
        return;
    // The first reading starts at once instead of after the first 1000 ms.
    RunBitrateTask();
    if (m_bitrateTimer < 0)
        m_bitrateTimer = startTimer(kBitrateMs, Qt::CoarseTimer);
    m_ui->m_labBitrate->setVisible(true);
}

void PlaybackToolBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // startTimer returns 0 on failure, which leaves nothing to kill. Resetting to -1 in either
    // case lets the next showEvent try again.
    if (m_bitrateTimer > 0)
        killTimer(m_bitrateTimer);
    m_bitrateTimer = -1;
}

void PlaybackToolBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_bitrateTimer && IsAttached() && isVisible())
        RunBitrateTask();
}

void PlaybackToolBar::paintEvent(QPaintEvent* /*event*/)
{
    // Needed for the dark style sheet background, which a plain QWidget subclass would not draw.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

namespace ToolbarChoice {

// Fisheye and audio have no code of their own and give kNoCode.
int PlaybackButtonCode(int button)
{
    switch (button) {
    case PLAYBACK_TOOL_SNAPSHOT:
        return CodeSnapshot;
    case PLAYBACK_TOOL_CLIP:
        return CodeVideo;
    case PLAYBACK_TOOL_DIGITAL_ZOOM:
        return CodeMagnify;
    default:
        return kNoCode;
    }
}

} // namespace ToolbarChoice
