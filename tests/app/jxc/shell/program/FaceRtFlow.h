#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The real-time face page in the real client, by mouse, on a simulated NVR whose channels compare faces
// with the device's face database: the control panel's face button, channel 1 dragged from the device tree
// onto the first window (the client on xcb), person 2 shown to that channel from the simulator (its port and
// password in the owner-only file deviceFile, removed once read), the comparison read (its stored picture
// saved as storedShot for the test), then a stranger shown, and the newest capture's detail dialog opened
// by a double click on its picture and closed. Lines "facertflow ..."; done ends the run; shots may be empty.
void RunFaceRealtimeFlow(VMSMainWindow* window, const QString& deviceFile, const QString& storedShot,
                         const std::function<void(const QString&)>& log, const std::function<void()>& done,
                         const QString& shots);
