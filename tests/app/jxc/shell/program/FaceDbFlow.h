#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's face databases in the real client, by mouse and keys: the face module page opened from the
// control panel, its face database tab; a database made from the device's "+" icon and named in its dialog;
// opened by a double click; 20 people imported from the CSV file and pictures of folder (the chooser answers
// it); one person's city edited from the row's edit icon; a search once modelling has had its time; every
// row ticked and exported into exportdir; then the comparison tasks tab: the camera's first channel double
// clicked, a task added with the database ticked. Logs "facedbflow ..."; done ends the run.
void RunFaceDbFlow(VMSMainWindow* window, const QString& folder, const QString& exportDir,
                   const std::function<void(const QString&)>& log, const std::function<void()>& done,
                   const QString& shots);
