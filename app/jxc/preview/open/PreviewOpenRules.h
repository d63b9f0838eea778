#pragma once

#include <QString>

#include <functional>

class IVMSDataDEV;

// How an opening of a group or of listed channels fills windows, apart from records and widgets: windows
// are taken in order from the start; a channel that cannot be read or is refused leaves no gap; a window
// that already plays the channel keeps it; a group stops at the window limit.
namespace PreviewOpenRules {

constexpr int kNoLimit = -1;

struct Steps
{
    // The item's channel can be read (and is online when the tree shows online channels only); an
    // unreadable item is not counted.
    std::function<bool(int item)> readable;
    std::function<bool(int item)> allowed;
    // The window already plays the item's stream: it is kept and the next item goes to the next window.
    std::function<bool(int item, int window)> keeps;
    // Builds the item's record for the window; false skips the item (the window is used by the next).
    std::function<bool(int item, int window)> place;
};

enum class Notice {
    None,
    AllDenied,  // every counted item refused: nothing is written
    SomeDenied, // the allowed ones open
};

struct Result
{
    int counted = 0;
    int denied = 0;
    int placed = 0;
    int next = 0;           // the window after the last one used
    bool truncated = false; // items were left over at the window limit
    Notice notice = Notice::None;
};

// items: the number of items; limit: windows end before this index (kNoLimit: none).
Result Plan(int items, int start, int limit, const Steps& steps);

// What of a device record decides whether its windows open again.
struct DeviceKeys
{
    bool cloudTunnel = false; // a cloud device reached through the cloud
    QString accessUrl;
    QString accessKey;
    QString user;
    QString password;
    int online = 0;
    bool passwordChanged = false;
};
// The device's windows open again: a cloud device's address or key changed; any other device's key,
// user or password changed, it came online, or its password-changed mark changed.
bool DeviceReopens(const DeviceKeys& now, const DeviceKeys& before);
// The keys of a device record.
DeviceKeys KeysOf(const IVMSDataDEV& device);
// The same rule on the new and the old record of a device.
bool DeviceReopens(const IVMSDataDEV& now, const IVMSDataDEV& before);

} // namespace PreviewOpenRules
