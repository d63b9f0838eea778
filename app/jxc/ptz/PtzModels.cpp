/*
 * Presents PTZ records to table views as three columns, one model for the numbered lists and one
 * for a tour's presets. Cell texts are read from the records on request, while row colours come
 * from the configured set and the highlighted row kept beside them. Name edits go straight into
 * the record and are then announced to the views.
 */
#include "ptz/PtzModels.h"

#include "ptz/PtzPanelRules.h"
#include "ptz/PtzRecords.h"

#include <QColor>
#include <QObject>

namespace {
constexpr int kPtzColumns = 3;
} // namespace

PTZDataModel::PTZDataModel(QObject* parent) : VMSDataModel(parent) {}

// Takes a table row, not the record's PTZ number. It emits no dataChanged, so the colour shows at
// the next repaint.
void PTZDataModel::AddConfiguredRow(int row)
{
    m_configured.insert(row);
}

void PTZDataModel::ClearConfiguredRows()
{
    m_configured.clear();
}

void PTZDataModel::SetHighlightedRow(int row)
{
    m_highlighted = row;
    // The whole table is announced because the old row must lose its colour as the new one gains
    // it: with 4 rows, cells (0,0) to (3,2). An empty table has no cells to name.
    if (GetRowCount() > 0)
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, kPtzColumns - 1), {Qt::BackgroundRole});
}

int PTZDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPtzColumns;
}

QVariant PTZDataModel::GetBackgroundColor(const QModelIndex& index) const
{
    // Tested first, so red wins over the configured state; -1 highlights nothing.
    if (index.row() == m_highlighted)
        return QColor(Qt::red);
    if (m_configured.contains(index.row()))
        return QVariant();
    return QColor(Qt::darkGray);
}

QVariant PTZDataModel::GetColumnData(IVMSData* record, int column) const
{
    auto* row = static_cast<IVMSDataPTZ*>(record);
    switch (column) {
    case 0:
        return static_cast<uint>(row->GetPtzNumber());
    case 1: {
        const QString name = QString::fromUtf8(row->GetPtzName());
        // The numbered text is for display only; the record's name stays empty.
        return name.isEmpty() ? PtzPanelRules::NumberedText("K0820_PTZPreSet", row->GetPtzNumber()) : name;
    }
    default:
        return QString();
    }
}

QVariant PTZDataModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != 1)
        return QVariant();
    // Unlike the cell, the tip shows the stored name, so it is empty for an unnamed row.
    auto* row = static_cast<IVMSDataPTZ*>(GetRowData(index.row()));
    return row ? QString::fromUtf8(row->GetPtzName()) : QString();
}

bool PTZDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        auto* row = static_cast<IVMSDataPTZ*>(GetRowData(index.row()));
        if (!row)
            return false;
        // Stored as UTF-8, as GetColumnData reads it. Clearing the name brings the numbered text
        // back.
        row->SetPtzName(value.toString().toUtf8());
        emit dataChanged(index, index);
        return true;
    }
    return VMSDataModel::setData(index, value, role);
}

PTZCruiseInfoDataModel::PTZCruiseInfoDataModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    // Keyed by column; translated once, at construction.
    m_tips.insert(0, QObject::tr("K4770_Preset"));
    m_tips.insert(1, QObject::tr("K4701_PTZ.StayTime(s)"));
    m_tips.insert(2, QObject::tr("K6885_Speed"));
}

int PTZCruiseInfoDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPtzColumns;
}

QVariant PTZCruiseInfoDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && m_tips.contains(section))
        return m_tips.value(section);
    return VMSTableDataModel::headerData(section, orientation, role);
}

QVariant PTZCruiseInfoDataModel::GetColumnData(IVMSData* record, int column) const
{
    auto* row = static_cast<IVMSDataPTZCruiseInfo*>(record);
    switch (column) {
    case 0:
        return row->GetTourPresetName();
    case 1:
        return row->GetTourStayTime();
    case 2:
        return row->GetTourSpeed();
    default:
        return QVariant();
    }
}

QVariant PTZCruiseInfoDataModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != 0)
        return QVariant();
    auto* row = static_cast<IVMSDataPTZCruiseInfo*>(GetRowData(index.row()));
    return row ? row->GetTourPresetName() : QString();
}
