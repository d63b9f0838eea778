#pragma once

#include "Dovrel/IVMSArray.h"
#include "JXBase/RefPtr.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QMap>
#include <QSet>
#include <QVariant>

#include <vector>

class IVMSList;

// Roles of the row models.
constexpr int kVMSCheckRole = Qt::UserRole + 1000; // 1256: row check box on column 0 (bool)
constexpr int kVMSUserRole = Qt::UserRole;         // 256: answered from GetUserData

// Flat row model over reference-counted data-model records; column 0 carries the row check box.
// Subclasses fill the header map (column -> text; an empty text marks the check-box column) and answer
// GetColumnData.
class VMSDataModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit VMSDataModel(QObject* parent = nullptr);
    ~VMSDataModel() override;

    // Shows the list's records (one reference each); null empties.
    virtual void SetupModelData(IVMSList* list);
    // Every row goes (their checks too unless kept); a subclass may clear more of its own.
    virtual void Clear(bool keepChecks = false);
    void OnInsert(IVMSData* record);
    // Replaces the row holding oldRecord (same object, or same kind and id).
    void OnUpdate(IVMSData* oldRecord, IVMSData* newRecord, bool keepCheck = true);
    void OnDelete(int row);
    void OnDelete(IVMSData* record);
    void RemoveRow(int row) { OnDelete(row); }
    int FindDataByID(uint32_t id) const;
    IVMSData* GetRowDataByID(uint32_t id) const;
    IVMSData* GetRowData(int row) const;
    IVMSArray* GetRawData() const { return m_rows.get(); }
    virtual int GetRowCount() const;
    int Map2ViewRow(int row) const { return row; }
    void SetRevertion(bool reversed) { m_reversed = reversed; }
    void SetSortModelType(int type) { m_sortType = type; }
    int GetDetailCheckedCount() const;
    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    void RefreshColume(int column);
    void SetEditable(const QSet<int>& columns, const QSet<int>& secondColumns = QSet<int>());
    void SetHeaders(const QMap<int, QString>& headers) { m_headers = headers; }

    virtual QStringList headerLabels() const { return QStringList(); }
    virtual QVariant GetColumnData(IVMSData* record, int column) const = 0;
    virtual QVariant GetToolTip(const QModelIndex& index) const { return QVariant(); }
    virtual QVariant GetUserData(const QModelIndex& index) const { return QVariant(); }
    virtual QVariant GetBackgroundColor(const QModelIndex& index) const { return QVariant(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    void SetAllItemCheckState(bool checked);

signals:
    void SignalItemCheckStateChange(const QModelIndex& index);

protected:
    QMap<int, QString> m_headers;
    QMap<int, QVariant> m_userRoles; // extra per-row values (e.g. role 1257)

private:
    RefPtr<IVMSArray> m_rows;
    std::vector<char> m_checked;
    QSet<int> m_editable;
    bool m_reversed = false;
    int m_sortType = 0;
};

// The table form: constructed over a list of rows.
class VMSTableDataModel : public VMSDataModel
{
    Q_OBJECT
public:
    explicit VMSTableDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
};
