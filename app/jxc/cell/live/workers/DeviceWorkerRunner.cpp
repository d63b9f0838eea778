/*
 * Carries the questions and switches of the live window tool bar to the devices and brings the
 * answers back. A request is turned into a target (CGI address and channel) on the GUI thread and
 * given to a new worker thread, which is filed in m_workers by kind; PTZ requests share one
 * lasting worker instead. Workers answer through the signals of m_reports, which arrive queued on
 * the GUI thread. As the bar may have moved to another window by then, AnswerApplies decides
 * whether an answer still reaches it, while alarm output states are also kept for the window that
 * asked.
 */
#include "cell/live/workers/DeviceWorkerRunner.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/live/workers/AlarmOutThread.h"
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/live/workers/ImageStitchingThread.h"
#include "cell/live/workers/ListenThread.h"
#include "cell/live/workers/PtzThread.h"
#include "cell/live/workers/SmartLightThread.h"
#include "cell/live/workers/WhiteLightThread.h"
#include "cell/notice/OperationNotices.h"
#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QTimer>

namespace {
constexpr int kSuccessLevel = 0;
constexpr int kFailureLevel = 1;
// Set on a stitching widget whose distance changes reach this runner.
constexpr char kDistanceWired[] = "stitchingDistanceWired";

QString Tr(const char* key)
{
    return VMSTranslator::Text(QString::fromLatin1(key));
}
} // namespace

// The reports get no parent on purpose: workers hold a plain pointer to them and may still emit
// after this object is gone, so they must not be deleted along with it as a child would be.
DeviceWorkerRunner::DeviceWorkerRunner(QObject* parent)
    : QObject(parent), m_reports(new DeviceWorkerReports())
{
}

// The order counts: the answers are cut off first, then the PTZ worker is told to finish, and only
// then is the whole set stopped and handed the reports.
DeviceWorkerRunner::~DeviceWorkerRunner()
{
    // a worker still waiting on its device is not waited for: it reports to no one and is deleted, with the
    // reports, once its exchange ends
    m_reports->disconnect();
    // the PTZ worker sends what is queued (a stop after its move) and ends
    if (m_ptz)
        m_ptz->Finish();
    m_workers.StopAll(m_reports);
}

void DeviceWorkerRunner::StartReaper()
{
    // A repeated call keeps the running timer, so there is one timer calling Reap. As a child of
    // this object it ends with it.
    if (m_reaper)
        return;
    m_reaper = new QTimer(this);
    m_reaper->setInterval(kReapMs);
    connect(m_reaper, &QTimer::timeout, this, [this] { Reap(); });
    m_reaper->start();
}

// Wires the bar's requests to the slots that start workers, and the workers' reports to the slots
// that take answers. The bar's half is made only if m_toolBar is set at the time of the call, so
// the bar has to be there first. Call it once: these connections are not unique, and a second
// round would start two workers for one click.
void DeviceWorkerRunner::ConnectDefaults()
{
    if (m_toolBar) {
        SubWinToolbar* bar = m_toolBar;
        connect(bar, &SubWinToolbar::SignalGetAlarmOutSupport, this,
                &DeviceWorkerRunner::OnGetAlarmOutSupport);
        connect(bar, &SubWinToolbar::SignalSetAlarmOut, this, &DeviceWorkerRunner::OnSetAlarmOut);
        connect(bar, &SubWinToolbar::SignalGetAlarmOutStatus, this, &DeviceWorkerRunner::OnGetAlarmOutStatus);
        connect(bar, &SubWinToolbar::SignalGetImageStitchingSupport, this,
                &DeviceWorkerRunner::OnGetImageStitchingSupport);
        connect(bar, &SubWinToolbar::SignalGetListenSupport, this, &DeviceWorkerRunner::OnGetListenSupport);
        connect(bar, &SubWinToolbar::SignalGetSmartLightMode, this, &DeviceWorkerRunner::OnSetSmartLightMode);
        connect(bar, &SubWinToolbar::SignalSmartLight, this, &DeviceWorkerRunner::OnSmartLight);
        connect(bar, &SubWinToolbar::SignalGetWarnningLightWhistle, this,
                &DeviceWorkerRunner::OnGetWarnningLightWhistle);
        connect(bar, &SubWinToolbar::SignalWhistle, this, &DeviceWorkerRunner::OnWhistle);
        connect(bar, &SubWinToolbar::SignalWarnningLight, this, &DeviceWorkerRunner::OnWarnningLight);
        // The signal has two arguments and OnStitching three; the lambda lets writeDistance take
        // its default.
        connect(bar, &SubWinToolbar::SingalStitching, this,
                [this](ZODUD::VideoGrid* window, bool open) { OnStitching(window, open); });
        connect(bar, &SubWinToolbar::SingalTalk, this, &DeviceWorkerRunner::OnSubToolTalk);
        connect(bar, &SubWinToolbar::SignalInstantPlayback, this, &DeviceWorkerRunner::OnInstantPlayback);
    }
    // The emitting threads differ from this object's thread, so Qt's automatic connection type
    // queues these calls and the slots need no locks for the bar or the window state.
    connect(m_reports, &DeviceWorkerReports::SigSupportAlarmOut, this,
            &DeviceWorkerRunner::OnSetAlarmOutSupport);
    connect(m_reports, &DeviceWorkerReports::SigTipAlarmOut, this, &DeviceWorkerRunner::OnTipAlarmOut);
    connect(m_reports, &DeviceWorkerReports::SigAlarmOutStatus, this,
            &DeviceWorkerRunner::OnSetAlarmOutStatus);
    connect(m_reports, &DeviceWorkerReports::SigSupportStitching, this,
            &DeviceWorkerRunner::OnStitchingSupport);
    connect(m_reports, &DeviceWorkerReports::SigStitchingDistance, this,
            &DeviceWorkerRunner::OnStitchingDistance);
    connect(m_reports, &DeviceWorkerReports::sigSmartLight, this, &DeviceWorkerRunner::OnSmartLightMode);
    connect(m_reports, &DeviceWorkerReports::sigWhiteLight, this, &DeviceWorkerRunner::OnWhiteLight);
    connect(m_reports, &DeviceWorkerReports::SigListenSupport, this, &DeviceWorkerRunner::OnSetListenSupport);
}

// Fills in where a worker has to send its request, or returns false with both outputs untouched:
// for no window, a window without grid data, or a device that does not speak the private protocol.
// A window whose device is not known still passes, with an empty address. The channel counts from
// 1; the alarm output and listen workers take it so, the stitching and white light workers take it
// less one, so channel 3 goes to them as 2.
bool DeviceWorkerRunner::Target(PreviewCell* window, QByteArray* cgiUrl, int* channel)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!grid)
        return false;
    const RefPtr<IVMSDataDEV> device = window->GetPreviewCtrl()->GetDevice();
    if (device && !PreviewCellRules::SpeaksPrivateProtocol(device->GetProtocal()))
        return false;
    // the CGI address is the application's answer, read here on the GUI thread
    *cgiUrl = device ? DevicesStatusServices::CgiUrl(device.get()).toUtf8() : QByteArray();
    *channel = grid->GetChanIndex();
    return true;
}

// True when the bar sits on the window the answer is for, or is hidden. An answer for window A
// that comes after the bar has been shown on window B is thus dropped. The window is only compared
// here, and true implies that m_toolBar is set, which the callers rely on when they use it without
// a check of their own.
bool DeviceWorkerRunner::AnswerApplies(ZODUD::VideoGrid* window) const
{
    return m_toolBar && (m_toolBar->parentWidget() == window || !m_toolBar->isVisible());
}

// ---- Questions and switches ------------------------------------------------------------------------------

PtzThread* DeviceWorkerRunner::Ptz()
{
    // Created with the first request and kept for the later ones, so that moves and stops pass
    // through one worker; with a thread for each request a stop could overtake its move.
    if (!m_ptz) {
        m_ptz = new PtzThread;
        m_workers.Add(DeviceWorkerSet::Ptz, m_ptz);
    }
    return m_ptz;
}

void DeviceWorkerRunner::OnPtzControl(const PtzRequest& request)
{
    Ptz()->Send(request);
}

void DeviceWorkerRunner::OnPtzLocate(const Ptz3DLocateRequest& request)
{
    Ptz()->Send(request);
}

void DeviceWorkerRunner::OnGetAlarmOutSupport(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    // The constructor of AlarmOutThread already starts the thread, so the answer may be emitted
    // before Add returns. It is queued, however, and no slot runs until control is back in the
    // event loop.
    if (m_toolBar && Target(window, &cgi, &channel))
        m_workers.Add(DeviceWorkerSet::AlarmOut,
                      new AlarmOutThread(m_reports, window, cgi, channel, AlarmOutThread::AskSupport));
}

// Asks the device to turn the alarm output to the opposite of its state. Where no worker can be
// started, the bar is told of the failure at once, since no report will come to do it.
void DeviceWorkerRunner::OnSetAlarmOut(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (m_toolBar && Target(window, &cgi, &channel)) {
        // SigTipAlarmOut names no window, so the one being switched is remembered here until
        // OnTipAlarmOut takes it.
        m_alarmSwitching = window;
        m_workers.Add(DeviceWorkerSet::AlarmOut,
                      new AlarmOutThread(m_reports, window, cgi, channel, AlarmOutThread::Switch));
    } else if (m_toolBar)
        m_toolBar->OnAlarmOutSwitched(false);
}

// Reads the alarm output's state for a window. Called for the bar's question and again by
// OnTipAlarmOut after a successful switch.
void DeviceWorkerRunner::OnGetAlarmOutStatus(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (!m_toolBar || !Target(window, &cgi, &channel))
        return;
    // the answer names the window only as an identity: the window it was for, while it lives, keeps it
    for (auto it = m_alarmAsked.begin(); it != m_alarmAsked.end();)
        it = it.value() ? std::next(it) : m_alarmAsked.erase(it);
    // Keyed by the pointer the answer will bring back. Asking again for the same window replaces
    // its entry, and an answer does not remove it: entries go in the loop above, once their window
    // has gone.
    m_alarmAsked.insert(window, window);
    m_workers.Add(DeviceWorkerSet::AlarmOut,
                  new AlarmOutThread(m_reports, window, cgi, channel, AlarmOutThread::ReadState));
}

void DeviceWorkerRunner::OnGetImageStitchingSupport(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (m_toolBar && Target(window, &cgi, &channel))
        m_workers.Add(
            DeviceWorkerSet::ImageStitching,
            new ImageStitchingThread(m_reports, window, cgi, channel - 1, ImageStitchingThread::kAskSupport));
}

void DeviceWorkerRunner::OnGetListenSupport(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (!m_toolBar || !Target(window, &cgi, &channel))
        return;
    // The listen question also needs the device's user name; without a known device it is sent
    // with an empty one.
    const RefPtr<IVMSDataDEV> device = window->GetPreviewCtrl()->GetDevice();
    m_workers.Add(DeviceWorkerSet::Listen,
                  new ListenThread(m_reports, window, cgi, device ? device->GetUser() : QString(), channel));
}

// Despite its name this only asks for the mode (kRead). The address comes from the window's
// control and not from Target, so neither the protocol nor the presence of a bar is checked here.
void DeviceWorkerRunner::OnSetSmartLightMode(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    if (!window)
        return;
    m_workers.Add(DeviceWorkerSet::SmartLight,
                  new SmartLightThread(m_reports, window, window->GetPreviewCtrl()->SmartLightTarget(),
                                       SmartLightThread::kRead));
}

void DeviceWorkerRunner::OnSmartLight(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    if (!window)
        return;
    m_workers.Add(DeviceWorkerSet::SmartLight,
                  new SmartLightThread(m_reports, window, window->GetPreviewCtrl()->SmartLightTarget(), 1));
}

void DeviceWorkerRunner::OnGetWarnningLightWhistle(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (m_toolBar && Target(window, &cgi, &channel))
        m_workers.Add(
            DeviceWorkerSet::WhiteLight,
            new WhiteLightThread(m_reports, window, WhiteLightThread::ReadStates, cgi, channel - 1));
}

// Unlike the question for the light's and siren's states, this switch and the one in
// OnWarnningLight do not need a bar: they act on the device even when there is none to show the
// result.
void DeviceWorkerRunner::OnWhistle(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (Target(window, &cgi, &channel))
        m_workers.Add(DeviceWorkerSet::WhiteLight,
                      new WhiteLightThread(m_reports, window, WhiteLightThread::Whistle, cgi, channel - 1));
}

void DeviceWorkerRunner::OnWarnningLight(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    if (Target(window, &cgi, &channel))
        m_workers.Add(
            DeviceWorkerSet::WhiteLight,
            new WhiteLightThread(m_reports, window, WhiteLightThread::WarnningLight, cgi, channel - 1));
}

// Opens or closes stitching on a window. The state is changed only where it differs: closing needs
// a value above 0, opening needs exactly 0, and a negative value is left alone by both. Each
// opening call asks the camera for its distance again, even if stitching was already on. With
// writeDistance, changes made in the widget are also written to the camera.
void DeviceWorkerRunner::OnStitching(ZODUD::VideoGrid* grid, bool open, bool writeDistance)
{
    PreviewCell* window = PreviewCell::Of(grid);
    if (!window)
        return;
    PreviewActionCtrl* ctrl = window->GetPreviewCtrl();
    if (!open) {
        if (ctrl->GetPreviewState()->stitching > 0)
            ctrl->SetStitchingMode(false);
        return;
    }
    // the window shows its widget (the panel enlarges it); the camera's distance comes from a worker
    if (ctrl->GetPreviewState()->stitching == 0)
        ctrl->SetStitchingMode(true);
    // a widget is wired once: a functor connection is not kept unique by Qt
    StitchingWidget* widget = window->StitchingBar();
    // Stitching is switched on before the widget is fetched, as that is what makes the window show
    // it. The property marks a wired widget; without it a third opening would leave three
    // connections, and one move of the slider would be written three times.
    if (writeDistance && widget && !widget->property(kDistanceWired).toBool()) {
        widget->setProperty(kDistanceWired, true);
        // The lambda may run long after this call, so it holds the window weakly: once the window
        // is gone it passes null and not a dangling pointer.
        const QPointer<PreviewCell> target(window);
        connect(widget, &StitchingWidget::sigStitchingDistanceChanged, this,
                [this, target](double distance) { OnStitchingDistanceChanged(target, distance); });
    }
    QByteArray cgi;
    int channel = 0;
    if (Target(window, &cgi, &channel))
        m_workers.Add(DeviceWorkerSet::ImageStitching,
                      new ImageStitchingThread(m_reports, window, cgi, channel - 1,
                                               ImageStitchingThread::kReadDistance));
}

// Writes a distance to the camera. The worker's last argument is either a mode, such as
// kAskSupport or kReadDistance, or the distance itself, so the values of those modes must stay
// outside the 1 to 200 m that the slider can give.
void DeviceWorkerRunner::OnStitchingDistanceChanged(ZODUD::VideoGrid* grid, double distance)
{
    PreviewCell* window = PreviewCell::Of(grid);
    QByteArray cgi;
    int channel = 0;
    // the fraction goes: 12.5 m is written as 12
    if (Target(window, &cgi, &channel))
        m_workers.Add(
            DeviceWorkerSet::ImageStitching,
            new ImageStitchingThread(m_reports, window, cgi, channel - 1, static_cast<int>(distance)));
}

// Starts or stops talk for a window. GRID_ACT_TALK_DEVICE picks the device's address, any other
// action but closing the channel's, so a new action code would be taken for channel talk unless it
// is handled before that choice.
void DeviceWorkerRunner::OnSubToolTalk(ZODUD::VideoGrid* window, bool open, int action)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!grid)
        return;
    if (action == GRID_ACT_CLOSE) {
        // Closing a window must not cut off a talk that belongs to another one: the running talk
        // is stopped only if its address is one of this window's two. The empty check keeps a
        // window without a talk address from matching when no talk is running.
        const QString current = DAVIrovude::GetTalkUrl().first;
        if (!current.isEmpty() && (current == grid->TalkURLDev() || current == grid->TalkURLChn()))
            window->StopTalkForce(current);
        return;
    }
    const QString url = action == GRID_ACT_TALK_DEVICE ? grid->TalkURLDev() : grid->TalkURLChn();
    if (open)
        window->StartTalk(url);
    else
        window->StopTalk(url);
}

void DeviceWorkerRunner::OnInstantPlayback(ZODUD::VideoGrid* grid)
{
    PreviewCell* window = PreviewCell::Of(grid);
    if (!window)
        return;
    // One button serves both directions, so the window's present state decides which call is made.
    if (window->IsPlayback())
        window->InstantPlay(0);
    else
        window->OnInstantPlayClicked();
}

// ---- Answers -------------------------------------------------------------------------------------------

void DeviceWorkerRunner::OnSetAlarmOutSupport(ZODUD::VideoGrid* window, bool supported)
{
    if (AnswerApplies(window))
        m_toolBar->SetAlarmOutSupport(supported);
}

void DeviceWorkerRunner::OnTipAlarmOut(bool succeeded)
{
    // the device turned the output over: the switched window's state does too, and is read again
    PreviewCell* switched = m_alarmSwitching;
    // Cleared before anything else, so that one switch is applied to one window and a later report
    // cannot turn the same state over again.
    m_alarmSwitching = nullptr;
    if (succeeded && switched) {
        PreviewActionCtrl* ctrl = switched->GetPreviewCtrl();
        // The state is turned over locally first, 0 to on and anything else to off, so that it is
        // up to date before the device answers. The read that follows replaces this assumption
        // with what the device says.
        ctrl->SetAlarmOutState(ctrl->GetPreviewState()->alarmOut == 0);
        OnGetAlarmOutStatus(switched);
    }
    ZODUD::NotifierManager::instance().notify(
        QString(), Tr(succeeded ? "K6403_OperationSuccess" : "K6404_OperationFail"),
        succeeded ? kSuccessLevel : kFailureLevel, QStringLiteral("#"));
    if (m_toolBar)
        m_toolBar->OnAlarmOutSwitched(succeeded);
}

void DeviceWorkerRunner::OnSetAlarmOutStatus(ZODUD::VideoGrid* window, bool on)
{
    // the window's own state, wherever the bar is now
    const QPointer<PreviewCell> asked = m_alarmAsked.value(window);
    // Null when the window has gone or never asked. The pointer in the answer serves only as the
    // key; the control is reached through the stored entry.
    if (asked)
        asked->GetPreviewCtrl()->SetAlarmOutState(on);
    if (AnswerApplies(window))
        m_toolBar->SetAlarmOutStatus(on);
}

void DeviceWorkerRunner::OnStitchingSupport(ZODUD::VideoGrid* window, bool supported)
{
    if (AnswerApplies(window))
        m_toolBar->SetStitchingSupport(supported);
}

void DeviceWorkerRunner::OnStitchingDistance(ZODUD::VideoGrid* window, int distance)
{
    auto* cell = qobject_cast<PreviewCell*>(window);
    // The distance goes to the window's own widget, so the bar's position does not matter; with no
    // widget there it is dropped.
    if (cell && cell->StitchingBar())
        emit cell->StitchingBar()->sigStitchingDistance2value(distance);
}

void DeviceWorkerRunner::OnSmartLightMode(ZODUD::VideoGrid* window, int mode)
{
    // Storing and showing are separate steps: the mode is shown only if the answer was taken.
    if (TakeSmartLightMode(window, mode))
        ShowSmartLightMode(mode);
}

// Stores the mode as it came, from -1 for no smart light to 2 for automatic, and tells whether the
// answer was meant for the bar's present window. A false result leaves the state unchanged.
bool DeviceWorkerRunner::TakeSmartLightMode(ZODUD::VideoGrid* window, int mode)
{
    if (!AnswerApplies(window))
        return false;
    // what the device said is the channel's state, for every bar that shows it
    if (auto* cell = qobject_cast<PreviewCell*>(window))
        cell->GetPreviewCtrl()->GetPreviewState()->smartLight = mode;
    return true;
}

void DeviceWorkerRunner::ShowSmartLightMode(int mode)
{
    // This can be called without TakeSmartLightMode, whose result would vouch for the bar, so it
    // checks for itself.
    if (m_toolBar)
        m_toolBar->SetSmartLightMode(mode);
}

void DeviceWorkerRunner::OnWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* window,
                                      bool supportWarnningLight, bool supportWhistle)
{
    if (!AnswerApplies(window))
        return;
    if (auto* cell = qobject_cast<PreviewCell*>(window)) {
        PreviewState* state = cell->GetPreviewCtrl()->GetPreviewState();
        // Any non-zero answer counts as on and is stored as 1. Whether the device supports the
        // light or the siren is not stored in the state; it goes only to the bar.
        state->warningLight = warnningLight != 0 ? 1 : 0;
        state->whistle = whistle != 0 ? 1 : 0;
    }
    m_toolBar->SetWarningLightWhistle(warnningLight != 0, whistle != 0, supportWarnningLight, supportWhistle);
}

void DeviceWorkerRunner::OnSetListenSupport(ZODUD::VideoGrid* window, bool supported)
{
    if (!AnswerApplies(window))
        return;
    // The support flag is set first, so that the refresh lays out the buttons with the new answer.
    m_toolBar->SetListenSupport(supported);
    m_toolBar->RefreshButtons();
}
