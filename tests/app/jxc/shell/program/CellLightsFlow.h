#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The whistle of a live window's own tool bar in the real client, by mouse, on a simulated NVR stored as
// the client stores an added device (the client learns its channels' lights itself): on the AI-detection
// page channel 1 of the default group dragged onto the first window, the pointer over it, its whistle
// button pressed (the device takes it); then channel 2, whose device refuses the switch, dragged there and
// its whistle pressed. Lines "lightsflow ..." tell what the bar shows; done ends the run; shots (may be
// empty) is a picture folder.
void RunCellLightsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                       const std::function<void()>& done, const QString& shots);
