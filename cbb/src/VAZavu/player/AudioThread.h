#pragma once

class QThread;

// The thread every player's speaker output lives on, started with the first one and ended with the
// application (what is still queued for deletion there goes then). Qt's PulseAudio output runs the event
// loop of its thread while it closes; on this thread that loop holds only sound, never a window or page
// that is going away. Null without an application object.
QThread* PlayerAudioThread();
