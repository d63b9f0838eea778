#pragma once

#include "Plimsa/DragableTreeView.h"

class IVMSData;
class IVMSDataHIR;
class IVMSList;
class VMSCruiseTreeModel;

// A tree of plans and their items that starts cruise drags. No page shows it yet.
class JXCGroupTreeViewCruise : public DragableTreeView
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 270;
    static constexpr int kRecordRole = 256;

    explicit JXCGroupTreeViewCruise(QWidget* parent = nullptr);

    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
    virtual void AppendList(IVMSList* list);
    // A node holding the plan, with one child per plan item (one reference for the caller).
    virtual IVMSDataHIR* CreateNode(IVMSData* record);
    virtual int ReplaceData(IVMSData* record, IVMSData* replacement);
    virtual int RemoveNode(IVMSDataHIR* node);
    virtual int AppendData(IVMSData* record);
    virtual int GetObjectType(const QModelIndex& index) const;

private:
    VMSCruiseTreeModel* m_model;
};
