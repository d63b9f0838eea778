#include "device/tools/FaceSmartV2DevCreator.h"

#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataDEV.h"

IVMSDataDevNode* FaceSmartV2DevCreator::CreateNode(IVMSData* record)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device || !device->IsSupport(kAbility))
        return nullptr;
    IVMSDataDevNode* node = IVMSDataDevNode::NewDevNode();
    node->SetData(device);
    DevNodeCreator::AddVideoChannels(node, device);
    return node;
}
