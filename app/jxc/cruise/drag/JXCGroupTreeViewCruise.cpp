/*
 * Shows plans with their items as a tree and turns the entry under the cursor into a cruise drag
 * message. Each record is wrapped in a node before it enters the model, and the view gets it back
 * as an address stored under kRecordRole. A record must therefore stay alive as long as a row
 * shows it.
 */
#include "cruise/drag/JXCGroupTreeViewCruise.h"

#include "cruise/drag/CruiseDragDropMSg.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSCruiseTreeModel.h"

#include <QDebug>

JXCGroupTreeViewCruise::JXCGroupTreeViewCruise(QWidget* parent)
    : DragableTreeView(parent), m_model(new VMSCruiseTreeModel(this))
{
    setMaximumWidth(kMaxWidth);
    ApplyPanelLook();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHeaderHidden(true);
    setDragEnabled(true);
    setUserRole(kRecordRole);
    RefPtr<IVMSDataHIR> root(IVMSDataHIR::CreateObject());
    const QModelIndex rootIndex = m_model->SetRoot(root.get());
    setModel(m_model);
    // The model is set first because setModel resets the root index. The root itself is not drawn,
    // so its children stand at the top level.
    setRootIndex(rootIndex);
}

JXCDragDropMessage* JXCGroupTreeViewCruise::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        qDebug() << "cursor index is invalid====>No item under cursor!";
        return nullptr;
    }
    // An index without a record reads as 0 here, which gives a null pointer and no drag.
    const auto* record = reinterpret_cast<const IVMSData*>(index.data(kRecordRole).toLongLong());
    if (!record)
        return nullptr;
    auto* message = new CruiseDragDropMSg();
    if (record->GetObjectID() == VMS_OBJ_CRUISE_SCHEDULE) {
        message->SetSourceType(CruiseDragDropMSg::kPlan);
        message->SetScheduleID(static_cast<int>(record->GetID()));
        message->SetIDs({record->GetID()});
    } else if (record->GetObjectID() == VMS_OBJ_CRUISE_TASK) {
        message->SetSourceType(CruiseDragDropMSg::kTask);
        message->SetTaskID(static_cast<int>(record->GetID()));
        message->SetIDs({record->GetID()});
    }
    return message;
}

IVMSDataHIR* JXCGroupTreeViewCruise::CreateNode(IVMSData* record)
{
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(record);
    if (const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(record)) {
        for (int i = 0; i < plan->Items()->GetCount(); ++i) {
            // The child's local reference ends with each pass, while node goes back with its own,
            // which AppendData and ReplaceData adopt in a RefPtr.
            RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
            child->SetData(plan->Items()->At(i));
            node->AppendChild(child.get());
        }
    }
    return node;
}

void JXCGroupTreeViewCruise::AppendList(IVMSList* list)
{
    for (int i = 0; list && i < list->GetCount(); ++i)
        AppendData(list->At(i));
}

int JXCGroupTreeViewCruise::AppendData(IVMSData* record)
{
    if (!record)
        return -1;
    RefPtr<IVMSDataHIR> node(CreateNode(record));
    m_model->AppendNode(QModelIndex(), node.get());
    return 0;
}

// Builds the new node from scratch, so a plan's item rows are renewed with it. A record the root
// does not know leaves the tree as it was and returns -1.
int JXCGroupTreeViewCruise::ReplaceData(IVMSData* record, IVMSData* replacement)
{
    if (!record || !replacement)
        return -1;
    IVMSDataHIR* old = m_model->GetRoot()->Child(record);
    if (!old)
        return -1;
    RefPtr<IVMSDataHIR> node(CreateNode(replacement));
    m_model->ReplaceNode(old, node.get());
    return 0;
}

int JXCGroupTreeViewCruise::RemoveNode(IVMSDataHIR* node)
{
    if (!node)
        return -1;
    m_model->RemoveNode(node);
    return 0;
}

int JXCGroupTreeViewCruise::GetObjectType(const QModelIndex& index) const
{
    const auto* record = reinterpret_cast<const IVMSData*>(index.data(kRecordRole).toLongLong());
    return record ? static_cast<int>(record->GetObjectID()) : 0;
}
