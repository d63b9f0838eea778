/*
 * Builds alarm items of the two allowed types and adds a third relation to those of the base item:
 * index 2 is the alarm input, whose id is the item's own.
 */
#include "Dovrel/IVMSDataGRPAlarmInItem.h"

// Returns null for any other type.
IVMSDataGRPAlarmInItem* IVMSDataGRPAlarmInItem::CreateObject(uint32_t objectType)
{
    if (objectType != VMS_OBJ_GRP_ALARMIN_ITEM && objectType != VMS_OBJ_GRP_NETALARM_ITEM)
        return nullptr;
    return new IVMSDataGRPAlarmInItem(objectType);
}

uint32_t IVMSDataGRPAlarmInItem::GetRelateObjectID(int index) const
{
    return index == 2 ? static_cast<uint32_t>(VMS_OBJ_ALARMIN) : IVMSDataGRPItem::GetRelateObjectID(index);
}

uint32_t IVMSDataGRPAlarmInItem::GetRelateDataID(uint32_t objectType) const
{
    return objectType == VMS_OBJ_ALARMIN ? GetID() : IVMSDataGRPItem::GetRelateDataID(objectType);
}
