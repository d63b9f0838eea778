#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The plate record and monitor task tabs in the real client, by mouse, on a simulated plate camera whose
// lane 1 has read plates today, one of them on the camera's "Blocklist": the pass-records tab searches
// today's passes of lane 1 and exports them all into folder (typed into the folder dialog); the alarm-records
// tab searches the blocked plates of today; the monitor-task tab lists lane 1's libraries, its task view
// opens the task's linkage editor from the modify icon, where the block list is ticked and saved. Lines
// "lprrecflow ..." tell what the pages show; done ends the run; shots (may be empty) is a picture folder.
void RunLprRecordsFlow(VMSMainWindow* window, const QString& folder,
                       const std::function<void(const QString&)>& log, const std::function<void()>& done,
                       const QString& shots);
