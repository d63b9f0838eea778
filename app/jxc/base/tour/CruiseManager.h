#pragma once

#include "JXBase/RefPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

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
    // The commands the page hands the runtime.
    enum CruiseCommand : int {
        kCommandQuit = 1,
        kCommandExecute = 105,
        kCommandPause = 106,
        kCommandResume = 107,
    };
    // The stepper of one window of the layout.
    struct CruiseGrid
    {
        int window = 0;
        // front: the channel shown
        std::deque<RefPtr<IVMSDataCruiseChan>> queue;
        bool stepping = true;
        // the window holds the channel it was handed
        bool playing = false;
        bool showLogo = false;
        int64_t shownSinceMs = -1; // -1: nothing opened yet

        int GetVideoGrid() const { return window; }
        void SetVideoGrid(int index) { window = index; }
        void SetShowLogo(bool on) { showLogo = on; }
    };
    using Clock = std::function<int64_t()>;
    // Opens the channel in the window (without touching the page's saved view).
    // showLogo: the window shows the logo rather than an error while the channel's video is away. False
    // when the window could not take the channel: it leaves the tour.
    using OpenWindow = std::function<bool(int window, const IVMSDataCruiseChan& channel, bool showLogo)>;
    // Frees the window before it takes its next channel, and when the tour ends.
    using ResetWindow = std::function<void(int window)>;
    // Whether a channel may be shown at its turn (the operator may watch it, its device is known); a
    // channel refused leaves its window's ring and the window is freed.
    using Admission = std::function<bool(const IVMSDataCruiseChan& channel)>;
    // Whether the window's video reports an error.
    using WindowFailed = std::function<bool(int window)>;
    // Whether the window still holds the channel the tour handed it.
    using WindowPlaying = std::function<bool(int window)>;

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
    void SetWindowPlaying(WindowPlaying playing) { m_playing = std::move(playing); }
    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }

    bool IsCruiseRunning() const { return m_record.active; }
    // The plan of that name runs.
    bool IsRunningPlan(const QString& name) const { return m_record.active && m_record.name == name; }
    TourRecord& Record() { return m_record; }
    const TourRecord& Record() const { return m_record; }
    void SetDefaultInterval(int seconds);
    int DefaultInterval() const { return m_defaultInterval; }

    // The task's channels from the group's video items (window -1: spread over windowCount windows), each
    // with the default interval; -1 without task or group.
    int BuildTaskFromGroup(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                           int window) const;
    // The task to run next (a copy is kept).
    void SetTask(const IVMSDataCruiseTask* task);
    const IVMSDataCruiseTask* Task() const { return m_task.get(); }
    // The id of the task record, -1 without one.
    int64_t GetTaskRecordID() const;
    // Builds one cruise grid per window of the layout (windowCount windows) from the task and opens their
    // first channels; -1 without an active tour, and -1 with a failure notice without a task or windows.
    int ExecuteTask(int windowCount);
    // Pause or resume: the current window's grid in a one-window tour, every grid in the others; -1 when
    // the one-window tour has no grid there or no tour runs.
    int PauseCruise(int currentWindow);
    int ResumeCruise(int currentWindow);
    // Runs a command: argument is the window count for execute, the current window for pause and resume;
    // -1 for a command that does nothing here.
    int Command(CruiseCommand command, int argument);
    // Ends the tour: the step timer stops, the grids go and the record is cleared.
    void CloseAllCruise();
    int RemoveCruiseGrid(int window);
    void NextChannel(int window);
    void PreviousChannel(int window);
    // The grid of the window, or null.
    const CruiseGrid* FindGrid(int window) const;
    // The grids in window order.
    const std::vector<CruiseGrid>& GetGridList() const { return m_grids; }
    int GridCount() const { return static_cast<int>(m_grids.size()); }
    bool IsAnyGridActive() const;
    // One pass of the step timer: every stepping window whose interval has passed takes its next channel;
    // a window of one channel that no longer holds it gets it again.
    void CruiseGridTimeOut();

private:
    void Show(CruiseGrid& grid);
    void Step(CruiseGrid& grid, bool back);
    // The grids next and previous act on.
    std::vector<CruiseGrid*> StepTargets(int currentWindow);
    // Pause (false) or resume (true) the grids the tour's kind names.
    int SetStepping(int currentWindow, bool on);
    CruiseGrid* Grid(int window);

    Clock m_clock;
    OpenWindow m_open;
    ResetWindow m_reset;
    Admission m_admit;
    WindowFailed m_failed;
    WindowPlaying m_playing;
    Settings m_settings;
    TourRecord m_record;
    int m_defaultInterval;
    RefPtr<IVMSDataCruiseTask> m_task;
    std::vector<CruiseGrid> m_grids;
    QTimer* m_stepTimer;
};
