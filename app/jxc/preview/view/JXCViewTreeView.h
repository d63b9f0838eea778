#pragma once

#include "Plimsa/DragableTreeView.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QString>

#include <cstdint>

class IVMSData;
class IVMSDataHIR;
class IVMSList;
struct JXCServer;
class VMSTreeModel;

// The tree of saved views: one row per view and under it one row per window whose channel its group still
// holds (two windows of one channel give two rows). A dragged view row is the message of a saved view, a
// dragged channel row that of the channel of its group, as the group tree's rows are.
class JXCViewTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 270;

    explicit JXCViewTreeView(QWidget* parent = nullptr);
    ~JXCViewTreeView() override;

    // The data server the windows' groups are read from; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }

    PreviewDragDropMSg* GenerateDragMessage(const QModelIndex& index) override;
    // Appends one view row per record of the list, in list order.
    virtual void InitData(IVMSList* views);
    // The row of a view with its window rows (one reference for the caller), or null.
    virtual IVMSDataHIR* CreateViewNode(IVMSData* view);
    // 0, or -1 when a record is null.
    virtual int ReplaceViewNode(IVMSData* oldView, IVMSData* view);
    virtual int RemoveViewNode(IVMSData* view);
    // 0, or -1 when the view is null or yields no row.
    virtual int AddViewNode(IVMSData* view);
    // Object type of the row's record, 0 without one.
    virtual int ObjectTypeAt(const QModelIndex& index) const;
    virtual QString ItemText(const QModelIndex& index) const;

    VMSTreeModel* GetModel() const { return m_model; }
    IVMSData* GetRecord(const QModelIndex& index) const;
    // The row of the view of that id, invalid when not shown.
    QModelIndex IndexOfView(uint32_t viewId) const;

private:
    VMSTreeModel* m_model;
    JXCServer* m_server = nullptr;
};
