/*
 * Shows saved views as a two-level tree over a GroupTreeModel, with the views on top and their
 * window items beneath. CreateViewNode builds the whole branch for one record, and loading, adding
 * and replacing go through it before the model gets the node. Lookups, types and drag messages
 * work from the record behind an index. A server set after loading affects only branches built
 * later.
 */
#include "preview/view/JXCViewTreeView.h"

#include "preview/view/ViewWindowItem.h"

#include "group/GroupTreeModel.h"
#include "group/JXCGroupTreeView.h"

#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSTreeModel.h"

#include <QDebug>

JXCViewTreeView::JXCViewTreeView(QWidget* parent)
    : DragableTreeView(parent), m_model(new GroupTreeModel(this))
{
    setMaximumSize(kMaxWidth, QWIDGETSIZE_MAX);
    ApplyPanelLook();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setHeaderHidden(true);
    setDragEnabled(true);
    setExpandsOnDoubleClick(false);
    // The model has to be set first: the root index belongs to it, and setModel resets a root
    // index set earlier.
    setModel(m_model);
    setRootIndex(m_model->SetRoot(nullptr, false));
}

JXCViewTreeView::~JXCViewTreeView() = default;

PreviewDragDropMSg* JXCViewTreeView::GenerateDragMessage(const QModelIndex& index)
{
    if (!index.isValid()) {
        qDebug() << "cursor index is invalid====>No item under cursor!";
        return nullptr;
    }
    const IVMSData* record = GetRecord(index);
    return record ? JXCGroupTreeView::MessageFor(record) : nullptr;
}

IVMSData* JXCViewTreeView::GetRecord(const QModelIndex& index) const
{
    return index.isValid() ? m_model->data(index) : nullptr;
}

IVMSDataHIR* JXCViewTreeView::CreateViewNode(IVMSData* record)
{
    // The cast turns null and records of other types into a null result, which the callers take as
    // nothing to show.
    auto* view = dynamic_cast<IVMSDataPanelVIEW*>(record);
    if (!view)
        return nullptr;
    IVMSDataHIR* node = IVMSDataHIR::CreateObject();
    node->SetData(view);
    for (const auto& item : ViewWindowItems(m_server, view)) {
        RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
        child->SetData(item.get());
        node->AppendChild(child.get(), false);
    }
    return node;
}

void JXCViewTreeView::InitData(IVMSList* views)
{
    for (int i = 0; views && i < views->GetCount(); ++i) {
        // A record that is no view is skipped, so a row number can be lower than the record's
        // position in the list.
        RefPtr<IVMSDataHIR> node(CreateViewNode(views->At(i)));
        if (node)
            m_model->AppendNode(QModelIndex(), node.get());
    }
}

int JXCViewTreeView::AddViewNode(IVMSData* view)
{
    RefPtr<IVMSDataHIR> node(CreateViewNode(view));
    if (!node)
        return -1;
    m_model->AppendNode(QModelIndex(), node.get());
    return 0;
}

int JXCViewTreeView::ReplaceViewNode(IVMSData* oldView, IVMSData* view)
{
    if (!oldView || !view)
        return -1;
    // The old record finds the row and the new one supplies the branch. When either is missing the
    // tree stays as it was and the result is still 0.
    IVMSDataHIR* shown = m_model->GetRoot()->Child(oldView, false);
    RefPtr<IVMSDataHIR> node(CreateViewNode(view));
    if (shown && node)
        m_model->ReplaceNode(shown, node.get(), QModelIndex());
    return 0;
}

int JXCViewTreeView::RemoveViewNode(IVMSData* view)
{
    if (!view)
        return -1;
    m_model->RemoveNode(view, QModelIndex());
    return 0;
}

int JXCViewTreeView::ObjectTypeAt(const QModelIndex& index) const
{
    const IVMSData* record = GetRecord(index);
    return record ? static_cast<int>(record->GetObjectID()) : 0;
}

QString JXCViewTreeView::ItemText(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

QModelIndex JXCViewTreeView::IndexOfView(uint32_t viewId) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const IVMSData* record = GetRecord(index);
        // The type is compared as well as the id, so a record of another type with the same number
        // does not match.
        if (record && record->GetObjectID() == VMS_OBJ_PANEL_VIEW && record->GetID() == viewId)
            return index;
    }
    return QModelIndex();
}
