#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// Cameras of other makers added through the device page's add dialog and watched live (option streamflow=1).
// The owner-only file devicesFile (removed once read) holds two lines: "onvif:PORT:PASSWORD" (an ONVIF
// device, its two channels) and "rtsp:PORT:PATH" (an RTSP server, one channel at PATH), both added as
// recorders so that their channels join the default group. Once both are on line with their channels the
// flow opens the live view, opens the three channels into three windows and logs "streamflow playing" when
// all three play; then it waits for the RTSP device to go off line and its window to close ("streamflow rtsp
// offline after=MS", then "streamflow rtsp window=[...]": the texts the window shows, joined by "|") and to
// play again ("streamflow rtsp back after=MS"); then for the ONVIF camera's stream to go away while the
// camera stays on line ("streamflow onvif stream away online=1 window=[...]") and to play again ("streamflow
// onvif stream back"), logging the device rows on the way, and ends with done.
void RunDeviceStreamFlow(VMSMainWindow* window, const QString& devicesFile,
                         const std::function<void(const QString&)>& log, const std::function<void()>& done,
                         const QString& shots);
