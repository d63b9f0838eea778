#pragma once

#include "preview/tour/TourRunner.h"

#include <QObject>

class IVMSVirtualCruiseTask;
class QPushButton;
class PagePreview;
class QAction;
class QMenu;
class QStandardItemModel;
class VMSAppEvent;

// The tour interval the interval button carries, in seconds: the button's user data of id kId.
class TimeIntervalData : public QObjectUserData
{
public:
    static constexpr uint kId = 256;

    explicit TimeIntervalData(int seconds) : m_seconds(seconds) {}
    int Seconds() const { return m_seconds; }

    // The button's interval (0 without one), and a new one for it.
    static int Of(const QPushButton* button);
    static void Set(QPushButton* button, int seconds);

private:
    int m_seconds;
};

// The live page's tour bar under the windows: the plans and tasks list, the play, step and interval
// buttons, and what the tour table's echo does to the windows. The decisions are the tour runner's; this
// shows them and tells the operator. GUI thread only.
class LiveTourBar : public QObject
{
    Q_OBJECT

public:
    explicit LiveTourBar(PagePreview* page);

    QStandardItemModel* PlanModel() const { return m_planModel; }
    QMenu* MonitorMenu() const { return m_monitorMenu; }
    // Made with the page (BuildIntervalMenu).
    QMenu* IntervalMenu() const { return m_intervalMenu; }

    // The operator hears how a start went; true when something was written or started.
    static bool Tell(TourRunner::Outcome outcome);
    // Step buttons while a tour runs, screen pages while none does.
    void SetTourBar(bool running, bool showInterval);
    void SetTourPlayButton(bool running);
    // The interval menu: its six lengths as labels 150 by 35, the seconds as each entry's data. Once.
    void BuildIntervalMenu();
    // The running tour's record echoed: the runtime takes it, its windows and layout, and the bar shows it.
    void StartTourRuntime(const IVMSVirtualCruiseTask* record);
    // The running tour's windows and layout, from its record.
    void ApplyTourTask(const IVMSVirtualCruiseTask* task);
    void Play();
    void Pause();
    void Resume();
    void LoadPlans();
    void PopIntervalMenu();
    void TakeInterval(QAction* action);
    // The selected window's tour: the play button and the interval follow it.
    void FollowWindow(int window);
    // The tour table changed on the server; -1 for an unreadable echo.
    int TakeEcho(VMSAppEvent* event);

private:
    PagePreview* m_page;
    QStandardItemModel* m_planModel;
    QMenu* m_monitorMenu;
    QMenu* m_intervalMenu = nullptr;
};
