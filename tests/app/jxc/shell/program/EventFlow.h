#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator and an alarm in the real client, by mouse: the alarm pop-up opened from the control panel,
// its settings page slid in, the pop-up switched on for the default group's channel 2 and saved, the pop-up
// closed ("eventflow armed": the test raises the alarm on the device then). The alarm pops the window up
// with the channel's live video and reaches the dock's line; the pop-up closed by Escape, the event centre
// opened, the event's row clicked, Handle clicked, a note typed and confirmed: the row shows it handled and
// its note is listed. Logs what it sees ("eventflow ..."); done ends the run; shots (may be empty) is a
// picture folder.
void RunEventFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots);
