/*
 * Builds one stepper per window from the task's channel list and drives the steppers from a timer.
 * Commands arrive on the message thread, which does nothing but emit signals; the slots behind
 * them read and change the state, the steppers and the timer on the GUI thread, so none of these
 * has a lock. A tour needs its panel, task and active state set before OnExecuteTask runs. After
 * that each tick steps the unpaused windows, while Next, Previous, pause and resume act on the
 * steppers chosen by the tour's type.
 */
#include "base/tour/CruiseManager.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/JXBaseError.h"
#include "JXBase/JXClock.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The channel's full address for its stream type (0: the main stream's, which the window turns into the
// address of the stream it chooses), with the device's user name and password.
QString FullAddress(JXCServer* server, const IVMSDataCruiseChan* channel)
{
    RefPtr<IVMSDataCHN> record(IVMSDataCHN::CreateObject());
    JXCGetChn(server, channel->GetChnID(), record.get());
    const int stream = channel->GetStreamType();
    // Stream types count from 1 and the record's addresses from 0: type 2 reads address 1, while
    // types 0 and 1 both read address 0.
    CJXUrl url(record->GetStreamURL(stream > 0 ? stream - 1 : 0));
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(server, channel->GetDevID(), device.get());
    url.SetUser(device->GetUser().toUtf8().constData(), device->GetPwd().toUtf8().constData());
    // An empty address comes back as an empty string, which OnExecuteTask tests before it asks the
    // page for the window's real stream.
    return url.IsEmpty() ? QString() : url.GetURLFull().ToQString();
}
} // namespace

CruiseManager::CruiseManager(QObject* parent)
    : QObject(parent), CJXThread(nullptr, kThreadPriority, kThreadStopWaitS),
      m_task(IVMSVirtualCruiseTask::CreateObject()), m_stepTimer(new QTimer(this)),
      m_clock([] { return JXGetTickMS(); })
{
    m_stepTimer->setInterval(TourRules::kStepMs);
    connect(m_stepTimer, &QTimer::timeout, this, &CruiseManager::CruiseGridTimeOut);
    // These connections have the default type. Qt compares the emitting thread with the receiver's
    // at each emit, so a signal from the message thread is queued to this object's thread and the
    // slot does not run inside emit.
    connect(this, &CruiseManager::SigExecuteTask, this, &CruiseManager::OnExecuteTask);
    connect(this, &CruiseManager::SigStopCruise, this, &CruiseManager::PauseCruise);
    connect(this, &CruiseManager::SigResumeCruise, this, &CruiseManager::ResumeCruise);
    // The thread may start before the settings below are read: its body does not use them, and a
    // queued slot cannot run until this thread is back in its event loop.
    ThreadStart();
    m_settings = ReadSettings(
        QStringLiteral("%1/%2").arg(DAVIrovude::GetModuleFileInformations(), QStringLiteral("custom.ini")));
}

CruiseManager::~CruiseManager()
{
    // the thread's body emits this object's signals: it ends before the object goes
    ThreadStop();
}

CruiseManager::Settings CruiseManager::ReadSettings(const QString& iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    Settings settings;
    // A missing file or key gives false for both settings.
    settings.ignoreFailedChannel = ini.value(QStringLiteral("cruise/ignoreFailedChannel"), false).toBool();
    settings.showLogo = ini.value(QStringLiteral("cruise/cruiseShowLogo"), false).toBool();
    return settings;
}

int CruiseManager::OnThreadRun()
{
    // One pass takes at most one command, so commands posted together run in turn with at least
    // the 50 ms sleep between them. An idle pass lasts about 150 ms, which is also how late a stop
    // may be noticed.
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, kMessageWaitMs) == kJXOk) {
            // Tested before the switch, because a break inside the switch would leave the switch
            // and not the loop.
            if (message.Command == kCommandQuit)
                break;
            // queued: the slots run on the GUI thread, where the runtime lives
            switch (message.Command) {
            case kCommandExecute:
                emit SigExecuteTask();
                break;
            case kCommandPause:
                emit SigStopCruise();
                break;
            case kCommandResume:
                emit SigResumeCruise();
                break;
            default:
                break;
            }
        }
        JXSleepMS(kPassSleepMs);
    }
    return 0;
}

JXCServer* CruiseManager::Server() const
{
    return DataServer(m_owner.server ? m_owner.server() : nullptr);
}

void CruiseManager::SetOwner(CruiseOwner owner)
{
    m_owner = std::move(owner);
}

void CruiseManager::SetVideoGrid(CruisePanel panel)
{
    m_panel = std::move(panel);
}

void CruiseManager::SetGridData(IVMSData* preview)
{
    m_preview = RefPtr<IVMSData>::Share(preview);
}

void CruiseManager::SetDefaultInterval(int seconds)
{
    // Applies to tasks built from now on; channels that already have an interval keep it until
    // SetTimeIntervalAll.
    m_defaultInterval = seconds;
}

// Rebuilds the task's channel list from the pairs that TourRules::Assign returns. One group item
// can give several channel records: 6 items over 4 windows make 12 records, three for each window,
// so the sequence number (the item's position) is not unique within the task.
int CruiseManager::BuildTaskFromGroup(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                                      int window) const
{
    if (!task || !group)
        return -1;
    // Without this a second build would append to the channels of the first.
    task->GetChans()->RemoveAll();
    for (const auto& [position, target] :
         TourRules::Assign(group->GetVideoItemCount(), windowCount, window)) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(position);
        // An empty place in the group is left out and the later items keep their positions, so
        // sequence numbers may have gaps.
        if (!item)
            continue;
        RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
        channel->SetName(item->GetName());
        channel->SetSeq(position);
        channel->SetChnIndex(item->GetChnIndex());
        channel->SetChnID(item->GetID());
        channel->SetDevID(item->GetDevId());
        channel->SetGroupID(group->GetID());
        channel->SetStreamType(item->GetStreamType());
        channel->SetTimeInterval(m_defaultInterval);
        channel->SetGridNumber(target);
        task->InsertChannel(channel.get());
    }
    return 0;
}

// Replaces the record alone: steppers that are already built keep running on their channels until
// the next OnExecuteTask. A null task puts an empty one in place.
void CruiseManager::SetTask(const IVMSDataCruiseTask* task)
{
    // a copy of the same kind (a running tour record or a monitor task)
    m_task = task ? RefPtr<IVMSDataCruiseTask>(static_cast<IVMSDataCruiseTask*>(task->Clone()))
                  : RefPtr<IVMSDataCruiseTask>(IVMSVirtualCruiseTask::CreateObject());
}

int64_t CruiseManager::GetTaskRecordID() const
{
    return m_task ? static_cast<int64_t>(m_task->GetID()) : -1;
}

void CruiseManager::Notify()
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K5329_StartCruiseFail"), 0,
                                              QStringLiteral("#"));
}

int CruiseManager::OnExecuteTask()
{
    VMSDBG_Printf_f(kLogMask, 1, "CruiseManager::OnExecuteTask", "~~OnExecuteTask=[%d]\n",
                    m_state.active ? 1 : 0);
    // An execute command still queued when CloseAllCruise resets the state ends here and does not
    // restart the tour.
    if (!m_state.active)
        return -1;
    if (!m_panel.gridCount || !m_task) {
        Notify();
        return -1;
    }
    // A repeated execute replaces the steppers of the tour before it, whose layout may have had
    // another number of windows.
    m_grids.clear();
    const int windows = m_panel.gridCount();
    for (int window = 0; window < windows; ++window) {
        auto grid = std::make_unique<CruiseGrid>();
        // Here a stepper's index in the vector equals its window number, which the lookup by index
        // further down relies on. RemoveGrid shifts the later steppers, so other methods search by
        // window number.
        grid->SetVideoGrid(window);
        grid->SetOwner(&m_owner);
        grid->SetPanel(&m_panel);
        grid->SetClock(m_clock);
        grid->SetActive(true);
        m_grids.push_back(std::move(grid));
    }
    IVMSArray* channels = m_task->GetChans();
    if (!channels) {
        Notify();
        return -1;
    }
    JXCServer* server = Server();
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        const int window = channel->GetGridNumber();
        // A task may name windows that the present layout lacks: with 4 windows the numbers 0 to 3
        // pass, and a channel for window 5 is left out.
        if (window < 0 || window >= GridCount())
            continue;
        QString url = FullAddress(server, channel);
        // Automatic stream: the window's real stream is the page's choice for that window, which reads no
        // channel from the window's grid data, so no channel index is written there first; the window takes
        // the channel's whole grid record when its stepper plays it.
        if (channel->GetStreamType() == 0 && m_panel.realUrl && !url.isEmpty())
            url = m_panel.realUrl(window, url);
        channel->SetUrl(url);
        CruiseGrid* grid = m_grids[static_cast<size_t>(window)].get();
        if (grid->GetVideoGrid() != window)
            Notify();
        grid->AddChannel(channel);
    }
    // Starting a running timer restarts its period, so the first step comes a full 500 ms after
    // the channels are in place.
    m_stepTimer->start(TourRules::kStepMs);
    return 0;
}

void CruiseManager::CruiseGridTimeOut()
{
    if (!m_state.active)
        return;
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
        if (!grid->IsActive())
            continue;
        // Set on each tick, so a change made through SetSettings reaches the running steppers
        // without a new execute.
        grid->SetShowLogo(m_settings.showLogo);
        const CruiseGrid::Ring& ring = grid->GetChannels();
        if (ring.empty())
            continue;
        // a ring of one channel is started once and left playing
        if (ring.size() > 1 || !grid->IsPlaying())
            grid->Step(nullptr, false, m_settings.ignoreFailedChannel);
    }
}

// With channels A, B, C, D and A on show, the ring is B C D A. Two turns make it D A B C, and the
// step that follows shows D. A ring of two needs no turn, since next and previous are the same
// channel.
void CruiseManager::RotateBack(CruiseGrid::Ring& ring)
{
    TourRules::RotateBack(ring);
}

// Moves on at once, by true as the second argument of Step where the timer passes false. Going
// back is the same forward step after the ring has been turned, so the turn must come first.
void CruiseManager::Walk(int window, bool back)
{
    if (m_state.type == TourRules::kTourSingleWindow) {
        // the page's current window, whichever window was named
        CruiseGrid* grid = FindGrid(m_panel.currentGrid ? m_panel.currentGrid() : -1);
        if (!grid || grid->GetChannels().size() == 1)
            return;
        if (back)
            RotateBack(grid->GetChannels());
        grid->Step(nullptr, true, false);
        return;
    }
    if (m_state.type != TourRules::kTourMultiWindow && m_state.type != TourRules::kTourMonitorTask)
        return;
    const int target = m_state.type == TourRules::kTourMultiWindow ? -1 : window;
    bool found = false;
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
        if (m_state.type == TourRules::kTourMonitorTask) {
            // In a monitor task the first stepper of the named window is taken and the others are
            // passed over.
            if (found || grid->GetVideoGrid() != target)
                continue;
            found = true;
        }
        // Ends the whole walk, not just this window's part. When a tour is spread over all
        // windows, Assign gives each window equally many channels if there are enough to go round,
        // so one ring of a single channel means the others have nothing to change to either.
        if (grid->GetChannels().size() == 1)
            return;
        if (back)
            RotateBack(grid->GetChannels());
        grid->Step(nullptr, true, false);
    }
}

void CruiseManager::Next(int window)
{
    Walk(window, false);
}

void CruiseManager::Previous(int window)
{
    Walk(window, true);
}

// Touches the steppers and leaves the tour's own active flag set: a paused tour still counts as
// running, and IsAnyGridActive tells whether any window still moves.
int CruiseManager::SetActive(bool active)
{
    if (m_state.type == TourRules::kTourSingleWindow) {
        CruiseGrid* grid = FindGrid(m_panel.currentGrid ? m_panel.currentGrid() : -1);
        if (!grid)
            return -1;
        grid->SetActive(active);
        return 0;
    }
    if (m_state.type != TourRules::kTourMultiWindow && m_state.type != TourRules::kTourMonitorTask)
        return -1;
    // a paused stepper keeps its window and channel; the timer passes it by
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids)
        grid->SetActive(active);
    return 0;
}

int CruiseManager::PauseCruise()
{
    return SetActive(false);
}

int CruiseManager::ResumeCruise()
{
    return SetActive(true);
}

void CruiseManager::SetTimeIntervalAll(int seconds)
{
    // A monitor task skips this block and keeps the intervals of its channels, but its active
    // steppers still take the step below.
    if (m_state.type == TourRules::kTourSingleWindow || m_state.type == TourRules::kTourMultiWindow) {
        for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
            // Leaves the method, so the remaining rings keep their intervals and no window steps.
            // An empty ring does not stop the loop.
            if (grid->GetChannels().size() == 1)
                return;
            for (const RefPtr<IVMSDataCruiseChan>& channel : grid->GetChannels())
                channel->SetTimeInterval(seconds);
        }
    }
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
        if (grid->IsActive())
            grid->Step(nullptr, true, false);
    }
}

// The task record stays, so GetTaskRecordID still answers after the tour has ended. Pointers
// obtained from FindGrid are invalid from here on.
void CruiseManager::CloseAllCruise()
{
    m_stepTimer->stop();
    m_grids.clear();
    qDebug().noquote() << ">>>>>>>>>>>>>>>>>>>"
                       << "CruiseManager::CloseAllCruise";
    m_state = CruiseState();
}

int CruiseManager::RemoveGrid(int window)
{
    for (auto it = m_grids.begin(); it != m_grids.end(); ++it) {
        if ((*it)->GetVideoGrid() == window) {
            // Erasing invalidates the iterator, so the loop has to end here.
            m_grids.erase(it);
            return 0;
        }
    }
    return -1;
}

// The stepper stays owned by the list: the pointer holds until RemoveGrid, CloseAllCruise or the
// next OnExecuteTask destroys it.
CruiseGrid* CruiseManager::FindGrid(int window) const
{
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
        if (grid->GetVideoGrid() == window)
            return grid.get();
    }
    return nullptr;
}

bool CruiseManager::IsAnyGridActive() const
{
    for (const std::unique_ptr<CruiseGrid>& grid : m_grids) {
        if (grid->IsActive())
            return true;
    }
    return false;
}
