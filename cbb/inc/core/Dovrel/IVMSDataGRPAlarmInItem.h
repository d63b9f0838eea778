#pragma once

#include "Dovrel/IVMSDataGRPItem.h"

// An alarm input in a group (771), or a network-alarm input (772) whose event source is 2000 + index.
class IVMSDataGRPAlarmInItem : public IVMSDataGRPItem
{
public:
    static constexpr int kNetAlarmSourceBase = 2000;

    // objectType: VMS_OBJ_GRP_ALARMIN_ITEM or VMS_OBJ_GRP_NETALARM_ITEM.
    static IVMSDataGRPAlarmInItem* CreateObject(uint32_t objectType = VMS_OBJ_GRP_ALARMIN_ITEM);

    bool IsNetAlarm() const { return GetObjectID() == VMS_OBJ_GRP_NETALARM_ITEM; }

    int GetRelateObjectNum() const override { return 3; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    explicit IVMSDataGRPAlarmInItem(uint32_t objectType) : IVMSDataGRPItem(objectType) {}
    ~IVMSDataGRPAlarmInItem() override = default;
};
