/*
 * Runs the playback of one channel: the cell's parameters and the playback state become a request,
 * which searches the files into m_files and starts the player on them. The player's address
 * messages then choose the current file, from which stall handling, downloads and the page work.
 * Event and smart searches use the same state but keep their results apart, under m_searchMutex,
 * while opening and stopping hold m_mutex. Blocking calls work on local copies where they can, so
 * results are locked only while they are swapped or read. StopPlayback ends the player and its
 * files; CloseVideo also clears the state.
 */
#include "cell/playback/PlaybackActionCtrl.h"

#include "base/DevicesStatusServices.h"
#include "cell/media/DeviceAccess.h"
#include "cell/media/MediaLocators.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/media/SearchWrappers.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/RecordFileFormat.h"
#include "cell/playback/RecordSegments.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/JXCConfiguration.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuLocator.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QThread>
#include <QWidget>

#include <cstring>

namespace {
const char kOnvif[] = "onvif";
constexpr int kStreamMain = 1;
constexpr int kCloudLoginByAccount = 4;

// Without a device the array is empty, and its constData is still a valid empty C string, so
// callers can pass it on unchecked.
QByteArray KeyOf(const IVMSDataDEV* device)
{
    return device ? device->GetAccessKey().toUtf8() : QByteArray();
}

// Byte 20 of the device's ability record: smart events searchable by their codes. Untouched when the
// device does not answer.
void ReadSmartAbility(const QByteArray& cgi, std::atomic<bool>* flag)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, cgi.constData()) == 0) {
        uint8_t ability[kJXCGIAbilitySize] = {};
        if (JXCGIConfigGetABility(handle, ability) == 0)
            *flag = ability[kJXCGIAbilitySmartSearch] != 0;
    }
    // Released on both paths, whether or not the ability could be read.
    if (handle)
        JXCGIConfigDelete(handle);
}

// The part of a file address that names the file, credentials masked: the player may report the address
// with other credentials than the search listed.
QString NameTail(const QString& uri)
{
    return FileNameTail(RedactAddress(uri));
}
} // namespace

// With ownList the source holds a list of its own, which GetPlayFileDesc fills with a copy.
// Otherwise files stays null until GetPlayFileDesc points it at the controller's list, and the
// source must then not be used after the controller is gone.
PlaybackSource::PlaybackSource(bool ownList)
    : ownsList(ownList), files(ownList ? new CJXFileDescList(1) : nullptr)
{
}

PlaybackSource::~PlaybackSource()
{
    // A borrowed list belongs to the controller and is left alone.
    if (ownsList)
        delete files;
}

// The base and m_param refer to the same object; m_param only keeps the full playback type, so a
// channel id written back through one is seen through the other.
PlaybackActionCtrl::PlaybackActionCtrl(CellPlaybackParam* param, QObject* parent)
    : VideoActionCtrl(param, parent), m_param(param)
{
}

PlaybackActionCtrl::~PlaybackActionCtrl()
{
    // an ability query still running reads this controller
    AsyncTaskManager::Instance()->CancelTasksOf(this);
    AsyncTaskManager::Instance()->WaitForTasksOf(this);
    // the cell that receives the signals may be going already (it is the parent)
    blockSignals(true);
    StopPlayback();
}

int PlaybackActionCtrl::Close()
{
    CloseVideo();
    return CELL_OK;
}

int PlaybackActionCtrl::OpenPlayback(QWidget* window)
{
    // Set before the open, which hands GetWindow() to the player. It stays set when the open
    // fails.
    SetWindow(window);
    const int rc = OpenRecordPlayer();
    if (rc != CELL_OK)
        ReportError(rc);
    return rc;
}

int PlaybackActionCtrl::FillPlayRequest(const CJXTime& begin, const CJXTime& end, bool clip,
                                        RecordPlayRequest* request)
{
    // The references keep both records alive until the request is filled, even if the device list
    // changes meanwhile.
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!device || !channel || !m_param || m_param->channelIndex == 0 || m_state.sourceFlags == 0)
        return CELL_ERR_ARGUMENT;
    // Past the check above the index is at least 1; 0 means that no channel is set.
    const int index = static_cast<int>(m_param->channelIndex);
    request->sources = static_cast<uint8_t>(m_state.sourceFlags);
    request->mediaType = RECORD_MEDIA_RECORDS;
    request->channel = index;
    // The request counts streams from 0: the state's 1 becomes 0, and 2 or another value becomes
    // 1.
    request->streamType = m_state.streamType == kStreamMain ? 0 : 1;
    request->timeStart = begin;
    request->timeEnd = end;
    // Comes before the address and password steps below, which overwrite parts of what it fills
    // in. A clip keeps the password set here.
    FillDeviceAccess(*device, request);
    // the device address only where the device is searched
    if (!(m_state.sourceFlags & RECORD_SOURCE_DEVICE))
        request->deviceUrl.clear();
    // the record server that records this channel, for plays and clips alike; a play only from one online
    if (m_state.sourceFlags & RECORD_SOURCE_SERVER)
        RecordServerOf(channel->GetID(), device.get(), index, &request->serverUrl, &request->cuid, !clip);
    // a play takes the channel's own sub-device password when the device lists one, else the device's
    if (!clip) {
        QString password;
        device->CheckSubDevList(index, password, 0);
        request->password = (password.isEmpty() ? device->GetPwd() : password).toUtf8();
    }
    request->observer = m_playerObserver;
    // Set only together with an observer, so the request carries both or neither.
    request->observerFunction = m_playerObserver ? &IJXCallback::OnSignal : nullptr;
    return CELL_OK;
}

int PlaybackActionCtrl::OpenRecordPlayer()
{
    RecordPlayRequest request;
    // Done before the lock is taken; an incomplete channel is refused without touching a running
    // player.
    const int filled = FillPlayRequest(m_state.begin, m_state.end, false, &request);
    if (filled != CELL_OK)
        return filled;
    int rc = CELL_OK;
    {
        // Held through the whole search and start, so a StopPlayback from another thread waits
        // until the player is either running or has failed.
        CJXGuard guard(m_mutex);
        // A second open while a player exists counts as success and changes nothing;
        // OnPlaybackOpened is not queued again.
        if (m_player)
            return CELL_OK;
        // the start plays from the state's begin, forwards (mode 1)
        rc = StartRecordPlayer(&m_player, &m_playerTask, GetWindow(), request, &m_files);
        if (rc == CELL_OK)
            m_state.playbackMode = 1;
    }
    // Queued because the open runs in a task: the slot needs the controller's thread, and it runs
    // after the mutex has been released.
    if (rc == CELL_OK)
        QMetaObject::invokeMethod(this, "OnPlaybackOpened", Qt::QueuedConnection);
    return rc;
}

void PlaybackActionCtrl::OnPlaybackOpened()
{
    // The call was queued, so the player may have been stopped in the meantime.
    if (!HasPlayer())
        return;
    // the CGI address is the application's: taken here, on the GUI thread
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const QByteArray cgi = device ? DevicesStatusServices::CgiUrl(device.get()).toUtf8() : QByteArray();
    {
        // SmartSearch reads the address from a task's thread. It is stored even when empty, so
        // that an address from an earlier open does not stay behind.
        CJXGuard guard(m_searchMutex);
        m_cgiUrl = cgi;
    }
    if (!device || device->GetProtocal() == QLatin1String(kOnvif) || cgi.isEmpty())
        return;
    // The address goes into the task as a copy. The task is registered with this controller as its
    // owner, which is how the destructor finds it to cancel it and wait for it.
    AsyncTaskManager::Instance()->AddUniqueTask(
        QStringLiteral("OnPlaybackAbility#"),
        [this, cgi] {
            ReadSmartAbility(cgi, &m_smartAbility);
            return QVariant(CELL_OK);
        },
        {}, {}, this);
}

int PlaybackActionCtrl::QuerySmartAbility()
{
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!device || !channel)
        return CELL_ERR_ARGUMENT;
    // Answers 0 without asking the device; the ability flag keeps its value.
    if (device->GetProtocal() == QLatin1String(kOnvif))
        return CELL_OK;
    ReadSmartAbility(DevicesStatusServices::CgiUrl(device.get()).toUtf8(), &m_smartAbility);
    return CELL_OK;
}

int PlaybackActionCtrl::StopPlayback()
{
    // Emitted before the mutex is taken, so directly connected slots do not run under it.
    emit sigStopRenderView();
    CJXGuard guard(m_mutex);
    ClosePlayer();
    // a task made for a player that failed to open goes too
    if (m_ownsTask && m_playerTask)
        PlayerTaskDelete(&m_playerTask);
    m_files.RemoveAll();
    // Cleared with the list: CheckPlaybackStall compares the current file with the listed ones,
    // and a left-over address would belong to the previous play.
    m_currentFile = CJXFileDesc();
    return CELL_OK;
}

void PlaybackActionCtrl::CloseVideo()
{
    StopPlayback();
    // After this the state no longer holds the day that was played, so it has to be filled in
    // again before the next open.
    m_state = PlaybackState();
    m_stallWatch.Reset();
    SetWindow(nullptr);
    {
        CJXGuard guard(m_searchMutex);
        m_dayMap.reset();
    }
    emit sigCloseWnd();
}

void PlaybackActionCtrl::SetPlayerTask(JXPLAYERTASK task)
{
    CJXGuard guard(m_mutex);
    m_playerTask = task;
    // Keeps StopPlayback from deleting the shared task, which other cells may still be using.
    m_ownsTask = false;
}

int PlaybackActionCtrl::SetSpeed(int speed)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const int rc = PlayerSetSpeed(m_player, speed);
    if (rc == CELL_OK)
        m_state.speed = speed;
    return rc;
}

int PlaybackActionCtrl::SetPlayBackMode(int mode)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const int rc = PlayerSetPlayBackMode(m_player, mode);
    if (rc == CELL_OK)
        m_state.playbackMode = mode;
    return rc;
}

int PlaybackActionCtrl::StepFrame()
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const int rc = PlayerStep(m_player);
    if (rc == CELL_OK)
        m_state.playState = PLAY_STATE_STEPPING;
    return rc;
}

int PlaybackActionCtrl::RefreshPicture()
{
    if (!m_player || !GetWindow())
        return CELL_ERR_NO_PLAYER;
    return JXPlayerRefresh(m_player, GetWindow(), 0);
}

// Compares whole addresses, unlike OnPlayUrl, which compares only the name part. The address sent
// with sigPlayFileDesc fits here, since it is passed on as listed.
int PlaybackActionCtrl::SeekFile(const QString& uri)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    for (const CJXFileDesc* file : m_files) {
        if (QString::fromUtf8(file->GetUri().ToByteArray()) == uri)
            return PlayerSeekFile(m_player, file);
    }
    return CELL_ERR_FAILED;
}

int PlaybackActionCtrl::CheckPlaybackStall(int second)
{
    // An empty list has no tail; the watch is told so and atLast stays false.
    const CJXFileDesc* last = m_files.GetTail();
    const bool atLast = last && m_currentFile.GetUri().ToByteArray() == last->GetUri().ToByteArray();
    const PlaybackStallWatch::Action action = m_stallWatch.Check(second, last != nullptr, atLast);
    // The watch holds the real counters; the state only gets copies of them after each check.
    m_state.lastPosition = m_stallWatch.LastPosition();
    m_state.stallCount = m_stallWatch.StallCount();
    m_state.kicked = m_stallWatch.Kicked() ? 1 : 0;
    switch (action) {
    case PlaybackStallWatch::Action::NoFile:
        return CELL_ERR_FAILED;
    case PlaybackStallWatch::Action::Kick:
        // Pausing and resuming at once is the nudge: the position is not changed.
        if (m_player) {
            PlayerPause(m_player);
            PlayerResume(m_player);
        }
        return CELL_OK;
    case PlaybackStallWatch::Action::NextFile: {
        const CJXFileDesc* next = nullptr;
        // The current file is a copy, so its place in the list is found again by address. Nothing
        // follows when it is the last file or is not listed, and then the call answers 0 and
        // playback stays where it is.
        for (const CJXFileDesc* file : m_files) {
            if (file->GetUri().ToByteArray() == m_currentFile.GetUri().ToByteArray()) {
                next = m_files.GetNext(file);
                break;
            }
        }
        if (!next)
            return CELL_OK;
        if (!m_player || next->GetTimeS().IsEmpty())
            return CELL_ERR_NO_PLAYER;
        CJXGuard guard(m_mutex);
        // Moves by time, not by file: with files from 08:00 to 09:00 and from 10:00 to 11:00, a
        // stall in the first restarts the player at 10:00.
        return StartPlayerAt(m_player, next->GetTimeS());
    }
    default:
        return CELL_OK;
    }
}

int PlaybackActionCtrl::OnPlayUrl(const char* url)
{
    if (!url)
        return CELL_ERR_FAILED;
    if (QThread::currentThread() != thread()) {
        // the player's thread: the current file and the signal belong to the controller's thread
        const QByteArray copy(url);
        QMetaObject::invokeMethod(
            this, [this, copy] { OnPlayUrl(copy.constData()); }, Qt::QueuedConnection);
        // Means handed over, not matched; a file that is not found later goes unreported to the
        // player.
        return CELL_OK;
    }
    const QString tail = NameTail(QString::fromUtf8(url));
    // An empty name would match any listed file whose own name part is empty.
    if (tail.isEmpty())
        return CELL_ERR_FAILED;
    for (const CJXFileDesc* file : m_files) {
        const QString uri = QString::fromUtf8(file->GetUri().ToByteArray());
        if (NameTail(uri) != tail)
            continue;
        // Copied, so it does not depend on the list entry. The first match in list order wins.
        m_currentFile = *file;
        // the address as listed: the page finds the file by it
        if (!uri.isEmpty())
            emit sigPlayFileDesc(uri);
        return CELL_OK;
    }
    return CELL_ERR_FAILED;
}

int PlaybackActionCtrl::GetPlayFileDesc(PlaybackSource* source)
{
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!channel || !source)
        return CELL_ERR_NO_PLAYER;
    source->channelName = channel->GetChnName();
    source->sourceFlags = m_state.sourceFlags;
    // A source with its own list gets a snapshot that later opens and stops do not change; one
    // without sees the live list, which StopPlayback empties.
    if (source->ownsList)
        source->files->CopyFrom(m_files);
    else
        source->files = &m_files;
    source->currentUri = QString::fromUtf8(m_currentFile.GetUri().ToByteArray());
    return CELL_OK;
}

PlaybackActionCtrl::ClipSearch PlaybackActionCtrl::MakeClipSearch(int* refused)
{
    RecordPlayRequest request;
    const int filled = FillPlayRequest(m_state.clipStart, m_state.clipEnd, true, &request);
    if (filled != CELL_OK) {
        if (refused)
            *refused = filled;
        return ClipSearch();
    }
    // The clip search runs apart from the player, so its messages must not reach the player's
    // observer.
    request.observer = nullptr;
    request.observerFunction = nullptr;
    // Everything is captured by value and the controller is not, so the search can run in another
    // thread and is unaffected by clip marks moved later.
    return [request, begin = m_state.clipStart, end = m_state.clipEnd](CJXFileDescList* files) {
        if (!files)
            return static_cast<int>(CELL_ERR_ARGUMENT);
        const int rc = SearchRecords(request, files);
        // the clip is the marked span, not the whole files it touches
        for (CJXFileDesc* file : *files) {
            if (file->GetTimeS() < begin)
                file->SetTimeS(begin);
            if (end < file->GetTimeE())
                file->SetTimeE(end);
        }
        return rc;
    };
}

int PlaybackActionCtrl::SearchClipFiles(PlaybackSource* source)
{
    if (!source || !source->files)
        return CELL_ERR_ARGUMENT;
    int refused = CELL_OK;
    const ClipSearch search = MakeClipSearch(&refused);
    // An empty function means that no request could be made, and refused then holds the reason.
    return search ? search(source->files) : refused;
}

int PlaybackActionCtrl::FillDownloadRequest(DownloadRequest* request)
{
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!device || !channel || !request)
        return CELL_ERR_NO_PLAYER;
    request->deviceId = static_cast<int>(m_param->deviceId);
    request->channelIndex = static_cast<int>(m_param->channelIndex);
    request->accessKey = CJXString(KeyOf(device.get()).constData());
    // The format comes from the caller and is checked before it is used for the locator. The ids
    // and the access key are already filled in when this refuses.
    if (request->format < kRecordFormatDav || request->format > kRecordFormatJpg)
        return CELL_ERR_ARGUMENT;
    const JXC::FileSaveOption& folders = JXCConfiguration::GetJXCConfig()->GetFileOption();
    DownloadLocatorRequest where;
    where.mode = request->mode;
    where.format = request->format;
    if (request->mode == DOWNLOAD_MODE_CLIP) {
        // A clip ignores the caller's save kind and goes to the record folder, without device or
        // channel name in its locator request.
        request->saveKind = 0;
        where.baseFolder = folders.recordFolder;
    } else {
        if (request->saveKind < 0 || request->saveKind > kDownloadSaveKindPicture)
            return CELL_ERR_ARGUMENT;
        // A cloud device is named by its cloud id, unless it was logged in by account; then its
        // ordinary name is used, as for a local device.
        const bool cloud = device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginByAccount;
        where.deviceName = cloud ? device->GetCloudID() : device->GetName();
        where.channelName = channel->GetChnName();
        where.content = request->saveKind;
        where.baseFolder =
            request->saveKind == kDownloadSaveKindPicture ? folders.pictureFolder : folders.recordFolder;
    }
    QString locator;
    const int rc = BuildDownloadLocator(where, &locator);
    // Written whatever the result, so the locator counts only when the return value is 0.
    request->locator = CJXString(locator.toUtf8().constData());
    return rc;
}

void PlaybackActionCtrl::ReportError(int code)
{
    // Also reached from a task's thread; Qt's automatic connections then queue the signal for
    // receivers that live in another thread.
    emit sigErrorReported(code, GetCellName(0));
}

int PlaybackActionCtrl::EventSearch(int type)
{
    // Set before the checks, so it stays changed even when the search is refused. GetEventSegments
    // reads it to build the segments.
    m_state.recordType = type;
    int rc = CELL_OK;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    EventSearchRequest request;
    if (!device || !channel || m_param->channelIndex == 0) {
        rc = CELL_ERR_ARGUMENT;
    } else if (!(m_state.sourceFlags & RECORD_SOURCE_DEVICE)) {
        rc = CELL_ERR_UNSUPPORTED; // only devices are searched for events
    } else if (RecordSegments::IsSmartEventType(type) && m_smartAbility) {
        request.multiSearch = true;
        rc = RecordSegments::SmartTypeToCodes(type, &request.eventMasks);
    } else {
        int mask = 0;
        rc = RecordSegments::EventTypeToMask(type, &mask);
        request.eventMask = static_cast<uint32_t>(mask);
    }
    // Also skipped when the type could not be turned into a mask or codes.
    if (rc == CELL_OK) {
        request.sources = static_cast<uint8_t>(m_state.sourceFlags);
        request.channel = static_cast<int>(m_param->channelIndex);
        request.streamType = m_state.streamType == kStreamMain ? 0 : 1;
        request.timeStart = m_state.begin;
        request.timeEnd = m_state.end;
        FillDeviceAccess(*device, &request);
        request.channelCount = device->GetChanNumber();
        // Filled without a lock, since the search blocks; m_searchMutex is taken only to add the
        // results.
        IJXEventList found;
        rc = SearchEvents(request, &found);
        CJXGuard guard(m_searchMutex);
        for (const JXDeviceEventRecord& event : found)
            m_events.Add(event);
        // Earlier events still count: if five are listed from another type and this search finds
        // none, the answer is 0 and not -11.
        if (!m_events.IsEmpty() && rc == CELL_ERR_NOT_FOUND)
            rc = CELL_OK;
    }
    // The search mutex is already released here, so a directly connected slot may call EventCount
    // and the like.
    if (rc != CELL_OK)
        ReportError(rc);
    return rc;
}

int PlaybackActionCtrl::SmartSearch(const QByteArray& area)
{
    m_state.recordType = PLAYBACK_SMART_SEARCH;
    int rc = CELL_OK;
    if (!GetDevice() || !GetChannel() || m_param->channelIndex == 0)
        rc = CELL_ERR_ARGUMENT;
    else if (!(m_state.sourceFlags & RECORD_SOURCE_DEVICE))
        rc = CELL_ERR_UNSUPPORTED;
    if (rc == CELL_OK) {
        SmartSearchRequest request;
        request.channel = static_cast<int>(m_param->channelIndex);
        request.area = area;
        request.start = m_state.begin;
        request.end = m_state.end;
        {
            // Only the copy is made under the lock; holding it during the search would block the
            // time line's readers.
            CJXGuard guard(m_searchMutex);
            request.cgiUrl = m_cgiUrl;
        }
        // Filled apart from m_dayMap, so readers see either the former map or the finished one.
        auto map = std::make_unique<RecordSegments::SmartDayMap>();
        map->fill(0);
        rc = SmartSearchDay(request, map->data());
        CJXGuard guard(m_searchMutex);
        if (rc == CELL_OK)
            m_dayMap = std::move(map);
        else
            m_dayMap.reset();
    }
    if (rc != CELL_OK)
        ReportError(rc);
    return rc;
}

int PlaybackActionCtrl::ResetSearch(int type)
{
    m_state.recordType = PLAYBACK_RECORDS;
    CJXGuard guard(m_searchMutex);
    // The event list and the day map are cleared separately, so leaving one kind of search keeps
    // the results of the other.
    if (type == PLAYBACK_SMART_SEARCH)
        m_dayMap.reset();
    else if (type != PLAYBACK_RECORDS)
        m_events.RemoveAll();
    return CELL_OK;
}

int PlaybackActionCtrl::GetRecordSegments(RecordTimePeriods* out)
{
    RecordSegments::AppendRecordSegments(m_files, m_state.begin, m_state.sourceFlags, out);
    return CELL_OK;
}

int PlaybackActionCtrl::GetEventSegments(int filter, RecordTimePeriods* out)
{
    const JXC::PlaybackOption& options = JXCConfiguration::GetJXCConfig()->GetPlaybackOption();
    CJXGuard guard(m_searchMutex);
    return RecordSegments::AppendEventSegments(m_events, m_state.begin, m_state.recordType, filter,
                                               options.playAdvance, options.playDelay, out);
}

int PlaybackActionCtrl::GetSmartSegments(int filter, RecordTimePeriods* out)
{
    const JXC::PlaybackOption& options = JXCConfiguration::GetJXCConfig()->GetPlaybackOption();
    // Held until the segments are built: the helper reads the map through a bare pointer, and a
    // search in another thread could otherwise replace and free it. A null pointer stands for no
    // map.
    CJXGuard guard(m_searchMutex);
    return RecordSegments::AppendSmartSegments(m_dayMap ? m_dayMap->data() : nullptr, filter,
                                               options.playAdvance, options.playDelay, out);
}

int PlaybackActionCtrl::EventCount()
{
    // An event search in a task may be adding to the list at this moment.
    CJXGuard guard(m_searchMutex);
    return m_events.GetCount();
}

bool PlaybackActionCtrl::HasSmartDayMap()
{
    CJXGuard guard(m_searchMutex);
    return m_dayMap != nullptr;
}
