#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// Devices added one by one through the device page's add dialog, by address, as an operator types them
// (option addflow=1). Each line of the owner-only devicesFile (removed once read) is
// "TYPE:PROTOCOL:PORT:CHANNELS:PASSWORD" (TYPE the index of the type list, PROTOCOL the index of the
// protocol list, CHANNELS how many the device has); the dialog's group box stays as it opens. Once every
// device is on line with its channels stored, the flow logs each row ("addflow row name=[..] status=[..]
// mac=[..]") and whether the MAC column holds a whole MAC address ("addflow mac-column width=W needed=N"),
// then opens the live view and logs what its tree lists under the default group ("addflow
// default-group=[..]"), and ends with done.
void RunDeviceAddFlow(VMSMainWindow* window, const QString& devicesFile,
                      const std::function<void(const QString&)>& log, const std::function<void()>& done,
                      const QString& shots);
