#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator finds and plays a recording in the real client, by mouse: the control panel's playback
// button, channel 1 of the default group ticked in the finder's tree, yesterday clicked in the calendar
// (marked as a day with recordings), Search; the first window plays with the time line and the file list
// filled; a click on the time line inside a recording half a day away moves the window there; the second
// file double-clicked in the list plays; pause and play. Logs what it sees ("playflow ..."); done ends the
// run; shots (may be empty) is a picture folder.
void RunPlaybackFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                     const std::function<void()>& done, const QString& shots);
