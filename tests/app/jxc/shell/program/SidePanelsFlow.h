#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The live view's side panels in the real client, by mouse and keyboard, on a simulated NVR of four
// channels: a channel double-clicked into a selected window and the default group opened by its row icon
// from another, the windows saved as a view, all closed; then drags as the window system runs them (the
// client on xcb): a channel row of the tree onto window 1, the group's row onto window 12, a channel row of
// the view onto window 3; the view played again by a double-click in the views tab, renamed by typing and
// Enter, deleted after a question (answered no, then yes); then the flow logs "sideflow offline-now" and
// waits until the tree shows the simulator's channels off line. Lines "sideflow ..." tell what the page
// shows; done ends the run; shots (may be empty) is a picture folder.
void RunSidePanelsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                       const std::function<void()>& done, const QString& shots);
