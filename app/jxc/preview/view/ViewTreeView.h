#pragma once

#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeView.h"

struct JXCServer;
class IVMSDataPanelVIEW;

// The saved views as a tree of standard items: one top row per view and under it one row per window
// whose channel its group still holds, the same rows as JXCViewTreeView. A dragged view row carries the
// message of a saved view, a dragged channel row that of the channel of its group.
class ViewTreeView : public VMSTreeView
{
    Q_OBJECT
public:
    // Kind of a view row; channel rows are KindVideo.
    static constexpr int KindView = 64;

    explicit ViewTreeView(QWidget* parent = nullptr);

    // The data server the windows' groups are read from; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }

    // A top row for a view (with its channel rows); null for any other record.
    QStandardItem* addItem(IVMSData* record) override;
    // The item shows the record; a view row builds its channel rows again. False when either is null.
    bool setItemData(QStandardItem* item, IVMSData* record) override;
    // Rebuilds the tree from the view records of the list.
    virtual QStandardItemModel* createModel(IVMSList* views);
    // A top row for the view (the parent item is not used), or null.
    virtual QStandardItem* createView(QStandardItem* parent, IVMSDataPanelVIEW* view);
    // Appends the view's channel rows to its row: 0, or -4 when either is null.
    virtual int createVideoItem(QStandardItem* viewItem, IVMSDataPanelVIEW* view);

    PreviewDragDropMSg* GenerateDragMessage(const QModelIndex& index) override;

protected:
    int topKind() const override { return KindView; }

private:
    JXCServer* m_server = nullptr;
};
