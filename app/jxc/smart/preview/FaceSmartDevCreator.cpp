/*
 * Turns a device record into a tree node holding its video channels, and gives null for a record
 * that is no device or lacks the ability.
 */
#include "smart/preview/FaceSmartDevCreator.h"

#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataDEV.h"

IVMSDataDevNode* FaceSmartDevCreator::CreateNode(IVMSData* record)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device || !device->IsSupport(kFaceSmartAbility))
        return nullptr;
    // video channels only, whatever the flags say
    IVMSDataDevNode* node = IVMSDataDevNode::NewDevNode();
    node->SetData(device);
    AddVideoChannels(node, device);
    return node;
}
