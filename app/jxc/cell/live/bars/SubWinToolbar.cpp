/*
 * Runs the button bar that moves from live cell to live cell and turns clicks into actions on the
 * one it is attached to. Most clicks pass Allowed, which asks the cell's request callback, and
 * then DoAction, which works through m_control or emits a signal for the owner to carry out. The
 * Query methods find out what the window's device offers, partly at once and partly through
 * signals the owner answers with the Set methods. Relayout turns those answers into places for the
 * buttons, while RefreshButtons sets check marks from the window's state. Timers poll bit rate,
 * lights and alarm output while the bar shows.
 */
#include "cell/live/bars/SubWinToolbar.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/panel/Cell.h"
#include "cell/live/PreviewParam.h"
#include "cell/live/bars/BarButton.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/FisheyeMode.h"
#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolButton>

namespace {
constexpr char kBitrateTask[] = "OnPreviewkBitreate";
constexpr char kSmartLightProperty[] = "smartLightType";
// Abilities of the device record the tool bar reads.
constexpr int kAbilitySmartLight = 8;
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityWarningLight = 12;
constexpr int kAbilityWhistle = 13;
constexpr int kAbilityDeviceTalk = 15;
constexpr int kAbilityStitching = 16;
constexpr int kCameraType = 0;
constexpr char kRtsp[] = "rtsp";
} // namespace

SubWinToolbar::SubWinToolbar() : m_control(new PanelGridControl(this))
{
    setObjectName(QStringLiteral("previewsubtool"));
    // the look is the application's sheet alone ("border-radius:2px;" is its rule for the bar), and the
    // buttons draw their pictures in code: a move to another window re-styles every child, and sheet images
    // held the GUI thread 92 ms a move (readme)
    setWindowFlags(windowFlags() | Qt::SubWindow | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    m_labelShowSpeed = new QLabel(this);
    m_labelShowSpeed->setObjectName(QStringLiteral("m_labelShowSpeed"));
    m_labelShowSpeed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The record button is of another class than the rest, so it is made here and handed to
    // MakeButton, which names and registers it like the others.
    m_btnRecord = MakeButton(TOOL_LOCAL_RECORD, "m_btnRecord", "record", "K0843_LocalRecord", true,
                             new toolbuttonExSignal(PicturePath("record"), this));
    m_btnSpeak = MakeButton(TOOL_TALK_DEVICE, "m_btnSpeak", "talk", "K6914_TalkDev", true);
    m_btnSpeakChn = MakeButton(TOOL_TALK_CHANNEL, "m_btnSpeakChn", "talk", "K6949_TalkChannel", true);
    m_btnZoom = MakeButton(TOOL_DIGITAL_ZOOM, "m_btnZoom", "zoom", "K08070_PTZZoomIn", true);
    m_btnListen = MakeButton(TOOL_AUDIO, "m_btnListen", "audio", "K3544_Audio", true);
    m_btnCapture = MakeButton(TOOL_SNAPSHOT, "m_btnCapture", "snapshot", "K3540_Snapshot", false);
    m_btnClose = MakeButton(TOOL_CLOSE, "m_btnClose", "close", "K4507_Close", false);
    m_btnIPCSmartLight = MakeButton(TOOL_SMART_LIGHT, "m_btnIPCSmartLight", "light", "K8536_SmartFill", true);
    m_btnFaceSnapshot =
        MakeButton(TOOL_FACE_SNAPSHOT, "m_btnFaceSnapshot", "face", "K7025_FaceSnapshot", true);
    m_btnWarnningLight =
        MakeButton(TOOL_WARNING_LIGHT, "m_btnWarnningLight", "light", "K8673_WarnningLightOff", true);
    m_btnWhistle = MakeButton(TOOL_WHISTLE, "m_btnWhistle", "siren", "K8675_SirenaOff", true);
    m_btnStitching = MakeButton(TOOL_STITCHING, "m_btnStitching", "stitching", "K8712_ImageStitching", true);
    m_btnAlarmOut = MakeButton(TOOL_ALARM_OUT, "m_btnAlarmOut", "alarmout", "K8976_AlarmOutputControl", true);
    m_btnInstantPlayback = MakeButton(TOOL_INSTANT_PLAY, "m_btnInstantPlayback", "playback",
                                      "K9532_InstantPlayback_Start", true);
    // the cell framework's own: the camera steered with the mouse, and the fisheye views
    m_btnPtzCtrl = MakeButton(TOOL_PTZ, "m_btnPtzCtrl", "ptz", "K0853_PTZ", false);
    m_btnFisheye = MakeButton(TOOL_FISHEYE, "m_btnFisheye", "fisheye", "K9171_Fisheye", true);

    connect(m_btnRecord, &QToolButton::clicked, this, &SubWinToolbar::on_btnRecord_clicked);
    connect(m_btnCapture, &QToolButton::clicked, this, &SubWinToolbar::on_btnCapture_clicked);
    connect(m_btnListen, &QToolButton::clicked, this, &SubWinToolbar::on_btnListen_clicked);
    connect(m_btnSpeak, &QToolButton::clicked, this, &SubWinToolbar::on_btnSpeak_clicked);
    connect(m_btnSpeakChn, &QToolButton::clicked, this, &SubWinToolbar::on_btnSpeakChn_clicked);
    connect(m_btnZoom, &QToolButton::clicked, this, &SubWinToolbar::on_btnZoom_clicked);
    connect(m_btnClose, &QToolButton::clicked, this, &SubWinToolbar::on_btnClose_clicked);
    connect(m_btnIPCSmartLight, &QToolButton::clicked, this, &SubWinToolbar::on_btnIPCSmartLight_clicked);
    connect(m_btnFaceSnapshot, &QToolButton::clicked, this, &SubWinToolbar::on_btnFaceSnapshot_clicked);
    connect(m_btnWarnningLight, &QToolButton::clicked, this, &SubWinToolbar::OnWarningLight);
    connect(m_btnWhistle, &QToolButton::clicked, this, &SubWinToolbar::OnWhistle);
    connect(m_btnStitching, &QToolButton::clicked, this, &SubWinToolbar::On_btnStitching);
    connect(m_btnAlarmOut, &QToolButton::clicked, this, &SubWinToolbar::On_btnAlarmOut);
    connect(m_btnInstantPlayback, &QToolButton::clicked, this, &SubWinToolbar::On_btnInstantPlayback);
    // The new mode comes from the controller's state, not from the click: SetPTZMode gets true
    // when ptzMode is 0 and false for any other value.
    connect(m_btnPtzCtrl, &QToolButton::clicked, this, [this] {
        if (m_window && Allowed(TOOL_PTZ)) {
            PreviewActionCtrl* ctrl = m_window->GetPreviewCtrl();
            ctrl->SetPTZMode(ctrl->GetPreviewState()->ptzMode == 0);
        }
    });
    connect(m_btnFisheye, &QToolButton::clicked, this, [this] {
        if (!m_window)
            return;
        PreviewActionCtrl* ctrl = m_window->GetPreviewCtrl();
        // The click has already turned the check mark over, yet it only asks for the fisheye
        // choice and changes no view. The mark is therefore put back to what the view is now,
        // before the signal goes out.
        m_btnFisheye->setChecked(FisheyeMode::IsDewarped(ctrl->GetPreviewState()->fisheyeMode));
        emit ctrl->sigFisheyeClicked();
    });
    m_btnZoom->hide();
    m_btnFaceSnapshot->hide();
    m_btnIPCSmartLight->hide();
    hide();
    // Started once and kept through Detach, Park and hiding, unlike the two watches; timerEvent
    // drops its ticks while the bar is hidden or has no window.
    m_bitrateTimer = startTimer(kBitrateMs);
}

SubWinToolbar::~SubWinToolbar() = default;

QString SubWinToolbar::PicturePath(const char* name)
{
    return QStringLiteral(":/res/default/image/svg/%1.svg").arg(QLatin1String(name));
}

// Without a button in `made` a BarButton is created. The entry in m_buttons is what Relayout
// places and what Allowed uses to undo a click, so a button must be registered under the same id
// its slot passes to Allowed. The tool tip is a translation key, looked up here once; the methods
// that change a tip later look up their own keys.
QToolButton* SubWinToolbar::MakeButton(int id, const char* name, const char* picture, const char* toolTip,
                                       bool checkable, QToolButton* made)
{
    QToolButton* button = made ? made : new BarButton(PicturePath(picture), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    button->setToolTip(tr(toolTip));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    m_buttons.insert(id, button);
    return button;
}

// Null for a window that is no PreviewCell as well as for a cell without a record. The Query
// methods rely on this: once they have a record, the window is known to be a PreviewCell and their
// static_cast holds. A new caller has to keep that order.
IVMSDataPanelGrid* SubWinToolbar::RecordOf(QWidget* window)
{
    auto* cell = qobject_cast<PreviewCell*>(window);
    return cell ? cell->GetGridData() : nullptr;
}

// m_window alone does not prove it: the bar must also be a child of that window.
bool SubWinToolbar::IsAttached() const
{
    return m_window && parentWidget() == m_window;
}

// The hinted width depends on listening and face snapshot support alone; the other buttons are
// fitted by Relayout into whatever width the bar really has.
QSize SubWinToolbar::sizeHint() const
{
    return QSize(ToolBarRules::HintWidth(m_listenSupport, m_faceSnapshotSupport),
                 ToolBarRules::kButtonHeight);
}

// ---- Attaching and the panel's hooks --------------------------------------------------------------------

void SubWinToolbar::Attach(QWidget* window)
{
    auto* cell = qobject_cast<PreviewCell*>(window);
    ZODUD::GridToolBar::Attach(window);
    // Attaching to the same cell again leaves m_previous alone, so it keeps naming a different
    // window. A window that is no PreviewCell makes `cell` null: the old one is still remembered,
    // m_window is cleared and RefreshButtons returns at once.
    if (m_window && m_window != cell)
        m_previous = m_window;
    m_window = cell;
    RefreshButtons();
}

void SubWinToolbar::Detach()
{
    LeaveWindow();
    ZODUD::GridToolBar::Detach();
}

void SubWinToolbar::Park()
{
    LeaveWindow();
    ZODUD::GridToolBar::Park();
}

// Shared by Detach and Park, which both call it before the base class acts. The watches end here
// because their ticks ask about m_window, and the hide timer ends because a hide still pending
// from this window could otherwise strike on the next one. QueryAll starts the watches again.
void SubWinToolbar::LeaveWindow()
{
    StopLightWatch();
    StopAlarmOutWatch();
    StopTimer(m_hideTimer);
    if (m_window)
        m_previous = m_window;
    m_window = nullptr;
}

// Brings the whole bar up to date for a window. The Query methods reset their field before they
// emit, so an answer the owner gives inside the emit is not overwritten. The layout comes last to
// take in everything known by then; answers that arrive later lay the bar out themselves when
// needed.
void SubWinToolbar::QueryAll(QWidget* window)
{
    ShowBitrate(window);
    QuerySmartLight(window);
    QueryTalkChannel(window);
    QueryStitching(window);
    StartLightWatch(window);
    StartAlarmOutWatch(window);
    QueryAlarmOut(window);
    UpdateFisheye(window);
    UpdatePlayback(window);
    QueryListen(window);
    Relayout();
}

void SubWinToolbar::ShowBitrate(QWidget* window)
{
    // A window without a record leaves the stream, the rate and the label's text as they were.
    const IVMSDataPanelGrid* grid = RecordOf(window);
    if (!grid)
        return;
    m_bitrateStream = grid->GetRealStream();
    m_bitrate = static_cast<qint64>(grid->GetBitRate());
    // the cell's form names the picture's size too
    m_picture = QSize();
    auto* cell = m_cellForm ? qobject_cast<PreviewCell*>(window) : nullptr;
    if (cell) {
        const PreviewState* state = cell->GetPreviewCtrl()->GetPreviewState();
        m_picture = QSize(state->videoWidth, state->videoHeight);
    }
    // the label takes the width of the new text
    Relayout();
}

// Has to run after the label's geometry is set, as in Relayout, because the room for the text is
// the label's present width. The measuring function uses the label's own font, so the choice of
// text agrees with how it is drawn. A negative rate leaves text and tool tip untouched.
void SubWinToolbar::FitBitrateLabel()
{
    if (m_bitrate < 0)
        return;
    const QFontMetrics metrics = m_labelShowSpeed->fontMetrics();
    const int room = m_labelShowSpeed->contentsRect().width();
    m_labelShowSpeed->setText(ToolBarRules::FitBitrateText(
        m_bitrateStream, m_bitrate, room,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, m_picture));
    m_labelShowSpeed->setToolTip(ToolBarRules::BitrateText(m_bitrateStream, m_bitrate, m_picture));
}

void SubWinToolbar::QuerySmartLight(QWidget* window)
{
    const IVMSDataPanelGrid* grid = RecordOf(window);
    if (!grid) {
        m_btnIPCSmartLight->hide();
        m_smartLightMode = -1;
        return;
    }
    const RefPtr<IVMSDataDEV> device = static_cast<PreviewCell*>(window)->GetPreviewCtrl()->GetDevice();
    // an offline device keeps what the button shows
    if (!device || DevicesStatusServices::IsOnline(device.get()) != 1)
        return;
    // From here an online device starts anew: the mode stays at -1 until the owner answers through
    // SetSmartLightMode. A device without the ability is not asked about, so the last window's
    // mode cannot linger on the button.
    m_btnIPCSmartLight->hide();
    m_smartLightMode = -1;
    if (device->IsSupport(kAbilitySmartLight))
        emit SignalGetSmartLightMode(static_cast<PreviewCell*>(window));
}

void SubWinToolbar::QueryTalkChannel(QWidget* window)
{
    const IVMSDataPanelGrid* grid = RecordOf(window);
    bool supported = false;
    if (grid && grid->GetChanIndex() != 0) {
        const RefPtr<IVMSDataDEV> device = static_cast<PreviewCell*>(window)->GetPreviewCtrl()->GetDevice();
        // The record counts channels from 1 and CheckIsDigitChannel is given them from 0, so
        // channel 5 is asked about as 4. Index 0 was ruled out above, which keeps the argument
        // from becoming -1.
        supported = device && device->IsSupport(kAbilityChannelTalk) &&
                    DAVIrovude::CheckIsDigitChannel(device.get(), grid->GetChanIndex() - 1);
    }
    SetTalkChannelSupport(supported);
}

void SubWinToolbar::QueryStitching(QWidget* window)
{
    m_stitchingSupport = false;
    const IVMSDataPanelGrid* grid = RecordOf(window);
    if (!grid)
        return;
    // A camera's ability gives a first answer at once, while other devices start from false. The
    // owner is asked in both cases, and SetStitchingSupport lays the bar out again only if its
    // answer differs from this first one.
    const RefPtr<IVMSDataDEV> device = static_cast<PreviewCell*>(window)->GetPreviewCtrl()->GetDevice();
    if (device && device->GetType() == kCameraType)
        m_stitchingSupport = device->IsSupport(kAbilityStitching);
    emit SignalGetImageStitchingSupport(static_cast<PreviewCell*>(window));
}

void SubWinToolbar::StartLightWatch(QWidget* window)
{
    // While this is false, SetWarningLightWhistle may change the check marks but not which of the
    // two buttons are offered. It becomes true below for devices that are no cameras, whose
    // support can still be corrected by the answers.
    m_channelLights = false;
    const IVMSDataPanelGrid* grid = RecordOf(window);
    if (!grid || grid->GetChanIndex() == 0) {
        m_warningLightSupport = false;
        m_whistleSupport = false;
        return;
    }
    const RefPtr<IVMSDataDEV> device = static_cast<PreviewCell*>(window)->GetPreviewCtrl()->GetDevice();
    if (!device)
        return;
    if (device->GetType() != kCameraType) {
        // a recorder's channel says itself whether it has them
        m_channelLights = true;
        m_warningLightSupport = device->IsWarningLightSupported(grid->GetChanIndex());
        m_whistleSupport = device->IsWhistleSupported(grid->GetChanIndex());
    } else {
        // A camera with neither ability is not asked and starts no timer; one of the two is enough
        // for the watch.
        m_warningLightSupport = device->IsSupport(kAbilityWarningLight);
        m_whistleSupport = device->IsSupport(kAbilityWhistle);
        if (!m_warningLightSupport && !m_whistleSupport)
            return;
    }
    // Asked once right away, so that the marks need not wait a whole interval for the first tick.
    emit SignalGetWarnningLightWhistle(static_cast<PreviewCell*>(window));
    // The test keeps it to one timer. Starting a second would overwrite the first one's id, and
    // StopLightWatch could then no longer end it.
    if (m_lightTimer == 0)
        m_lightTimer = startTimer(kLightWatchMs);
}

void SubWinToolbar::StopLightWatch()
{
    StopTimer(m_lightTimer);
}

void SubWinToolbar::StartAlarmOutWatch(QWidget* window)
{
    const IVMSDataPanelGrid* grid = RecordOf(window);
    // The watch starts before the support is known, since QueryAlarmOut asks only afterwards.
    // Until the answer is yes, timerEvent lets the ticks pass without asking for the status.
    if (grid && grid->GetChanIndex() != 0 && m_alarmOutTimer == 0)
        m_alarmOutTimer = startTimer(kAlarmOutWatchMs);
}

void SubWinToolbar::StopAlarmOutWatch()
{
    StopTimer(m_alarmOutTimer);
}

void SubWinToolbar::QueryAlarmOut(QWidget* window)
{
    m_alarmOutSupport = false;
    if (RecordOf(window))
        emit SignalGetAlarmOutSupport(static_cast<PreviewCell*>(window));
}

void SubWinToolbar::UpdateFisheye(QWidget* window)
{
    auto* cell = qobject_cast<PreviewCell*>(window);
    // a dewarped view has no digital zoom
    m_btnZoom->setEnabled(!cell || !FisheyeMode::IsDewarped(cell->GetFisheyeDewarpMode()));
}

void SubWinToolbar::UpdatePlayback(QWidget* window)
{
    auto* cell = qobject_cast<PreviewCell*>(window);
    const bool playback = cell && cell->IsPlayback();
    m_btnInstantPlayback->setChecked(playback);
    m_btnInstantPlayback->setToolTip(
        tr(playback ? "K9533_InstantPlayback_Stop" : "K9532_InstantPlayback_Start"));
}

void SubWinToolbar::QueryListen(QWidget* window)
{
    m_listenSupport = false;
    if (RecordOf(window))
        emit SignalGetListenSupport(static_cast<PreviewCell*>(window));
}

// ---- The owner's answers ---------------------------------------------------------------------------------

void SubWinToolbar::SetListenSupport(bool supported)
{
    m_listenSupport = supported;
    Relayout();
}

void SubWinToolbar::SetAlarmOutSupport(bool supported)
{
    // QueryAlarmOut has set the field to false, so a yes for a newly met window counts as a change
    // and brings the button in, while a repeated answer costs no layout.
    if (supported == m_alarmOutSupport)
        return;
    m_alarmOutSupport = supported;
    Relayout();
}

void SubWinToolbar::SetAlarmOutStatus(bool on)
{
    // a switch on its way decides the check itself
    if (on == m_btnAlarmOut->isChecked() || !m_btnAlarmOut->isEnabled())
        return;
    m_btnAlarmOut->setChecked(on);
    Relayout();
}

void SubWinToolbar::OnAlarmOutSwitched(bool succeeded)
{
    // Ends the wait DoAction began when it disabled the button. During that wait RefreshButtons
    // and SetAlarmOutStatus leave the check mark alone, so the button has to be enabled again on
    // failure as well as on success.
    m_btnAlarmOut->setEnabled(true);
    // the window's state (the switched one's was turned over): a refused switch takes its check mark back
    if (m_window)
        m_btnAlarmOut->setChecked(m_window->GetPreviewCtrl()->GetPreviewState()->alarmOut > 0);
    else if (!succeeded)
        m_btnAlarmOut->setChecked(!m_btnAlarmOut->isChecked());
}

void SubWinToolbar::SetStitchingSupport(bool supported)
{
    if (supported == m_stitchingSupport)
        return;
    m_stitchingSupport = supported;
    Relayout();
}

void SubWinToolbar::SetWarningLightWhistle(bool lightOn, bool sirenOn, bool lightSupported,
                                           bool sirenSupported)
{
    // A camera's support stays as StartLightWatch read it from the abilities; only a channel of
    // another device may gain or lose the buttons here, and then the bar is laid out again.
    if (m_channelLights && (lightSupported != m_warningLightSupport || sirenSupported != m_whistleSupport)) {
        m_warningLightSupport = lightSupported;
        m_whistleSupport = sirenSupported;
        Relayout();
    }
    if (m_btnWarnningLight->isChecked() != lightOn || m_btnWhistle->isChecked() != sirenOn) {
        m_btnWarnningLight->setChecked(lightOn);
        m_btnWhistle->setChecked(sirenOn);
    }
}

void SubWinToolbar::SetSmartLightMode(int mode)
{
    m_smartLightMode = mode;
    if (mode < 0) {
        m_btnIPCSmartLight->hide();
        return;
    }
    static const char* const kModes[] = {"close", "manual", "auto"};
    // Modes 0, 1 and 2 index the names, so mode 1 sets "manual". A higher mode has no name and
    // keeps the property's last value, but is still passed on to the layout.
    if (mode < 3)
        m_btnIPCSmartLight->setProperty(kSmartLightProperty, QString::fromLatin1(kModes[mode]));
    Relayout();
    // the style sheet reads the property again
    DAVIrovude::reLoadAppStyle(QStringLiteral("picture"), m_btnIPCSmartLight);
    // Qt does not work out a sheet's property selectors again when a dynamic property changes;
    // taking the style off and putting it on makes it do so.
    m_btnIPCSmartLight->style()->unpolish(m_btnIPCSmartLight);
    m_btnIPCSmartLight->style()->polish(m_btnIPCSmartLight);
}

void SubWinToolbar::SetTalkChannelSupport(bool supported)
{
    m_talkChannelSupport = supported;
    // m_talkChannelLaidOut holds the value of the last layout made here, so the same answer for
    // window after window does not lay the bar out each time.
    if (supported != m_talkChannelLaidOut) {
        m_talkChannelLaidOut = supported;
        Relayout();
    }
}

// ---- Buttons -------------------------------------------------------------------------------------------

bool SubWinToolbar::Allowed(int id)
{
    const auto* cell = static_cast<const Cell*>(m_window.data());
    if (!cell || !cell->HasRequestCallback() ||
        cell->SendRequest(PREVIEW_REQ_ACTION_ALLOWED,
                          QVariantList{cell->GetIndex(), static_cast<int>(ToolBarRules::ActionOf(id))})
            .toBool())
        return true;
    QToolButton* button = m_buttons.value(id);
    if (button && button->isCheckable())
        button->setChecked(!button->isChecked());
    return false;
}

// `checked` is the state the click has just given the button, and so the state the operator asks
// for. The slots that pass it on to DoAction hand over the wish, not what the window is doing now.
void SubWinToolbar::on_btnRecord_clicked(bool checked)
{
    if (Allowed(TOOL_LOCAL_RECORD))
        DoAction(GRID_ACT_RECORD, checked);
}

void SubWinToolbar::on_btnCapture_clicked()
{
    if (Allowed(TOOL_SNAPSHOT))
        DoAction(GRID_ACT_SNAPSHOT, true);
}

void SubWinToolbar::on_btnListen_clicked(bool checked)
{
    if (Allowed(TOOL_AUDIO))
        DoAction(GRID_ACT_LISTEN, checked);
}

void SubWinToolbar::on_btnSpeak_clicked(bool checked)
{
    if (Allowed(TOOL_TALK_DEVICE))
        DoAction(GRID_ACT_TALK_DEVICE, checked);
}

void SubWinToolbar::on_btnSpeakChn_clicked(bool checked)
{
    if (Allowed(TOOL_TALK_CHANNEL))
        DoAction(GRID_ACT_TALK_CHANNEL, checked);
}

void SubWinToolbar::on_btnZoom_clicked(bool checked)
{
    if (Allowed(TOOL_DIGITAL_ZOOM))
        DoAction(GRID_ACT_ZOOM, checked);
}

void SubWinToolbar::on_btnClose_clicked()
{
    if (Allowed(TOOL_CLOSE))
        DoAction(GRID_ACT_CLOSE, true);
}

void SubWinToolbar::on_btnIPCSmartLight_clicked(bool)
{
    if (Allowed(TOOL_SMART_LIGHT))
        DoAction(GRID_ACT_SMART_LIGHT, true);
}

void SubWinToolbar::on_btnFaceSnapshot_clicked(bool checked)
{
    DoAction(GRID_ACT_FACE_SNAPSHOT, checked);
}

void SubWinToolbar::OnWarningLight(bool checked)
{
    if (Allowed(TOOL_WARNING_LIGHT))
        DoAction(GRID_ACT_WARNING_LIGHT, checked);
}

void SubWinToolbar::OnWhistle(bool checked)
{
    if (Allowed(TOOL_WHISTLE))
        DoAction(GRID_ACT_WHISTLE, checked);
}

void SubWinToolbar::On_btnStitching(bool checked)
{
    if (Allowed(TOOL_STITCHING))
        DoAction(GRID_ACT_STITCHING, checked);
}

void SubWinToolbar::On_btnAlarmOut()
{
    if (Allowed(TOOL_ALARM_OUT))
        DoAction(GRID_ACT_ALARM_OUT, true);
}

// DoAction does not read the value for this action. The mark the click leaves is provisional too:
// UpdatePlayback sets it from the cell's own playback state.
void SubWinToolbar::On_btnInstantPlayback()
{
    if (Allowed(TOOL_INSTANT_PLAY))
        DoAction(GRID_ACT_INSTANT_PLAYBACK, true);
}

// Carries out one action on the window the bar is on; without a window or its record nothing
// happens. `value` is the state wanted, and several actions ignore it. Whatever a branch did, the
// marks are read back afterwards and SignalGridAction reports the code.
void SubWinToolbar::DoAction(int code, bool value)
{
    // A copy of the pointer, because the calls and signals below may move the bar to another
    // window or destroy this one. The action keeps its target, and the QPointer turns null if the
    // cell goes, which is why it is tested again further down.
    const QPointer<PreviewCell> window = m_window;
    if (!window || !window->GetGridData())
        return;
    switch (code) {
    case GRID_ACT_RECORD:
        m_control->SwitchRecord(window, value);
        break;
    case GRID_ACT_SNAPSHOT:
        m_control->CaptureAndShow(window);
        break;
    case GRID_ACT_LISTEN:
        // Any result but 0 means the switch failed, and the button goes back to the opposite of
        // what was asked.
        if (m_control->SwitchListen(window, value) != 0)
            m_btnListen->setChecked(!value);
        break;
    // The microphone is asked about only for a start. With `value` false the test ends at its
    // first half, so a talk can still be ended after the microphone is gone. The code tells the
    // owner which of the two talks is meant.
    case GRID_ACT_TALK_DEVICE:
    case GRID_ACT_TALK_CHANNEL:
        // no talk without a microphone (the message says so)
        if (!value || PanelGridControl::HasAudioInput())
            emit SingalTalk(window, value, code);
        break;
    case GRID_ACT_ZOOM:
        m_control->SetZoom(window, value);
        break;
    // The order matters: talk and stitching end and the owner hears of the close while the window
    // still exists, then a running instant playback is closed, and the window itself goes last.
    // The slots of these signals can destroy it, hence the tests before each later use.
    case GRID_ACT_CLOSE:
        emit SingalTalk(window, false, GRID_ACT_CLOSE);
        emit SingalStitching(window, false);
        emit SingalCloseBefore(window);
        if (window && window->IsPlayback() && window->InstantBar())
            window->InstantBar()->OnClose();
        if (window)
            m_control->CloseWindow(window, true);
        break;
    case GRID_ACT_SMART_LIGHT:
        emit SignalSmartLight(window);
        break;
    // The mark shows the wanted state at once; the next SetWarningLightWhistle replaces it with
    // the one reported. The whistle below works the same way.
    case GRID_ACT_WARNING_LIGHT:
        m_btnWarnningLight->setChecked(value);
        emit SignalWarnningLight(window);
        m_btnWarnningLight->setToolTip(tr(value ? "K8672_WarnningLightOn" : "K8673_WarnningLightOff"));
        break;
    case GRID_ACT_WHISTLE:
        m_btnWhistle->setChecked(value);
        emit SignalWhistle(window);
        m_btnWhistle->setToolTip(tr(value ? "K8674_SirenaOn" : "K8675_SirenaOff"));
        break;
    case GRID_ACT_STITCHING:
        // opens it, checked or not: the strip's close button ends it
        emit SingalStitching(window, true);
        break;
    case GRID_ACT_ALARM_OUT:
        // the button waits for the device's answer
        m_btnAlarmOut->setEnabled(false);
        emit SignalSetAlarmOut(window);
        break;
    case GRID_ACT_INSTANT_PLAYBACK:
        emit SignalInstantPlayback(window);
        break;
    default:
        break;
    }
    // Puts the window's real state over the mark the click left, so a recording or a zoom that did
    // not take hold loses its check.
    RefreshButtons();
    if (window)
        emit SignalGridAction(window, code);
}

// Copies the window's state to the buttons without placing any; without a window or its record the
// marks stay as they are.
void SubWinToolbar::RefreshButtons()
{
    if (!m_window)
        return;
    const IVMSDataPanelGrid* grid = m_window->GetGridData();
    if (!grid)
        return;
    update();
    const bool recording = grid->GetRecordStatus() > 0;
    m_btnRecord->setChecked(recording);
    m_btnRecord->setToolTip(tr(recording ? "K8668_LocalRecordOn" : "K8669_LocalRecordOff"));
    m_btnListen->setChecked(grid->IsListening());
    m_btnListen->setToolTip(tr(grid->IsListening() ? "K8670_AudioOn" : "K8671_AudioOff"));
    // There is one current talk address, compared with both of this window's. The empty test is
    // needed because a window with an empty address would otherwise match when nobody talks. The
    // device is compared first, so at most one of the two buttons is checked even if both
    // addresses are equal.
    const QString talk = DAVIrovude::GetTalkUrl().first;
    const bool deviceTalk = !talk.isEmpty() && talk == grid->TalkURLDev();
    const bool channelTalk = !talk.isEmpty() && !deviceTalk && talk == grid->TalkURLChn();
    m_btnSpeak->setChecked(deviceTalk);
    m_btnSpeakChn->setChecked(channelTalk);
    m_btnSpeak->setToolTip(tr(deviceTalk ? "K8676_TalkOn" : "K8677_TalkOff"));
    m_btnSpeakChn->setToolTip(tr(channelTalk ? "K8678_TalkWithIpcOn" : "K8679_TalkWithIpcOff"));
    const RefPtr<IVMSDataDEV> device = m_window->GetPreviewCtrl()->GetDevice();
    const bool rtsp = grid->DeviceURI().startsWith(QLatin1String(kRtsp)) ||
                      (device && device->GetProtocal() == QLatin1String(kRtsp));
    // A window on an rtsp address or an rtsp device offers no device talk, whatever the abilities
    // say. Only the field changes here; the button appears or goes at the next Relayout.
    m_talkDeviceSupport = !rtsp && device && device->IsSupport(kAbilityDeviceTalk);
    m_btnZoom->setChecked(grid->IsZoomIn());
    m_btnFaceSnapshot->setChecked(grid->GetFaceSnapshot());
    const PreviewState* state = m_window->GetPreviewCtrl()->GetPreviewState();
    m_btnPtzCtrl->setChecked(state->ptzMode > 0);
    // the output of this window, as its device said last (a switch on its way decides it itself)
    if (m_btnAlarmOut->isEnabled())
        m_btnAlarmOut->setChecked(state->alarmOut > 0);
    // checked while the window's stitching is open: closing its strip takes the check away
    m_btnStitching->setChecked(state->stitching > 0);
    m_btnFisheye->setChecked(FisheyeMode::IsDewarped(m_window->GetFisheyeDewarpMode()));
    // Raised last, so these two lie above the other buttons wherever places overlap, with capture
    // on top.
    m_btnClose->raise();
    m_btnCapture->raise();
}

// The whole bar is refreshed whichever part the notification names. Relayout has to come after
// RefreshButtons, which works out the device talk support that the layout reads. Without a window
// the two updates get null and fall back to an enabled zoom and no playback.
void SubWinToolbar::OnActionCtrl(int /*notification*/)
{
    RefreshButtons();
    UpdatePlayback(m_window);
    UpdateFisheye(m_window);
    Relayout();
}

// Gathers everything the bar knows into an Offer, lets ToolBarRules decide the places and applies
// them. Button visibility is settled here for the whole bar, so showing a button elsewhere lasts
// only until the next layout.
void SubWinToolbar::Relayout()
{
    ToolBarRules::Offer offer;
    offer.width = width();
    offer.talkDevice = m_talkDeviceSupport;
    offer.talkChannel = m_talkChannelSupport;
    offer.listen = m_listenSupport;
    offer.smartLightMode = m_smartLightMode;
    offer.faceSnapshot = m_faceSnapshotSupport;
    offer.warningLight = m_warningLightSupport;
    offer.whistle = m_whistleSupport;
    offer.stitching = m_stitchingSupport;
    offer.alarmOut = m_alarmOutSupport;
    // Without a window the fisheye, ptz and replay fields keep the Offer's defaults. In a cell's
    // own bar replay is 1 while instantType is above 0, otherwise 2 while filePlayback is above 0,
    // and 0 when neither is; instant playback wins if both are set.
    if (m_window) {
        PreviewActionCtrl* ctrl = m_window->GetPreviewCtrl();
        const PreviewState* state = ctrl->GetPreviewState();
        // the page steers and dewarps from its own panel and menu
        offer.fisheye = m_cellForm && ctrl->IsFisheyeVideo();
        offer.ptz = m_cellForm;
        // a cell's own bar takes away what only live video does while its cell replays; the page's bar
        // lays its buttons out alike in every mode
        if (m_cellForm)
            offer.replay = state->instantType > 0 ? 1 : state->filePlayback > 0 ? 2 : 0;
    }
    // read at every layout: a choice saved in the settings shows on the next window the pointer meets
    offer.chosen = JXCConfiguration::GetJXCConfig()->GetToolBarOption().liveButtons;
    offer.choiceApplies = true;
    // the page's label keeps its fixed width; the text that fits it shows, all of it in the tool tip
    if (m_bitrate >= 0 && m_cellForm)
        offer.labelText = m_labelShowSpeed->fontMetrics().horizontalAdvance(
                              ToolBarRules::BitrateText(m_bitrateStream, m_bitrate, m_picture)) +
                          m_labelShowSpeed->contentsMargins().left() +
                          m_labelShowSpeed->contentsMargins().right();
    const ToolBarRules::Places places = ToolBarRules::Relayout(offer);
    m_labelShowSpeed->setVisible(places.labelShown);
    if (places.labelShown) {
        m_labelShowSpeed->setGeometry(places.label);
        FitBitrateLabel();
    }
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        // A button the rules give no place is hidden and keeps its old geometry. The face snapshot
        // button takes its place if it gets one but is not shown.
        const auto place = places.buttons.find(it.key());
        const bool shown = place != places.buttons.end() && it.key() != TOOL_FACE_SNAPSHOT;
        if (place != places.buttons.end())
            it.value()->setGeometry(place->second);
        it.value()->setVisible(shown);
    }
}

// ---- Timers and events -----------------------------------------------------------------------------------

void SubWinToolbar::StopTimer(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

// Needs an attached window; timerEvent has tested it and its record before the call.
void SubWinToolbar::UpdateBitrate()
{
    PreviewCell* window = m_window;
    PreviewActionCtrl* ctrl = window->GetPreviewCtrl();
    // the player's counters are read off the GUI thread; the label follows at the next tick
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kBitrateTask), [ctrl] { return QVariant(ctrl->UpdateBitrate()); }, {}, {},
        ctrl->PlayerReads());
    ShowBitrate(window);
}

void SubWinToolbar::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // The hide timer works as a single shot: it is stopped at its first tick, before the pointer
    // is looked at, so a bar that stays is not tested again until the pointer has left it once
    // more.
    if (id == m_hideTimer) {
        StopTimer(m_hideTimer);
        // the pointer went back onto the window: the bar stays there, since a pointer that moves from the bar
        // onto its window enters nothing and a bar hidden now would not come back (readme)
        if (m_window && m_window->rect().contains(m_window->mapFromGlobal(QCursor::pos())))
            return;
        // The window stays attached; only the bar and its two watches go. They do not come back by
        // showing the bar alone, but through QueryAll.
        hide();
        StopLightWatch();
        StopAlarmOutWatch();
        return;
    }
    if (!isVisible() || !m_window)
        return;
    if (id == m_bitrateTimer) {
        if (m_window->GetGridData())
            UpdateBitrate();
    } else if (id == m_lightTimer) {
        emit SignalGetWarnningLightWhistle(m_window);
    } else if (id == m_alarmOutTimer) {
        if (m_alarmOutSupport)
            emit SignalGetAlarmOutStatus(m_window);
    }
}

void SubWinToolbar::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove();
    ZODUD::GridToolBar::mouseMoveEvent(event);
}

void SubWinToolbar::enterEvent(QEvent* event)
{
    ZODUD::GridToolBar::enterEvent(event);
    StopTimer(m_hideTimer);
    setCursor(Qt::ArrowCursor);
}

void SubWinToolbar::leaveEvent(QEvent* event)
{
    ZODUD::GridToolBar::leaveEvent(event);
    unsetCursor();
    // Stopping first keeps a single hide pending, with the full delay counted from the latest
    // leave. enterEvent and showEvent cancel it.
    StopTimer(m_hideTimer);
    m_hideTimer = startTimer(kHideMs);
}

void SubWinToolbar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Lets the style draw the background and border that the application's sheet gives the bar;
    // the buttons and the label paint themselves on top.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void SubWinToolbar::resizeEvent(QResizeEvent* event)
{
    ZODUD::GridToolBar::resizeEvent(event);
    // The places depend on the bar's width. Relayout moves only the children and never the bar, so
    // it cannot bring on another resize of it.
    Relayout();
}

void SubWinToolbar::showEvent(QShowEvent* event)
{
    ZODUD::GridToolBar::showEvent(event);
    // A bar shown again must not vanish through a hide left over from an earlier leave.
    StopTimer(m_hideTimer);
}
