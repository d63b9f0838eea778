#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's record flow in the real client, by mouse and keyboard (option recordflow=1, pictures in
// recordshots=<folder>): the control panel's record button, the device tab, the first channel of the stored
// device, Monday's periods typed in the time-period dialog and copied to Tuesday to Friday, Save; then Copy
// To channels 2 and 3. log writes a line to the hook's log; done ends the run.
void RunRecordFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done, const QString& shots);
