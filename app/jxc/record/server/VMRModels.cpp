/*
 * Turns record-server records into table cells. Each model sets translated headers in its
 * constructor; GetColumnData then casts the record to the kind it expects, answers an empty
 * QVariant for another kind, and picks the value by column. Some cells are meant for the delegates
 * rather than for reading: raw state numbers and "a/b" texts that are parsed again when painted.
 * Changing the format of such a cell means changing the delegate or rule that reads it.
 */
#include "record/server/VMRModels.h"

#include "record/server/rules/VMRTableRules.h"

#include "JXBase/CJXTime.h"
#include "JXSRecord/JXSRecordTypes.h"

#include <QCoreApplication>

using namespace VMRTableRules;

namespace {
// A text without a translation comes back unchanged, which lets "--" pass through here as a
// placeholder.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Builds the header map from column and key pairs. An empty key gives an empty header without a
// lookup; a null key is not allowed, since its first character is read.
QMap<int, QString> Headers(std::initializer_list<std::pair<int, const char*>> keys)
{
    QMap<int, QString> headers;
    headers.insert(0, QString());
    for (const auto& key : keys)
        headers.insert(key.first, *key.second ? Tr(key.second) : QString());
    return headers;
}

// A null record or one of another kind gives null. The result points to the info the record hands
// out, so it must not be kept beyond the record.
const CJXFSDiskInfo* DiskInfo(IVMSData* record)
{
    const auto* disk = dynamic_cast<const IJXRDiskInfo*>(record);
    return disk ? &disk->GetInfo() : nullptr;
}

// What the two disk tables show of a disk; each places the fields in its own columns.
enum class DiskField { None, Number, Name, State, Type, Space, Path };

// Serves both disk tables: their models map a column to a field, and the value is made here once.
QVariant DiskCell(IVMSData* record, DiskField field)
{
    const CJXFSDiskInfo* info = DiskInfo(record);
    if (!info)
        return {};
    switch (field) {
    case DiskField::Number:
        // The number comes from the record itself, while the other fields come from its disk info.
        return record->GetID();
    case DiskField::Name:
        return info->GetShortName();
    case DiskField::State:
        // The raw flags go out unformatted, since VMRDiskStatusDelegate needs the number to choose
        // text and colour.
        return info->GetState();
    case DiskField::Type:
        return info->GetType();
    case DiskField::Space:
        // Used 2048 and total 10240 give "2/10", which the disk delegates split again to size the
        // bar.
        return SpaceText(info->GetSpaceUsed(), info->GetSpaceTotal());
    case DiskField::Path:
        // The full name serves as the path; the name column shows the short one.
        return info->GetName();
    default:
        return {};
    }
}

// Shared by the block and file tables so that their times have the same format.
QString TimeText(const CJXTime& time)
{
    return time.ToString(true);
}
} // namespace

VMRTableModel::VMRTableModel(int columns, IVMSList* rows, QObject* parent)
    : VMSTableDataModel(rows, parent), m_columns(columns)
{
}

// The count is the same for every parent index.
int VMRTableModel::columnCount(const QModelIndex&) const
{
    return m_columns;
}

// ---- Disks ------------------------------------------------------------------------------------------------

VMRDiskModel::VMRDiskModel(IVMSList* rows, QObject* parent) : VMRTableModel(ColumnCount, rows, parent)
{
    // The operation column has a header but no entry in the field map below, so its cell has no
    // value; its icons come from VMRActions.
    SetHeaders(Headers({{ColNumber, "K3711_DiskNo"},
                        {ColName, "K3715_DiskName"},
                        {ColSpace, "K3712_DiskSpace"},
                        {ColOperation, "K0474_Operation"}}));
}

QVariant VMRDiskModel::GetColumnData(IVMSData* record, int column) const
{
    // Built once and shared by all instances. A column not listed maps to None, which DiskCell
    // answers with an empty value.
    static const QMap<int, DiskField> fields = {
        {ColNumber, DiskField::Number}, {ColName, DiskField::Name}, {ColSpace, DiskField::Space}};
    return DiskCell(record, fields.value(column, DiskField::None));
}

VMRDiskStatusModel::VMRDiskStatusModel(IVMSList* rows, QObject* parent)
    : VMRTableModel(ColumnCount, rows, parent)
{
    SetHeaders(Headers({{ColNumber, "K3711_DiskNo"},
                        {ColName, "K3715_DiskName"},
                        {ColState, "K3713_DiskStatus"},
                        {ColType, "K3714_DiskType"},
                        {ColOperation, "K0474_Operation"},
                        {ColSpace, "K3712_DiskSpace"},
                        {ColPath, "K3716_DiskPath"}}));
}

QVariant VMRDiskStatusModel::GetColumnData(IVMSData* record, int column) const
{
    // The same field may sit in another column than in VMRDiskModel: space is column 6 here and 3
    // there.
    static const QMap<int, DiskField> fields = {{ColNumber, DiskField::Number}, {ColName, DiskField::Name},
                                                {ColState, DiskField::State},   {ColType, DiskField::Type},
                                                {ColSpace, DiskField::Space},   {ColPath, DiskField::Path}};
    return DiskCell(record, fields.value(column, DiskField::None));
}

// ---- Channels and streams ---------------------------------------------------------------------------------

VMRChnModel::VMRChnModel(IVMSList* rows, QObject* parent) : VMRTableModel(ColumnCount, rows, parent)
{
    SetHeaders(Headers({{ColChannel, "K0478_Channel"},
                        {ColCuid, "K4763_CUID"},
                        {ColName, "K3725_ChnName"},
                        {ColOperation, "K0474_Operation"},
                        {ColBitRate, "K3734_BitRate"},
                        {ColRecordState, "K3726_RecordStatus"}}));
}

QVariant VMRChnModel::GetColumnData(IVMSData* record, int column) const
{
    // Both the type and the object id must match; a null record fails the cast and gives an empty
    // cell.
    const auto* channel = dynamic_cast<const IJXRChanInfo*>(record);
    if (!channel || channel->GetObjectID() != JXSR_OBJ_CHANNEL)
        return {};
    switch (column) {
    case ColChannel:
        return channel->GetID();
    case ColCuid:
        return QString::fromUtf8(channel->GetCUID());
    case ColName:
        return QString::fromUtf8(channel->GetName());
    case ColBitRate:
    // Both columns walk the streams and share the loop, so each of the two cells costs a full
    // pass. Streams of 2048 and 512 give "2560Kbps".
    case ColRecordState: {
        int64_t bitRate = 0;
        int state = 0;
        for (int i = 0; i < channel->GetStreamNum(); ++i) {
            // A stream number without a stream is skipped and adds nothing to either sum.
            if (const IJXRStreamInfo* stream = channel->GetStreamInfo(i)) {
                bitRate += stream->GetData().bitrate;
                // The sum of the types is not a type itself. RecordStateBar only compares it with
                // 0 to tell recording from idle.
                state += stream->GetData().recordType;
            }
        }
        if (column == ColRecordState)
            return state;
        return QString::asprintf("%dKbps", static_cast<int>(bitRate));
    }
    default:
        return {};
    }
}

VMRStreamModel::VMRStreamModel(IVMSList* rows, QObject* parent) : VMRTableModel(ColumnCount, rows, parent)
{
    // Column 9 has no value in GetColumnData; the empty key gives it a blank header.
    SetHeaders(Headers({{ColId, "K4779_ID"},
                        {ColStream, "K0637_StreamType"},
                        {ColRecordType, "K3705_RecordType"},
                        {ColCodec, "K3527_EncodeingFormat"},
                        {ColBitRate, "K3734_BitRate"},
                        {ColFps, "K3735_FPS"},
                        {ColResolution, "K3702_Resolution"},
                        {ColRecordState, "K3726_RecordStatus"},
                        {9, ""}}));
}

QVariant VMRStreamModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* stream = dynamic_cast<const IJXRStreamInfo*>(record);
    if (!stream || stream->GetObjectID() != JXSR_OBJ_STREAM)
        return {};
    const tag_STMDATA& data = stream->GetData();
    // An idle stream shows "--" for codec, bit rate, frame rate and resolution, whatever numbers
    // its data still holds.
    const bool recording = data.recordType != StreamIdle;
    const QString none = Tr("--");
    switch (column) {
    case ColId:
        return stream->GetID();
    case ColStream:
        // The stream id counts from 1 here, unlike the stream index of a block.
        return Tr(StreamNumberKey(static_cast<int>(stream->GetID())));
    case ColRecordType:
        return Tr(StreamRecordTypeKey(data.recordType));
    case ColCodec: {
        const QString codec = VideoCodecName(data.video);
        if (!recording)
            return none;
        // H265 with audio code 4 gives "H265/PCMA"; an unknown video code with audio code 5 gives
        // "--/PCMU".
        return (codec.isEmpty() ? none : codec) + AudioSuffix(data.audio);
    }
    case ColBitRate:
        return recording ? QString::asprintf("%dKbps", static_cast<int>(data.bitrate)) : none;
    case ColFps:
        // Number and placeholder have different types, so both are wrapped in a QVariant to share
        // the conditional.
        return recording ? QVariant(static_cast<int>(data.fps)) : QVariant(none);
    case ColResolution:
        return recording ? QString::asprintf("%dX%d", data.width, data.height) : none;
    case ColRecordState:
        // Stays a number even when idle, because VMRStreamDelegate paints the state from it.
        return static_cast<int>(data.recordType);
    default:
        return {};
    }
}

// ---- Blocks -----------------------------------------------------------------------------------------------

VMRBlockModel::VMRBlockModel(IVMSList* rows, QObject* parent) : VMRTableModel(ColumnCount, rows, parent)
{
    SetHeaders(Headers({{ColId, "K4779_ID"},
                        {ColDisk, "K3711_DiskNo"},
                        {ColUsage, "K3724_BlockStatus"},
                        {ColCuid, "K4763_CUID"},
                        {ColMedia, "K3738_MediaType"},
                        {ColStream, "K0637_StreamType"},
                        {ColOperation, "K0474_Operation"},
                        {ColBegin, "K3703_StartTime"},
                        {ColEnd, "K3704_EndTime"},
                        {ColRecordType, "K3705_RecordType"},
                        {ColUsedTime, "K3727_TotalTime"},
                        {ColFiles, "K3728_FileNum"},
                        {ColFrames, "K3729_FrameNum"}}));
}

QVariant VMRBlockModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* block = dynamic_cast<const IJXRBlockInfo*>(record);
    if (!block)
        return {};
    const CJXFSBlockInfo& info = block->GetInfo();
    // Either sign is enough: the in-use flag or at least one used cluster. Media type, stream,
    // times and record type stay empty for a block with neither, while the other columns are
    // filled regardless.
    const bool inUse = (info.GetState() & kBlockInUse) || info.GetClusterUsed() != 0;
    CJXTime time;
    switch (column) {
    case ColId:
        // Block and disk numbers are shown from 1, so index 0 appears as 1.
        return info.GetIDB() + 1;
    case ColDisk:
        return info.GetIDD() + 1;
    case ColUsage:
        // State and cluster count share one cell because VMRBlockDelegate needs both: the state
        // picks the colour, the count the width.
        return QStringLiteral("%1/%2").arg(info.GetState()).arg(info.GetClusterUsed());
    case ColCuid:
        return info.GetCUID();
    case ColMedia:
        return inUse ? QVariant(info.GetMediaType()) : QVariant();
    case ColStream:
        // The stream index counts from 0 here, so it needs BlockStreamKey and not StreamNumberKey.
        return inUse ? QVariant(Tr(BlockStreamKey(info.GetIDS()))) : QVariant();
    case ColBegin:
        if (!inUse)
            return {};
        // The getter writes into the local time, which is then formatted.
        info.GetTimeS(time);
        return TimeText(time);
    case ColEnd:
        if (!inUse)
            return {};
        info.GetTimeE(time);
        return TimeText(time);
    case ColRecordType:
        // Only a scheduled recording is named; a block of another record type has an empty cell.
        return inUse && info.GetRecType() == StreamSchedule ? QVariant(Tr("K3732_ScheduleRecord"))
                                                            : QVariant();
    case ColUsedTime:
        return info.GetUsedTime();
    case ColFiles:
        return info.GetFileNum();
    case ColFrames:
        return info.GetFrameNum();
    default:
        return {};
    }
}

// ---- Record files -----------------------------------------------------------------------------------------

VMRRecordFileModel::VMRRecordFileModel(IVMSList* rows, QObject* parent)
    : VMRTableModel(ColumnCount, rows, parent)
{
    // Column 11 is a blank one with an empty header and no value.
    SetHeaders(Headers({{ColSerial, "K3526_SerialNumber"},
                        {ColBegin, "K3703_StartTime"},
                        {ColEnd, "K3704_EndTime"},
                        {ColCuid, "K4763_CUID"},
                        {ColSize, "K3701_FileSize"},
                        {ColResolution, "K3702_Resolution"},
                        {ColCodec, "K3527_EncodeingFormat"},
                        {ColOperation, "K0474_Operation"},
                        {ColRecordType, "K3705_RecordType"},
                        {ColFileName, "K3706_FileName"},
                        {11, ""}}));
}

QVariant VMRRecordFileModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* file = dynamic_cast<const IJXRFileInfoAV*>(record);
    if (!file)
        return {};
    const tag_JXFILEAVINFO& info = file->GetInfo();
    switch (column) {
    case ColSerial:
        return file->GetID();
    case ColBegin:
    case ColEnd: {
        // The milliseconds are stored apart from the time, so they are set after construction.
        // Both choices must test the same column, or a begin time would get the end's
        // milliseconds.
        CJXTime time(column == ColBegin ? info.begin : info.end);
        time.SetMS(column == ColBegin ? info.beginMs : info.endMs);
        return TimeText(time);
    }
    case ColCuid:
        // The length is bounded by the array, so an id that fills it without a closing zero is not
        // read past its end.
        return QString::fromUtf8(info.cuid, static_cast<int>(qstrnlen(info.cuid, sizeof(info.cuid))));
    case ColSize:
        return FileSizeText(info.size);
    case ColResolution:
        // Each number is padded to four places: 704 by 576 gives " 704X 576".
        return QString::asprintf("%4dX%4d", info.width, info.height);
    case ColCodec: {
        const QString codec = VideoCodecName(info.kind);
        // An unknown video code shows "N/A" here, where the stream table shows "--"; the audio
        // suffix is still added.
        return (codec.isEmpty() ? QStringLiteral("N/A") : codec) + AudioSuffix(info.audioCodec);
    }
    case ColRecordType: {
        // Without a known flag there is no key, and the cell shows the bare number instead.
        const char* key = FileRecordTypeKey(info.recordType);
        return key ? QVariant(Tr(key)) : QVariant(static_cast<int>(info.recordType));
    }
    case ColFileName:
        return QString::fromUtf8(file->GetFileName());
    default:
        return {};
    }
}
