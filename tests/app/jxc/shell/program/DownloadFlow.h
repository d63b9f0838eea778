#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator downloads minutes of the playing channel and plays them, by mouse, after the playback
// flow (PlaybackFlow.h) has the first window playing: the transport bar's download button, files of the
// day ticked in the dialog until they cover five minutes, mp4, confirm; the main window's download button opens
// the download window, whose rows run one at a time to 100 %; a finished row's Play opens the local player,
// which shows the recording; its close button ends it. Logs "downloadflow ..."; done ends the run; shots
// (may be empty) is a picture folder.
void RunDownloadFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                     const std::function<void()>& done, const QString& shots);
