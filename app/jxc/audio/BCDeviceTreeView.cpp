/*
 * Narrows the device tree to what can take a voice broadcast. The three protected hooks pass their
 * records to the static filters, which check the record's class, its type and its broadcast
 * ability. A null record or one of another class fails the dynamic_cast and is refused.
 */
#include "audio/BCDeviceTreeView.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"

BCDeviceTreeView::BCDeviceTreeView(QWidget* parent) : DeviceTreeView(parent) {}

bool BCDeviceTreeView::AcceptsDevice(IVMSData* record)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    if (!device)
        return false;
    const int type = device->GetType();
    return (type == VMS_DEV_IPC || type == VMS_DEV_NVR || type == VMS_DEV_IPS) &&
           device->IsSupport(kAbilityBroadcast);
}

// The device must have the ability in either case. A camera's channel then needs no more, while a
// recorder's channel must support broadcast itself.
bool BCDeviceTreeView::AcceptsVideoChannel(IVMSData* record, IVMSData* channel)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    const auto* video = dynamic_cast<const IVMSDataCHN*>(channel);
    if (!device || !video || channel->GetObjectID() != VMS_OBJ_CHN || !device->IsSupport(kAbilityBroadcast))
        return false;
    if (device->GetType() == VMS_DEV_IPC)
        return true;
    return device->GetType() == VMS_DEV_NVR && video->IsBroadcastSupported();
}

// Here the recorder's speaker channels are asked one by one, and those of an IP speaker device
// pass with their device.
bool BCDeviceTreeView::AcceptsIpsChannel(IVMSData* record, IVMSData* channel)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    const auto* speaker = dynamic_cast<const IVMSDataIPSCHN*>(channel);
    if (!device || !speaker || channel->GetObjectID() != VMS_OBJ_IPS_CHN ||
        !device->IsSupport(kAbilityBroadcast))
        return false;
    if (device->GetType() == VMS_DEV_NVR)
        return speaker->IsBroadcastSupported();
    return device->GetType() == VMS_DEV_IPS;
}

// Null tells that no item was made for a refused device.
QStandardItem* BCDeviceTreeView::createDevice(QStandardItem* parent, IVMSData* device)
{
    return AcceptsDevice(device) ? DeviceTreeView::createDevice(parent, device) : nullptr;
}

bool BCDeviceTreeView::checkVideoData(IVMSData* device, IVMSData* record)
{
    return AcceptsVideoChannel(device, record);
}

bool BCDeviceTreeView::checkIpsData(IVMSData* device, IVMSData* record)
{
    return AcceptsIpsChannel(device, record);
}
