#pragma once

#include "base/tour/CruiseGrid.h"
#include "base/tour/TourRules.h"

#include "JXBase/CJXThread.h"
#include "JXBase/RefPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IVMSData;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class QTimer;

// The tour runtime of a live-view page: one stepper (CruiseGrid) per window of the panel's layout, each
// showing the channels of its ring in turn, each for its own interval, served by a 500 ms step timer. The
// page writes the state, hands the task and posts its commands to the runtime's message thread; the thread
// turns each command into a signal whose slot runs on the GUI thread, where all the tour's work is done.
class CruiseManager : public QObject, public CJXThread
{
    Q_OBJECT

public:
    // The kind of the running tour (the running tour record's type).
    using CruiseMode = TourRules::TourType;
    // What runs: the page writes and reads it directly.
    struct CruiseState
    {
        bool active = false;   // a tour or a plan runs (or is paused)
        int type = 0;          // CruiseMode of the running tour
        QString name;          // the running plan's
        int64_t recordId = -1; // the running tour record on the server
        uint32_t bindTaskId = 0;
        uint32_t planId = 0;
    };
    using TourRecord = CruiseState;
    // Commands the page posts to the message thread.
    enum CruiseCommand : uint32_t {
        kCommandQuit = kJXThreadCommandQuit,
        kCommandExecute = 105,
        kCommandPause = 106,
        kCommandResume = 107,
    };
    // Every message thread of the system is built with these.
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadStopWaitS = 30;
    // The thread waits this long for a command, then sleeps this long.
    static constexpr int kMessageWaitMs = 100;
    static constexpr int kPassSleepMs = 50;
    // Seconds each channel of a group tour gets until the page gives its own choice.
    static constexpr int kDefaultIntervalSeconds = 5;
    using Clock = std::function<int64_t()>;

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

    // The page that owns the runtime; every stepper reaches it.
    void SetOwner(CruiseOwner owner);
    void SetPage(CruiseOwner owner) { SetOwner(std::move(owner)); }
    // The panel whose windows the tours run in.
    void SetVideoGrid(CruisePanel panel);
    // The page's preview data (a reference is held).
    void SetGridData(IVMSData* preview);
    // The task to run next: a copy of it becomes the task record.
    void SetTask(const IVMSDataCruiseTask* task);
    const IVMSDataCruiseTask* Task() const { return m_task.get(); }
    // The id of the task record, -1 without one.
    int64_t GetTaskRecordID() const;
    void SetDefaultInterval(int seconds);
    int DefaultInterval() const { return m_defaultInterval; }
    // The task's channels from the group's video items (window -1: spread over windowCount windows), each
    // with the default interval; -1 without task or group.
    int BuildTaskFromGroup(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                           int window) const;
    int FillTaskChannels(IVMSDataCruiseTask* task, const IVMSDataGRP* group, int windowCount,
                         int window) const
    {
        return BuildTaskFromGroup(task, group, windowCount, window);
    }

    bool IsCruiseRunning() const { return m_state.active; }
    // The plan of that name runs.
    bool IsRunningPlan(const QString& name) const { return m_state.active && m_state.name == name; }
    CruiseState& Record() { return m_state; }
    const CruiseState& Record() const { return m_state; }

    // Next and previous step at once: the current window's stepper in a one-window tour, every stepper in
    // a tour over all windows, the stepper of the given window in a task.
    void Next(int window);
    void Previous(int window);
    void NextChannel(int window) { Next(window); }
    void PreviousChannel(int window) { Previous(window); }
    // The first stepper of the window, or null.
    CruiseGrid* FindGrid(int window) const;
    CruiseGrid* FindCruiseGrid(int window) const { return FindGrid(window); }
    // Destroys the first stepper of the window: 0, or -1 when none has it.
    int RemoveGrid(int window);
    int RemoveCruiseGrid(int window) { return RemoveGrid(window); }
    // Ends the tour: the step timer stops, the steppers go and the state is reset.
    void CloseAllCruise();
    // The interval of every channel of a group tour, then a step of every active stepper.
    void SetTimeIntervalAll(int seconds);
    bool IsAnyGridActive() const;
    // The steppers in window order.
    const std::vector<std::unique_ptr<CruiseGrid>>& GetGridList() const { return m_grids; }
    int GridCount() const { return static_cast<int>(m_grids.size()); }

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }

signals:
    // Emitted by the message thread only; each slot runs on the GUI thread.
    int SigExecuteTask();
    int SigStopCruise();
    int SigResumeCruise();
    // Declared for the page; never emitted.
    int SigSingleCruiseNext();
    int SigMultiCruiseNext();

public slots:
    // Builds one stepper per window of the panel's layout and gives each the task's channels for its
    // window; -1 without a running tour, and -1 with a failure notice without panel or channels.
    int OnExecuteTask();
    // Pause or resume: the current window's stepper in a one-window tour, every stepper in the others; -1
    // when the one-window tour has no stepper there, or in any other mode.
    int PauseCruise();
    int ResumeCruise();
    // One pass of the step timer.
    void CruiseGridTimeOut();

protected:
    int OnThreadRun() override;

private:
    // Turns the ring back so that its next step shows the channel before the current one.
    static void RotateBack(CruiseGrid::Ring& ring);
    void Walk(int window, bool back);
    int SetActive(bool active);
    JXCServer* Server() const;
    void Notify();

    CruisePanel m_panel;
    RefPtr<IVMSDataCruiseTask> m_task;
    int m_defaultInterval = kDefaultIntervalSeconds;
    Settings m_settings;
    std::vector<std::unique_ptr<CruiseGrid>> m_grids;
    RefPtr<IVMSData> m_preview;
    QTimer* m_stepTimer;
    CruiseState m_state;
    CruiseOwner m_owner;
    Clock m_clock;
};
