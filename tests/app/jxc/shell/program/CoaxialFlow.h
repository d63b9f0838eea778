#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator steers an analog camera of a recorder over its coaxial cable in the real client, by mouse:
// the live view opened, the first channel of the default group double-clicked into a window, the window
// right-clicked and "K0871_CoaxialCtrl" chosen from its menu; on the panel that opens over the windows,
// "left" pressed and released, then the panel closed with Escape. Logs what the panel shows ("coaxflow
// ..."); done ends the run; shots (may be empty) is a picture folder.
void RunCoaxialFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots);
