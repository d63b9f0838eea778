#include "cell/live/bars/PreviewToolBar.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/bars/BarButton.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/ToolbarChoice.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/FisheyeMode.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTimerEvent>
#include <QToolButton>

#include <memory>

namespace {
constexpr char kBitrateTask[] = "OnPreviewkBitreate";
constexpr char kSmartLightTask[] = "OnSmartLight";
constexpr char kLightTask[] = "OnWarningLightWhistle";
// A cell's switch of its whistle or warning light (one at a time per cell).
constexpr char kWhistleTask[] = "OnToggleWhistle#%1";
constexpr char kWarningLightTask[] = "OnToggleWarningLight#%1";
// What the grid control answers for a listening it refuses before asking the controller.
constexpr int kListenRefused = -1;

// The cell's object names of the buttons it shares with the window tool bar.
constexpr struct
{
    int id;
    const char* name;
} kCellNames[] = {
    {TOOL_SMART_LIGHT, "m_btnSmartLight"},
    {TOOL_LOCAL_RECORD, "m_btnLocalRecord"},
    {TOOL_SNAPSHOT, "m_btnSnapshot"},
    {TOOL_INSTANT_PLAY, "m_btnInstantPlay"},
    {TOOL_AUDIO, "m_btnAudio"},
    {TOOL_TALK_CHANNEL, "m_btnTalk2Chn"},
    {TOOL_TALK_DEVICE, "m_btnTalk2Dev"},
    {TOOL_DIGITAL_ZOOM, "m_btnDigitalZoom"},
};
// The ids of the bar's buttons in their order along it.
constexpr int kFirstId = TOOL_ALARM_OUT;
constexpr int kLastId = TOOL_FISHEYE;
// What a replay (instant or of a local file) takes away; instant playback keeps its own button.
constexpr int kLiveOnly[] = {TOOL_LOCAL_RECORD,  TOOL_TALK_CHANNEL, TOOL_TALK_DEVICE, TOOL_INSTANT_PLAY,
                             TOOL_WARNING_LIGHT, TOOL_WHISTLE,      TOOL_PTZ,         TOOL_STITCHING};

bool Chosen(int id)
{
    const int code = ToolbarChoice::LiveButtonCode(id);
    return code == ToolbarChoice::kNoCode ||
           ToolbarChoice::Allows(code, JXCConfiguration::GetJXCConfig()->GetToolBarOption().liveButtons);
}
} // namespace

PreviewToolBar::PreviewToolBar()
{
    SetCellForm(true);
    // the bar's own timers run only while it shows
    StopBitrateTimer();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    for (const auto& button : kCellNames)
        Button(button.id)->setObjectName(QLatin1String(button.name));
    Button(TOOL_SMART_LIGHT)->setCheckable(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    row->setSpacing(kSpacing);
    for (int id = kFirstId; id <= kLastId; ++id) {
        QToolButton* button = Button(id);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setIconSize(QSize(kButtonWidth, kButtonHeight));
        // the application's sheet gives the cell's buttons their pictures, by their names
        if (auto* pictured = qobject_cast<BarButton*>(button))
            pictured->LeavePictureToSheet();
        row->addWidget(button);
        m_ids.insert(button, id);
        // every button acts on the attached cell's controller
        disconnect(button, &QToolButton::clicked, this, nullptr);
        connect(button, &QToolButton::clicked, this, &PreviewToolBar::OnButtonClicked);
    }
    row->addItem(new QSpacerItem(kSpacerSize, kSpacerSize, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QLabel* label = BitrateLabel();
    label->setObjectName(QStringLiteral("m_labBitrate"));
    label->setFixedHeight(kButtonHeight);
    // narrower than its text where the buttons leave no room: the text that fits then shows
    label->setMinimumWidth(1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addSpacing(kLabelSpacing);
    // the cell's own close button and face snapshots are not the cell bar's
    Button(TOOL_CLOSE)->hide();
    Button(TOOL_FACE_SNAPSHOT)->hide();
}

PreviewActionCtrl* PreviewToolBar::Ctrl() const
{
    return CurrentWindow() ? m_ctrl.data() : nullptr;
}

bool PreviewToolBar::StreamOpen() const
{
    PreviewActionCtrl* ctrl = Ctrl();
    return ctrl && ctrl->GetPreviewState()->live > 0;
}

void PreviewToolBar::Attach(PreviewActionCtrl* ctrl, QWidget* cell)
{
    // the smart light shows once its mode is read for this window
    if (cell != CurrentWindow())
        SetSmartLightMode(-1);
    m_ctrl = ctrl;
    SubWinToolbar::Attach(cell);
    UpdateButtonVisibility();
}

void PreviewToolBar::Attach(QWidget* window)
{
    // the panel moves the bar by the window alone: the controller is the window's own
    auto* cell = qobject_cast<PreviewCell*>(window);
    Attach(cell ? cell->GetPreviewCtrl() : nullptr, window);
}

void PreviewToolBar::Detach()
{
    m_ctrl = nullptr;
    SubWinToolbar::Detach();
}

void PreviewToolBar::QueryAll(QWidget* window)
{
    UpdateButtonVisibility();
    // the output's state as the device has it now (the state record shows the last answer meanwhile)
    PreviewActionCtrl* ctrl = Ctrl();
    if (ctrl && ctrl->GetCapabilities()->Has(LIVE_CAP_ALARM_OUT))
        emit SignalGetAlarmOutStatus(qobject_cast<PreviewCell*>(window));
}

void PreviewToolBar::UpdateButtonVisibility()
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    const LiveCapabilities* caps = ctrl->GetCapabilities();
    const PreviewState* state = ctrl->GetPreviewState();
    const auto show = [this](int id, bool shown) { Button(id)->setVisible(shown); };
    show(TOOL_TALK_CHANNEL, caps->Has(LIVE_CAP_CHANNEL_TALK) && Chosen(TOOL_TALK_CHANNEL));
    show(TOOL_TALK_DEVICE, caps->Has(LIVE_CAP_DEVICE_TALK) && Chosen(TOOL_TALK_DEVICE));
    show(TOOL_ALARM_OUT, caps->Has(LIVE_CAP_ALARM_OUT));
    show(TOOL_WARNING_LIGHT, caps->Has(LIVE_CAP_WARNING_LIGHT));
    show(TOOL_WHISTLE, caps->Has(LIVE_CAP_WHISTLE));
    show(TOOL_STITCHING, caps->Has(LIVE_CAP_STITCHING));
    show(TOOL_FISHEYE, ctrl->IsFisheyeVideo());
    show(TOOL_SMART_LIGHT, GetSmartLightMode() >= 0);
    show(TOOL_LOCAL_RECORD, Chosen(TOOL_LOCAL_RECORD));
    show(TOOL_SNAPSHOT, Chosen(TOOL_SNAPSHOT));
    show(TOOL_INSTANT_PLAY, Chosen(TOOL_INSTANT_PLAY));
    show(TOOL_DIGITAL_ZOOM, Chosen(TOOL_DIGITAL_ZOOM));
    show(TOOL_AUDIO, true);
    show(TOOL_PTZ, true);
    if (state->instantType > 0 || state->filePlayback > 0) {
        for (int id : kLiveOnly)
            show(id, false);
        if (state->instantType > 0)
            show(TOOL_INSTANT_PLAY, Chosen(TOOL_INSTANT_PLAY));
    }
    UpdateButtonStates();
}

void PreviewToolBar::SetState(int id, bool on, const char* onTip, const char* offTip)
{
    QToolButton* button = Button(id);
    button->setChecked(on);
    if (onTip && offTip)
        button->setToolTip(tr(on ? onTip : offTip));
}

void PreviewToolBar::UpdateButtonStates()
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    const PreviewState* state = ctrl->GetPreviewState();
    SetState(TOOL_LOCAL_RECORD, state->recording > 0, "K8668_LocalRecordOn", "K8669_LocalRecordOff");
    SetState(TOOL_AUDIO, state->audio > 0, "K8670_AudioOn", "K8671_AudioOff");
    SetState(TOOL_TALK_CHANNEL, state->channelTalk > 0, "K8678_TalkWithIpcOn", "K8679_TalkWithIpcOff");
    SetState(TOOL_TALK_DEVICE, state->deviceTalk > 0, "K8676_TalkOn", "K8677_TalkOff");
    SetState(TOOL_DIGITAL_ZOOM, state->digitalZoom > 0);
    SetState(TOOL_INSTANT_PLAY, state->instantType > 0, "K9533_InstantPlayback_Stop",
             "K9532_InstantPlayback_Start");
    SetState(TOOL_WARNING_LIGHT, state->warningLight > 0);
    SetState(TOOL_WHISTLE, state->whistle > 0, "K8674_SirenaOn", "K8675_SirenaOff");
    SetState(TOOL_STITCHING, state->stitching > 0);
    SetState(TOOL_FISHEYE, FisheyeMode::IsDewarped(state->fisheyeMode));
    SetState(TOOL_PTZ, state->ptzMode > 0);
    if (Button(TOOL_ALARM_OUT)->isEnabled())
        SetState(TOOL_ALARM_OUT, state->alarmOut > 0);
    update();
}

void PreviewToolBar::RefreshSmartLight()
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (ctrl && ctrl->GetPreviewState()->smartLight != GetSmartLightMode())
        SetSmartLightMode(ctrl->GetPreviewState()->smartLight);
}

void PreviewToolBar::OnActionCtrl(int notification)
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    const PreviewState* state = ctrl->GetPreviewState();
    switch (notification) {
    case -1:
    case PREVIEW_ACT_CAPABILITIES:
    case PREVIEW_ACT_FILE_PLAYBACK:
        UpdateButtonVisibility();
        break;
    case VIDEO_ACT_BITRATE:
        ShowBitrateText();
        SetState(TOOL_STITCHING, state->stitching > 0);
        break;
    case PREVIEW_ACT_LOCAL_RECORD:
        SetState(TOOL_LOCAL_RECORD, state->recording > 0, "K8668_LocalRecordOn", "K8669_LocalRecordOff");
        break;
    case PREVIEW_ACT_STITCHING:
        SetState(TOOL_STITCHING, state->stitching > 0);
        break;
    case PREVIEW_ACT_LIGHT_WHISTLE:
        SetState(TOOL_WARNING_LIGHT, state->warningLight > 0);
        SetState(TOOL_WHISTLE, state->whistle > 0, "K8674_SirenaOn", "K8675_SirenaOff");
        break;
    case PREVIEW_ACT_SMART_LIGHT:
        RefreshSmartLight();
        break;
    case VIDEO_ACT_AUDIO:
        SetState(TOOL_AUDIO, state->audio > 0, "K8670_AudioOn", "K8671_AudioOff");
        break;
    case PREVIEW_ACT_CHANNEL_TALK:
        SetState(TOOL_TALK_CHANNEL, state->channelTalk > 0, "K8678_TalkWithIpcOn", "K8679_TalkWithIpcOff");
        [[fallthrough]];
    case PREVIEW_ACT_DEVICE_TALK:
        SetState(TOOL_TALK_DEVICE, state->deviceTalk > 0, "K8676_TalkOn", "K8677_TalkOff");
        break;
    case VIDEO_ACT_DIGITAL_ZOOM:
        SetState(TOOL_DIGITAL_ZOOM, state->digitalZoom > 0);
        break;
    case PREVIEW_ACT_INSTANT_STOPPED:
        SetState(TOOL_INSTANT_PLAY, state->instantType > 0, "K9533_InstantPlayback_Stop",
                 "K9532_InstantPlayback_Start");
        break;
    case PREVIEW_ACT_ALARM_OUT:
        // a switch on its way decides the check itself
        if (Button(TOOL_ALARM_OUT)->isEnabled())
            SetState(TOOL_ALARM_OUT, state->alarmOut > 0);
        break;
    case VIDEO_ACT_FISHEYE_VIEW:
        Button(TOOL_FISHEYE)->setVisible(ctrl->IsFisheyeVideo());
        SetState(TOOL_FISHEYE, FisheyeMode::IsDewarped(state->fisheyeMode));
        break;
    default:
        return;
    }
    update();
}

void PreviewToolBar::OnButtonClicked()
{
    if (qobject_cast<QToolButton*>(sender()))
        Act(IdOf(sender()));
}

void PreviewToolBar::Act(int id)
{
    QToolButton* button = Button(id);
    PreviewCell* window = CurrentWindow();
    if (!button || !parentWidget() || !window || !Allowed(id))
        return;
    PreviewActionCtrl* ctrl = window->GetPreviewCtrl();
    const PreviewState* state = ctrl->GetPreviewState();
    int rc = 0;
    switch (id) {
    // the camera's switches wait on the device: the panel's workers make them, and answer
    case TOOL_ALARM_OUT:
        DoAction(GRID_ACT_ALARM_OUT, true);
        return;
    // the controller's own switch, as a task of the cell: the device's answer sets the button
    case TOOL_WHISTLE:
    case TOOL_WARNING_LIGHT:
        SwitchLight(ctrl, id);
        return;
    case TOOL_SMART_LIGHT:
        DoAction(GRID_ACT_SMART_LIGHT, true);
        return;
    // the cell's task records, and tells the result
    case TOOL_LOCAL_RECORD:
        window->SetLocalRecord(state->recording == 0);
        return;
    case TOOL_SNAPSHOT:
        rc = ctrl->Snapshot();
        NotifySnapshotResult(rc != 0, ctrl->GetSnapshotPath());
        return;
    case TOOL_INSTANT_PLAY:
        if (state->instantType <= 0)
            emit ctrl->sigInstantPlayClicked();
        else
            window->InstantPlay(0);
        return;
    case TOOL_AUDIO:
        // the grid control switches the controller's audio (SetAudioEnabled) and moves listening here; a
        // switch it refuses (-1) it has told itself, the controller's failures are told here
        rc = GetControl()->SwitchListen(window, state->audio == 0);
        if (rc != kListenRefused)
            NotifyActionError(rc);
        break;
    case TOOL_TALK_CHANNEL:
        rc = ctrl->SetChannelTalk(state->channelTalk == 0);
        NotifyChannelTalkResult(rc);
        break;
    case TOOL_TALK_DEVICE:
        rc = ctrl->SetDeviceTalk(state->deviceTalk == 0);
        NotifyTalkResult(rc);
        break;
    case TOOL_DIGITAL_ZOOM:
        ctrl->SetDigitalZoom(state->digitalZoom == 0);
        return;
    case TOOL_PTZ:
        ctrl->SetPTZMode(state->ptzMode == 0);
        return;
    case TOOL_STITCHING:
        ctrl->SetStitchingMode(state->stitching == 0);
        return;
    case TOOL_FISHEYE:
        button->setChecked(FisheyeMode::IsDewarped(state->fisheyeMode));
        emit ctrl->sigFisheyeClicked();
        return;
    default:
        return;
    }
    if (rc != 0 && ToolBarRules::FlipsBackOnFailure(id))
        button->setChecked(!button->isChecked());
}

void PreviewToolBar::SwitchLight(PreviewActionCtrl* ctrl, int id)
{
    const bool whistle = id == TOOL_WHISTLE;
    const QString key = QString::fromLatin1(whistle ? kWhistleTask : kWarningLightTask)
                            .arg(reinterpret_cast<quintptr>(ctrl));
    const QPointer<PreviewToolBar> bar(this);
    const QPointer<PreviewActionCtrl> target(ctrl);
    // the worker reads nothing of the controller: its cell may close while the device takes its time
    auto exchange = std::make_shared<PreviewActionCtrl::LightExchange>(ctrl->LightTarget());
    const auto command = whistle ? PreviewActionCtrl::LightCommand::SwitchWhistle
                                 : PreviewActionCtrl::LightCommand::SwitchWarningLight;
    const bool queued = AsyncTaskManager::Instance()->AddTask(
        key,
        [exchange, command] {
            PreviewActionCtrl::RunLightExchange(command, exchange.get());
            return QVariant(exchange->rc);
        },
        [bar, target, exchange](const QVariant& result) {
            // a switch the device accepted is the controller's news (3); a refusal is told and the button
            // shows the light as it was
            const int rc = result.toInt();
            if (target)
                target->ApplyLights(*exchange);
            if (rc != 0)
                NotifyActionError(rc);
            if (bar && target && bar->Ctrl() == target)
                bar->UpdateButtonStates();
        },
        {}, ctrl);
    // the cell's last switch still waits on the device: its answer decides the button
    if (!queued)
        UpdateButtonStates();
}

void PreviewToolBar::ShowBitrateText()
{
    QLabel* label = BitrateLabel();
    PreviewActionCtrl* ctrl = Ctrl();
    const bool open = IsAttached() && StreamOpen();
    label->setVisible(open);
    if (!open)
        return;
    const PreviewState* state = ctrl->GetPreviewState();
    const QSize picture(state->videoWidth, state->videoHeight);
    const qint64 rate = static_cast<qint64>(state->Bitrate());
    // the room the buttons leave it in the row
    int used = 2 * kMargin + kLabelSpacing + kSpacing;
    for (int id = kFirstId; id <= kLastId; ++id)
        used += Button(id)->isVisibleTo(this) ? kButtonWidth + kSpacing : 0;
    const QFontMetrics metrics = label->fontMetrics();
    const int margins = label->contentsMargins().left() + label->contentsMargins().right();
    label->setText(ToolBarRules::FitBitrateText(
        state->streamInUse, rate, width() - used - margins,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, picture));
    label->setToolTip(ToolBarRules::BitrateText(state->streamInUse, rate, picture));
}

void PreviewToolBar::ReadBitrate()
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    // the player's counters are read off the GUI thread; the label follows the controller's notification
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kBitrateTask), [ctrl] { return QVariant(ctrl->UpdateBitrate()); }, {}, {},
        ctrl->PlayerReads());
}

// The device's answers wait in workers that read nothing of the controller; the controller keeps them (and
// tells them) on the GUI thread, unless it went meanwhile.
void PreviewToolBar::ReadSmartLight()
{
    PreviewActionCtrl* ctrl = Ctrl();
    SmartLightRequest request;
    if (!ctrl || ctrl->SmartLightQuestion(&request) != 0)
        return;
    auto mode = std::make_shared<int>(ctrl->GetPreviewState()->smartLight);
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kSmartLightTask),
        [request, mode] { return QVariant(PreviewActionCtrl::AskSmartLight(request, 0, mode.get())); },
        [ctrl, mode](const QVariant& rc) { ctrl->ApplySmartLight(rc.toInt(), *mode); }, {}, ctrl);
}

void PreviewToolBar::ReadWarningLight()
{
    PreviewActionCtrl* ctrl = Ctrl();
    if (!ctrl)
        return;
    auto exchange = std::make_shared<PreviewActionCtrl::LightExchange>(ctrl->LightTarget());
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kLightTask),
        [exchange] {
            PreviewActionCtrl::RunLightExchange(PreviewActionCtrl::LightCommand::Read, exchange.get());
            return QVariant(exchange->rc);
        },
        [ctrl, exchange](const QVariant&) { ctrl->ApplyLights(*exchange); }, {}, ctrl);
}

void PreviewToolBar::showEvent(QShowEvent* event)
{
    SubWinToolbar::showEvent(event);
    PreviewCell* window = CurrentWindow();
    if (!IsAttached() || !window)
        return;
    ShowBitrateText();
    if (!StreamOpen())
        return;
    const LiveCapabilities* caps = window->GetPreviewCtrl()->GetCapabilities();
    // the reads wait on the device: tasks of the runner, whose answers come back as the controller's news
    if (caps->Has(LIVE_CAP_SMART_LIGHT))
        ReadSmartLight();
    ReadBitrate();
    if (m_bitrateTimerId < 0)
        m_bitrateTimerId = startTimer(kBitrateMs);
    if (caps->Has(LIVE_CAP_WARNING_LIGHT)) {
        ReadWarningLight();
        if (m_lightTimerId < 0)
            m_lightTimerId = startTimer(kLightMs);
    }
}

void PreviewToolBar::hideEvent(QHideEvent* event)
{
    SubWinToolbar::hideEvent(event);
    KillTimers();
}

void PreviewToolBar::KillTimers()
{
    for (int* id : {&m_bitrateTimerId, &m_lightTimerId}) {
        if (*id >= 0)
            killTimer(*id);
        *id = -1;
    }
}

void PreviewToolBar::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id != m_bitrateTimerId && id != m_lightTimerId) {
        SubWinToolbar::timerEvent(event);
        return;
    }
    PreviewCell* window = CurrentWindow();
    if (!IsAttached() || !isVisible() || !window)
        return;
    if (id == m_bitrateTimerId) {
        ReadBitrate();
        ShowBitrateText();
    } else {
        ReadWarningLight();
    }
}

void PreviewToolBar::enterEvent(QEvent* event)
{
    ZODUD::GridToolBar::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void PreviewToolBar::leaveEvent(QEvent* event)
{
    // the cell hides the bar when the mouse leaves it
    ZODUD::GridToolBar::leaveEvent(event);
    unsetCursor();
}

void PreviewToolBar::resizeEvent(QResizeEvent* event)
{
    SubWinToolbar::resizeEvent(event);
    ShowBitrateText();
}
