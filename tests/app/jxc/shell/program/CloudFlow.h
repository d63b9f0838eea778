#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator's cloud flow in the real client, by mouse: the cloud button opens the account dialog, the
// owner's account is added and logged in, its devices opened and a device added by its cloud ID and
// verification code; the dialogs closed, the device's first channel is watched live; back in the devices,
// its first two channels are shared with the friend's account, which is added and logged in too, sees the
// offer in its shared devices and accepts it. The accounts, passwords, cloud ID and code come from the
// owner-only file secrets (JSON: owner, ownerPassword, friend, friendPassword, device, code). Logs what the
// dialogs show ("cloudflow ..."); done ends the run; shots (may be empty) is a picture folder.
void RunCloudFlow(VMSMainWindow* window, const QString& secrets,
                  const std::function<void(const QString&)>& log, const std::function<void()>& done,
                  const QString& shots);
