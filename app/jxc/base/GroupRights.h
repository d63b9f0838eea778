#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <QList>

#include <cstdint>

struct JXCServer;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSEvent;
class IVMSList;

// Rights of the group pages, tested through the permission base on group items and devices.
namespace GroupRights {
enum Right {
    kRightDevice = 1,        // device actions, held per device
    kRightPlayback = 2,      // playback of an item
    kRightPreview = 9,       // preview and edit one item
    kRightRemoteConfig = 12, // remote configuration of an item's device
    kRightDownload = 13,     // record download and clips of an item
    kRightGroups = 15,       // rename and delete groups, delete items
    kRightBroadcast = 20,    // broadcast and talk, held per device
};

// A source on a device as events and recordings name it: the device itself (item type 0), a video channel
// (770) or an alarm input (771 wired, 772 network) by its number from 1.
struct SourceRef
{
    uint32_t deviceId = 0;
    uint32_t itemType = 0;
    int number = 0;
};

// How many of a group's items the user may change (right 15).
enum Coverage {
    kCoverAll = 0,  // every item, or the group has none
    kCoverSome = 1, // some items are refused
    kCoverNone = 2, // every item is refused
};

// {true, item id, group id, 0 video / 1 alarm input}.
__AolAct ItemAct(const IVMSDataGRPItem* item);
// {true, device id, 0, 0}.
__AolAct DeviceAct(uint32_t deviceId);
bool HoldsOnItem(int right, const IVMSDataGRPItem* item);
// Whether a list of channels shows the item: a negative right shows every item, else the right on it.
bool MayShow(int right, const IVMSDataGRPItem* item);
bool HoldsOnDevice(int right, uint32_t deviceId);
// The right on a group's video item, named by its ids (the item's id is its channel's).
bool HoldsOnVideoItem(int right, uint32_t groupId, uint32_t itemId);
// Right 15 over the group's items (alarm inputs too, as for deleting), for a rename.
Coverage RenameCoverage(const IVMSDataGRP* group);
// Right 15 on at least one item (video items first, then alarm inputs), or no items at all.
bool IsDeletable(const IVMSDataGRP* group);

// Whether the right is held per device (1, 12, 20) rather than per group item.
bool IsDeviceRight(int right);
// The source an event comes from: its video channel, its alarm input, or the device for device events.
SourceRef EventSource(const IVMSEvent* event);
// What a right on the source is held on: for a device right the device; for an item right every group
// item of the source in the groups given (a channel may stand in several groups). A source no group holds
// gives nothing, and nothing holds no right.
QList<__AolAct> SourceActs(int right, const SourceRef& source, const IVMSList* groups);
// True when one of the objects holds the right; an empty list holds none.
bool HoldsOnAny(int right, const QList<__AolAct>& acts);
// The right on the source, looked up in the server's groups (null: the application's server); the super
// account holds it on any source.
bool HoldsOnSource(int right, const SourceRef& source, JXCServer* server = nullptr);
bool HoldsOnEvent(int right, const IVMSEvent* event, JXCServer* server = nullptr);
// The right on a video channel by its record id (a group video item carries its channel's id).
bool HoldsOnChannel(int right, uint32_t channelId, JXCServer* server = nullptr);
} // namespace GroupRights
