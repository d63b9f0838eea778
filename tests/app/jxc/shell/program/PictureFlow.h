#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator on the picture playback tab of the classic frame, by mouse and keys: yesterday typed into
// the day, a camera ticked in the group tree and searched, four panels chosen in the layout picker, ten
// found pictures selected and shown as a slide show, then downloaded and opened. Logs what it sees
// ("pictureflow ..."); done ends the run; shots (may be empty) is a picture folder.
void RunPictureFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots);
