#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class VMSMainWindow;

// The operator's live view in the real client, by mouse and keyboard. save: the control panel's live-view
// button, the layouts 1, 4, 9 and 16 from the layout picker, the sixteen channels of the default group
// double-clicked in the page's tree one after another, all sixteen windows playing, the view saved under a
// typed name. check (a later start): the live-view button again, the sixteen windows playing in the 4 x 4
// layout as they were. wall: the live-view button, the layout of four, four channels double-clicked into
// it, all playing, the first window listening when the PC has a speaker; then it holds for a stop signal
// ("liveflow wall holding ..."). held: the live-view button, the layout of sixteen, the sixteen channels
// double-clicked into it, all playing; then it holds for a stop signal ("liveflow held holding ...") and logs
// the client's widgets as every window has failed to reconnect 10 and 100 times ("liveflow held failures=").
// All log what the page shows ("liveflow ..."); done ends the run; shots (may be empty) is a picture
// folder.
void RunLiveViewFlow(VMSMainWindow* window, const QString& mode,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots);

// Clicks the control panel's live-view button of the main window.
void ClickLiveViewButton(VMSMainWindow* window);
// What the shown live view's tree lists for the group: its own name, then its channels' names; empty while
// the live view or the group is not shown.
QStringList LiveTreeGroup(uint32_t groupId);
