#pragma once

#include "JXBase/RefPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

class IVMSDataCruiseChan;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class QTimer;

// The tour runtime of a live-view page: one cruise grid per window, each showing the channels of its queue
// in turn, each for its own interval. The page decides what runs and hands the task; the manager steps the
// windows through the page's hooks (open a channel in a window, free a window) on its 500 ms step timer.
// The clock is injectable so that tests need not wait out the intervals. GUI thread only.
class CruiseManager : public QObject
{
    Q_OBJECT
public:
    // What runs: active while a tour runs (or is paused).
    struct TourRecord
    {
        bool active = false;
        int type = 0;
        QString name;
        int64_t recordId = -1; // the running tour record on the server
        uint32_t bindTaskId = 0;
        uint32_t planId = 0;
    };
    struct CruiseGrid
    {
        int window = 0;
        // front: the channel shown
        std::deque<RefPtr<IVMSDataCruiseChan>> queue;
        bool stepping = true;
        int64_t shownSinceMs = -1; // -1: nothing opened yet
    };
    using Clock = std::function<int64_t()>;
    // Opens the channel in the window (without touching the page's saved view).
    using OpenWindow = std::function<void(int window, const IVMSDataCruiseChan& channel)>;
    // Frees the window before it takes its next channel, and when the tour ends.
    using ResetWindow = std::function<void(int window)>;
    // Whether a channel may be shown at its turn (the operator may watch it, its device is known); a
    // channel refused leaves its window's ring and the window is freed.
    using Admission = std::function<bool(const IVMSDataCruiseChan& channel)>;
    // Whether the window's video reports an error.
    using WindowFailed = std::function<bool(int window)>;

    // The settings of custom.ini in the program folder.
    struct Settings
    {
        // a failed window moves on at the next tick rather than at the end of its interval
        bool ignoreFailedChannel = false;
        bool showLogo = false;
    };
    static Settings ReadSettings(const QString& iniPath);

    explicit CruiseManager(QObject* parent = nullptr);
    ~CruiseManager() override;

    void SetClock(Clock clock);
    void SetWindowHooks(OpenWindow open, ResetWindow reset);
    void SetAdmission(Admission admit) { m_admit = std::move(admit); }
    void SetWindowFailed(WindowFailed failed) { m_failed = std::move(failed); }
    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }

    bool IsCruiseRunning() const { return m_record.active; }
    TourRecord& Record() { return m_record; }
    const TourRecord& Record() const { return m_record; }
    void SetDefaultInterval(int seconds);
    int DefaultInterval() const { return m_defaultInterval; }

    // The task's channels from the group's video items (window -1: spread over windowCount windows), each
    // with the default interval; -1 without task or group.
    int FillTaskChannels(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                         int window) const;
    // The task to run next (a copy is kept).
    void SetTask(const IVMSDataCruiseTask* task);
    const IVMSDataCruiseTask* Task() const { return m_task.get(); }
    // Builds the cruise grids of windowCount windows from the task and opens their first channels; -1
    // without an active tour or a task.
    int ExecuteTask(int windowCount);
    // Pause or resume: the current window's grid in a one-window tour, every grid otherwise.
    void PauseCruise(int currentWindow);
    void ResumeCruise(int currentWindow);
    // Ends the tour: the step timer stops, the grids go and the record is cleared.
    void CloseAllCruise();
    int RemoveCruiseGrid(int window);
    void NextChannel(int window);
    void PreviousChannel(int window);
    const CruiseGrid* FindCruiseGrid(int window) const;
    int GridCount() const { return static_cast<int>(m_grids.size()); }
    // One pass of the step timer: every stepping window whose interval has passed takes its next channel.
    void Tick();

private:
    void Show(CruiseGrid& grid);
    void Step(CruiseGrid& grid, bool back);
    // The grids a command of the tour bar acts on.
    std::vector<CruiseGrid*> Targets(int currentWindow);

    Clock m_clock;
    OpenWindow m_open;
    ResetWindow m_reset;
    Admission m_admit;
    WindowFailed m_failed;
    Settings m_settings;
    TourRecord m_record;
    int m_defaultInterval;
    RefPtr<IVMSDataCruiseTask> m_task;
    std::map<int, CruiseGrid> m_grids;
    QTimer* m_stepTimer;
};
