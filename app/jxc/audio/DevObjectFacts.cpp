/*
 * Answers name, status and type by wrapping the record in a temporary IVMSDataDevNode, so the
 * differences between kinds stay in the node class and a null record never reaches a node.
 */
#include "audio/DevObjectFacts.h"

#include "device/tools/IVMSDataDevNode.h"

#include "JXBase/RefPtr.h"

namespace {
RefPtr<IVMSDataDevNode> NodeOf(IVMSData* record)
{
    RefPtr<IVMSDataDevNode> node(IVMSDataDevNode::NewDevNode());
    node->SetData(record);
    return node;
}
} // namespace

QString GetDevObjectName(IVMSData* record)
{
    return record ? NodeOf(record)->GetName() : QString();
}

int GetDevObjectStatus(IVMSData* record)
{
    return record ? NodeOf(record)->GetStatus() : 0;
}

int GetDevObjectType(IVMSData* record)
{
    return record ? NodeOf(record)->GetDevObjectType() : 0;
}
