#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator in the classic playback frame, opened as the frame's own program opens it, by mouse and
// keys: yesterday typed into the day; channels 1 and 2 double-clicked into windows 1 and 2, channels 3 and 4
// dragged onto windows 3 and 4; a seek on the record bar; synchronous play; the layout picker within the
// window limit; a clip cut from marks, downloaded and played back as a local file, its position slider and
// time moving on; smart playback of the periods a motion search marked. Logs what it sees ("frameflow ...");
// done ends the run; shots (may be empty) is a picture folder.
void RunFrameFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots);
