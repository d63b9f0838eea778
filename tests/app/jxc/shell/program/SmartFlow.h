#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The AI-detection page in the real client, by mouse, on a simulated NVR whose channels detect at a steady
// rate: the control panel's button, channel 1 of the default group dragged from the tree onto the first
// window (the client on xcb), detections arriving as tiles with pictures, the first tile's details opened,
// its clip found and played (a snapshot of the playing clip taken from the overlay; the desktop opener only
// notes the file), then the clip downloaded into folder (typed into the folder dialog). Lines
// "smartflow ..." tell what the page shows; done ends the run; shots (may be empty) is a picture folder.
void RunSmartDetectFlow(VMSMainWindow* window, const QString& folder,
                        const std::function<void(const QString&)>& log, const std::function<void()>& done,
                        const QString& shots);

// The people-counting page in the real client, by mouse: channels 1 and 2 of the default group ticked, the
// weekly report of last week chosen in the date edit's calendar, the search, the chart and table read, and
// the table exported to file (typed into the save dialog). Lines "peopleflow ..."; done ends the run.
void RunPeopleCountingFlow(VMSMainWindow* window, const QString& file,
                           const std::function<void(const QString&)>& log, const std::function<void()>& done,
                           const QString& shots);
