#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The plate library tab in the real client, by mouse, on a simulated lane recorder: the control panel's
// button, the library tab, the recorder picked in the device box, a library added from the device row's
// icon and renamed "Lane block" through the row's rename icon (a block list: every library but an allow
// list is one), the library opened, the plates of file imported through the import dialog and the table
// and tree showing them. Lines "platelibflow ..." tell what the page shows; done ends the run; shots (may be
// empty) is a picture folder.
void RunPlateLibFlow(VMSMainWindow* window, const QString& file,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots);
