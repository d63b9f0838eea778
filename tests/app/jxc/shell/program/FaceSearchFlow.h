#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The face search page in the real client, by mouse, on a simulated NVR that kept the faces of its
// recordings: the control panel's button, channel 1 of the default group ticked, yesterday typed into the
// time edits, a sample picked from the device's face database in the sample dialog, the search, the first
// result played, three results picked and exported (pictures and clips) into folder (typed into the folder
// dialog). Lines "facesearchflow ..." tell what the page shows; done ends the run; shots (may be empty) is a
// picture folder.
void RunFaceSearchFlow(VMSMainWindow* window, const QString& folder,
                       const std::function<void(const QString&)>& log, const std::function<void()>& done,
                       const QString& shots);
