#pragma once

#include "Plimsa/VMSDataModel.h"

#include <QMap>
#include <QSet>

// Rows of the preset, tour, line-scan and patrol lists (IVMSDataPTZ): number, name, and the column the
// delegate draws the row's actions in. Rows the device does not report are dark grey; the row whose
// operation runs is red.
class PTZDataModel : public VMSDataModel
{
    Q_OBJECT
public:
    explicit PTZDataModel(QObject* parent = nullptr);

    void AddConfiguredRow(int row);
    void ClearConfiguredRows();
    bool IsConfiguredRow(int row) const { return m_configured.contains(row); }
    void SetHighlightedRow(int row);
    int GetHighlightedRow() const { return m_highlighted; }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetBackgroundColor(const QModelIndex& index) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
    // The name column takes the text typed into it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QSet<int> m_configured;
    int m_highlighted = -1;
};

// The presets of the open tour (IVMSDataPTZCruiseInfo): name, stay time and speed.
class PTZCruiseInfoDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PTZCruiseInfoDataModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

private:
    QMap<int, QString> m_tips;
};
