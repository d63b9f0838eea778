#pragma once

#include "JXBase/RefPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CruiseManager;
class IVMSDataCruiseSchedule;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class IVMSVirtualCruiseTask;
class QTimer;
class VMSAppEvent;
struct JXCServer;

// The tours of a live-view page apart from its widgets: the running tour record of the page (one per
// user and preview data) found, built and written; a monitor plan and its clock. The page decides when a
// tour starts and shows the outcome; the echo of the written record starts the runtime (CruiseManager).
class TourRunner : public QObject
{
    Q_OBJECT

public:
    // A running plan looks for its tasks' start times once a second.
    static constexpr int kPlanTickMs = 1000;

    // How a start went: written (or nothing to write), and what the operator is told.
    enum class Outcome {
        Written,     // the record went to the server; its echo starts the tour
        SomeRefused, // written without the channels the operator may not watch
        AllRefused,  // nothing the operator may watch: nothing written
        NoChannels,  // a task without channels
        Failed,      // no user, no preview data or the server refused
        PlanStarted, // a plan's clock started
        PlanEmpty,   // a plan without tasks: nothing started
        Nothing,     // nothing chosen or found: nothing said
    };
    // The interval menu's choices in order: seconds and the key of their label.
    static const std::vector<std::pair<int, const char*>>& IntervalChoices();
    // The label key of an interval; null for seconds that are no choice.
    static const char* IntervalKey(int seconds);
    // The notice of an outcome (title and text keys, level 0 success or 1 failure); false: none.
    static bool NoticeOf(Outcome outcome, const char** title, const char** text, int* level);

    // What an echo of the tour table means for the page.
    enum class EchoKind {
        None,    // another user's or preview data's record, or a record that does not run
        Lists,   // the edited tasks or plans changed: the tour bar's list is read again
        Failed,  // no user or no preview data
        Ended,   // the page's tour record went
        Started, // the page's tour record runs (again): the runtime takes it
    };
    struct Echo
    {
        EchoKind kind = EchoKind::None;
        IVMSVirtualCruiseTask* record = nullptr;
        bool changed = false;      // the record was modified (a running tour changed), not added
        bool replacesTask = false; // another task replaces the running one: its windows are freed first
    };
    // previewId 0: the page has no preview data.
    Echo ReadEcho(const VMSAppEvent* event, uint32_t previewId) const;
    // The cruise manager's record takes the running tour record.
    void BeginRuntime(const IVMSVirtualCruiseTask* record);

    // --- the tour bar's list of plans and edited tasks; a row's choice is "id,object type" ---
    struct ListRow
    {
        QString name;
        QString choice;
    };
    struct ListSection
    {
        const char* titleKey;
        std::vector<ListRow> rows;
    };
    std::vector<ListSection> PlanList() const;
    // Starts the chosen plan (the running tour stops first, by the stop hook) or monitor task.
    Outcome StartChoice(const QString& choice, uint32_t previewId);
    void SetTourStop(std::function<void()> stop) { m_stopTour = std::move(stop); }
    // Pause and resume of the tour's windows and of the plan's clock.
    void Pause(int currentWindow);
    void Resume(int currentWindow);
    // The tasks of the running plan whose start time came, as stored.
    std::vector<RefPtr<IVMSDataCruiseTask>> DueTasks();
    // In a one-window tour: whether the window steps and its channel's seconds (-1 when it has none).
    bool WindowTour(int window, bool* stepping, int* seconds) const;

    using ServerFn = std::function<JXCServer*()>;
    using MayWatch = std::function<bool(uint32_t channelId, uint32_t groupId)>;
    // The window count of a layout id (predefined or customised).
    using LayoutWindows = std::function<int(uint32_t id, bool predefined)>;

    TourRunner(CruiseManager* cruise, ServerFn server, MayWatch mayWatch, LayoutWindows windows,
               QObject* parent = nullptr);
    ~TourRunner() override;

    // The first running tour record of this user on this preview data, or null.
    // rewriting: the query says the running record is read to be written again (flag 1).
    RefPtr<IVMSVirtualCruiseTask> FindTourRecord(uint32_t previewId, bool rewriting = false) const;
    // A tour of a group's channels (window -1: spread over every window of the layout).
    Outcome StartGroupTour(uint32_t groupId, int window, uint32_t previewId, uint32_t layoutId,
                           bool userDefined);
    Outcome StartMonitorTask(const IVMSDataCruiseTask* task, uint32_t previewId);
    // The interval menu's seconds for the channels of the running record that the tour's kind lets change
    // (the current window's in a one-window tour, all in a multi-window tour, none in a monitor task);
    // written when it has channels.
    void ChangeInterval(uint32_t previewId, int seconds, int currentWindow);

    // --- monitor plans ---
    // Takes a copy of the plan and starts its clock; false for a plan without items.
    bool StartPlan(const IVMSDataCruiseSchedule* plan);
    void StopPlan();
    void PausePlan();
    void ResumePlan();
    bool IsPlanRunning() const;
    // The plan's tasks whose start time came since the last tick (none without a plan).
    std::vector<uint32_t> OnPlanTick();
    QTimer* PlanTimer() const { return m_planTimer; }
    // The clock of the plan, seconds of the day (tests set their own).
    void SetSecondOfDay(std::function<int()> clock) { m_secondOfDay = std::move(clock); }

signals:
    // The plan's clock fired.
    void sigPlanTick();

private:
    int Write(IVMSVirtualCruiseTask* record, uint32_t previewId, int window);
    JXCServer* Server() const { return m_server(); }

    CruiseManager* m_cruise;
    ServerFn m_server;
    MayWatch m_mayWatch;
    LayoutWindows m_windows;
    RefPtr<IVMSDataCruiseSchedule> m_plan;
    QTimer* m_planTimer;
    int m_planLastSecond = -1;
    std::function<int()> m_secondOfDay;
    std::function<void()> m_stopTour;
};
