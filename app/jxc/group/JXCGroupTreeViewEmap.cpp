/*
 * Builds group nodes whose first child can be a map binding, and turns a dragged row back into a
 * message that names its group and its own id. InitData creates each node through CreateGroupNode,
 * hands it to the model and sorts once after the last one. GenerateDragMessage starts from the
 * record the row holds and picks the source type from that record's object type.
 */
#include "group/JXCGroupTreeViewEmap.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"

#include <QDebug>

JXCServer* JXCGroupTreeViewEmap::Server() const
{
    return DataServer(m_server);
}

IVMSDataHIR* JXCGroupTreeViewEmap::CreateGroupNode(IVMSData* record)
{
    // A null record and one of another type both end here with null, which InitData skips.
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    if (!group)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(group);
    if (group->GetEMapBinderID() > 0) {
        RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
        // A binding that cannot be read is left out, and the node still gets its members.
        if (JXCGetEMapBinder(Server(), group->GetEMapBinderID(), binder.get()) == 0) {
            RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
            child->SetData(binder.get());
            node->AppendChild(child.get(), false);
        }
    }
    // Appended after the binding, so that the binding keeps row 0.
    AppendItems(node, group, true, true);
    return node;
}

int JXCGroupTreeViewEmap::InitData(IVMSList* groups)
{
    for (int i = 0; groups && i < groups->GetCount(); ++i) {
        RefPtr<IVMSDataHIR> node(CreateGroupNode(groups->At(i)));
        if (node)
            GetModel()->AppendNode(QModelIndex(), node.get());
    }
    SortIfOrdered();
    return 0;
}

JXCDragDropMessage* JXCGroupTreeViewEmap::GenerateDragMessage(const QModelIndex& index)
{
    const IVMSData* record = RecordAt(index);
    if (!record)
        return nullptr;
    auto* message = new PreviewDragDropMSg();
    switch (record->GetObjectID()) {
    case VMS_OBJ_GRP_VIDEO_ITEM:
        message->SetSourceType(PreviewDragDropMSg::VideoItems);
        message->SetGroupId(static_cast<const IVMSDataGRPItem*>(record)->GetGroupId());
        break;
    case VMS_OBJ_GRP_ALARMIN_ITEM:
    // a network alarm is an alarm input of its group as well: the map places it as one, and without this it
    // could not be put on a map at all
    case VMS_OBJ_GRP_NETALARM_ITEM:
        message->SetSourceType(PreviewDragDropMSg::AlarmInItems);
        message->SetGroupId(static_cast<const IVMSDataGRPItem*>(record)->GetGroupId());
        break;
    case VMS_OBJ_EMAP_BINDER:
        message->SetSourceType(PreviewDragDropMSg::MapBinder);
        message->SetGroupId(static_cast<const IVMSDataEMAPBinder*>(record)->GetGroupId());
        break;
    default:
        // A group row gives a message without ids, not null; null means that the row holds no
        // record.
        return message;
    }
    message->SetIDs({record->GetID()});
    return message;
}
