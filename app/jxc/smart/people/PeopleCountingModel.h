#pragma once

#include "Dovrel/IVMSData.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QAbstractItemView>

#include <QList>
#include <QString>
#include <QStringList>

// One row of the people-counting table: a tick's label and the counts of the shown series.
class PeopleCountingItem : public IVMSData
{
public:
    static constexpr uint32_t kLocalRow = 0xFFFFFFFF;

    PeopleCountingItem() : IVMSData(kLocalRow) {}

    QString label;
    QList<int> counts;

    void Clear() override {}
    bool Copy(const IVMSData*, int = 1) override { return false; }
    bool Equals(const IVMSData*) const override { return false; }
    bool Exchange(QJsonObject&, bool) override { return false; }

protected:
    ~PeopleCountingItem() override = default;
};

// The table of the people-counting page: column 0 the tick's label, then one column per shown series.
class PeopleCountingModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PeopleCountingModel(QObject* parent = nullptr) : VMSTableDataModel(nullptr, parent) {}

    // Column i takes title i.
    void SetTitles(const QStringList& titles);
    QStringList Titles() const { return m_titles; }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Rows are not ticked: the first column shows its time, not a check box.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The titles are kept by column: the base's header list stays empty.
    QStringList headerLabels() const override { return QStringList(); }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    // The row whose record has record's ID takes record; the whole row is reported changed.
    virtual void ReplaceRow(IVMSData* record);

private:
    QStringList m_titles;
};

// The table's delegate: the library's table painting.
class PeopleCountingDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    using VMSTableDelegate::VMSTableDelegate;
};
