// The binary record-file search over the device's record search command, page after page.
#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIMediaSearch.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The number of files asked for per request; the search moves on by what really arrived.
constexpr int kPageSize = 200;
// Covers the two 64-bit channel masks of a request.
constexpr int kMaxChannel = 128;
// Used for writing request times and for reading answered ones, so a change affects both.
const char kCgiTimeForm[] = "yyyy-MM-dd hh:mm:ss";

// An impossible moment such as 30 February gives an empty string, which the search refuses as an
// argument error.
QString RequestTime(const int32_t date[3], const int32_t time[3])
{
    const QDateTime moment(QDate(date[0], date[1], date[2]), QTime(time[0], time[1], time[2]));
    return moment.isValid() ? moment.toString(QLatin1String(kCgiTimeForm)) : QString();
}

// The record kinds a request's record type asks the device for (its search's mask), -1 for a type that
// names none.
int RecordTypesAsked(uint8_t recordType)
{
    // Type 0 gives the mask 0, which is a valid request, so callers have to test for a negative
    // value and not for zero.
    switch (recordType) {
    case CgiMediaSearchRequest::kAllRecordTypes:
        return 0xFFFF;
    case 0:
        return 0;
    case 1:
        return 0x4;
    case 2:
        return 0x1;
    default:
        return -1;
    }
}

// Returns false, with out untouched, for an entry without valid times, with its end before its
// begin, or with a name that is empty or leaves no room for the closing zero. The name is refused
// rather than cut, since a shortened one would no longer name the file.
bool ReadResult(const CgiNode& file, CgiMediaSearchResult* out)
{
    const QDateTime begin =
        QDateTime::fromString(file.Text(QStringLiteral("begin")), QLatin1String(kCgiTimeForm));
    const QDateTime end =
        QDateTime::fromString(file.Text(QStringLiteral("end")), QLatin1String(kCgiTimeForm));
    const QByteArray name = file.Text(QStringLiteral("name")).toLocal8Bit();
    if (!begin.isValid() || !end.isValid() || end < begin || name.isEmpty() ||
        name.size() >= int(sizeof(out->fileName)))
        return false;
    std::memset(out, 0, sizeof(*out));
    const auto fill = [](const QDateTime& t, int32_t* date, int32_t* time) {
        date[0] = t.date().year();
        date[1] = t.date().month();
        date[2] = t.date().day();
        time[0] = t.time().hour();
        time[1] = t.time().minute();
        time[2] = t.time().second();
    };
    fill(begin, out->beginDate, out->beginTime);
    fill(end, out->endDate, out->endTime);
    // A negative size counts as 0, and the division rounds down: 1536 bytes become 1 KiB, 1000
    // bytes become 0. The cap keeps a huge size from wrapping in 32 bits.
    const qint64 bytes = std::max<qint64>(0, file.Number(QStringLiteral("size")));
    out->sizeKiB = uint32_t(std::min<qint64>(bytes / 1024, UINT32_MAX));
    std::memcpy(out->fileName, name.constData(), size_t(name.size()));
    return true;
}
} // namespace

// The answer's content is dropped; callers learn only whether the request succeeded.
int JXCGIGetDeviceSpecialInfo(JXCGIHANDLE handle)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    return handle->Call(kCgiAbility, nullptr, answer);
}

// Collects all pages before handing anything out. The array in results belongs to the caller, who
// releases it with JXCGIFreeMediaSearch. The unnamed int parameter has no effect.
int JXCGIMediaSearch(JXCGIHANDLE handle, const CgiMediaSearchRequest* request, int,
                     CgiMediaSearchResult** results, int* count)
{
    if (!handle || !request || !results || !count)
        return ZOZ_ERR_ARGUMENT;
    *results = nullptr;
    *count = 0;
    QStringList channels;
    // Channels are numbered from 1: bit 0 of channelMask is channel 1, and bit 0 of
    // channelMaskHigh, reached at bit 64, is channel 65.
    for (int bit = 0; bit < kMaxChannel; ++bit) {
        const uint64_t word = bit < 64 ? request->channelMask : request->channelMaskHigh;
        if (word & (uint64_t(1) << (bit % 64)))
            channels << QString::number(bit + 1);
    }
    const QString begin = RequestTime(request->beginDate, request->beginTime);
    const QString end = RequestTime(request->endDate, request->endTime);
    const int recordTypes = RecordTypesAsked(request->recordType);
    const bool media = request->mediaType == CgiMediaSearchRequest::kMediaRecords ||
                       request->mediaType == CgiMediaSearchRequest::kMediaPictures;
    // The times are compared as text, which matches their order in time because the form has fixed
    // widths and runs from year to second.
    if (!media || recordTypes < 0 || request->streamType > CgiMediaSearchRequest::kStreamRecorded ||
        channels.isEmpty() || begin.isEmpty() || end.isEmpty() || end < begin)
        return ZOZ_ERR_ARGUMENT;
    const int stream = request->streamType == CgiMediaSearchRequest::kStreamSub ? 1 : 0;
    std::vector<CgiMediaSearchResult> found;
    for (qint64 offset = 0;;) {
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("mediatype"), request->mediaType);
        content.Add(QStringLiteral("stream"), stream);
        content.Add(QStringLiteral("recordtype"), recordTypes);
        content.Add(QStringLiteral("channels"), channels.join(QLatin1Char(',')));
        content.Add(QStringLiteral("begin"), begin);
        content.Add(QStringLiteral("end"), end);
        content.Add(QStringLiteral("offset"), offset);
        content.Add(QStringLiteral("limit"), kPageSize);
        CgiAnswer answer;
        const int rc = handle->Call(kCgiRecordSearch, &content, answer);
        // A failure on a later page discards the files already collected; the outputs stay null
        // and 0.
        if (rc != ZOZ_OK)
            return rc;
        const std::vector<const CgiNode*> nodes = answer.content.Children(QStringLiteral("file"));
        for (const CgiNode* node : nodes) {
            CgiMediaSearchResult result;
            if (int(found.size()) < kJXCGIMediaSearchMaxFiles && ReadResult(*node, &result))
                found.push_back(result);
        }
        // Counts the refused entries too, because the offset refers to the device's list. If 3 of
        // 200 files are refused, found grows by 197 but the next page starts at 200.
        offset += qint64(nodes.size());
        // An empty page ends the search even if the total promises more; the offset would
        // otherwise stand still and the loop would not end.
        if (nodes.empty() || offset >= answer.content.Number(QStringLiteral("total")) ||
            int(found.size()) >= kJXCGIMediaSearchMaxFiles)
            break;
    }
    // Finding nothing is a success, with a null array and a count of 0.
    if (found.empty())
        return ZOZ_OK;
    *results = new CgiMediaSearchResult[found.size()];
    std::copy(found.begin(), found.end(), *results);
    *count = int(found.size());
    return ZOZ_OK;
}

void JXCGIFreeMediaSearch(CgiMediaSearchResult* results)
{
    delete[] results;
}
