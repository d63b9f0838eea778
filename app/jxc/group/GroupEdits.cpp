/*
 * Prepares group changes on copies, each change also written down as a "type,id" text, so a copy
 * and its change list must stay in step. DeleteItems makes its own copy, while AddInputs alters
 * the one it is handed, which GroupsFromDevices uses for a group that already bears the device's
 * name; other devices get a new group. ListItems stands apart: it refreshes item records for the
 * table and records no change.
 */
#include "group/GroupEdits.h"

#include "base/GroupRights.h"
#include "group/GroupRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"

namespace GroupEdits {
namespace {
QString ChangeText(uint32_t type, uint32_t id)
{
    return QStringLiteral("%1,%2").arg(type).arg(id);
}

// Whatever is not a channel counts as an alarm input, so callers must pass only these two kinds.
uint32_t ItemTypeOf(const IVMSData* input)
{
    return input->GetObjectID() == VMS_OBJ_CHN ? uint32_t(VMS_OBJ_GRP_VIDEO_ITEM)
                                               : uint32_t(VMS_OBJ_GRP_ALARMIN_ITEM);
}

void FillDeviceFields(IVMSDataGRPItem* item, const IVMSDataDEV* device, bool guid)
{
    // A device without an address is identified by its cloud ID, which the address column then
    // shows.
    item->SetDevIP(device->GetAddress().isEmpty() ? device->GetCloudID() : device->GetAddress());
    item->SetDevPort(device->GetIPPort());
    item->SetDevUser(device->GetUser());
    item->SetDevPwd(device->GetPwd());
    if (guid)
        item->SetDevGuid(device->GetGUID());
}
} // namespace

RefPtr<IVMSDataGRP> CopyOf(const IVMSDataGRP* group)
{
    RefPtr<IVMSDataGRP> copy(IVMSDataGRP::CreateObject());
    if (group)
        copy->Copy(group, 1);
    // Change items taken over from the original would otherwise mix with those of the new edit.
    copy->ClearChangeItems();
    return copy;
}

void ListItems(JXCServer* server, IVMSDataGRP* group, bool video, bool alarmIns, IVMSList* out,
               const QString& zeroText)
{
    if (!group || !out)
        return;
    const auto fill = [&](IVMSDataGRPItem* item, bool guid) {
        RefPtr<IVMSData> device(JXCGetVMSObject(server, VMS_OBJ_DEV, item->GetDevId()));
        // When the device cannot be found, the item keeps its stored fields and is listed all the
        // same.
        if (const auto* found = dynamic_cast<const IVMSDataDEV*>(device.get()))
            FillDeviceFields(item, found, guid);
        if (item->GetChnIndex() == 0)
            item->SetName(GroupRules::ItemDisplayName(item->GetName(), 0, zeroText));
        out->Add(item);
    };
    // The last argument asks for the device GUID, which is filled in for alarm inputs only.
    for (int i = 0; video && i < group->GetVideoItemCount(); ++i)
        fill(group->GetVideoItemByIndex(i), false);
    for (int i = 0; alarmIns && i < group->GetAlarmInItemCount(); ++i)
        fill(group->GetAlarmInItemByIndex(i), true);
}

// Null entries are not counted, refused ones are counted in both totals: of three checked items
// with one refused, checked is 3, refused is 1 and up to two are removed.
Deletion DeleteItems(const IVMSDataGRP* group, const std::vector<const IVMSDataGRPItem*>& checked)
{
    Deletion result;
    if (!group)
        return result;
    RefPtr<IVMSDataGRP> copy = CopyOf(group);
    QStringList removed;
    for (const IVMSDataGRPItem* item : checked) {
        if (!item)
            continue;
        ++result.checked;
        if (!GroupRights::HoldsOnItem(GroupRights::kRightGroups, item)) {
            ++result.refused;
            continue;
        }
        // Only what really left the copy is recorded, so an item that the group no longer holds
        // produces no change.
        if (copy->DeleteItem(item->GetObjectID(), item->GetID()))
            removed.append(ChangeText(item->GetObjectID(), item->GetID()));
    }
    if (removed.isEmpty())
        return result;
    copy->SetChangeItems(IVMSDataGRP::kChangeRemoved, removed);
    result.copy = copy;
    return result;
}

int AddInputs(JXCServer* server, IVMSDataGRP* copy, const std::vector<IVMSData*>& inputs)
{
    int added = 0;
    for (IVMSData* input : inputs) {
        if (!input || (input->GetObjectID() != VMS_OBJ_CHN && input->GetObjectID() != VMS_OBJ_ALARMIN))
            continue;
        const uint32_t type = ItemTypeOf(input);
        if (copy->GetItem(type, input->GetID()))
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        // The device is loaded first because InsertItem takes it along; an input whose device
        // cannot be read is skipped and not counted.
        if (JXCGetDev(server, input->GetRelateDataID(VMS_OBJ_DEV), device.get()) != 0)
            continue;
        if (!copy->InsertItem(device.get(), input))
            continue;
        copy->AddChangeItems(IVMSDataGRP::kChangeAdded, ChangeText(type, input->GetID()));
        ++added;
    }
    return added;
}

FromDevices GroupsFromDevices(JXCServer* server, const IVMSList* devices, const IVMSList* groups,
                              uint32_t owner)
{
    FromDevices result{RefPtr<IVMSList>(IVMSList::CreateObject()),
                       RefPtr<IVMSList>(IVMSList::CreateObject())};
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
        if (!device)
            continue;
        RefPtr<IVMSList> inputs(IVMSList::CreateObject());
        JXCGetVideoChnList(server, device->GetID(), inputs.get());
        JXCGetAlarmInList(server, device->GetID(), inputs.get());
        std::vector<IVMSData*> all;
        // The vector only borrows the records, so inputs has to live as long as it does.
        for (int n = 0; n < inputs->GetCount(); ++n)
            all.push_back(inputs->At(n));
        if (IVMSDataGRP* existing = GroupRules::FindGroupByName(groups, device->GetName())) {
            RefPtr<IVMSDataGRP> copy = CopyOf(existing);
            AddInputs(server, copy.get(), all);
            result.modified->Add(copy.get());
            continue;
        }
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetName(device->GetName());
        group->SetOwner(owner);
        group->InsertList(device, inputs.get());
        // Every input of a new group is an addition, so the change list names them all.
        QStringList changes;
        for (IVMSData* input : all)
            changes.append(ChangeText(ItemTypeOf(input), input->GetID()));
        group->SetChangeItems(IVMSDataGRP::kChangeAdded, changes);
        result.added->Add(group.get());
    }
    return result;
}
} // namespace GroupEdits
