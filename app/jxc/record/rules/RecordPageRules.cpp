/*
 * Makes the record page's save decisions from plain values, without touching widgets or devices.
 * CheckDeviceSave yields a refusal that the two key functions turn into a message title and text;
 * the other functions sum up a copy to several targets and choose the server action.
 */
#include "record/rules/RecordPageRules.h"

namespace RecordPageRules {
// The first failed check wins, so the order decides which message appears: a shared device that is
// also offline is reported as Offline.
DeviceSaveRefusal CheckDeviceSave(const DeviceSaveFacts& facts)
{
    if (!facts.hasChannel)
        return DeviceSaveRefusal::NoChannel;
    if (!facts.right)
        return DeviceSaveRefusal::NoRight;
    // Channel indexes count from 1 here; 0 gives -1 and is refused.
    if (facts.channelIndex - 1 < 0)
        return DeviceSaveRefusal::BadChannelIndex;
    if (!facts.hasDevice)
        return DeviceSaveRefusal::NoDevice;
    if (!facts.online)
        return DeviceSaveRefusal::Offline;
    if (facts.shared)
        return DeviceSaveRefusal::Shared;
    if (facts.iot)
        return DeviceSaveRefusal::IoT;
    if (!facts.loadedThisChannel)
        return DeviceSaveRefusal::NotLoaded;
    return DeviceSaveRefusal::None;
}

const char* RefusalTitleKey(DeviceSaveRefusal refusal)
{
    switch (refusal) {
    case DeviceSaveRefusal::None:
        return nullptr;
    case DeviceSaveRefusal::NoRight:
        return "K2356_Fail";
    default:
        return "K4505_Fail";
    }
}

const char* RefusalTextKey(DeviceSaveRefusal refusal)
{
    switch (refusal) {
    case DeviceSaveRefusal::None:
        return nullptr;
    case DeviceSaveRefusal::NoChannel:
        return "K0649_PleaseSelectChannels";
    case DeviceSaveRefusal::NoRight:
        return "K4755_ErrNoPri";
    case DeviceSaveRefusal::Offline:
        return "K1005_DevOffline";
    case DeviceSaveRefusal::Shared:
        return "K8682_SharedDeviceNoSupport";
    case DeviceSaveRefusal::IoT:
        return "K8742_IOTDeviceNoSupport";
    case DeviceSaveRefusal::BadChannelIndex:
    case DeviceSaveRefusal::NoDevice:
    case DeviceSaveRefusal::NotLoaded:
        return "K0645_SaveFailed";
    }
    return nullptr;
}

// Refused, Saved, Refused counts 2 of 3, which sets someRefused and anySaved. An empty list sets
// neither refusal flag.
CopySummary SummariseCopy(const std::vector<CopyResult>& results)
{
    CopySummary summary;
    int refused = 0;
    for (CopyResult result : results) {
        refused += result == CopyResult::Refused ? 1 : 0;
        summary.anySaved = summary.anySaved || result == CopyResult::Saved;
    }
    summary.allRefused = !results.empty() && refused == static_cast<int>(results.size());
    summary.someRefused = refused > 0 && !summary.allRefused;
    return summary;
}
// An empty schedule is not stored: an existing setting is deleted instead of being updated to an
// empty one.
ServerSaveAction DecideServerSave(bool scheduleEmpty, bool settingExists)
{
    if (scheduleEmpty)
        return settingExists ? ServerSaveAction::Delete : ServerSaveAction::Nothing;
    return settingExists ? ServerSaveAction::Update : ServerSaveAction::Create;
}

} // namespace RecordPageRules
