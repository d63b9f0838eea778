#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// A live window's actions in the real client, by mouse, on a simulated NVR: channel 1 double-clicked into
// the first window; over it, the tool bar's snapshot icon (the saved-picture box's "open folder" goes to
// the desktop opener, which the hook replaces), its record icon for ten seconds, its alarm-output icon,
// and its instant-playback icon with "1min" chosen from the pop-up, replayed until the bar is closed; then
// a tour of the group in that window from the group row's menu, five seconds a channel chosen on the tour
// bar, until closing all windows ends it and the window shows its channel again; last a monitor task of
// three channels (stored as the monitor-project page would) chosen in the tour bar's list and started with
// its play button, stepping in its own layout until closing all windows brings the page's view back.
// Lines "winflow ..." tell what the window shows and where the files went; done ends the run; shots (may
// be empty) is a picture folder.
void RunWindowActionsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                          const std::function<void()>& done, const QString& shots);
