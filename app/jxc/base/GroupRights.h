#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <cstdint>

class IVMSDataGRP;
class IVMSDataGRPItem;

// Rights of the group pages, tested through the permission base on group items and devices.
namespace GroupRights {
enum Right {
    kRightPreview = 9,       // preview and edit one item
    kRightRemoteConfig = 12, // remote configuration of an item's device
    kRightGroups = 15,       // rename and delete groups, delete items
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
// Right 15 over the group's items (alarm inputs too, as for deleting), for a rename.
Coverage RenameCoverage(const IVMSDataGRP* group);
// Right 15 on at least one item (video items first, then alarm inputs), or no items at all.
bool IsDeletable(const IVMSDataGRP* group);
} // namespace GroupRights
