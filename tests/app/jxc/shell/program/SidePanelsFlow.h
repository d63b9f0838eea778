#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The live view's side panels in the real client, by mouse and keyboard, on a simulated NVR of four
// channels: a channel double-clicked into a selected window and the default group opened by its row icon
// from another, the windows saved as a view, all closed, a channel row of the view dragged onto window 3
// (its drag data handed to the grid's drop), the view played again by a double-click in the views tab,
// renamed by typing and Enter, deleted after a question (answered no, then yes); then the flow logs
// "sideflow offline-now" and waits until the tree shows the simulator's channels off line. Lines
// "sideflow ..." tell what the page shows; done ends the run; shots (may be empty) is a picture folder.
void RunSidePanelsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                       const std::function<void()>& done, const QString& shots);
