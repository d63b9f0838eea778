/*
 * Feeds the event list and the handling-note list: the base model holds the records, and the two
 * classes here turn a record and a column number into a cell value. A view's request enters
 * through data(), which answers the icon column's two special roles itself and leaves the rest to
 * the base. GetColumnData casts the record to its concrete type and picks the value by column,
 * with the wording of types and urgencies taken from EventTables. UpdateEvent goes the other way:
 * it swaps a changed record into the raw list and signals the view.
 */
#include "eventcenter/model/EventModel.h"

#include "eventcenter/model/EventTables.h"

#include "Dovrel/IVMSEvent.h"

#include <QObject>

EventModel::EventModel(IVMSList* rows, QObject* parent, int kind)
    : VMSTableDataModel(rows, parent), m_kind(kind)
{
    // Indexed by EventColumn, so the order here must follow that enum. The strings are translation
    // keys looked up at run time.
    const char* const keys[EVT_COL_COUNT] = {"",
                                             "NO",
                                             "K5036_Design",
                                             "K5018_EventName",
                                             "K3703_StartTime",
                                             "K3704_EndTime",
                                             "K0474_Operation",
                                             "K5005_EventUrgentType",
                                             "K0402_DeviceType",
                                             "K0400_DeviceName",
                                             "K3725_ChnName",
                                             "K3904_Detailinfo",
                                             "K5017_HandleStatus"};
    QMap<int, QString> headers;
    for (int column = 0; column < EVT_COL_COUNT; ++column)
        headers.insert(column, *keys[column] ? QObject::tr(keys[column]) : QString());
    // Column 0 has an empty key and so gets an empty header without a lookup.
    SetHeaders(headers);
}

int EventModel::columnCount(const QModelIndex&) const
{
    return EVT_COL_COUNT;
}

QVariant EventModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == EVT_COL_ICON &&
        (role == kEventStatusRole || role == kEventTypeRole)) {
        // The icon is painted from two numbers, so they go out raw: the status code under
        // kEventStatusRole, the type code under kEventTypeRole. A row without an event record
        // gives an invalid value.
        const auto* event = dynamic_cast<const IVMSEvent*>(GetRowData(index.row()));
        if (!event)
            return QVariant();
        return role == kEventStatusRole ? QVariant(event->GetCode()) : QVariant(event->GetEvent());
    }
    return VMSTableDataModel::data(index, role);
}

bool EventModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return VMSTableDataModel::setData(index, value, role);
}

QVariant EventModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* event = dynamic_cast<const IVMSEvent*>(record);
    // Covers a null record as well as one of another kind, since dynamic_cast gives null for both.
    if (!event)
        return QVariant();
    switch (column) {
    case EVT_COL_NO:
        return event->GetID();
    case EVT_COL_NAME:
        return EventTypeName(event->GetEvent());
    case EVT_COL_START:
        return event->GetTimeS().ToString(true);
    case EVT_COL_END:
        // An event without an end time leaves the cell blank instead of showing an empty time as a
        // date.
        return event->GetTimeE().IsEmpty() ? QVariant() : QVariant(event->GetTimeE().ToString(true));
    case EVT_COL_URGENCY:
        return EventUrgencyName(event);
    case EVT_COL_DEVICE_TYPE:
        return DeviceTypeName(event);
    case EVT_COL_DEVICE:
        return event->GetDeviceName().trimmed();
    case EVT_COL_CHANNEL:
        return event->GetChannelName().trimmed();
    case EVT_COL_DETAIL:
        return int(event->GetSrcID());
    case EVT_COL_HANDLED:
        return int(event->GetNoteNum());
    // The tick, icon and action columns have no text and end here.
    default:
        return QVariant();
    }
}

int EventModel::UpdateEvent(int, IVMSData* record)
{
    if (!record)
        return -1;
    const int row = FindDataByID(record->GetID());
    if (row < 0)
        return -1;
    // FindDataByID gives a row of the raw data, while GetRowData and index() count in view rows;
    // the two can differ, hence the mapping.
    const int viewRow = Map2ViewRow(row);
    if (!GetRowData(viewRow))
        return -1;
    GetRawData()->Replace(record);
    // The signal spans columns 0 to 12, because a new record may change the icon and the pill as
    // well as the texts.
    emit dataChanged(index(viewRow, 0), index(viewRow, columnCount() - 1));
    return 0;
}

EventHandleModel::EventHandleModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    QMap<int, QString> headers;
    headers.insert(NOTE_COL_CHECK, QString());
    headers.insert(NOTE_COL_USER, QObject::tr("K0001_Username"));
    headers.insert(NOTE_COL_TIME, QObject::tr("K4759_Time"));
    headers.insert(NOTE_COL_NOTE, QObject::tr("K5024_Note"));
    SetHeaders(headers);
}

int EventHandleModel::columnCount(const QModelIndex&) const
{
    return NOTE_COL_COUNT;
}

QVariant EventHandleModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* note = dynamic_cast<const IVMSEventNote*>(record);
    if (!note)
        return QVariant();
    switch (column) {
    case NOTE_COL_USER:
        return note->GetUser();
    case NOTE_COL_TIME:
        return note->GetTime().ToString(true);
    case NOTE_COL_NOTE:
        return note->GetNote();
    default:
        return QVariant();
    }
}

QVariant EventHandleModel::GetToolTip(const QModelIndex& index) const
{
    // The tooltip carries the whole note, as the cell shows just its first line, elided.
    if (index.column() != NOTE_COL_NOTE)
        return QVariant();
    const auto* note = dynamic_cast<const IVMSEventNote*>(GetRowData(index.row()));
    return note ? QVariant(note->GetNote()) : QVariant();
}
