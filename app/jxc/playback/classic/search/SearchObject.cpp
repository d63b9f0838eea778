/*
 * Runs one device's search on its own thread and turns the different answers into one kind of file
 * list, an event list or a smart map. The coordinator sets address, device info, subtype and
 * options first, then calls one of the Start methods, which stores the request and starts the
 * thread. OnThreadRun picks the search by subtype, waits out the report delay and emits the end
 * signal with the result. Results stay in the members, which the thread writes without a lock, so
 * they are to be read only after that signal.
 */
#include "playback/classic/search/SearchObject.h"

#include "playback/classic/engine/VMSDataPBGrid.h"

#include "base/RetiredThreads.h"

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXClock.h"
#include "JXBase/JXPrintf.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXOnvifRecordSearch.h"
#include "JXSRecord/JXSRecord.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDeviceRecordControl.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/VAZavuError.h"

#include <QUrl>

#include <cstring>
#include <memory>

namespace {
// Limit for the ONVIF record search call, in milliseconds.
constexpr int kOnvifTimeoutMs = 5000;
} // namespace

WindowChannelRequest::WindowChannelRequest(int window, IVMSData* groupItem)
    : windowIndex(window), item(groupItem)
{
    // The reference taken here is given back in the destructor; copying is deleted in the class so
    // that the two stay paired.
    if (item)
        item->AddRef();
}

WindowChannelRequest::~WindowChannelRequest()
{
    if (item)
        item->Release();
}

SearchObject::SearchObject(unsigned deviceId, int direct)
    : QObject(nullptr), CJXThread(nullptr, 0, 30), m_deviceId(deviceId), m_direct(direct)
{
}

SearchObject::~SearchObject()
{
    // Has to come first: the thread works on the members that are freed below and on those
    // destroyed after this body.
    ThreadStop();
    FreeSmartArea();
    for (WindowChannelRequest* request : m_requests)
        delete request;
}

void SearchObject::Retire(SearchObject* worker)
{
    if (!worker)
        return;
    // Command 1 is what OnThreadRun looks for during its pause; a search still running sees it
    // only once it gets there.
    worker->PostMessage(1);
    RetiredThreads::Add(worker);
}

void SearchObject::AddRequest(int window, IVMSData* item)
{
    // The worker owns the request and deletes it in its destructor.
    m_requests.push_back(new WindowChannelRequest(window, item));
}

int SearchObject::StartMediaSearch(const IJXFSSearchParam& param)
{
    m_param = param;
    m_place = 0;
    return ThreadStart();
}

int SearchObject::StartOtherPlaceSearch(const IJXFSSearchParam& param)
{
    m_param = param;
    m_place = 1;
    return ThreadStart();
}

// The type set here only travels with the report. The search itself is chosen by the subtype, so
// SetSubType(1) must have been called before. A null param keeps the event parameters already
// stored.
int SearchObject::StartEventSearch(const IFSSearchEvtParam* param)
{
    if (param)
        m_eventParam = *param;
    m_place = 0;
    m_type = 1;
    return ThreadStart();
}

int SearchObject::StartSmartSearch(const SmartSearchRequest& request)
{
    // Frees the block of an earlier request before the assignment below overwrites the only
    // pointer to it.
    FreeSmartArea();
    m_smartRequest = request;
    m_place = 0;
    m_type = 2;
    const int started = ThreadStart();
    // With no thread running, nothing else would free the area until the next request or the
    // destructor.
    if (started != 0)
        FreeSmartArea();
    return started;
}

const uint8_t* SearchObject::NewSmartArea(const QByteArray& area)
{
    if (area.isEmpty())
        return nullptr;
    // A copy of its own, because the thread reads the area after the caller's byte array may have
    // changed or gone. It must come from new[], as FreeSmartArea uses delete[].
    auto* block = new uint8_t[static_cast<size_t>(area.size())];
    std::memcpy(block, area.constData(), static_cast<size_t>(area.size()));
    return block;
}

void SearchObject::FreeSmartArea()
{
    delete[] m_smartRequest.area;
    // Clearing the pointer lets the search, a failed start and the destructor each call this
    // without freeing twice.
    m_smartRequest.area = nullptr;
}

int SearchObject::OnThreadRun()
{
    // Stays -1 when no search below runs, so such a start is still reported, as a failure.
    int result = -1;
    if (m_place == 0) {
        switch (m_subtype) {
        case 0:
            result = remoteSearchRecord();
            break;
        case 1:
            result = remoteSearchEvent();
            break;
        case 2:
            result = remoteSearchSmart();
            break;
        case 3:
            result = remoteSearchPicture();
            break;
        default:
            break;
        }
    }
    // a stop during the pause ends the worker without a report: the stop is the coordinator's reset or end on
    // the GUI thread, which would otherwise wait out the pause for a report nobody waits for
    CJXMessageT message;
    // The wait for a message is the pause itself. Anything but command 1, a time-out included,
    // goes on to the report.
    if (JXGetMessage(message, m_reportDelayMs) == 0 && message.Command == 1)
        return 0;
    emit searchEnd_signal(result, m_deviceId, m_type, m_subtype);
    return 0;
}

int SearchObject::Search(IJXFSSearchParam& param, CJXFileDescList* out)
{
    // a record server answers its own file search
    if (m_direct == 0)
        return SearchRecordServer(m_url.ToByteArray(), param, out);
    const char* key = m_accessKey.c_str();
    return JXMediaSearch(m_url.c_str(), &param, out, 0, key, key);
}

int SearchObject::SearchRecordServer(const QByteArray& url, const IJXFSSearchParam& param,
                                     CJXFileDescList* out)
{
    IVMSList* list = nullptr;
    const int result = JXSRGetFileInfo(url.constData(), &param, &list, kJXSRTimeoutMs);
    // Takes hold of the list before the result is checked, so that one delivered along with an
    // error is released too.
    const RefPtr<IVMSList> found(list);
    if (result != 0)
        return result;
    for (int i = 0; found && i < found->GetCount(); ++i) {
        const auto* record = dynamic_cast<const IJXRFileInfoAV*>(found->At(i));
        if (!record)
            continue;
        auto* file = new CJXFileDesc();
        file->Setup(record->GetInfo());
        file->SetFileName(record->GetFileName());
        file->SetUri(record->GetURI());
        out->Add(file);
    }
    return 0;
}

int SearchObject::remoteSearchRecord()
{
    // Emptied first, since the searches below only add to the list.
    m_fileList.RemoveAll();
    // The order of the checks matters: a device marked both IoT and ONVIF is searched through its
    // CGI. Merging streams applies to neither of the two, only to searches that reach the lines
    // below.
    if (m_info.iot)
        return SearchCgiRecords(m_info.cgi, CgiRequest(m_param), &m_fileList);
    if (m_info.onvif)
        return SearchOnvif();
    VMSDBG_Printf_f(0x7fff, 1, "SearchObject::remoteSearchRecord", "so[1]============>key=> %s", "***");
    if (m_mergeStreams)
        return SearchMergedStreams(&m_fileList, m_param);
    return Search(m_param, &m_fileList);
}

int SearchObject::remoteSearchPicture()
{
    m_fileList.RemoveAll();
    VMSDBG_Printf_f(0x7fff, 1, "SearchObject::remoteSearchPicture", "so[3]============>key=> %s", "***");
    return Search(m_param, &m_fileList);
}

int SearchObject::remoteSearchEvent()
{
    m_eventList.RemoveAll();
    VMSDBG_Printf_f(0x7fff, 1, "SearchObject::remoteSearchEvent", "so[2]============>key=> %s", "***");
    const char* key = m_accessKey.c_str();
    // Without a list of types, one query goes out with the mask the caller put into the
    // parameters.
    if (m_eventTypes.isEmpty())
        return JXEventSearch(m_url.c_str(), &m_eventParam, &m_eventList, 0, key, key);
    int result = 0;
    for (int type : m_eventTypes) {
        m_eventParam.SetEventMask(static_cast<uint32_t>(type));
        IJXEventList found;
        result = JXEventSearch(m_url.c_str(), &m_eventParam, &found, 0, key, key);
        if (result == 0) {
            // each 28-byte record copied whole
            for (const DeviceEventRecord& event : found)
                m_eventList.Add(event);
        }
    }
    // One event found is enough for success. With none, the result of the last type counts: if the
    // first type fails and the second answers with nothing, this returns 0; the other way round it
    // returns the error.
    return m_eventList.IsEmpty() ? result : 0;
}

int SearchObject::remoteSearchSmart()
{
    JXCGIHANDLE handle = nullptr;
    int result = JXCGIConfigCreate(&handle, m_url.c_str());
    if (result != 0) {
        FreeSmartArea();
        return result;
    }
    // The library writes through a bare pointer, so the map needs its full size before the call.
    // Zeroing it keeps marks of an earlier search out.
    if (m_smartMap.isEmpty())
        m_smartMap = QByteArray(kJXCGISmartDaySeconds, 0);
    else
        m_smartMap.fill(0);
    // Channels count from 1 here and from 0 in the CGI call, so channel 1 is sent as 0. The
    // request still points to the area block, which is why it is freed only afterwards.
    result = JXCGIConfigSmartSearch(handle, m_info.firstChannel - 1, &m_smartRequest,
                                    reinterpret_cast<uint8_t*>(m_smartMap.data()));
    JXCGIConfigDelete(handle);
    FreeSmartArea();
    return result;
}

int SearchObject::SearchMergedStreams(CJXFileDescList* out, IJXFSSearchParam& param)
{
    CJXFileDescList subFiles;
    CJXFileDescList mainFiles;
    // the channels asked for, on both streams
    const int asked = param.GetStreamType();
    // Overwriting the masks in place is harmless: the asked stream's words are written back
    // unchanged, so they stay a valid source for both rounds.
    for (int stream : {0, 1}) {
        param.SetChannelMask(stream, param.GetMaskWord(asked, 0));
        param.SetChannelMaskEx128(stream, param.GetMaskWord(asked, 1));
        param.SetChannelMaskEx192(stream, param.GetMaskWord(asked, 2));
        param.SetChannelMaskEx256(stream, param.GetMaskWord(asked, 3));
    }
    param.SetStreamType(1);
    const int subResult = Search(param, &subFiles);
    param.SetStreamType(0);
    const int mainResult = Search(param, &mainFiles);
    // With one stream empty there is nothing to merge, and the other is returned whole with its
    // own result. If both are empty, the main stream's result decides.
    if (subFiles.IsEmpty()) {
        out->CopyFrom(mainFiles);
        return mainResult;
    }
    if (mainFiles.IsEmpty()) {
        out->CopyFrom(subFiles);
        return subResult;
    }
    // The times the sub stream leaves open are matched with those the main stream covers, which
    // gives the spans to ask the main stream for.
    QVector<DaySpan> gaps;
    QVector<DaySpan> cover;
    BuildDayCoverage(subFiles, gaps, true);
    BuildDayCoverage(mainFiles, cover, false);
    const QVector<DaySpan> spans = SearchRules::FillSpans(gaps, cover);
    if (param.GetTimeS().IsEmpty())
        return -1;
    // Kept apart because the loop overwrites the begin time in param. The caller's param comes
    // back with its stream type, masks and possibly its times changed.
    const CJXTime day = param.GetTimeS();
    CJXFileDescList fill;
    for (const DaySpan& span : spans) {
        param.SetStreamType(0);
        CJXTime t1 = day;
        t1.SetMS(0);
        // Span limits are seconds of the day: 3600 to 5400 asks for 01:00:00 to 01:30:00 on the
        // searched date.
        SetTimeOfDay(span.start, t1);
        CJXTime t2 = t1;
        SetTimeOfDay(span.end, t2);
        param.SetTimeS(t1);
        param.SetTimeE(t2);
        if (t1 == t2)
            continue;
        JXPrintf("--------->search timeS: %02d:%02d:%02d --- %02d:%02d:%02d\n", t1.GetHour(), t1.GetMinute(),
                 t1.GetSecond(), t2.GetHour(), t2.GetMinute(), t2.GetSecond());
        CJXFileDescList found;
        // A span whose search fails stays a gap; the other spans are still filled and the method
        // still returns 0.
        if (Search(param, &found) != 0)
            continue;
        for (const CJXFileDesc* file : found) {
            CJXFileDesc copy(*file);
            const CJXTime& begin = copy.GetTimeS();
            const CJXTime& end = copy.GetTimeE();
            // A file from 23:50 to 00:20 is listed as 00:00:00 to 00:20:00 of the day it ends on.
            if (begin.GetYear() != end.GetYear() || begin.GetMonth() != end.GetMonth() ||
                begin.GetDay() != end.GetDay()) {
                // a file over midnight counts from the searched day's start
                CJXTime start(end.GetYear(), end.GetMonth(), end.GetDay());
                // Copied by value, because end may refer into the very file whose times are set
                // next.
                CJXTime stop = end;
                stop.SetMS(0);
                copy.SetTimeS(start);
                copy.SetTimeE(stop);
                if (start == stop)
                    continue;
            }
            // a file that reaches into two fill spans is found by both searches: listed once, or the window
            // would hold it twice and play it twice
            if (!SearchRules::HoldsFile(fill, copy))
                fill.AddCopy(copy);
        }
    }
    CJXFileDescList merged;
    SearchRules::MergeInTimeOrder(fill, subFiles, merged);
    out->CopyFrom(merged);
    return 0;
}

int SearchObject::SearchOnvif()
{
    return SearchOnvifRecords(m_url.ToByteArray(), m_param, &m_fileList);
}

int SearchObject::SearchOnvifRecords(const QByteArray& url, const IJXFSSearchParam& param,
                                     CJXFileDescList* out)
{
    // the device control opens a device by its media address only (a service address is "not a device
    // address"); it reaches the recorder's search service from there, so the same host, port and
    // credentials go in that form
    const QUrl address(QString::fromUtf8(url));
    QUrl control;
    control.setScheme(QStringLiteral("tovi"));
    control.setHost(address.host());
    // An address without a port gives -1, which QUrl also takes as "no port", so none is written.
    control.setPort(address.port());
    control.setUserName(address.userName());
    control.setPassword(address.password());
    control.setPath(address.scheme() == QLatin1String("https") ? QStringLiteral("/tls=1/")
                                                               : QStringLiteral("/"));
    JXDEVICE device = nullptr;
    if (JXDeviceOpen(&device, control.toString(QUrl::FullyEncoded).toUtf8().constData(), nullptr, nullptr) !=
        0)
        return -1;
    CJXOnvifRecordSearch search;
    // Only the first 64 channels are looked at, and the lowest set bit wins: mask 0x0C has bits 2
    // and 3 set, so channel 3 is searched. An empty mask leaves the search object's channel as it
    // was.
    const uint64_t mask = param.GetMaskWord(param.GetStreamType(), 0);
    for (int bit = 0; bit < 64; ++bit) {
        if (mask & (uint64_t(1) << bit)) {
            search.SetChannel(bit + 1);
            break;
        }
    }
    // the offset of the searched moment itself, so that a day across a daylight-saving change stays right
    search.SetTimeS(SearchRules::ToUtc(param.GetTimeS()));
    search.SetTimeE(SearchRules::ToUtc(param.GetTimeE()));
    // The search object is question and answer in one: channel and times go in, and the records
    // and the URL used below are read from it.
    const int result =
        JXDeviceIoControl(device, JXDEV_IO_ONVIF_RECORD_SEARCH, nullptr, &search, kOnvifTimeoutMs);
    if (result != 0) {
        // From here on the device is open, so each way out has to close it.
        JXDeviceClose(device);
        return result;
    }
    for (const CJXOnvifRecordResult& record : search.GetRecords()) {
        // a token names a file: one that would add parts to the address is left out
        if (!SearchRules::IsSafeToken(record.token))
            continue;
        CJXTime begin;
        CJXTime end;
        // a record whose times do not parse, or that ends before it begins, has no span to give a file: its
        // packed times and length would be made up
        if (!SearchRules::ParseOnvifTime(record.start, &begin) ||
            !SearchRules::ParseOnvifTime(record.end, &end) || end < begin)
            continue;
        JXFILEAVINFO info{};
        info.kind = kJXFileKindClient;
        info.begin = begin.GetRADEVI();
        info.end = end.GetRADEVI();
        // A size worked out from the length, not one reported by the recorder: a 60-second record
        // counts as 60 times kOnvifBytesPerSecond.
        info.size = static_cast<uint32_t>(CJXTime::GetTimeSpan(end, begin) / 1000 *
                                          SearchRules::kOnvifBytesPerSecond);
        info.channel = static_cast<uint32_t>(search.GetChannel());
        info.media = 1;
        auto* file = new CJXFileDesc();
        file->Setup(info);
        // The file's channel number counts from 0, the search's from 1.
        file->SetChannelNum(search.GetChannel() - 1);
        file->SetStreamType(0);
        file->SetFileName(record.token);
        // stored as Latin-1: the parts that may hold other characters (user, password, name) are
        // percent-encoded
        file->SetURI(
            SearchRules::OnvifRecordUri(search.GetUrl(), address.userName(), address.password(), record.token)
                .toLatin1()
                .constData());
        out->Add(file);
    }
    JXDeviceClose(device);
    return 0;
}

CgiMediaSearchRequest SearchObject::CgiRequest(const IJXFSSearchParam& param)
{
    CgiMediaSearchRequest request;
    const int stream = param.GetStreamType();
    request.mediaType = static_cast<uint8_t>(param.GetMediaType());
    request.recordType = SearchRules::CgiRecordType(param.GetRecordType());
    // Two mask words go into the request, so it reaches channels 1 to 128; the param's higher
    // words are not passed on.
    request.channelMask = param.GetMaskWord(stream, 0);
    request.channelMaskHigh = param.GetMaskWord(stream, 1);
    request.streamType = static_cast<uint8_t>(stream);
    const auto fill = [](const CJXTime& time, int32_t* date, int32_t* clock) {
        date[0] = time.GetYear();
        date[1] = time.GetMonth();
        date[2] = time.GetDay();
        clock[0] = time.GetHour();
        clock[1] = time.GetMinute();
        clock[2] = time.GetSecond();
    };
    fill(param.GetTimeS(), request.beginDate, request.beginTime);
    fill(param.GetTimeE(), request.endDate, request.endTime);
    return request;
}

int SearchObject::SearchCgiRecords(const CgiRecordSource& source, const CgiMediaSearchRequest& request,
                                   CJXFileDescList* out)
{
    JXCGIHANDLE handle = nullptr;
    int result = JXCGIConfigCreate(&handle, source.cgiUrl.constData());
    if (result != 0)
        return result;
    CgiMediaSearchResult* results = nullptr;
    int count = 0;
    // what the device keeps apart is asked first; its answer changes nothing of the search
    JXCGIGetDeviceSpecialInfo(handle);
    result = JXCGIMediaSearch(handle, &request, 0, &results, &count);
    // Results and count are read only after a successful search; on failure the loop is skipped
    // and control goes straight to the clean-up.
    for (int i = 0; result == 0 && i < count; ++i) {
        const CgiMediaSearchResult& found = results[i];
        const CJXTime begin(found.beginDate[0], found.beginDate[1], found.beginDate[2], found.beginTime[0],
                            found.beginTime[1], found.beginTime[2]);
        const CJXTime end(found.endDate[0], found.endDate[1], found.endDate[2], found.endTime[0],
                          found.endTime[1], found.endTime[2]);
        // The name may fill its array without a closing zero, so the length is bounded by the
        // array size. The byte array adds the zero that SetFileName needs.
        const QByteArray name(found.fileName,
                              static_cast<int>(qstrnlen(found.fileName, sizeof found.fileName)));
        JXFILEAVINFO info{};
        info.kind = kJXFileKindClient;
        info.begin = begin.GetRADEVI();
        info.end = end.GetRADEVI();
        // The device gives KiB, the file info holds bytes: 2048 becomes 2,097,152.
        info.size = found.sizeKiB * 1024u;
        info.media = 1;
        auto* file = new CJXFileDesc();
        file->SetFileName(name.constData());
        file->Setup(info);
        // stored as Latin-1, as the ONVIF addresses
        file->SetURI(SearchRules::RecordFileUri(source.accessUrl, source.user, source.password, source.tls,
                                                QString::fromLocal8Bit(name))
                         .toLatin1()
                         .constData());
        out->Add(file);
    }
    // Freed after the loop, once names and times have been copied out, and before the handle it
    // was obtained with is deleted.
    JXCGIFreeMediaSearch(results);
    JXCGIConfigDelete(handle);
    return result;
}
