#pragma once

#include "Plimsa/VMSDataModel.h"

class IVMSList;

// Item roles of the icon column: the event status and the event type code.
constexpr int kEventStatusRole = Qt::UserRole;      // 256
constexpr int kEventTypeRole = Qt::UserRole + 1000; // 1256

// Columns of the event list.
enum EventColumn : int {
    EVT_COL_CHECK = 0,
    EVT_COL_NO = 1,
    EVT_COL_ICON = 2,
    EVT_COL_NAME = 3,
    EVT_COL_START = 4,
    EVT_COL_END = 5,
    EVT_COL_ACTION = 6,
    EVT_COL_URGENCY = 7,
    EVT_COL_DEVICE_TYPE = 8,
    EVT_COL_DEVICE = 9,
    EVT_COL_CHANNEL = 10,
    EVT_COL_DETAIL = 11,
    EVT_COL_HANDLED = 12,
    EVT_COL_COUNT = 13,
};

// Rows of events (IVMSEvent records).
class EventModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    // kind: kept with the model, read by nobody.
    EventModel(IVMSList* rows, QObject* parent, int kind);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;

    // Replaces the listed event with the same id by record and repaints its row: 0, or -1 when the record
    // is null or no row has its id.
    virtual int UpdateEvent(int reserved, IVMSData* record);

private:
    int m_kind;
};

// Columns of the handling-note list.
enum NoteColumn : int {
    NOTE_COL_CHECK = 0,
    NOTE_COL_USER = 1,
    NOTE_COL_TIME = 2,
    NOTE_COL_NOTE = 3,
    NOTE_COL_COUNT = 4
};

// Rows of handling notes (IVMSEventNote records).
class EventHandleModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    EventHandleModel(IVMSList* rows, QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;
};
