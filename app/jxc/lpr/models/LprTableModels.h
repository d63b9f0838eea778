#pragma once

#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QSortFilterProxyModel>

class IVMSDataMTK;

// The plate pages' tables over their records: import rows, captured plates, library plates, monitor tasks.
// Each has a meta-object of its own for casting; none adds signals or slots.
class LprImpModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit LprImpModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class LprPtrModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit LprPtrModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class LprVlmModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kStatusColumn = 6;

    explicit LprVlmModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    // The status column's raw status text.
    QVariant GetUserData(const QModelIndex& index) const override;
};

class LprMtkModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int kSourceRole = 356;
    static constexpr int kIdRole = 357;
    static constexpr int kEnabledColumn = 3;

    explicit LprMtkModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Any role: the row's enabled flag becomes the value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant GetColumnData(IVMSData* record, int column) const override;

    IVMSDataMTK* FindByTaskId(int id) const;
    // Sets the flag of every row with that identifier; answers the row count.
    int SetEnabledByTaskId(int id, bool enabled);
};

// Hides the task rows whose identifier is 0.
class LprMtkProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

// Colours a library plate's status: active green, expired red.
class LprVlmDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    using VMSTableDelegate::VMSTableDelegate;
    bool drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;
};
