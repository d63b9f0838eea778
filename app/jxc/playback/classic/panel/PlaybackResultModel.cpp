/*
 * Turns found-file records into table cells. The base model supplies the row's record,
 * GetColumnData() casts it to IJXRFileInfoAV and formats the field for the column, mostly through
 * PlaybackResultRules, and GetUserData() gives the lock state apart from the texts. A second,
 * one-column model returns a fixed text.
 */
#include "playback/classic/panel/PlaybackResultModel.h"

#include "playback/classic/panel/PlaybackResultRules.h"

#include "JXBase/CJXTime.h"
#include "JXSRecord/JXSRecordTypes.h"

#include <QDebug>
#include <QCoreApplication>

namespace {
constexpr int kCuidBytes = 20;

QString Tr(const char* key)
{
    return QCoreApplication::translate("PlaybackResultModel", key);
}

// Date and time come from the packed value; the milliseconds are kept apart in the record and have
// to be set before formatting.
QString TimeText(uint32_t packed, uint16_t ms)
{
    CJXTime time(packed);
    time.SetMS(ms);
    return time.ToString(true);
}
} // namespace

PlaybackResultModel::PlaybackResultModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    QMap<int, QString> headers;
    headers[kCheckColumn] = Tr("");
    headers[kNumberColumn] = Tr("K2210_HvNo");
    headers[kLockColumn] = Tr("K4762_Lock");
    headers[kStartColumn] = Tr("K3703_StartTime");
    headers[kEndColumn] = Tr("K3704_EndTime");
    headers[kSizeColumn] = Tr("K3701_FileSize");
    headers[kCuidColumn] = Tr("K4763_CUID");
    headers[kResolutionColumn] = Tr("K3702_Resolution");
    headers[kEncodingColumn] = Tr("K3527_EncodeingFormat");
    headers[kRecordTypeColumn] = Tr("K3705_RecordType");
    headers[kFileNameColumn] = Tr("K3706_FileName");
    // Column 11 has no name in the enum but is included in kColumnCount, so indexes run from 0 to
    // 11.
    headers[11] = Tr("");
    SetHeaders(headers);
    SetSortModelType(1);
}

PlaybackResultModel::~PlaybackResultModel() = default;

int PlaybackResultModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant PlaybackResultModel::GetColumnData(IVMSData* record, int column) const
{
    // A null row or a record of another type leaves the cell empty.
    auto* file = dynamic_cast<IJXRFileInfoAV*>(record);
    if (!file)
        return QVariant();
    const JXFILEAVINFO& info = file->GetInfo();
    switch (column) {
    case kNumberColumn:
        // The number follows the record's ID and not its place in the table, so sorting does not
        // renumber files: ID 0 shows as 1.
        return static_cast<int>(file->GetID()) + 1;
    case kStartColumn:
        return TimeText(info.begin, info.beginMs);
    case kEndColumn:
        return TimeText(info.end, info.endMs);
    case kSizeColumn:
        return PlaybackResultRules::SizeText(info.size);
    case kCuidColumn:
        // The length is capped at 20 bytes because a CUID that fills the field need not end in a
        // zero byte.
        return QString::fromUtf8(info.cuid, static_cast<int>(qstrnlen(info.cuid, kCuidBytes)));
    case kResolutionColumn:
        return PlaybackResultRules::ResolutionText(info.width, info.height);
    case kEncodingColumn:
        return PlaybackResultRules::EncodingText(info.kind, info.audioCodec);
    case kRecordTypeColumn: {
        const QString key = PlaybackResultRules::RecordTypeKey(info.recordType);
        // "--" is shown as it stands; the other results are translation keys.
        return key == QStringLiteral("--") ? key : Tr(key.toLatin1().constData());
    }
    case kFileNameColumn:
        return QString::fromUtf8(file->GetFileName());
    // The check column, the lock column and column 11 have no text here.
    default:
        return QVariant();
    }
}

// Answers for the lock column alone, with a bool; elsewhere the value is invalid.
QVariant PlaybackResultModel::GetUserData(const QModelIndex& index) const
{
    if (index.column() != kLockColumn)
        return QVariant();
    auto* file = dynamic_cast<IJXRFileInfoAV*>(GetRowData(index.row()));
    if (!file)
        return QVariant();
    return GetFileLockStatus(file);
}

// Null and records of other types count as unlocked, since the cast then gives null.
bool PlaybackResultModel::GetFileLockStatus(const IVMSData* row)
{
    const auto* file = dynamic_cast<const IJXRFileInfoAV*>(row);
    return file && file->GetFileLockStatus();
}

// Changes the record and emits no model signal here; being static, it has no model to signal
// through. Rows of another type are ignored.
void PlaybackResultModel::SetFileLockStatus(IVMSData* row, bool locked)
{
    if (auto* file = dynamic_cast<IJXRFileInfoAV*>(row))
        file->SetFileLockStatus(locked);
}

PlayListModel::PlayListModel(QObject* parent) : VMSDataModel(parent) {}

PlayListModel::~PlayListModel() = default;

int PlayListModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Logs each request and then leaves the answer to the base class.
QVariant PlayListModel::data(const QModelIndex& index, int role) const
{
    qDebug() << "PlayListModel==> " << index.row() << index.column();
    return VMSDataModel::data(index, role);
}

// The record is not read, so a null one gives the same text.
QVariant PlayListModel::GetColumnData(IVMSData*, int column) const
{
    return column == 0 ? QVariant(QStringLiteral("test")) : QVariant();
}
