#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator uses the audio page of the real client by mouse: the page opened from the control panel; a
// camera's channel dragged from the broadcast tab's tree over the talk tab onto its picture starts a talk,
// the speaker volume set on its slider meanwhile, the talk ended by its button; then every speaker channel
// ticked in the broadcast tree, added, the broadcast started and, once every row has its answer, stopped;
// the microphone volume set on the broadcast tab's slider. Logs what the page shows ("audioflow ..."); the
// talk and the broadcast each last holdMs so that the test can listen; done ends the run; shots (may be
// empty) is a picture folder.
void RunAudioFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots, int holdMs);
