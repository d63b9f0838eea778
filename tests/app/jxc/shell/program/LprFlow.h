#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The licence-plate page in the real client, by mouse, on a simulated plate camera whose lane reads a plate
// a second: the control panel's button, lane 1 dragged from the tree onto the first window, plates arriving
// in the strip, the newest opened with a double click, its clip found and played on the video tab and
// downloaded into folder (typed into the folder dialog, the clip dialog confirmed), the plate put on the
// camera's "Blocklist" through the quick add, and its next pass shown blocked in the compare column. Lines
// "lprflow ..." tell what the page shows; done ends the run; shots (may be empty) is a picture folder.
void RunLprFlow(VMSMainWindow* window, const QString& folder, const std::function<void(const QString&)>& log,
                const std::function<void()>& done, const QString& shots);
