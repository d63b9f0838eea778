/*
 * Builds a tree node for a device record and hangs nodes for its video channels, alarm inputs and
 * IPS channels under it, as the flags ask. The three Add methods share one routine that fetches a
 * list from the server and passes its entries through an accept method. AcceptChild applies the
 * same flags and accept methods to a single record, so the flags must be set before either path is
 * used.
 */
#include "device/tools/DevNodeCreator.h"

#include "base/DevicesStatusServices.h"
#include "device/tools/IVMSDataDevNode.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

IVMSDataDevNode* DevNodeCreator::CreateNode(IVMSData* record)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device)
        return nullptr;
    IVMSDataDevNode* node = IVMSDataDevNode::NewDevNode();
    node->SetData(device);
    if (m_flags & VideoChannels)
        AddVideoChannels(node, device);
    if (m_flags & AlarmInputs)
        AddAlarmInputs(node, device);
    if (m_flags & IpsChannels)
        AddIpsChannels(node, device);
    return node;
}

// Calling through the member pointer still dispatches virtually, so a subclass's accept override
// decides here. The result is 0 whether or not children were added, so it is no count.
int DevNodeCreator::AddChildren(IVMSDataDevNode* node, IVMSDataDEV* device, ListCall list, Accept accept)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!node || !device || !server)
        return 0;
    RefPtr<IVMSList> children(IVMSList::CreateObject());
    list(server, device->GetID(), children.get());
    for (int i = 0; i < children->GetCount(); ++i) {
        IVMSData* child = children->At(i);
        if (!child || !(this->*accept)(device, child))
            continue;
        RefPtr<IVMSDataDevNode> childNode(IVMSDataDevNode::NewDevNode());
        childNode->SetData(child);
        node->AddChild(childNode.get());
    }
    return 0;
}

IVMSDataDevNode* DevNodeCreator::CreateWithAbility(IVMSData* record, int ability)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device || !device->IsSupport(ability))
        return nullptr;
    IVMSDataDevNode* node = IVMSDataDevNode::NewDevNode();
    node->SetData(device);
    // The qualified call skips a subclass's AddVideoChannels, though its AcceptVideoChannel still
    // filters the channels.
    DevNodeCreator::AddVideoChannels(node, device);
    return node;
}

int DevNodeCreator::AddVideoChannels(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    return AddChildren(node, device, &JXCGetVideoChnList, &DevNodeCreator::AcceptVideoChannel);
}

int DevNodeCreator::AddAlarmInputs(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    return AddChildren(node, device, &JXCGetAlarmInList, &DevNodeCreator::AcceptAlarmIn);
}

int DevNodeCreator::AddIpsChannels(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    return AddChildren(node, device, &JXCGetIpsChnList, &DevNodeCreator::AcceptIpsChannel);
}

bool DevNodeCreator::AcceptChild(IVMSData* device, IVMSData* child)
{
    auto* dev = dynamic_cast<IVMSDataDEV*>(device);
    if (!child)
        return false;
    // With flags 12 (4 + 8) a video channel or alarm input goes on to its accept method, while an
    // IPS channel fails at once because 12 & 16 is 0.
    switch (child->GetObjectID()) {
    case VMS_OBJ_CHN:
        return (m_flags & VideoChannels) && AcceptVideoChannel(dev, child);
    case VMS_OBJ_ALARMIN:
        return (m_flags & AlarmInputs) && AcceptAlarmIn(dev, child);
    case VMS_OBJ_IPS_CHN:
        return (m_flags & IpsChannels) && AcceptIpsChannel(dev, child);
    default:
        return false;
    }
}
