#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's monitor projects in the real client, by mouse: on the monitor-project page a task of the
// default group's four channels dragged onto two windows of the task editor (the interval typed as 5 s
// and raised to the editor's least, 10 s), a plan whose one item starts that task about a minute and a
// half later, added from the plan's add tile; then live view, where the plan is chosen in the tour bar and
// started, and the flow watches the task start at its time and its windows step. Logs "cruiseflow ..."
// lines; done ends the run; shots (may be empty) is a picture folder.
void RunCruiseFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done, const QString& shots);
