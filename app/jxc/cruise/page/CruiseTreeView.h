#pragma once

#include "Plimsa/DragableTreeView.h"

class IVMSData;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

// The flat check-box list of the monitor-project page: one row per task or plan, showing its name and
// holding the record with a reference of its own. The check box only marks rows for deletion.
class CruiseTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    // The role under which a row holds its record's address.
    static constexpr int kRecordRole = Qt::UserRole;
    // A press within this many pixels of the row's left edge toggles its check box.
    static constexpr int kCheckWidth = 20;

    explicit CruiseTreeView(QWidget* parent = nullptr);
    ~CruiseTreeView() override;

    // Replaces the rows by the tasks and plans of the list; false for a null list.
    bool SetDataList(IVMSList* list);
    // Appends the record's row and opens its name for editing.
    void AddData(IVMSData* record, const QString& name);
    void RemoveData(IVMSData* record);
    // The row of previous takes record and the name.
    void UpdateData(IVMSData* record, IVMSData* previous, const QString& name);
    IVMSData* GetData(const QModelIndex& index) const;
    int GetObjectType(const QModelIndex& index) const;
    // Appends the checked rows' records (with a reference each); -1 without model.
    int GetCheckedList(IVMSList* out) const;
    void SetAllChecked(bool checked);
    // The stored record of the same id and object type (the last such row's), or null.
    IVMSData* FindData(const IVMSData* record) const;
    void Clear();
    QStandardItemModel* Model() const { return m_model; }
    int RowCount() const;
    int CheckedCount() const;

signals:
    void signalItemChanged(QStandardItem* item);

public slots:
    void OnItemChanged(QStandardItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStandardItem* MakeRow(IVMSData* record, const QString& name) const;
    int RowOf(const IVMSData* stored) const;

    QStandardItemModel* m_model = nullptr;
};
