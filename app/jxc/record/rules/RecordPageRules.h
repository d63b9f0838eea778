#pragma once

#include <cstdint>
#include <vector>

// The record page's decisions that need no screen: whether a device schedule may be written, and what a
// copy to channels reports.
namespace RecordPageRules {
// Why a device schedule write is refused, in the order the checks run.
enum class DeviceSaveRefusal {
    None,
    NoChannel,       // no channel chosen
    NoRight,         // record configuration right refused for the channel
    BadChannelIndex, // the item has no channel index
    NoDevice,        // the channel's device record is gone
    Offline,
    Shared, // the device came from a share
    IoT,
    NotLoaded, // the schedule shown was not read from this channel
};

struct DeviceSaveFacts
{
    bool hasChannel = false;
    bool right = false;
    int channelIndex = 0; // from 1
    bool hasDevice = false;
    bool online = false;
    bool shared = false;
    bool iot = false;
    bool loadedThisChannel = false;
};

DeviceSaveRefusal CheckDeviceSave(const DeviceSaveFacts& facts);
// Title and text keys of a refusal's notice (None: none).
const char* RefusalTitleKey(DeviceSaveRefusal refusal);
const char* RefusalTextKey(DeviceSaveRefusal refusal);

// The channel a device schedule was read from, so that a write goes only where it came from.
struct LoadedChannel
{
    uint32_t deviceId = 0;
    int channel = -1; // from 0
    bool Matches(uint32_t device, int chn) const
    {
        return channel >= 0 && deviceId == device && channel == chn;
    }
};

// What happened to one chosen channel of a copy.
enum class CopyResult { Saved, Failed, Refused, Shared };

// The closing notices of a copy, after the per-channel ones: every channel refused → "no right"; some
// refused → "some channels have no right", then success when something was saved; none refused → success
// when something was saved.
struct CopySummary
{
    bool allRefused = false;
    bool someRefused = false;
    bool anySaved = false;
};
CopySummary SummariseCopy(const std::vector<CopyResult>& results);
// What saving a channel's record-server setting does: an empty schedule removes an existing setting (and
// writes nothing without one), any other schedule changes the existing setting or makes a new one.
enum class ServerSaveAction { Nothing, Delete, Update, Create };
ServerSaveAction DecideServerSave(bool scheduleEmpty, bool settingExists);

} // namespace RecordPageRules
