#include "base/tour/CruiseManager.h"

#include "base/tour/TourRules.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CruiseManager::CruiseManager(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_defaultInterval(TourRules::kDefaultIntervalSeconds), m_stepTimer(new QTimer(this))
{
    m_stepTimer->setInterval(TourRules::kStepMs);
    connect(m_stepTimer, &QTimer::timeout, this, &CruiseManager::CruiseGridTimeOut);
    m_settings =
        ReadSettings(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("custom.ini")));
}

CruiseManager::Settings CruiseManager::ReadSettings(const QString& iniPath)
{
    const QSettings ini(iniPath, QSettings::IniFormat);
    Settings settings;
    settings.ignoreFailedChannel = ini.value(QStringLiteral("cruise/ignoreFailedChannel"), false).toBool();
    settings.showLogo = ini.value(QStringLiteral("cruise/cruiseShowLogo"), false).toBool();
    return settings;
}

CruiseManager::~CruiseManager() = default;

void CruiseManager::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

void CruiseManager::SetWindowHooks(OpenWindow open, ResetWindow reset)
{
    m_open = std::move(open);
    m_reset = std::move(reset);
}

void CruiseManager::SetDefaultInterval(int seconds)
{
    if (seconds > 0)
        m_defaultInterval = seconds;
}

int CruiseManager::BuildTaskFromGroup(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                                      int window) const
{
    if (!task || !group)
        return -1;
    task->GetChans()->RemoveAll();
    for (const auto& [position, target] :
         TourRules::Assign(group->GetVideoItemCount(), windowCount, window)) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(position);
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

void CruiseManager::SetTask(const IVMSDataCruiseTask* task)
{
    if (!task) {
        m_task.reset();
        return;
    }
    // a copy of the same kind (a running tour record or a monitor task)
    m_task = RefPtr<IVMSDataCruiseTask>(static_cast<IVMSDataCruiseTask*>(task->Clone()));
}

int64_t CruiseManager::GetTaskRecordID() const
{
    return m_task ? static_cast<int64_t>(m_task->GetID()) : -1;
}

int CruiseManager::ExecuteTask(int windowCount)
{
    m_stepTimer->stop();
    m_grids.clear();
    VMSDBG_Printf_f(kLogMask, 1, "CruiseManager::ExecuteTask", "~~OnExecuteTask=[%d]",
                    m_record.active ? 1 : 0);
    if (!m_record.active)
        return -1;
    if (!m_task || windowCount <= 0) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K5329_StartCruiseFail"), 0,
                                                  QStringLiteral("#"));
        return -1;
    }
    // one grid per window of the layout, those without channels empty
    m_grids.resize(static_cast<size_t>(windowCount));
    for (int window = 0; window < windowCount; ++window)
        m_grids[static_cast<size_t>(window)].window = window;
    const IVMSArray* channels = m_task->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        const int window = channel->GetGridNumber();
        if (window < 0 || window >= windowCount)
            continue;
        m_grids[static_cast<size_t>(window)].queue.push_back(RefPtr<IVMSDataCruiseChan>::Share(channel));
    }
    for (CruiseGrid& grid : m_grids) {
        grid.SetShowLogo(m_settings.showLogo);
        if (!grid.queue.empty())
            Show(grid);
    }
    m_stepTimer->start();
    return 0;
}

void CruiseManager::Show(CruiseGrid& grid)
{
    // a channel that may not be shown leaves the tour at its turn
    while (m_admit && !grid.queue.empty() && !m_admit(*grid.queue.front())) {
        VMSDBG_Printf_f(kLogMask, 2, "CruiseManager::Show", "window %d drops channel %u", grid.window,
                        grid.queue.front()->GetChnID());
        grid.queue.pop_front();
    }
    if (m_reset)
        m_reset(grid.window);
    grid.playing = false;
    grid.shownSinceMs = m_clock();
    if (grid.queue.empty())
        return;
    if (m_open && !m_open(grid.window, *grid.queue.front(), grid.showLogo)) {
        // a channel the window cannot take leaves the tour; the window stays empty until its next step
        VMSDBG_Printf_f(kLogMask, 2, "CruiseManager::Show", "window %d cannot open channel %u", grid.window,
                        grid.queue.front()->GetChnID());
        grid.queue.pop_front();
        // the channel after it comes at the window's next step
        TourRules::StepBack(grid.queue);
        return;
    }
    grid.playing = true;
}

void CruiseManager::Step(CruiseGrid& grid, bool back)
{
    // a window of one channel keeps it open
    if (back ? TourRules::StepBack(grid.queue) : TourRules::StepForward(grid.queue))
        Show(grid);
}

void CruiseManager::CruiseGridTimeOut()
{
    if (!m_record.active)
        return;
    const int64_t now = m_clock();
    for (CruiseGrid& grid : m_grids) {
        if (!grid.stepping)
            continue;
        grid.SetShowLogo(m_settings.showLogo);
        if (grid.queue.empty())
            continue;
        if (grid.shownSinceMs < 0) {
            Show(grid);
            continue;
        }
        if (grid.queue.size() == 1) {
            // a window of one channel is started again once it no longer holds it
            if (!grid.playing || (m_playing && !m_playing(grid.window)))
                Show(grid);
            continue;
        }
        const bool failed = m_settings.ignoreFailedChannel && m_failed && m_failed(grid.window);
        if (failed || TourRules::IsDue(grid.shownSinceMs, grid.queue.front()->GetTimeInterval(), now))
            Step(grid, false);
    }
}

CruiseManager::CruiseGrid* CruiseManager::Grid(int window)
{
    for (CruiseGrid& grid : m_grids) {
        if (grid.window == window)
            return &grid;
    }
    return nullptr;
}

std::vector<CruiseManager::CruiseGrid*> CruiseManager::StepTargets(int currentWindow)
{
    std::vector<CruiseGrid*> targets;
    if (m_record.type == TourRules::kTourMultiWindow) {
        for (CruiseGrid& grid : m_grids)
            targets.push_back(&grid);
    } else if (CruiseGrid* grid = Grid(currentWindow)) {
        targets.push_back(grid);
    }
    return targets;
}

int CruiseManager::SetStepping(int currentWindow, bool on)
{
    std::vector<CruiseGrid*> targets;
    // a task and a tour over all windows pause as a whole; one-window tours window by window
    if (m_record.type == TourRules::kTourMultiWindow || m_record.type == TourRules::kTourMonitorTask) {
        for (CruiseGrid& grid : m_grids)
            targets.push_back(&grid);
    } else if (m_record.type != TourRules::kTourSingleWindow) {
        return -1;
    } else if (CruiseGrid* grid = Grid(currentWindow)) {
        targets.push_back(grid);
    } else {
        return -1;
    }
    const int64_t now = m_clock();
    for (CruiseGrid* grid : targets) {
        grid->stepping = on;
        // resumed, the channel shown gets its whole interval again
        if (on)
            grid->shownSinceMs = now;
    }
    return 0;
}

int CruiseManager::PauseCruise(int currentWindow)
{
    return SetStepping(currentWindow, false);
}

int CruiseManager::ResumeCruise(int currentWindow)
{
    return SetStepping(currentWindow, true);
}

int CruiseManager::Command(CruiseCommand command, int argument)
{
    switch (command) {
    case kCommandExecute:
        return ExecuteTask(argument);
    case kCommandPause:
        return PauseCruise(argument);
    case kCommandResume:
        return ResumeCruise(argument);
    default:
        return -1;
    }
}

void CruiseManager::NextChannel(int window)
{
    for (CruiseGrid* grid : StepTargets(window))
        Step(*grid, false);
}

void CruiseManager::PreviousChannel(int window)
{
    for (CruiseGrid* grid : StepTargets(window))
        Step(*grid, true);
}

void CruiseManager::CloseAllCruise()
{
    m_stepTimer->stop();
    const std::vector<CruiseGrid> grids = std::move(m_grids);
    m_grids.clear();
    for (const CruiseGrid& grid : grids) {
        if (m_reset)
            m_reset(grid.window);
    }
    m_task.reset();
    m_record = TourRecord();
    VMSDBG_Printf_f(kLogMask, 1, "CruiseManager::CloseAllCruise", ">>>>>>>>>>>>>>>>>>>");
}

int CruiseManager::RemoveCruiseGrid(int window)
{
    for (auto it = m_grids.begin(); it != m_grids.end(); ++it) {
        if (it->window == window) {
            m_grids.erase(it);
            return 0;
        }
    }
    return -1;
}

const CruiseManager::CruiseGrid* CruiseManager::FindGrid(int window) const
{
    return const_cast<CruiseManager*>(this)->Grid(window);
}

bool CruiseManager::IsAnyGridActive() const
{
    for (const CruiseGrid& grid : m_grids) {
        if (grid.stepping)
            return true;
    }
    return false;
}
