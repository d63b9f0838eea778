#include "base/tour/CruiseManager.h"

#include "base/tour/TourRules.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/VMSDBG.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
} // namespace

CruiseManager::CruiseManager(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_defaultInterval(TourRules::kDefaultIntervalSeconds), m_stepTimer(new QTimer(this))
{
    m_stepTimer->setInterval(TourRules::kStepMs);
    connect(m_stepTimer, &QTimer::timeout, this, &CruiseManager::Tick);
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

int CruiseManager::FillTaskChannels(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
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

int CruiseManager::ExecuteTask(int windowCount)
{
    m_stepTimer->stop();
    m_grids.clear();
    if (!m_record.active || !m_task || windowCount <= 0)
        return -1;
    const IVMSArray* channels = m_task->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = static_cast<IVMSDataCruiseChan*>(channels->At(i));
        const int window = channel->GetGridNumber();
        if (window < 0 || window >= windowCount)
            continue;
        CruiseGrid& grid = m_grids[window];
        grid.window = window;
        grid.queue.push_back(RefPtr<IVMSDataCruiseChan>::Share(channel));
    }
    VMSDBG_Printf_f(kLogMask, 1, "CruiseManager::ExecuteTask", "tour of %d windows",
                    static_cast<int>(m_grids.size()));
    for (auto& entry : m_grids)
        Show(entry.second);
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
    if (grid.queue.empty()) {
        if (m_reset)
            m_reset(grid.window);
        grid.shownSinceMs = m_clock();
        return;
    }
    if (m_reset)
        m_reset(grid.window);
    if (m_open)
        m_open(grid.window, *grid.queue.front());
    grid.shownSinceMs = m_clock();
}

void CruiseManager::Step(CruiseGrid& grid, bool back)
{
    // a window of one channel keeps it open
    if (back ? TourRules::StepBack(grid.queue) : TourRules::StepForward(grid.queue))
        Show(grid);
}

void CruiseManager::Tick()
{
    if (!m_record.active)
        return;
    const int64_t now = m_clock();
    for (auto& entry : m_grids) {
        CruiseGrid& grid = entry.second;
        if (!grid.stepping || grid.queue.empty())
            continue;
        if (grid.shownSinceMs < 0) {
            Show(grid);
            continue;
        }
        const bool failed = m_settings.ignoreFailedChannel && m_failed && m_failed(grid.window);
        if (failed || TourRules::IsDue(grid.shownSinceMs, grid.queue.front()->GetTimeInterval(), now))
            Step(grid, false);
    }
}

std::vector<CruiseManager::CruiseGrid*> CruiseManager::Targets(int currentWindow)
{
    std::vector<CruiseGrid*> targets;
    if (m_record.type == TourRules::kTourMultiWindow) {
        for (auto& entry : m_grids)
            targets.push_back(&entry.second);
    } else {
        const auto found = m_grids.find(currentWindow);
        if (found != m_grids.end())
            targets.push_back(&found->second);
    }
    return targets;
}

void CruiseManager::PauseCruise(int currentWindow)
{
    for (CruiseGrid* grid : Targets(currentWindow))
        grid->stepping = false;
}

void CruiseManager::ResumeCruise(int currentWindow)
{
    const int64_t now = m_clock();
    for (CruiseGrid* grid : Targets(currentWindow)) {
        // the channel shown gets its whole interval again
        grid->stepping = true;
        grid->shownSinceMs = now;
    }
}

void CruiseManager::NextChannel(int window)
{
    for (CruiseGrid* grid : Targets(window))
        Step(*grid, false);
}

void CruiseManager::PreviousChannel(int window)
{
    for (CruiseGrid* grid : Targets(window))
        Step(*grid, true);
}

void CruiseManager::CloseAllCruise()
{
    m_stepTimer->stop();
    const std::map<int, CruiseGrid> grids = std::move(m_grids);
    m_grids.clear();
    for (const auto& entry : grids) {
        if (m_reset)
            m_reset(entry.first);
    }
    m_task.reset();
    m_record = TourRecord();
    VMSDBG_Printf_f(kLogMask, 1, "CruiseManager::CloseAllCruise", ">>>>>>>>>>>>>>>>>>>");
}

int CruiseManager::RemoveCruiseGrid(int window)
{
    return m_grids.erase(window) > 0 ? 0 : -1;
}

const CruiseManager::CruiseGrid* CruiseManager::FindCruiseGrid(int window) const
{
    const auto found = m_grids.find(window);
    return found == m_grids.end() ? nullptr : &found->second;
}
