#pragma once

#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>
#include <vector>

class IVMSData;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSList;
struct JXCServer;

// The changes the group pages send: each is a modified copy of a group with its change items ("770,<id>"
// or "771,<id>", kind 1 added, 0 removed); the pages' trees follow the server's notices, not these copies.
namespace GroupEdits {
// Outcome of deleting the checked items of a group.
struct Deletion
{
    RefPtr<IVMSDataGRP> copy; // the group without the removable items; null when nothing is to be sent
    int checked = 0;
    int refused = 0; // items the user may not remove (right 15): they stay
};

// A deep copy with its change items cleared.
RefPtr<IVMSDataGRP> CopyOf(const IVMSDataGRP* group);
// The items of a group that the item table lists (video items first), their device fields filled from the
// current device records and zero-channel names translated (the group's own records are updated).
void ListItems(JXCServer* server, IVMSDataGRP* group, bool video, bool alarmIns, IVMSList* out,
               const QString& zeroText);
Deletion DeleteItems(const IVMSDataGRP* group, const std::vector<const IVMSDataGRPItem*>& checked);
// Adds the channels (1281) and alarm inputs (1282) that the group does not hold yet, each with its
// device and an added change item; answers how many were added.
int AddInputs(JXCServer* server, IVMSDataGRP* copy, const std::vector<IVMSData*>& inputs);

// Groups made from devices: per device, the group of its name (first, exact) completed with the device's
// missing channels and alarm inputs, or a new group of that name holding all of them.
struct FromDevices
{
    RefPtr<IVMSList> added;
    RefPtr<IVMSList> modified;
};
FromDevices GroupsFromDevices(JXCServer* server, const IVMSList* devices, const IVMSList* groups,
                              uint32_t owner);
} // namespace GroupEdits
