#pragma once

#include "JXBase/RefPtr.h"

#include <QAbstractItemModel>

class IVMSDataPLIB;

// The plate-library tree: a device's node (optionally under a shown root) with its libraries, each shown as
// its name and a count, "D(2)" for a device of two libraries, "Staff(40)" for a library of 40 plates.
class LprPLibModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit LprPLibModel(QObject* parent = nullptr);
    ~LprPLibModel() override;

    // Signals nothing: the owner sets the root before a view shows the model.
    void SetRootNode(IVMSDataPLIB* root, bool showRoot);
    IVMSDataPLIB* GetRootNode() const { return m_root.get(); }
    void InsertNode(const QModelIndex& parent, IVMSDataPLIB* node);
    bool RemoveNode(const QModelIndex& index);
    int CurrentLibraryId() const { return m_current; }
    void SetCurrentLibraryId(int id) { m_current = id; }
    // Every node of the current library takes count (relative: its count plus value).
    void UpdateCurrentLibraryCount(bool relative, int value);
    static IVMSDataPLIB* NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void UpdateCount(IVMSDataPLIB* node, bool relative, int value);

    RefPtr<IVMSDataPLIB> m_root;
    bool m_showRoot = true;
    int m_current = -1;
};
