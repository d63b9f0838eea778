#pragma once

#include "JXBase/RefPtr.h"

#include <QTreeView>

class IVMSDataPLIB;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

// A check tree of plate-library records (a device node with its libraries in the quick add). Ticking a
// grouping node ticks its libraries; ticking libraries sets their parent checked, partly or not.
class LprPLibModelView : public QTreeView
{
    Q_OBJECT
public:
    explicit LprPLibModelView(QWidget* parent = nullptr);
    ~LprPLibModelView() override;

    void SetLibraries(IVMSDataPLIB* root);
    // The checkable, fully checked, not hidden children of the model's root (firstTop 0) or of its first
    // top-level item (1), as records appended to list (one reference each); -1 without a model.
    int GetCheckedRecords(int firstTop, IVMSList* list) const;
    QStandardItemModel* GetModel() const { return m_model; }

private:
    void AddChildren(const IVMSDataPLIB* record, QStandardItem* under);
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

    RefPtr<IVMSDataPLIB> m_root;
    QStandardItemModel* m_model;
};
