#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator steers a PTZ camera in the real client, by mouse: the live view opened, the first channel of
// the default group double-clicked into a window and that window clicked, the PTZ panel maximised, "right"
// held for a second on its pad, preset 3 stored from its row's icon, "left" held, preset 3 called back,
// "down" held and preset 4 stored, a tour of presets 3 and 4 (one second each) built in the tour editor
// through its add dialog, run for a few seconds and stopped. Logs what the panel shows ("ptzflow ..."); done
// ends the run; shots (may be empty) is a picture folder. For an IoT camera (iot) the run ends after "right".
void RunPtzFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                const std::function<void()>& done, const QString& shots, bool iot = false);
