#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator and the e-map in the real client, by mouse. mode "build": the e-map page opened from the
// control panel, a map added from a floor plan after a huge and a damaged picture were refused (files of
// the folder emapfiles=<folder>: huge.png, damaged.png, floor.png), edit mode, two cameras and an alarm
// input dragged from the tree onto the plan, a wheel zoom, a camera moved by its icon, saved. mode "check"
// (a later start): the plan and its items where they were saved, a camera's live video opened by a
// double-click on it ("emapflow armed": the test raises an alarm on the camera's channel then), the camera
// blinks. Logs what it sees ("emapflow ..."); done ends the run; shots (may be empty) is a picture folder.
void RunEMapFlow(VMSMainWindow* window, const QString& mode, const QString& files,
                 const std::function<void(const QString&)>& log, const std::function<void()>& done,
                 const QString& shots);
