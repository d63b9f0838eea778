#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The live-view page around its windows in the real client, by mouse, on a simulated NVR of four channels.
// mode "first" (a first start): channels 1 and 2 double-clicked into the first two windows; with the disk
// reported full (the free-space probe of the flow), the first window's snapshot icon still saves its
// picture, and its record icon is refused with the low-disk message; with the disk back, a recording runs
// and ends with its saved box; the device talk icon starts a talk, and the window's close icon ends it; the
// group page takes channel 2 out of the default group, and the live view's window of channel 2 closes on
// the server's echo; last the PTZ panel is maximised over the tree before the client closes. mode "check"
// (the next start): the live view shows the panels as they were left. Lines "pageflow ..." tell what the
// page shows; done ends the run; shots (may be empty) is a picture folder.
void RunLivePageFlow(VMSMainWindow* window, const QString& mode,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots);
