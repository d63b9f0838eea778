/*
 * Turns a time range and a set of channels into one search worker per device or per record server,
 * and sorts what the workers find back to the playback windows. The range and channels are set
 * first, then Start picks a file, event or smart search by type and subtype. Workers report
 * through searchEnd_signal to an end slot, which takes the lock, counts the report and moves files
 * to the window's manager, events to the event manager, or the smart map into this object.
 * signalSearchEnd then tells the listeners, and Reset lets go of channels and workers before a new
 * set is chosen.
 */
#include "playback/classic/search/RecordSearchManager.h"

#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/classic/search/SearchObject.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXChannelMask.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/NotifierManager.h"

#include <QTime>
#include <QCoreApplication>

// Read by SetChannels: while this is kSmart, channels go to device workers whatever location was
// passed in.
int CurrentPlaybackType = 0;

namespace {
// Both sides of a cuid comparison are cut to this length, so a longer id in a file record still
// matches the channel's.
constexpr int kCuidLength = 19;
constexpr int kRecordServerSelector = 50;
constexpr int kAbilitySmartEvents = 30;
constexpr int kMotionMask = 128;
constexpr int kMotionFallbackMask = 0x400000;
constexpr int kNotSupported = -10;

// Gives null for null or for data that is not a group item, so callers test the result. No
// reference is added.
IVMSDataGRPItem* ItemOf(IVMSData* data)
{
    return dynamic_cast<IVMSDataGRPItem*>(data);
}

// Fills a fresh device object from the server. The result is empty when the lookup fails, and
// callers must check for that before using it.
RefPtr<IVMSDataDEV> DeviceOf(unsigned id)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), id, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}

// Empty when the device record is gone. Callers skip an empty cuid, since otherwise a channel
// without an id would match a file without one.
QString CuidOf(unsigned deviceId, int channel)
{
    RefPtr<IVMSDataDEV> device = DeviceOf(deviceId);
    QString cuid;
    if (device)
        device->GetCUID(cuid, channel);
    return cuid.left(kCuidLength);
}
} // namespace

RecordSearchManager::RecordSearchManager(SearchManager* owner, int windowIndex, int windowCount)
    : QObject(nullptr), m_owner(owner), m_windowIndex(windowIndex), m_windowCount(windowCount)
{
}

RecordSearchManager::~RecordSearchManager()
{
    Reset();
    if (m_eventResults) {
        qDeleteAll(*m_eventResults);
        delete m_eventResults;
    }
    delete m_fileList;
}

// Releases the channels and retires the workers, but leaves the time range, type, subtype and
// location as they were.
void RecordSearchManager::Reset()
{
    // a list handed to the player engine is the window record's now; one never handed over is ours
    m_fileList = nullptr;
    // The items are deleted but the list object stays for reuse, so item pointers taken from it
    // must not be kept across a reset.
    if (m_eventResults) {
        qDeleteAll(*m_eventResults);
        m_eventResults->clear();
    }
    // Gives back the one reference SetChannels took for each channel.
    for (IVMSData* channel : m_channels)
        channel->Release();
    m_channels.clear();
    // a search still running is not waited for: the device may hold it until its time-out
    for (auto& entry : m_workers)
        SearchObject::Retire(entry.second);
    m_workers.clear();
    m_finishedCount = 0;
    m_failedCount = 0;
    m_smartMap.clear();
    // Stream numbers count from 1 here; the search parameters take them less one.
    m_stream = 1;
    m_searching = false;
}

// Both ends are needed: if either is null, the earlier range stays whole rather than being half
// replaced.
void RecordSearchManager::SetTimeRange(const CJXTime* begin, const CJXTime* end)
{
    if (!begin || !end)
        return;
    m_beginTime = *begin;
    m_endTime = *end;
}

// Adds to the workers and channels already held, so a new selection needs a Reset first. Device
// searches group the channels by device, one worker each; record server searches give every server
// the full channel list. Only an empty server list answers -1.
int RecordSearchManager::SetChannels(IVMSList* channels, int location, const QList<int>& eventTypes)
{
    m_location = location;
    const bool direct = CurrentPlaybackType == kSmart || location == kDevices || m_subtype == kEvents ||
                        m_subtype == kSmartMap;
    const int count = channels ? channels->GetCount() : 0;
    if (direct) {
        m_location = kDevices;
        for (int i = 0; i < count; ++i) {
            IVMSData* data = channels->At(i);
            IVMSDataGRPItem* item = ItemOf(data);
            // A skipped entry still uses up its position, so the channels after it keep the window
            // numbers that match their place in the list.
            if (!item)
                continue;
            data->AddRef();
            m_channels.push_back(data);
            const unsigned device = item->GetDevId();
            // The lookup inserts a null entry for a device not seen yet, and the reference lets
            // the new worker fill it. Two channels of one device thus share one worker.
            SearchObject*& worker = m_workers[device];
            if (!worker) {
                worker = new SearchObject(device, m_location);
                worker->SetEventTypes(eventTypes);
            }
            // With window index 4, the channels at positions 0 and 1 go to windows 4 and 5. Event
            // searches all use window 0, because their results go into one common list.
            worker->AddRequest(m_type == kEvent ? 0 : m_windowIndex + i, data);
        }
        return 0;
    }
    // Other locations add no worker. With none held from before, Start then answers -1.
    if (location != kRecordServers)
        return 0;
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    JXCQueryDataByObj(DevicesStatusServices::Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV,
                      kRecordServerSelector, false);
    if (servers->GetCount() == 0)
        return -1;
    // The files of a channel may lie on more than one server, so each server's worker gets all
    // channels with the same window numbers, and processFiles sorts the finds by cuid.
    for (int s = 0; s < servers->GetCount(); ++s) {
        const unsigned id = servers->At(s)->GetID();
        SearchObject*& worker = m_workers[id];
        if (!worker) {
            worker = new SearchObject(id, 0);
            worker->SetEventTypes(eventTypes);
        }
        for (int i = 0; i < count; ++i)
            worker->AddRequest(m_windowIndex + i, channels->At(i));
    }
    // Channels are referenced once here, not once per server, because Reset releases each entry of
    // m_channels once.
    for (int i = 0; i < count; ++i) {
        channels->At(i)->AddRef();
        m_channels.push_back(channels->At(i));
    }
    return 0;
}

// Collects what a worker needs to reach the device over CGI. A null device gives a default source.
CgiRecordSource RecordSearchManager::CgiSource(const IVMSDataDEV* device)
{
    CgiRecordSource source;
    if (!device)
        return source;
    source.cgiUrl = DevicesStatusServices::CgiUrl(device).toUtf8();
    source.accessUrl = device->GetAccessUrl();
    // a device added without an access address is reached at its device address
    if (source.accessUrl.isEmpty())
        device->GetDeviceURL(source.accessUrl);
    source.user = device->GetUser();
    source.password = device->GetPwd();
    source.tls = device->IsTls();
    return source;
}

// Called just before a worker is started. The address is the CGI one when cgi is set, the record
// server's when servers are searched or the worker has no requests, and the device's own
// otherwise. The access key is passed for device searches only.
void RecordSearchManager::FillDeviceInfo(SearchObject* worker, bool cgi) const
{
    SearchDeviceInfo info;
    RefPtr<IVMSDataDEV> device = DeviceOf(worker->GetDeviceId());
    if (!worker->GetRequests().empty()) {
        if (IVMSDataGRPItem* item = ItemOf(worker->GetRequests().front()->item))
            info.firstChannel = item->GetChnIndex();
    }
    if (device) {
        info.found = true;
        QString url;
        if (cgi) {
            url = DevicesStatusServices::CgiUrl(device.get());
        } else if (worker->GetRequests().empty() || m_location == kRecordServers) {
            CJXString serverUrl;
            JXCRECGetDeviceURL(DevicesStatusServices::Server(), worker->GetDeviceId(), serverUrl);
            url = serverUrl.ToQString();
        } else {
            device->GetDeviceURL(url);
        }
        worker->SetAddress(CJXString(url),
                           m_location == kDevices ? CJXString(device->GetAccessKey()) : CJXString());
        info.iot = device->IsIOTDev() && m_location == kDevices;
        if (info.iot)
            info.cgi = CgiSource(device.get());
        info.onvif = device->GetProtocal() == QLatin1String("onvif");
    }
    // a device record that is gone leaves the address and key the worker holds
    worker->SetDeviceInfo(info);
    // A negative delay means none was set here, and the worker keeps its own.
    if (m_reportDelayMs >= 0)
        worker->SetReportDelay(m_reportDelayMs);
}

// Refuses to run twice at once. The start as a whole fails only if no worker could be started:
// with two workers and one failure, 1 < 2 keeps the run alive, while an empty worker map gives 0 <
// 0 and so -1.
int RecordSearchManager::Start()
{
    if (m_searching)
        return -1;
    // Set before the workers start, because an end report clears it; set afterwards, it could
    // overwrite an early end and leave the manager looking busy.
    m_searching = true;
    emit signalSearchStart();
    m_finishedCount = 0;
    m_failedCount = 0;
    int failures = 0;
    int last = -1;
    for (auto& entry : m_workers) {
        SearchObject* worker = entry.second;
        if (m_type == kEvent && m_subtype == kEvents)
            last = StartEvent(worker);
        else if (m_type == kRecord || (m_type == kEvent && m_subtype == kFiles) ||
                 (m_type == kSmart && m_subtype == kFiles))
            last = StartRecord(worker, 1);
        else if (m_type == kSmart)
            last = StartSmart(worker);
        else if (m_type == kPicture)
            last = StartRecord(worker, 2);
        // A type and subtype that match no branch leave last at its initial -1, so the worker
        // counts as failed.
        if (last != 0)
            ++failures;
    }
    if (failures < static_cast<int>(m_workers.size()))
        return last;
    m_searching = false;
    return -1;
}

// Searches files for one worker; mediaType is 1 for records and 2 for pictures. One parameter
// covers all of the worker's channels, so the device is asked once however many windows wait for
// it.
int RecordSearchManager::StartRecord(SearchObject* worker, int mediaType)
{
    IJXFSSearchParam param(mediaType == 2 ? 2 : 1);
    param.SetMediaType(mediaType);
    param.SetTimeS(m_beginTime);
    param.SetTimeE(m_endTime);
    QList<int> channels;
    for (const WindowChannelRequest* request : worker->GetRequests()) {
        if (IVMSDataGRPItem* item = ItemOf(request->item))
            channels.append(item->GetChnIndex());
    }
    const std::array<uint64_t, 4> words = SearchRules::ChannelMaskWords(channels);
    // The parameter counts streams from 0, so m_stream 1 becomes 0. The mask words and the stream
    // type must use the same number.
    const int stream = m_stream - 1;
    param.SetChannelMask(stream, words[0]);
    param.SetChannelMaskEx128(stream, words[1]);
    param.SetChannelMaskEx192(stream, words[2]);
    param.SetChannelMaskEx256(stream, words[3]);
    param.SetStreamType(stream);
    param.SetRecordType(0xFFFF);
    // Channels of different devices can share a channel number, so a record server is also given
    // the cuids, by which processFiles later matches the files it found.
    if (m_location == kRecordServers && mediaType == 1) {
        for (const WindowChannelRequest* request : worker->GetRequests()) {
            if (IVMSDataGRPItem* item = ItemOf(request->item)) {
                const QString cuid = CuidOf(item->GetDevId(), item->GetChnIndex());
                if (!cuid.isEmpty())
                    param.AddCUID(cuid.toUtf8().constData());
            }
        }
    }
    // The connection is unique because a worker can be started again without a Reset; a second
    // connection would count one report twice.
    connect(worker, &SearchObject::searchEnd_signal, this,
            static_cast<void (RecordSearchManager::*)(int, uint, int, int)>(&RecordSearchManager::search_end),
            Qt::UniqueConnection);
    worker->SetDirect(m_location);
    worker->SetType(m_type);
    worker->SetSubType(m_subtype);
    worker->SetMergeStreams(mediaType == 1 ? m_mergeStreams : 0);
    FillDeviceInfo(worker, false);
    // Only places 0 and 1 are searched; another value fails the worker.
    if (m_searchPlace == 0)
        return worker->StartMediaSearch(param);
    if (m_searchPlace == 1)
        return worker->StartOtherPlaceSearch(param);
    return -1;
}

// Event searches go to devices only, so another location or a missing device record is refused
// before the masks are allocated.
int RecordSearchManager::StartEvent(SearchObject* worker)
{
    RefPtr<IVMSDataDEV> device = DeviceOf(worker->GetDeviceId());
    if (!device || m_location != kDevices)
        return -1;
    // At least one channel, so that a device reporting none does not lead to a mask of size zero.
    const int channelCount = qMax(1, device->GetChanNumber());
    CJXChannelMask* sources = JXMASK_Alloc(channelCount);
    JXMASK_Set(sources, -1, 0);
    for (const WindowChannelRequest* request : worker->GetRequests()) {
        // Channel indexes count from 1 and mask bits from 0: channel 3 sets bit 2.
        if (IVMSDataGRPItem* item = ItemOf(request->item))
            JXMASK_Set(sources, item->GetChnIndex() - 1, 1);
    }
    CJXChannelMask* all = JXMASK_Alloc(channelCount);
    JXMASK_Set(all, -1, 1);
    IFSSearchEvtParam param(6);
    param.SetTimeS(m_beginTime);
    param.SetTimeE(m_endTime);
    int mask = m_eventMask;
    // A device of type 0 without the smart event ability is asked with the fallback mask instead
    // of the motion mask, 128 becoming 0x400000. If a smart event was explicitly wanted, the lack
    // of that ability ends the search with a notice.
    if ((device->GetType() == 0 && mask == kMotionMask) || m_smartEvent) {
        const bool smartAbility = device->IsSupport(kAbilitySmartEvents);
        if (!smartAbility && device->GetType() == 0 && mask == kMotionMask)
            mask = kMotionFallbackMask;
        if (!smartAbility && m_smartEvent) {
            // This return skips the common clean-up below, so both masks are freed here as well.
            JXMASK_Free(sources);
            JXMASK_Free(all);
            ZODUD::NotifierManager::instance().notify(QStringLiteral("K4602_LbTitle"),
                                                      QStringLiteral("K6865_DeviceNoSupportFunction"), 1,
                                                      QStringLiteral("#"));
            return kNotSupported;
        }
    }
    param.SetEventMask(static_cast<uint32_t>(mask));
    param.SetChannelMask(all);
    param.SetSourceMask(m_stream - 1, sources);
    JXMASK_Free(sources);
    JXMASK_Free(all);
    connect(worker, &SearchObject::searchEnd_signal, this, &RecordSearchManager::searchEvent_end,
            Qt::UniqueConnection);
    worker->SetDirect(m_location);
    worker->SetType(m_type);
    worker->SetSubType(m_subtype);
    FillDeviceInfo(worker, false);
    return worker->StartEventSearch(&param);
}

// Uses up m_smartArea: every way out clears it, so an area meant for one search cannot slip into a
// later one. It has to be set again before the next start.
int RecordSearchManager::StartSmart(SearchObject* worker)
{
    RefPtr<IVMSDataDEV> device = DeviceOf(worker->GetDeviceId());
    if (!device) {
        m_smartArea.clear();
        return -1;
    }
    SmartSearchRequest request{};
    request.kind = m_smartType;
    // year, month, day, 0, hour, minute, second, 0
    const int begin[8] = {m_beginTime.GetYear(), m_beginTime.GetMonth(),  m_beginTime.GetDay(),    0,
                          m_beginTime.GetHour(), m_beginTime.GetMinute(), m_beginTime.GetSecond(), 0};
    const int end[8] = {m_endTime.GetYear(), m_endTime.GetMonth(),  m_endTime.GetDay(),    0,
                        m_endTime.GetHour(), m_endTime.GetMinute(), m_endTime.GetSecond(), 0};
    for (int i = 0; i < 8; ++i) {
        request.begin[i] = begin[i];
        request.end[i] = end[i];
    }
    connect(worker, &SearchObject::searchEnd_signal, this, &RecordSearchManager::searchSmart_end,
            Qt::UniqueConnection);
    worker->SetDirect(m_location);
    worker->SetType(m_type);
    worker->SetSubType(m_subtype);
    FillDeviceInfo(worker, true);
    // the device reads as much geometry as the kind has: a shorter area is refused here, not over-read
    if (!m_smartArea.isEmpty() && m_smartArea.size() < JXCGISmartGeometryBytes(m_smartType)) {
        m_smartArea.clear();
        return -1;
    }
    request.area = SearchObject::NewSmartArea(m_smartArea);
    m_smartArea.clear(); // the worker has it now
    return worker->StartSmartSearch(request);
}

// Uses find rather than the index operator, which would insert a null worker for an unknown device
// and upset the counts taken from the map's size.
SearchObject* RecordSearchManager::FindWorker(unsigned deviceId) const
{
    const auto found = m_workers.find(deviceId);
    return found == m_workers.end() ? nullptr : found->second;
}

// Sends one end signal per requested window, so a worker serving windows 4 and 5 signals twice.
// The busy flag falls only after the signals, and a slot called directly from them still gets -1
// from Start.
void RecordSearchManager::EndWindows(SearchObject* worker, int ret)
{
    for (const WindowChannelRequest* request : worker->GetRequests()) {
        JXPrintf("end file search (%s) %s\n", "RecordSearchManager::search_end",
                 qPrintable(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
        emit signalSearchEnd(ret, m_type, m_subtype, request->windowIndex);
    }
    m_searching = false;
}

// A device worker ends its own windows as soon as it reports. Record servers all serve the same
// windows, so there the end waits for the last report.
void RecordSearchManager::search_end(int nResult, uint devID, int type, int subtype)
{
    CJXGuard guard(m_lock);
    SearchObject* worker = CountFinished(devID, type, subtype);
    if (!worker)
        return;
    const int workers = static_cast<int>(m_workers.size());
    if (nResult >= 0) {
        processFiles(worker);
        return;
    }
    ++m_failedCount;
    if (m_location == kRecordServers && m_finishedCount < workers)
        return;
    // One server that answered is enough for success: with three servers and one failure the
    // windows get 0, and only three failures pass the error code on.
    const int ret = (m_location == kRecordServers && m_failedCount < workers) ? 0 : nResult;
    EndWindows(worker, ret);
}

// Gives each found file to the first request it fits and drops files that fit none. Runs under the
// lock taken by search_end.
void RecordSearchManager::processFiles(SearchObject* worker)
{
    CJXFileDescList* found = worker->GetFileList();
    for (const CJXFileDesc* file : *found) {
        const WindowChannelRequest* taker = nullptr;
        for (const WindowChannelRequest* request : worker->GetRequests()) {
            IVMSDataGRPItem* item = ItemOf(request->item);
            if (!item)
                continue;
            if (m_location == kDevices) {
                // File channel numbers count from 0 and item indexes from 1, so a file of channel
                // 0 belongs to item 1.
                if (item->GetChnIndex() == file->GetChannelNum() + 1) {
                    taker = request;
                    break;
                }
            } else {
                const QString cuid = CuidOf(item->GetDevId(), item->GetChnIndex());
                if (!cuid.isEmpty() && cuid == QString::fromUtf8(file->GetInfo().cuid).left(kCuidLength)) {
                    taker = request;
                    break;
                }
            }
        }
        if (!taker)
            continue;
        // The file goes to the manager of the window that asked, which need not be this one; its
        // list is created with the first file.
        RecordSearchManager* target = m_owner->GetWindowManager(taker->windowIndex);
        if (!target->m_fileList)
            target->m_fileList = new CJXFileDescList();
        // The window needs its own copy, because the worker's list is emptied once the files are
        // dealt out.
        auto* copy = new CJXFileDesc(*file);
        // the worker's id: the record server that found it (a device's own worker for a device)
        copy->setServerId(worker->GetDeviceId());
        // A refused copy has no owner in the list and is freed here.
        if (target->m_fileList->Add(copy) != 0)
            delete copy;
    }
    found->RemoveAll();
    // Servers that report earlier only add their files; the last one ends the windows for all of
    // them.
    if (m_location == kRecordServers && m_finishedCount < static_cast<int>(m_workers.size()))
        return;
    EndWindows(worker, 0);
    JXPrintf("%s====>(Func = %s, line = %d)\n", __FILE__, "RecordSearchManager::processFiles", __LINE__);
}

// Counts the report first, then takes the events or notes the failure, so that EndWhenAllDone sees
// up-to-date numbers.
void RecordSearchManager::searchEvent_end(int nResult, uint devID, int type, int subtype)
{
    CJXGuard guard(m_lock);
    SearchObject* worker = CountFinished(devID, type, subtype);
    if (!worker)
        return;
    if (nResult >= 0)
        processEvents(worker);
    else
        ++m_failedCount;
    EndWhenAllDone(nResult);
}

// Must be called once per report, since it raises the count. Null means there is nothing to
// process: the sender is not the worker now held for that device, or the type or subtype differs
// from the current one. Without a sender, as in a direct call, the first test is passed over.
SearchObject* RecordSearchManager::CountFinished(unsigned deviceId, int type, int subtype)
{
    SearchObject* worker = FindWorker(deviceId);
    // a report queued by a worker that a reset handed over is not this run's, though its device may be
    if (sender() && sender() != worker)
        return nullptr;
    ++m_finishedCount;
    return worker && type == m_type && subtype == m_subtype ? worker : nullptr;
}

// Ends the run with a single signal for window 0. If every worker failed, the last result is
// passed on; if two reported and one failed, the result is 0.
void RecordSearchManager::EndWhenAllDone(int result)
{
    const int workers = static_cast<int>(m_workers.size());
    if (m_failedCount >= workers) {
        emit signalSearchEnd(result, m_type, m_subtype, 0);
        m_searching = false;
    } else if (m_finishedCount >= workers) {
        emit signalSearchEnd(0, m_type, m_subtype, 0);
        m_searching = false;
    }
}

// Copies the worker's events into the event manager's list, which is shared by all workers of the
// run. An empty answer returns before that list is created.
void RecordSearchManager::processEvents(SearchObject* worker)
{
    IJXEventList* events = worker->GetEventList();
    if (events->IsEmpty())
        return;
    RecordSearchManager* target = m_owner->GetEventManager();
    if (!target->m_eventResults)
        target->m_eventResults = new QList<PlaybackEventItem*>();
    for (const WindowChannelRequest* request : worker->GetRequests()) {
        IVMSDataGRPItem* item = ItemOf(request->item);
        if (!item)
            continue;
        for (const JXDeviceEventRecord& event : *events) {
            // On stream 2 an event is matched by its alarm input, otherwise by its channel. Both
            // count from 0, so value 0 fits item index 1.
            const int index = m_stream == 2 ? event.alarmIn : event.channel;
            if (item->GetChnIndex() == index + 1)
                target->m_eventResults->append(new PlaybackEventItem(static_cast<int>(item->GetGroupId()),
                                                                     static_cast<int>(item->GetID()), &event,
                                                                     CJXString(item->GetName())));
        }
    }
    events->RemoveAll();
    JXPrintf("%s====>(Func = %s, line = %d)\n", __FILE__, "RecordSearchManager::processEvents", __LINE__);
}

void RecordSearchManager::searchSmart_end(int nResult, uint devID, int type, int subtype)
{
    CJXGuard guard(m_lock);
    SearchObject* worker = CountFinished(devID, type, subtype);
    if (!worker)
        return;
    if (nResult >= 0) {
        // The bytes are copied, one per second of the day, so the map outlives the worker. With
        // several workers the last one to bring a map replaces the earlier one, and a worker
        // without a map leaves it alone.
        if (const uint8_t* map = worker->GetSmartMap())
            m_smartMap = QByteArray(reinterpret_cast<const char*>(map), SearchRules::kDaySeconds);
    } else {
        ++m_failedCount;
    }
    EndWhenAllDone(nResult);
}

// Null until a map has arrived. The pointer looks into m_smartMap and must not be kept across a
// Reset or a new result.
const uint8_t* RecordSearchManager::GetSmartMap() const
{
    return m_smartMap.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(m_smartMap.constData());
}

// The channel is lent without an added reference; after Reset the manager no longer holds it.
IVMSData* RecordSearchManager::GetFirstChannel() const
{
    return m_channels.empty() ? nullptr : m_channels.front();
}

// Looks by the item's own id, not by device id or channel index, and gives null when the channel
// was not chosen.
IVMSData* RecordSearchManager::GetChannelById(int id) const
{
    for (IVMSData* channel : m_channels) {
        if (static_cast<int>(channel->GetID()) == id)
            return channel;
    }
    return nullptr;
}

// A device search finds the worker through the channel's device. With record servers every worker
// has all the channels, so the first in the map, the one with the lowest server id, stands for
// them.
SearchObject* RecordSearchManager::GetWorkerForChannel(int itemId) const
{
    if (m_location == kDevices) {
        IVMSDataGRPItem* item = ItemOf(GetChannelById(itemId));
        return item ? FindWorker(item->GetDevId()) : nullptr;
    }
    if (m_location == kRecordServers)
        return m_workers.empty() ? nullptr : m_workers.begin()->second;
    return nullptr;
}
