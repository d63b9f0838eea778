#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's device flow on the device page, driven from the test hook with mouse and key events at
// the places the page paints them: search the LAN, tick the found row and add it with the device's
// password; wait for the row online, then offline (the test stops the simulator) and close. With icons,
// once online open preview, edit, remote configuration and upgrade from the row's icons and the found
// row's preview, each dialog closed again, log "devflow icons-done", and once offline delete the row from
// its icon before closing.
namespace DeviceFlow {
struct Options
{
    void (*log)(const QString&) = nullptr;
    std::function<void(VMSMainWindow*)> close;
    // The device's password, typed into the add dialog.
    QString secret;
    // Where to picture the window with the device online; empty for none.
    QString shot;
    bool icons = false;
    // Once online, open the row's preview from its icon and leave it open ("devflow holding preview"), for
    // a stop signal to end the client while the dialog runs.
    bool hold = false;
    // A device-list file: once the row is deleted, the add dialog imports it (its import selector, the
    // path typed, Add) and the flow logs the rows before closing.
    QString importList;
};

void Run(VMSMainWindow* window, Options options);
} // namespace DeviceFlow
