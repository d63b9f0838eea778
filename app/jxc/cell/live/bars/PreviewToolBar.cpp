#include "cell/live/bars/PreviewToolBar.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/WindowRights.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/Cell.h"
#include "cell/panel/ToolbarChoice.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/FisheyeMode.h"

#include "ui_PreviewToolBar.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>
#include <QPointer>
#include <QToolButton>

namespace {
constexpr char kSmartLightTask[] = "OnSmartLight";
constexpr char kBitrateTask[] = "OnPreviewkBitreate";
constexpr char kLightTask[] = "OnWarningLightWhistle";
constexpr char kSwitchTask[] = "OnDeviceSwitch";
constexpr char kSmartLightProperty[] = "smartLightType";

struct ButtonEntry
{
    int id;
    const char* toolTip;
    bool checkable;
};
constexpr ButtonEntry kButtons[] = {
    {TOOL_ALARM_OUT, "K8976_AlarmOutputControl", true},
    {TOOL_WHISTLE, "K8675_SirenaOff", true},
    {TOOL_WARNING_LIGHT, "K8673_WarnningLightOff", true},
    {TOOL_SMART_LIGHT, "K8536_SmartFill", false},
    {TOOL_LOCAL_RECORD, "K0843_LocalRecord", true},
    {TOOL_SNAPSHOT, "K3540_Snapshot", false},
    {TOOL_INSTANT_PLAY, "K9532_InstantPlayback_Start", true},
    {TOOL_AUDIO, "K3544_Audio", true},
    {TOOL_TALK_CHANNEL, "K6949_TalkChannel", true},
    {TOOL_TALK_DEVICE, "K6914_TalkDev", true},
    {TOOL_DIGITAL_ZOOM, "K08070_PTZZoomIn", true},
    {TOOL_PTZ, "K0853_PTZ", false},
    {TOOL_STITCHING, "K8712_ImageStitching", true},
    {TOOL_FISHEYE, "K9171_Fisheye", true},
};
} // namespace

PreviewToolBar::PreviewToolBar() : m_ui(std::make_unique<Ui::PreviewToolBar>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color: #191a1e;"));
    hide();
    const QList<QToolButton*> buttons = {
        m_ui->m_btnAlarmOut,    m_ui->m_btnWhistle,  m_ui->m_btnWarnningLight, m_ui->m_btnSmartLight,
        m_ui->m_btnLocalRecord, m_ui->m_btnSnapshot, m_ui->m_btnInstantPlay,   m_ui->m_btnAudio,
        m_ui->m_btnTalk2Chn,    m_ui->m_btnTalk2Dev, m_ui->m_btnDigitalZoom,   m_ui->m_btnPtzCtrl,
        m_ui->m_btnStitching,   m_ui->m_btnFisheye};
    for (int i = 0; i < buttons.size(); ++i) {
        const ButtonEntry& entry = kButtons[i];
        QToolButton* button = buttons[i];
        m_ids.insert(button, entry.id);
        m_buttons.insert(entry.id, button);
        button->setCheckable(entry.checkable);
        button->setToolTip(tr(entry.toolTip));
        connect(button, &QToolButton::clicked, this, &PreviewToolBar::OnButtonClicked);
    }
}

PreviewToolBar::~PreviewToolBar() = default;

QLabel* PreviewToolBar::BitrateLabel() const
{
    return m_ui->m_labBitrate;
}

void PreviewToolBar::Attach(PreviewActionCtrl* ctrl, QWidget* cell)
{
    m_ctrl = ctrl;
    UpdateButtonVisibility();
    setParent(cell);
}

void PreviewToolBar::Detach()
{
    m_ctrl = nullptr;
    setParent(nullptr);
}

bool PreviewToolBar::IsAttached() const
{
    return m_ctrl != nullptr && parentWidget() != nullptr;
}

void PreviewToolBar::UpdateButtonVisibility()
{
    if (!m_ctrl)
        return;
    const auto shown = ToolBarRules::Visibility(*m_ctrl->GetCapabilities(), *m_ctrl->GetPreviewState(),
                                                m_ctrl->IsFisheyeVideo());
    // Read at every attach: a choice saved in the settings shows on the next window the pointer meets.
    const QList<int>& chosen = JXCConfiguration::GetJXCConfig()->GetToolBarOption().liveButtons;
    for (int id = 1; id <= TOOL_BUTTON_COUNT; ++id)
        m_buttons[id]->setVisible(shown[id] &&
                                  ToolbarChoice::Allows(ToolbarChoice::LiveButtonCode(id), chosen));
    UpdateButtonStates();
}

void PreviewToolBar::UpdateButtonStates()
{
    for (int id :
         {TOOL_LOCAL_RECORD, TOOL_AUDIO, TOOL_TALK_CHANNEL, TOOL_TALK_DEVICE, TOOL_DIGITAL_ZOOM,
          TOOL_INSTANT_PLAY, TOOL_ALARM_OUT, TOOL_WARNING_LIGHT, TOOL_WHISTLE, TOOL_STITCHING, TOOL_FISHEYE})
        UpdateButton(id);
}

void PreviewToolBar::UpdateButton(int id)
{
    if (!m_ctrl)
        return;
    const PreviewState* state = m_ctrl->GetPreviewState();
    QToolButton* button = m_buttons.value(id);
    const auto set = [button, this](bool on, const char* onTip = nullptr, const char* offTip = nullptr) {
        button->setChecked(on);
        if (onTip)
            button->setToolTip(tr(on ? onTip : offTip));
    };
    switch (id) {
    case TOOL_LOCAL_RECORD:
        set(state->recording > 0, "K8668_LocalRecordOn", "K8669_LocalRecordOff");
        break;
    case TOOL_AUDIO:
        set(state->audio > 0, "K8670_AudioOn", "K8671_AudioOff");
        break;
    case TOOL_TALK_CHANNEL:
        set(state->channelTalk > 0, "K8678_TalkWithIpcOn", "K8679_TalkWithIpcOff");
        break;
    case TOOL_TALK_DEVICE:
        set(state->deviceTalk > 0, "K8676_TalkOn", "K8677_TalkOff");
        break;
    case TOOL_DIGITAL_ZOOM:
        set(state->digitalZoom > 0);
        break;
    case TOOL_INSTANT_PLAY:
        set(state->instantType > 0, "K9533_InstantPlayback_Stop", "K9532_InstantPlayback_Start");
        break;
    case TOOL_ALARM_OUT:
        // the output's state is the device's; the button only shows the last switch
        break;
    case TOOL_WARNING_LIGHT:
        set(state->warningLight > 0);
        break;
    case TOOL_WHISTLE:
        set(state->whistle > 0, "K8674_SirenaOn", "K8675_SirenaOff");
        break;
    case TOOL_STITCHING:
        set(state->stitching > 0);
        break;
    case TOOL_FISHEYE:
        set(FisheyeMode::IsDewarped(state->fisheyeMode));
        break;
    default:
        break;
    }
}

void PreviewToolBar::UpdateBitrate()
{
    const PreviewState* state = m_ctrl->GetPreviewState();
    m_ui->m_labBitrate->setText(PreviewCellRules::BitrateText(state->streamInUse, state->Bitrate(),
                                                              state->videoWidth, state->videoHeight));
}

void PreviewToolBar::UpdateSmartLight()
{
    QToolButton* button = m_buttons[TOOL_SMART_LIGHT];
    const int mode = m_ctrl->GetPreviewState()->smartLight;
    if (mode < 0) {
        button->hide();
        return;
    }
    static const char* const kModes[] = {"close", "manual", "auto"};
    if (mode < 3)
        button->setProperty(kSmartLightProperty, QString::fromLatin1(kModes[mode]));
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->show();
}

void PreviewToolBar::OnActionCtrl(int act)
{
    if (!m_ctrl)
        return;
    switch (act) {
    case VIDEO_ACT_BITRATE:
        UpdateBitrate();
        UpdateButton(TOOL_STITCHING);
        break;
    case PREVIEW_ACT_LOCAL_RECORD:
        UpdateButton(TOOL_LOCAL_RECORD);
        break;
    case PREVIEW_ACT_STITCHING:
        UpdateButton(TOOL_STITCHING);
        break;
    case PREVIEW_ACT_LIGHT_WHISTLE:
        UpdateButton(TOOL_WARNING_LIGHT);
        UpdateButton(TOOL_WHISTLE);
        break;
    case PREVIEW_ACT_SMART_LIGHT:
        UpdateSmartLight();
        break;
    case VIDEO_ACT_AUDIO:
        UpdateButton(TOOL_AUDIO);
        break;
    case PREVIEW_ACT_DEVICE_TALK:
        UpdateButton(TOOL_TALK_DEVICE);
        break;
    case PREVIEW_ACT_CHANNEL_TALK:
        UpdateButton(TOOL_TALK_CHANNEL);
        UpdateButton(TOOL_TALK_DEVICE);
        break;
    case VIDEO_ACT_DIGITAL_ZOOM:
        UpdateButton(TOOL_DIGITAL_ZOOM);
        break;
    case PREVIEW_ACT_INSTANT_STOPPED:
        UpdateButton(TOOL_INSTANT_PLAY);
        break;
    case VIDEO_ACT_FISHEYE_VIEW:
        m_buttons[TOOL_FISHEYE]->setVisible(m_ctrl->IsFisheyeVideo());
        UpdateButton(TOOL_FISHEYE);
        break;
    case PREVIEW_ACT_FILE_PLAYBACK:
    case PREVIEW_ACT_CAPABILITIES:
        UpdateButtonVisibility();
        break;
    default:
        return;
    }
    update();
}

void PreviewToolBar::OnButtonClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_ids.contains(button) || !parentWidget() || !m_ctrl)
        return;
    const int id = m_ids.value(button);
    PreviewActionCtrl* ctrl = m_ctrl;
    const PreviewState* state = ctrl->GetPreviewState();
    // a refused button keeps its state (the panel told the operator why)
    const auto* cell = qobject_cast<const Cell*>(parentWidget());
    if (cell && cell->HasRequestCallback() &&
        !cell->SendRequest(PREVIEW_REQ_ACTION_ALLOWED,
                           QVariantList{cell->GetIndex(), static_cast<int>(ToolBarRules::ActionOf(id))})
             .toBool()) {
        if (button->isCheckable())
            button->setChecked(!button->isChecked());
        return;
    }
    int rc = 0;
    switch (id) {
    case TOOL_ALARM_OUT:
        RunSwitchTask(button, [ctrl] { return ctrl->SetAlarmOut(-1, -1); });
        return;
    case TOOL_WHISTLE:
        RunSwitchTask(button, [ctrl] { return ctrl->ToggleWhistle(); });
        return;
    case TOOL_WARNING_LIGHT:
        RunSwitchTask(button, [ctrl] { return ctrl->ToggleWarningLight(); });
        return;
    case TOOL_SMART_LIGHT:
        rc = ctrl->QueryLightConfig(1);
        break;
    case TOOL_LOCAL_RECORD: {
        const bool was = state->recording > 0;
        rc = ctrl->SetLocalRecord(!was);
        if (!was)
            NotifyActionFailure(rc);
        else
            NotifyRecordResult(rc, ctrl->GetRecordPath());
        break;
    }
    case TOOL_SNAPSHOT:
        rc = ctrl->Snapshot();
        NotifySnapshotResult(rc != 0, ctrl->GetSnapshotPath());
        break;
    case TOOL_INSTANT_PLAY:
        if (state->instantType <= 0) {
            emit ctrl->sigInstantPlayClicked();
            return;
        }
        rc = ctrl->InstantPlayback(0);
        break;
    case TOOL_AUDIO:
        rc = ctrl->SetAudioEnabled(state->audio == 0);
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
    if (rc != 0 && ToolBarRules::FlipsBackOnFailure(id) && button->isCheckable())
        button->setChecked(!button->isChecked());
}

void PreviewToolBar::RunBitrateTask()
{
    PreviewActionCtrl* ctrl = m_ctrl;
    // owned by the controller: a cell that goes withdraws them with it
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kBitrateTask), [ctrl] { return QVariant(ctrl->UpdateBitrate()); }, {}, {}, ctrl);
}

void PreviewToolBar::RunSwitchTask(QToolButton* button, std::function<int()> exchange)
{
    // the device's answer may take its time: the window stays live meanwhile, and a window that goes
    // withdraws the exchange with its controller
    PreviewActionCtrl* ctrl = m_ctrl;
    const QPointer<QToolButton> clicked(button);
    const QPointer<PreviewToolBar> bar(this);
    const QPointer<PreviewActionCtrl> owner(ctrl);
    button->setEnabled(false);
    AsyncTaskManager::Instance()->AddUniqueTask(
        QString::fromLatin1(kSwitchTask), [exchange] { return QVariant(exchange()); },
        [clicked, bar, owner](const QVariant& result) {
            if (!clicked)
                return;
            clicked->setEnabled(true);
            // a failed switch takes its check mark back while the bar still shows that window
            if (result.toInt() != 0 && bar && owner && bar->m_ctrl == owner && clicked->isCheckable())
                clicked->setChecked(!clicked->isChecked());
        },
        [clicked](const QString&) {
            if (clicked)
                clicked->setEnabled(true);
        },
        ctrl);
}

void PreviewToolBar::RunLightTask()
{
    PreviewActionCtrl* ctrl = m_ctrl;
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kLightTask), [ctrl] { return QVariant(ctrl->QueryWarningLightWhistle()); }, {},
        {}, ctrl);
}

void PreviewToolBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!IsAttached())
        return;
    const bool open = m_ctrl->GetPreviewState()->live > 0;
    m_ui->m_labBitrate->setVisible(open);
    if (!open)
        return;
    const LiveCapabilities* caps = m_ctrl->GetCapabilities();
    if (caps->Has(LIVE_CAP_SMART_LIGHT)) {
        PreviewActionCtrl* ctrl = m_ctrl;
        AsyncTaskManager::Instance()->AddTask(
            QString::fromLatin1(kSmartLightTask), [ctrl] { return QVariant(ctrl->QueryLightConfig(0)); }, {},
            {}, ctrl);
    }
    RunBitrateTask();
    if (m_bitrateTimer < 0)
        m_bitrateTimer = startTimer(kBitrateMs);
    if (caps->Has(LIVE_CAP_WARNING_LIGHT)) {
        RunLightTask();
        if (m_lightTimer < 0)
            m_lightTimer = startTimer(kLightMs);
    }
}

void PreviewToolBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_bitrateTimer >= 0)
        killTimer(m_bitrateTimer);
    if (m_lightTimer >= 0)
        killTimer(m_lightTimer);
    m_bitrateTimer = m_lightTimer = -1;
}

void PreviewToolBar::timerEvent(QTimerEvent* event)
{
    if (!IsAttached() || !isVisible())
        return;
    if (event->timerId() == m_bitrateTimer)
        RunBitrateTask();
    else if (event->timerId() == m_lightTimer)
        RunLightTask();
}

void PreviewToolBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void PreviewToolBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}

void PreviewToolBar::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
