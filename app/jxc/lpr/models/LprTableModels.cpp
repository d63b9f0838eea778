/*
 * Turns plate records into table cells. Each model passes its row list to VMSTableDataModel and
 * sets translated headers, and its GetColumnData casts a record to the type it expects and picks
 * the value by column number. A record of another type, or a column without a text of its own,
 * gives an empty QVariant. The proxy and the delegate work from values read through item roles,
 * not from displayed text, so their decisions do not depend on the language.
 */
#include "lpr/models/LprTableModels.h"

#include "lpr/records/PlateRecords.h"

#include <QCoreApplication>

namespace {
constexpr char kNoTime[] = "--";

QString Tr(const char* key)
{
    // The context must match the one the translations are filed under; a key without a translation
    // comes back as it is.
    return QCoreApplication::translate("QObject", key);
}

// Columns are numbered by place in the list, so the order must follow the case numbers in the
// model's GetColumnData. An empty key keeps its place with a blank header: {"", "K4738_No"} puts
// the number header at column 1.
QMap<int, QString> Headers(std::initializer_list<const char*> keys)
{
    QMap<int, QString> headers;
    int column = 0;
    for (const char* key : keys)
        headers.insert(column++, *key ? Tr(key) : QString());
    return headers;
}

// An unset time arrives either empty or as a single dash; both show as the same placeholder, and
// other text passes unchanged.
QString TimeText(const QString& time)
{
    return time.isEmpty() || time == QLatin1String("-") ? QString::fromLatin1(kNoTime) : time;
}
} // namespace

LprImpModel::LprImpModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders(Headers({"K9235_ANPR_Plate", "K9600_ANPR_OwenerName", "K3703_StartTime", "K3704_EndTime",
                        "K9704_ANPR_ErrorInfo"}));
}

int LprImpModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QVariant LprImpModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataIMP*>(record);
    if (!row)
        return QVariant();
    switch (column) {
    case 0:
        return row->GetPlateNumber();
    case 1:
        return row->GetOwner();
    case 2:
        return TimeText(row->GetStart());
    case 3:
        return TimeText(row->GetEnd());
    case 4:
        // The record holds a translation key rather than a finished text, so it is translated each
        // time the cell is read. The temporary byte array lives until Tr has returned, which keeps
        // the pointer valid for the call.
        return Tr(row->GetErrorText().toLatin1().constData());
    default:
        return QVariant();
    }
}

LprPtrModel::LprPtrModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders(
        Headers({"", "K4738_No", "K9234_ANPR_ChannelName", "K9236_ANPR_CapturedTime", "K9235_ANPR_Plate"}));
}

int LprPtrModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QVariant LprPtrModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataPTR*>(record);
    if (!row)
        return QVariant();
    // Column 0 has a blank header and no case here, so it falls to the default and carries no
    // text.
    switch (column) {
    case 1:
        return static_cast<unsigned>(row->GetID());
    case 2:
        return row->GetChannelName();
    case 3:
        return row->GetCaptureTime();
    case 4:
        return row->GetPlateNumber();
    default:
        return QVariant();
    }
}

LprVlmModel::LprVlmModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders(Headers({"", "K4738_No", "K9235_ANPR_Plate", "K9600_ANPR_OwenerName", "K3703_StartTime",
                        "K3704_EndTime", "K6208_Status", "K0474_Operation"}));
}

int LprVlmModel::columnCount(const QModelIndex&) const
{
    return 8;
}

QVariant LprVlmModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* plate = dynamic_cast<const IVMSDataVLM*>(record);
    if (!plate)
        return QVariant();
    switch (column) {
    case 1:
        return static_cast<unsigned>(plate->GetID());
    case 2:
        return plate->GetPlateNumber();
    case 3:
        return plate->GetOwner();
    case 4:
        return TimeText(plate->GetStart());
    case 5:
        return TimeText(plate->GetEnd());
    case kStatusColumn:
        if (plate->GetStatus() == QLatin1String("active"))
            return Tr("K9602_ANPR_Active");
        if (plate->GetStatus() == QLatin1String("expired"))
            return Tr("K9603_ANPR_Expired");
        // Whatever is neither active nor expired lands here, an empty status included.
        return Tr("K9601_ANPR_ToBeActivated");
    default:
        return QVariant();
    }
}

QVariant LprVlmModel::GetUserData(const QModelIndex& index) const
{
    const auto* plate = dynamic_cast<const IVMSDataVLM*>(GetRowData(index.row()));
    // Hands out the untranslated status, for the status column only, so that a reader can compare
    // it with fixed words whatever language the cell shows.
    return plate && index.column() == kStatusColumn ? QVariant(plate->GetStatus()) : QVariant();
}

LprMtkModel::LprMtkModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders(
        Headers({"K9810_ANPR_TaskID", "K10770_LPDLinkage", "K5302_ModifyMonitorMission", "K6235_Enable"}));
}

int LprMtkModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant LprMtkModel::data(const QModelIndex& index, int role) const
{
    // Both roles describe the row, so they answer the same in whichever column they are asked;
    // other roles go to the base class.
    if (role == kSourceRole || role == kIdRole) {
        const auto* row = dynamic_cast<const IVMSDataMTK*>(GetRowData(index.row()));
        if (!row)
            return QVariant();
        return static_cast<unsigned>(role == kSourceRole ? row->GetSource() : row->GetItemId());
    }
    return VMSTableDataModel::data(index, role);
}

// The role is ignored: a write to any column of a task row sets its enabled flag, and the change
// is announced for the enabled column's cell.
bool LprMtkModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    auto* row = dynamic_cast<IVMSDataMTK*>(GetRowData(index.row()));
    if (!row)
        return false;
    row->SetEnabled(value.toBool());
    // The parameter hides the index() method, hence the explicit this.
    const QModelIndex cell = this->index(index.row(), kEnabledColumn);
    emit dataChanged(cell, cell);
    return true;
}

QVariant LprMtkModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* row = dynamic_cast<const IVMSDataMTK*>(record);
    if (!row)
        return QVariant();
    if (column == 0)
        return static_cast<unsigned>(row->GetItemId());
    // Library names share one cell, so "Staff" and "Guests" read "Staff,Guests".
    if (column == 1)
        return row->GetLibraries().join(QLatin1Char(','));
    return QVariant();
}

// Gives the first match in row order, or null when no task has the id.
IVMSDataMTK* LprMtkModel::FindByTaskId(int id) const
{
    for (int row = 0; row < GetRowCount(); ++row)
        if (auto* task = dynamic_cast<IVMSDataMTK*>(GetRowData(row)); task && task->GetItemId() == id)
            return task;
    return nullptr;
}

int LprMtkModel::SetEnabledByTaskId(int id, bool enabled)
{
    for (int row = 0; row < GetRowCount(); ++row) {
        auto* task = dynamic_cast<IVMSDataMTK*>(GetRowData(row));
        // The loop goes on after a match, so every row with this id is set and announced, unlike
        // FindByTaskId, which stops at the first.
        if (!task || task->GetItemId() != id)
            continue;
        task->SetEnabled(enabled);
        const QModelIndex cell = index(row, kEnabledColumn);
        emit dataChanged(cell, cell);
    }
    return GetRowCount();
}

// Hides a row only when its source is 1 and its task id is 0: source 1 with id 5 stays, and so
// does source 2 with id 0. Column 1 is just a way to reach the row, since the two roles do not
// depend on the column.
bool LprMtkProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex cell = sourceModel()->index(sourceRow, 1, sourceParent);
    if (!cell.isValid())
        return true;
    // A row that is not a task gives an empty QVariant, which reads as 0 here, so it is kept.
    if (cell.data(LprMtkModel::kSourceRole).toUInt() != 1)
        return true;
    return cell.data(LprMtkModel::kIdRole).toUInt() != 0;
}

bool LprVlmDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
{
    if (index.column() != LprVlmModel::kStatusColumn)
        return false;
    const QString status = index.data(kVMSUserRole).toString();
    if (status == QLatin1String("active")) {
        role = QPalette::Text;
        color = Qt::green;
        return true;
    }
    if (status == QLatin1String("expired")) {
        role = QPalette::Text;
        color = Qt::red;
        return true;
    }
    // For other statuses role and color are left untouched, and false tells the caller that no
    // colour was chosen.
    return false;
}
