#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's classic playback in the real client, by mouse and keys: the classic engine and search in
// their test window beside the main window (no page of the client opens the classic frame yet), yesterday
// typed into the day, channels 1 and 2 of the default group double-clicked into windows 1 and 2, a found
// file double-clicked and played, its lock column clicked, two rows ticked and downloaded through the main
// window's download window. Logs what it sees ("classicflow ..."); done ends the run; shots (may be empty)
// is a picture folder.
void RunClassicFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots);
