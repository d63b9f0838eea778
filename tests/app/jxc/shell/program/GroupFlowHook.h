#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's group flow in the real client, by mouse and keyboard: the control panel's device button,
// the container's group tab, a new group named by typing, the four channels of the stored device imported,
// one channel renamed in its editor; then the group as the group tree of live view shows it. log writes a
// line to the hook's log; done ends the run. shot (may be empty) is a picture folder.
void RunGroupFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shot);
