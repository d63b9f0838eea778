#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator uses the audio page of the real client by mouse and keys: the page opened from the control
// panel; a camera's channel dragged from the broadcast tab's tree over the talk tab onto its picture starts a
// talk, the speaker volume set on its slider meanwhile, the talk ended by its button; a speaker picked in the
// talk tree and the talk button pressed, another speaker double-clicked, the microphone and speaker muted,
// the microphone unmuted and its volume set, the talk ended; then the broadcast tree filtered, every speaker
// channel ticked, added, the broadcast started and, once every row has its answer, the list filtered, one
// row taken out by its delete icon, the broadcast stopped; rows deleted by their boxes and the header's; the
// microphone volume set and muted on the broadcast tab. Logs what the page shows ("audioflow ..."); the talk
// and the broadcast each last holdMs so that the test can listen; done ends the run; shots (may be empty) is
// a picture folder.
void RunAudioFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots, int holdMs);
