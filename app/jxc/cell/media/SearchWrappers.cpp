/*
 * Builds library search parameters from plain requests and merges the answers of a device and a
 * record server into file lists, day masks, event lists or per-second hit bytes. Record searches
 * treat the server as a fallback, while day searches combine both sources in one mask. Results are
 * added to what the caller passes in, so lists, masks and hit bytes have to be initialized before
 * the call. Channels count from 1 in the requests and are converted to a mask bit or a zero-based
 * index just before the library is called.
 */
#include "cell/media/SearchWrappers.h"

#include "cell/media/MediaLocators.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IFSSearchEvtParam.h"
#include "JXFSBase/IJXEventList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QDate>

#include <vector>

namespace {
constexpr int kEventMediaType = 6;

// The channel's bit in the stream type's mask word of its range.
int SetChannelBit(IJXFSSearchParam* param, int stream, int channel)
{
    // Checked before the masks are built, so the choice below works on a channel within the
    // supported range.
    if (channel < 1 || channel > IJXFSSearchParam::kMaxChannel)
        return CELL_ERR_ARGUMENT;
    // The first word that is not zero picks the setter for its range. The last word needs no test,
    // because it is what remains once the other three are zero.
    const std::array<uint64_t, 4> masks = RecordChannelMasks(channel);
    if (masks[0])
        return param->SetChannelMask(stream, masks[0]);
    if (masks[1])
        return param->SetChannelMaskEx128(stream, masks[1]);
    if (masks[2])
        return param->SetChannelMaskEx192(stream, masks[2]);
    return param->SetChannelMaskEx256(stream, masks[3]);
}

int SearchOne(const QByteArray& url, const IJXFSSearchParam& param, const RecordPlayRequest& request,
              CJXFileDescList* files)
{
    // a failed search adds nothing of what it may have read to the caller's list
    CJXFileDescList found;
    const int rc =
        JXMediaSearch(url.constData(), &param, &found, 0, request.key1.constData(), request.key2.constData());
    if (rc != 0)
        return rc;
    // Done on the local list before the copy, so entries the caller's list already held are not
    // touched.
    AddCloudAuthentication(&found, QString::fromUtf8(request.user), QString::fromUtf8(request.password));
    for (const CJXFileDesc* file : found)
        files->AddCopy(*file);
    return CELL_OK;
}

// The CGI's stream names: 1 main, 2 sub, anything else both.
const char* CgiStreamName(int stream)
{
    return stream == 1 ? "main" : stream == 2 ? "sub" : "all";
}

int DeviceRecordDays(const RecordDaysRequest& request, uint32_t* mask)
{
    JXCGIHANDLE handle = nullptr;
    const int rc = JXCGIConfigCreate(&handle, request.cgiUrl.constData());
    if (rc != 0)
        return rc;
    // One element more than the days of a month, so that the day number is the index and element 0
    // stays unused.
    uint8_t days[kJXCGIMonthDays + 1] = {};
    // an unanswered month simply has no days
    if (JXCGIGetAVDaysInMonth(handle, request.year, request.month, CgiStreamName(request.stream),
                              QByteArray::number(request.channel).constData(), days) == 0) {
        // Day 3 sets 1 << 3 = 8. The bits are OR-ed in, which keeps whatever the mask held before.
        for (int day = 1; day <= kJXCGIMonthDays; ++day)
            if (days[day])
                *mask |= uint32_t(1) << day;
    }
    JXCGIConfigDelete(handle);
    return CELL_OK;
}

int ServerRecordDays(const RecordDaysRequest& request, uint32_t* mask)
{
    // the search's stream types: 0 main, 1 sub; "both" asks the main stream (stream - 1 would ask for no
    // stream the server knows, and the month would show no days)
    const int stream = request.stream == 2 ? 1 : 0;
    IJXFSSearchParam param(1);
    param.SetMediaType(RECORD_MEDIA_RECORDS);
    param.SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    param.SetStreamType(stream);
    param.AddCUID(request.cuid.constData());
    // The bit must go to the same stream number that SetStreamType received above, not to the
    // request's own numbering.
    if (SetChannelBit(&param, stream, request.channel) != 0)
        return CELL_ERR_ARGUMENT;
    // The period ends with the last second of the month's real last day, for February 2024 the
    // 29th at 23:59:59.
    const int lastDay = DaysInMonth(request.year, request.month);
    param.SetTimeS(CJXTime(request.year, request.month, 1));
    param.SetTimeE(CJXTime(request.year, request.month, lastDay, 23, 59, 59));
    JXMEDIASEARCH search = nullptr;
    int rc = JXMediaSearchCreate(&search, request.serverUrl.constData(), &param, 0, 0);
    if (rc != 0)
        return rc;
    uint32_t found = 0;
    // Days 1 and 3 come back as binary 101, that is 5; shifted and marked this gives 11, the bits
    // 0, 1 and 3. Day 31 arrives in bit 30 and still fits the 32-bit mask. A failed search leaves
    // the mask unchanged.
    rc = JXMediaSearchAVDays(search, &found);
    // the search counts days from bit 0; bit 0 then marks a finished search
    if (rc == 0)
        *mask |= (found << 1) | 1u;
    JXMediaSearchDelete(search);
    return rc;
}
} // namespace

int FillRecordSearchParam(const RecordPlayRequest& request, IJXFSSearchParam* param)
{
    if (!param || (request.mediaType != RECORD_MEDIA_RECORDS && request.mediaType != RECORD_MEDIA_PICTURES))
        return CELL_ERR_ARGUMENT;
    param->SetMediaType(request.mediaType);
    param->SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    param->SetStreamType(request.streamType);
    // A channel out of range ends the filling before the period is set, so the parameters must not
    // be used after an error.
    if (SetChannelBit(param, request.streamType, request.channel) != 0)
        return CELL_ERR_ARGUMENT;
    param->SetTimeS(request.timeStart);
    param->SetTimeE(request.timeEnd);
    return CELL_OK;
}

// Asks the device first and returns at once when it has files, so the server's files are never
// mixed with them. The lambdas share answered and firstFailure, from which notFound derives the
// failure code after the last source was asked.
int SearchRecords(const RecordPlayRequest& request, CJXFileDescList* files, int* failure)
{
    int firstFailure = CELL_OK;
    bool answered = false;
    // a source answers with files, or with "none"; anything else is a failed search
    const auto ask = [&](const QByteArray& url, const IJXFSSearchParam& param) {
        const int rc = SearchOne(url, param, request, files);
        // "No record" counts as an answer. When the device has none and the server cannot be
        // reached, the search therefore reports 0 as failure; when both fail, it reports the
        // device's code, because that came first.
        answered = answered || rc == CELL_OK || rc == VAZAVU_ERR_NO_RECORD;
        if (rc != CELL_OK && rc != VAZAVU_ERR_NO_RECORD && firstFailure == CELL_OK)
            firstFailure = rc;
        return rc == CELL_OK;
    };
    const auto notFound = [&] {
        if (failure)
            *failure = answered ? CELL_OK : firstFailure;
        return CELL_ERR_NOT_FOUND;
    };
    // Cleared before the argument check, so a missing list or a bad channel also returns
    // CELL_ERR_NOT_FOUND with failure 0.
    if (failure)
        *failure = CELL_OK;
    IJXFSSearchParam param(1);
    if (!files || FillRecordSearchParam(request, &param) != 0)
        return CELL_ERR_NOT_FOUND;
    if ((request.sources & RECORD_SOURCE_DEVICE) && ask(request.deviceUrl, param))
        return CELL_OK;
    // The identifier is added only now, so the device search above ran without it. The rest of the
    // parameters is reused unchanged.
    if ((request.sources & RECORD_SOURCE_SERVER) && !request.cuid.isEmpty()) {
        param.AddCUID(request.cuid.constData());
        if (ask(request.serverUrl, param))
            return CELL_OK;
    }
    return notFound();
}

int GetRecordDays(const RecordDaysRequest& request, uint32_t* mask)
{
    if (!mask)
        return CELL_ERR_ARGUMENT;
    if (request.sources & RECORD_SOURCE_DEVICE) {
        if (request.cgiUrl.isEmpty())
            return CELL_ERR_ARGUMENT;
        // An error here ends the call even when the server was requested too. A month the device
        // does not answer is no error, so the server is still asked and adds its days to the same
        // mask.
        const int rc = DeviceRecordDays(request, mask);
        if (rc != 0 || !(request.sources & RECORD_SOURCE_SERVER))
            return rc;
    }
    if (request.sources & RECORD_SOURCE_SERVER) {
        if (request.serverUrl.isEmpty())
            return CELL_ERR_ARGUMENT;
        return ServerRecordDays(request, mask);
    }
    return CELL_OK;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index within 0 to 11; an invalid month is treated as a long one.
    if (month < 1 || month > 12)
        return 31;
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int SmartSearchDay(const SmartSearchRequest& request, uint8_t* result)
{
    if (!result)
        return CELL_ERR_ARGUMENT;
    JXCGIHANDLE handle = nullptr;
    int rc = JXCGIConfigCreate(&handle, request.cgiUrl.constData());
    if (rc != 0)
        return rc;
    JXCGISmartSearchRequest cgi = {};
    const CJXTime* times[] = {&request.start, &request.end};
    int32_t* fields[] = {cgi.begin, cgi.end};
    // Copies both times field by field into the library's arrays. Index 3 is skipped and keeps the
    // zero from the initialization.
    for (int i = 0; i < 2; ++i) {
        fields[i][0] = times[i]->GetYear();
        fields[i][1] = times[i]->GetMonth();
        fields[i][2] = times[i]->GetDay();
        fields[i][4] = times[i]->GetHour();
        fields[i][5] = times[i]->GetMinute();
        fields[i][6] = times[i]->GetSecond();
    }
    // Only a grid of exactly the expected size is passed on; any other size searches the whole
    // picture. The pointer refers to the request's own bytes, which outlive the calls below.
    const bool hasArea = request.area.size() == kJXCGISmartAreaBytes;
    cgi.area = hasArea ? reinterpret_cast<const uint8_t*>(request.area.constData()) : nullptr;
    struct Kind
    {
        int code;
        uint8_t bit;
    };
    static const Kind kKinds[] = {
        {1, SMART_HIT_MOTION}, {10, SMART_HIT_HUMAN}, {11, SMART_HIT_VEHICLE}, {12, SMART_HIT_BIKE}};
    std::vector<uint8_t> scratch(kSmartSearchDaySeconds);
    // Each kind is a search of its own into the cleared scratch buffer, so hits of one kind cannot
    // leak into the next. A second with motion and a human ends as 0x1 | 0x2 = 0x3. When a later
    // kind fails, the bits of the earlier ones stay in result.
    for (const Kind& kind : kKinds) {
        std::fill(scratch.begin(), scratch.end(), 0);
        cgi.kind = kind.code;
        rc = JXCGIConfigSmartSearch(handle, request.channel - 1, &cgi, scratch.data());
        if (rc != 0)
            break;
        for (int second = 0; second < kSmartSearchDaySeconds; ++second)
            if (scratch[second] > 0)
                result[second] |= kind.bit;
    }
    JXCGIConfigDelete(handle);
    return rc;
}

int FillEventSearchParam(const EventSearchRequest& request, IFSSearchEvtParam* param)
{
    // The mask must reach the channel even when channelCount is unset: count 0 and channel 5 give
    // width 5, and the channel's index 4 fits.
    const int width = qMax(request.channelCount, request.channel);
    CJXChannelMask channel(width);
    channel.Set(request.channel - 1, true);
    CJXChannelMask all(width);
    all.Set(-1, true);
    param->SetMediaType(kEventMediaType);
    param->SetEventMask(request.eventMask);
    param->SetChannelMask(&all);
    param->SetSourceMask(request.streamType, &channel);
    param->SetTimeS(request.timeStart);
    param->SetTimeE(request.timeEnd);
    return CELL_OK;
}

int SearchEvents(const EventSearchRequest& request, IJXEventList* events)
{
    // Channel 0 would become index -1 in FillEventSearchParam, the value that selects every
    // channel there.
    if (!events || request.channel < 1)
        return CELL_ERR_ARGUMENT;
    IFSSearchEvtParam param(kEventMediaType);
    FillEventSearchParam(request, &param);
    const char* url = request.deviceUrl.constData();
    if (request.multiSearch) {
        // Only the event mask changes between the rounds. Each kind fills a list of its own, so
        // whatever a failing search may have read is dropped with that list.
        for (int kind : request.eventMasks) {
            param.SetEventMask(static_cast<uint32_t>(kind));
            IJXEventList found;
            if (JXEventSearch(url, &param, &found, 0, request.key1.constData(), request.key2.constData()) !=
                0)
                continue;
            for (const JXDeviceEventRecord& event : found)
                events->Add(event);
        }
    } else {
        const int rc =
            JXEventSearch(url, &param, events, 0, request.key1.constData(), request.key2.constData());
        if (rc != 0)
            return rc;
    }
    // The whole list is tested, so events it held before the call count as well.
    return events->IsEmpty() ? CELL_ERR_NOT_FOUND : CELL_OK;
}
