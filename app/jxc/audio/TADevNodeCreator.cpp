/*
 * Filters the tree to recorders and IP speakers with the talk ability, and their IP-speaker
 * channels to those that take a talk.
 */
#include "audio/TADevNodeCreator.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"

IVMSDataDevNode* TADevNodeCreator::CreateNode(IVMSData* record)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device)
        return nullptr;
    const int type = device->GetType();
    if ((type != VMS_DEV_NVR && type != VMS_DEV_IPS) || !device->IsSupport(kAbilityTalk))
        return nullptr;
    return DevNodeCreator::CreateNode(record);
}

bool TADevNodeCreator::AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel)
{
    const auto* speaker = dynamic_cast<const IVMSDataIPSCHN*>(channel);
    if (!device || !speaker || channel->GetObjectID() != VMS_OBJ_IPS_CHN || !device->IsSupport(kAbilityTalk))
        return false;
    // A recorder's channel must support talk itself; for an IP speaker the device's ability is
    // enough.
    if (device->GetType() == VMS_DEV_NVR)
        return speaker->IsTalkSupported();
    return device->GetType() == VMS_DEV_IPS;
}
