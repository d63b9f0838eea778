/*
 * Runs the video of one preview cell: it opens live streams, replays and local files, records,
 * talks, moves the camera and asks the device about its abilities and lights. An open carries a
 * generation number and a stop raises the counter, so work still waiting in a task finds itself
 * outdated and opens nothing. The player, its window and the stream address are changed under
 * m_mutex, which is taken again by nested calls and so has to be recursive. Slow questions are
 * split in three: copy what is needed, ask the device with the copies, then write the answer into
 * m_state or m_capabilities and signal it. Talk runs on its own thread and is shared by the whole
 * program, so its flags outlive a close of the video.
 */
#include "cell/live/PreviewActionCtrl.h"

#include "base/DevicesStatusServices.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/media/DeviceControlWrappers.h"
#include "cell/media/MediaLocators.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/media/PlayerWrappers.h"
#include "cell/media/PtzWrappers.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/media/SearchWrappers.h"
#include "cell/media/SmartLightWrappers.h"
#include "cell/media/SmartTalkWrappers.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/CellResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/IJXCallback.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/TalkThread.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QThread>
#include <QUuid>

#include <memory>

namespace {
// SetLocalRecord refuses to start a recording with less free space than this on the record
// folder's disk.
constexpr int kRecordSpaceGigabytes = 2;
constexpr int kSecondsPerMinute = 60;
// Abilities of the device record.
constexpr int kAbilitySmartLight = 8;
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityDeviceTalk = 15;
constexpr int kAbilityStitching = 16;
// Seconds back of the instant playback types 1-5.
constexpr int kInstantSeconds[] = {30, 60, 180, 300, 600};
// Has to equal the length of kInstantSeconds: RecentRecordsRequest checks the type against it
// before it indexes that array.
constexpr int kInstantTypes = 5;
constexpr char kLocalFileFilter[] = "Video Files (*.dav *.avi *.mp4)";

// Formats other than 1 and 2 get the mp4 suffix, so a new format needs its own case here or the
// path reported for its recording will be wrong.
QString RecordSuffix(int format)
{
    switch (format) {
    case 1:
        return QStringLiteral(".dav");
    case 2:
        return QStringLiteral(".avi");
    default:
        return QStringLiteral(".mp4");
    }
}

// A missing device gives an empty key instead of a crash; what an empty key means is left to the
// caller, as PostTalk does when it passes a null pointer for it.
QByteArray KeyOf(const IVMSDataDEV* device)
{
    return device ? device->GetAccessKey().toUtf8() : QByteArray();
}
} // namespace

PreviewActionCtrl::PreviewActionCtrl(ChannelRef* channel, QObject* parent) : VideoActionCtrl(channel, parent)
{
}

PreviewActionCtrl::~PreviewActionCtrl()
{
    // the device's questions (capabilities, lights) work on copies: they are not waited for, and their
    // answers go to no one; the reads of the player are quick and read this controller
    AsyncTaskManager::Instance()->CancelTasksOf(this);
    // PlayerReads() is a second task owner beside this object. Its tasks are cancelled first, so
    // that the wait below covers only those already running, and they have to be over before
    // StopVideo takes the player away.
    AsyncTaskManager::Instance()->CancelTasksOf(PlayerReads());
    AsyncTaskManager::Instance()->WaitForTasksOf(PlayerReads());
    StopVideo();
    // the talk stops on the talk thread; what it leaves is cleared there when this one is gone
    const RefPtr<IVMSDataDEV> record = GetDevice();
    QString address;
    if (m_state.channelTalk && record &&
        record->GetTalkURL(address, static_cast<int>(m_channel->channelIndex)))
        PostTalk(false, false, address, QByteArray());
    if (m_state.deviceTalk && record && record->GetTalkURL(address, 0))
        PostTalk(true, false, address, QByteArray());
}

// The video is stopped and the state reset before the signal goes out, so a receiver that looks
// back at this object finds it closed.
int PreviewActionCtrl::Close()
{
    CloseVideo();
    emit sigClearInMeta();
    return CELL_OK;
}

// The generation is checked before the window is set, so an outdated open cannot put its window
// back into a closed cell. The lock is held over both steps and the open, so no stop slips in
// between.
int PreviewActionCtrl::StartPreview(QWidget* window, int generation)
{
    CJXGuard guard(m_mutex);
    if (!IsCurrentOpen(generation))
        return CELL_ERR_FAILED;
    SetWindow(window);
    return OpenLiveStream(generation);
}

// kCurrentOpen passes at any time; another number must equal the counter. An open that was given 4
// is refused once StopVideo has raised the counter to 5.
bool PreviewActionCtrl::IsCurrentOpen(int generation) const
{
    return generation == kCurrentOpen || generation == m_openGeneration.load();
}

int PreviewActionCtrl::OpenLiveStream(int generation)
{
    // the lookups too: a stop on the GUI thread changes the cell's channel record right after it
    CJXGuard guard(m_mutex);
    if (!IsCurrentOpen(generation))
        return CELL_ERR_FAILED;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!device || !channel)
        return CELL_ERR_ARGUMENT;
    // StopPreview does not reset streamInUse, so live video that returns after an instant playback
    // opens the stream shown before it. With nothing chosen yet it is the main stream.
    const int stream = m_state.streamInUse > 0 ? m_state.streamInUse : kStreamMain;
    // A given address replaces the one built from the device and channel records, and the given
    // key then replaces the device's.
    QString address = m_givenStream;
    if (address.isEmpty()) {
        const int built = BuildLiveAddress(device.get(), channel.get(), stream, &address);
        if (built != CELL_OK)
            return built;
    }
    m_iot = device->IsIOTDev();
    LivePlayRequest request;
    request.url = address.toUtf8();
    // devices that report no key take the installation's default one
    const QByteArray key = m_givenStream.isEmpty() ? device->GetAccessKey().toUtf8() : m_givenKey;
    request.key1 = key.isEmpty() ? DevicesStatusServices::DefaultAccessKey().toUtf8() : key;
    request.key2 = request.key1;
    request.key3 = request.key1;
    request.observer = m_playerObserver;
    // The function is set only together with its observer, so the player never gets a callback
    // without an object to call it on.
    request.observerFunction = m_playerObserver ? &IJXCallback::OnSignal : nullptr;
    // a replay of the page's holds the window: live opens once it has ended
    if (m_player)
        return m_lent ? CELL_ERR_BUSY : CELL_OK;
    const int rc = StartLivePlayer(&m_player, GetWindow(), request);
    // State changes only after a successful start: SetLocalRecord reads the stream address and
    // StopVideo picks its way by the live flag, so neither may describe a stream that failed to
    // open.
    if (rc == CELL_OK) {
        m_streamAddress = request.url;
        m_state.live = 1;
        m_state.streamInUse = stream;
    }
    // The open may run in a task. The queued call moves the follow-up to this object's own thread
    // and lets it run after the lock here is released.
    if (rc == CELL_OK)
        QMetaObject::invokeMethod(this, "OnLiveOpened", Qt::QueuedConnection);
    return rc;
}

void PreviewActionCtrl::OnLiveOpened()
{
    // The call was queued, so the stream may have been stopped before it arrives.
    if (!m_state.live)
        return;
    // The query waits on the device (four calls of up to their time-out each): it works on copies taken
    // here, on the GUI thread (the CGI address is the application's), and its answer is written into the
    // flags here too, so that a cell, page or client that closes meanwhile waits for nothing.
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    const QByteArray cgi = device ? DevicesStatusServices::CgiUrl(device.get()).toUtf8() : QByteArray();
    // Taken before the task starts and compared when its answer comes; a stop in between raises
    // the counter and the answer is dropped.
    const int generation = m_openGeneration.load();
    // the bar offers talk from the store as soon as the stream opens: a press before the device's answers
    // arrive starts the talk instead of being refused as unsupported
    if (device && channel && PreviewCellRules::SpeaksPrivateProtocol(device->GetProtocal())) {
        CapabilityReading stored;
        ReadTalkCapabilities(device.get(), &stored);
        ApplyCapabilities(stored);
        emit sigActionCtrl(PREVIEW_ACT_CAPABILITIES);
    }
    // Shared by the working and the finishing function: the first fills it, the second reads it,
    // and it lives as long as either still holds it, whatever happens to this object.
    auto reading = std::make_shared<CapabilityReading>();
    AsyncTaskManager::Instance()->AddTask(
        QUuid::createUuid().toString(),
        [reading, device, channel, cgi] {
            *reading = ReadCapabilities(device.get(), channel.get(), cgi);
            return QVariant(reading->result);
        },
        [this, reading, generation](const QVariant& result) {
            // a close or another open since: the answer is of a stream no longer shown
            if (generation != m_openGeneration.load())
                return;
            // Applied whatever the result, because only the entries marked as read are copied. The
            // signal is kept for a reading that succeeded.
            ApplyCapabilities(*reading);
            if (result.toInt() == CELL_OK)
                emit sigActionCtrl(PREVIEW_ACT_CAPABILITIES);
        },
        {}, this);
}

// Does the same reading as OnLiveOpened but in the calling thread, which waits for the device. The
// code of CgiAddress is not needed: with an empty address the reading stops after the abilities
// taken from the device record.
int PreviewActionCtrl::QueryCapabilities()
{
    QByteArray cgi;
    CgiAddress(&cgi);
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    const CapabilityReading reading = ReadCapabilities(device.get(), channel.get(), cgi);
    ApplyCapabilities(reading);
    return reading.result;
}

// Asks only the device record, not the device over CGI, so OnLiveOpened can use it at once on the
// GUI thread while the full reading is still under way.
void PreviewActionCtrl::ReadTalkCapabilities(IVMSDataDEV* device, CapabilityReading* reading)
{
    const auto set = [reading](LiveCapability capability, bool on) {
        reading->flags.flags[capability] = on;
        reading->read[capability] = true;
    };
    set(LIVE_CAP_DEVICE_TALK, device->IsSupport(kAbilityDeviceTalk));
    set(LIVE_CAP_CHANNEL_TALK, device->IsSupport(kAbilityChannelTalk));
}

// Works on its arguments alone, which lets a task run it without touching this object. The device
// record answers first; the CGI reads that follow confirm or correct those answers.
PreviewActionCtrl::CapabilityReading PreviewActionCtrl::ReadCapabilities(IVMSDataDEV* device,
                                                                         IVMSDataCHN* channel,
                                                                         const QByteArray& cgi)
{
    CapabilityReading reading;
    if (!device || !channel) {
        reading.result = CELL_ERR_ARGUMENT;
        return reading;
    }
    // Devices of other protocols are asked nothing, and ApplyCapabilities then keeps the flags it
    // has.
    if (!PreviewCellRules::SpeaksPrivateProtocol(device->GetProtocal()))
        return reading;
    const int index = channel->GetChnIndex();
    bool* flags = reading.flags.flags;
    // Records the answer and that there is one. A flag written without its read mark would be
    // ignored by ApplyCapabilities.
    const auto set = [&reading, flags](LiveCapability capability, bool on) {
        flags[capability] = on;
        reading.read[capability] = true;
    };
    ReadTalkCapabilities(device, &reading);
    set(LIVE_CAP_STITCHING, device->IsSupport(kAbilityStitching));
    set(LIVE_CAP_THIRD_STREAM, device->IsThirdStreamSupported(index));
    set(LIVE_CAP_WARNING_LIGHT, device->IsWarningLightSupported(index));
    set(LIVE_CAP_SMART_LIGHT, device->IsSupport(kAbilitySmartLight));
    set(LIVE_CAP_WHISTLE, device->IsWhistleSupported(index));
    // one CGI handle for every read; an address it cannot open asks nothing and the flags keep theirs
    JXCGIHANDLE handle = nullptr;
    if (cgi.isEmpty() || JXCGIConfigCreate(&handle, cgi.constData()) != 0)
        return reading;
    // One request answers both questions, so it is sent if the record claims either. If it fails,
    // the record's claims stand; if it succeeds, the device can withdraw a claim but not add one.
    if (flags[LIVE_CAP_WARNING_LIGHT] || flags[LIVE_CAP_WHISTLE]) {
        LightWhistleState state;
        if (GetWarningLightWhistle(handle, index, &state) == CELL_OK) {
            if (flags[LIVE_CAP_WARNING_LIGHT]) {
                flags[LIVE_CAP_WARNING_LIGHT] = state.lightSupported;
                reading.warningLight = state.light;
            }
            if (flags[LIVE_CAP_WHISTLE]) {
                flags[LIVE_CAP_WHISTLE] = state.whistleSupported;
                reading.whistle = state.whistle;
            }
        }
    }
    // Unlike the light and the whistle, stitching is switched off when the device cannot be asked:
    // a failed request counts as not supported.
    if (flags[LIVE_CAP_STITCHING]) {
        StitchingSettings settings;
        flags[LIVE_CAP_STITCHING] =
            GetImageStitching(handle, index, &settings) == CELL_OK && settings.supported;
    }
    // Starts as false because the code of the call is not looked at: unless the call sets it, the
    // channel has no alarm output.
    bool alarmOutput = false;
    HasAlarmOutput(handle, index, &alarmOutput);
    set(LIVE_CAP_ALARM_OUT, alarmOutput);
    QMap<QString, bool> rights;
    // a question that fails changes nothing: the device still refuses what its rights do not allow
    if (index >= 1 && GetDeviceUserRights(handle, device->GetUser(), &rights) == CELL_OK)
        set(LIVE_CAP_LISTEN_REFUSED, !PreviewCellRules::ListenAllowed(rights, index));
    // The handle is released at this one place. A new return between its creation and here has to
    // delete it too.
    JXCGIConfigDelete(handle);
    return reading;
}

// Merges a reading into the current state: flags without a read mark stay as they are, and a
// negative light or whistle value means that the device told nothing about it.
void PreviewActionCtrl::ApplyCapabilities(const CapabilityReading& reading)
{
    for (int i = 0; i < LIVE_CAP_COUNT; ++i) {
        if (reading.read[i])
            m_capabilities.flags[i] = reading.flags.flags[i];
    }
    if (reading.warningLight >= 0)
        m_state.warningLight = reading.warningLight;
    if (reading.whistle >= 0)
        m_state.whistle = reading.whistle;
}

// The address is cleared first, so after any failure it is empty and callers can test either the
// code or the text. A device or channel number of 0 counts as no camera.
int PreviewActionCtrl::CgiAddress(QByteArray* address)
{
    address->clear();
    if (!m_channel || m_channel->deviceId == 0 || m_channel->channelIndex == 0)
        return CELL_ERR_ARGUMENT;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (device)
        *address = DevicesStatusServices::CgiUrl(device.get()).toUtf8();
    return address->isEmpty() ? CELL_ERR_ARGUMENT : CELL_OK;
}

// The channel may be null, and it is written only when the address was found.
int PreviewActionCtrl::CgiTarget(QByteArray* address, int* channel)
{
    const int rc = CgiAddress(address);
    if (rc == CELL_OK && channel)
        *channel = static_cast<int>(m_channel->channelIndex);
    return rc;
}

int PreviewActionCtrl::StopPreview()
{
    // Sent before the lock is taken and before the player closes, so drawing is told to stop while
    // the player still exists.
    emit sigStopRenderView();
    CJXGuard guard(m_mutex);
    // Has to come before the address is cleared and the player closed: SetLocalRecord gives up
    // without either, and the recording would be left running. When nothing is being recorded its
    // error code is of no interest here.
    SetLocalRecord(false);
    SetPTZMode(false);
    m_state.digitalZoom = 0;
    m_state.live = 0;
    m_streamAddress.clear();
    return ClosePlayer();
}

// Ends a replay or a file, and is also harmless on an idle cell. ReturnPlayer acts only on a lent
// player and sets m_player to null, so the ClosePlayer below does not find the page's player.
int PreviewActionCtrl::StopPlayback()
{
    CJXGuard guard(m_mutex);
    // a player lent by the page's replay is its strip's to close
    ReturnPlayer(m_player);
    m_state.digitalZoom = 0;
    m_state.filePlayback = 0;
    m_state.instantType = 0;
    ClosePlayer();
    // The task belongs to the player of a replay or file and is deleted only after that player has
    // closed.
    if (m_playerTask)
        PlayerTaskDelete(&m_playerTask);
    return CELL_OK;
}

int PreviewActionCtrl::StopVideo()
{
    CJXGuard guard(m_mutex);
    // an open still on its way in a task (a start, a replay that searches) opens nothing after this
    ++m_openGeneration;
    // Anything that is not live, an idle cell included, goes through StopPlayback. Both ways take
    // m_mutex again on this thread.
    return m_state.live > 0 ? StopPreview() : StopPlayback();
}

// Stops first and resets afterwards: StopVideo needs the live flag to choose its way and the
// window is still set while the player closes.
void PreviewActionCtrl::CloseVideo()
{
    {
        CJXGuard guard(m_mutex);
        StopVideo();
        m_capabilities = LiveCapabilities();
        // talk runs on: its flags stay with the talk until it is stopped
        const int channelTalk = m_state.channelTalk;
        const int deviceTalk = m_state.deviceTalk;
        m_state = PreviewState();
        m_state.channelTalk = channelTalk;
        m_state.deviceTalk = deviceTalk;
        SetWindow(nullptr);
    }
    // Sent after the block above has given back its lock, so that receivers do not run inside it.
    emit sigCloseWnd();
}

int PreviewActionCtrl::ShowVideo(bool show)
{
    if (!m_player || !GetWindow())
        return CELL_ERR_NO_PLAYER;
    return ShowPlayerFrame(m_player, GetWindow(), show);
}

// The test and the drawing happen under one lock, so the player cannot be closed between them.
int PreviewActionCtrl::ShowVideoIn(QWidget* window, bool show)
{
    // a task: the player may be closing on the GUI thread
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    return ShowPlayerFrame(m_player, window, show);
}

int PreviewActionCtrl::SwitchStream(int stream)
{
    CJXGuard guard(m_mutex);
    // A lent player shows the page's replay, which has no live stream to switch.
    if (!m_player || m_lent)
        return CELL_ERR_FAILED;
    if (PlayerSwitchStream(m_player, stream) == CELL_OK) {
        // Also decides which stream the next OpenLiveStream opens and which kind of records
        // RecentRecordsRequest looks for.
        m_state.streamInUse = stream;
        // a local recording started from now on records the stream the cell shows
        const RefPtr<IVMSDataDEV> device = GetDevice();
        const RefPtr<IVMSDataCHN> channel = GetChannel();
        QString address;
        if (BuildLiveAddress(device.get(), channel.get(), stream, &address) == CELL_OK)
            m_streamAddress = address.toUtf8();
    }
    return CELL_OK;
}

// Used from the next open or talk on; a stream already running is not changed. The talk addresses
// are kept by index, 0 for the device and 1 for the channel, and Talk reads them in the same
// order. An empty address means that the device record supplies it.
void PreviewActionCtrl::SetGivenAddresses(const QString& stream, const QByteArray& key,
                                          const QString& deviceTalk, const QString& channelTalk)
{
    CJXGuard guard(m_mutex);
    m_givenStream = stream;
    m_givenKey = key;
    m_givenTalk[0] = deviceTalk;
    m_givenTalk[1] = channelTalk;
}

QByteArray PreviewActionCtrl::StreamAddress() const
{
    // The guard needs a mutex it can change, which a const method does not have. The lock lets the
    // address be copied whole while another thread may be replacing it.
    CJXGuard guard(const_cast<CJXMutex&>(m_mutex));
    return m_streamAddress;
}

int PreviewActionCtrl::SetLocalRecord(bool on)
{
    // the tool bar, the menu and the cell's tasks all switch it
    CJXGuard guard(m_mutex);
    // Holds for switching off too, which is why a recording has to be stopped before its player is
    // closed.
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (!device || m_streamAddress.isEmpty())
        return CELL_ERR_ARGUMENT;
    if (!on) {
        // Stopping when nothing is being recorded is an error, not a success; ResumeLocalRecord
        // therefore looks at the recording flag before it calls this.
        if (!m_localRecord)
            return CELL_ERR_ARGUMENT;
        QStringList written;
        const int rc =
            StopLocalRecord(&m_localRecord, m_recordObserver.get(), &IJXCallback::OnSignal, &written);
        // If the stop fails, the handle and the flag stay, so the recording still counts as
        // running and can be stopped again.
        if (rc == CELL_OK) {
            // A recording may be split into several files, which the recorder lists. With an empty
            // list the path worked out at the start is used.
            m_lastRecordFiles = written.isEmpty() ? QStringList(m_lastRecordPath) : written;
            m_localRecord = nullptr;
            m_state.recording = 0;
            emit sigActionCtrl(PREVIEW_ACT_LOCAL_RECORD);
        }
        return rc;
    }
    // One recording at a time: a second start would overwrite the handle needed to stop the first.
    if (m_localRecord)
        return CELL_ERR_BUSY;
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    if (!DAVIrovude::CheckDiskFreeSpace(DAVIrovude::GetRecordFolder(),
                                        DAVIrovude::getGBtoByte(kRecordSpaceGigabytes)))
        return CELL_ERR_DISK_SPACE;
    const JXC::VideoOption& video = config->GetVideoOption();
    const QString locator = DAVIrovude::getSaveUrl(true, m_channel->deviceId, m_channel->channelId,
                                                   video.recordFileMinutes * kSecondsPerMinute, 0);
    LocalRecordRequest request;
    request.format = video.recordFormat;
    // The setting is in minutes and the recorder takes seconds: 30 minutes become 1800.
    request.packSeconds = video.recordFileMinutes * kSecondsPerMinute;
    // Takes everything behind the 9 characters of the marker as the folder: with the marker at
    // position 20, the folder starts at position 29.
    request.folder = locator.mid(locator.indexOf(QLatin1String("pathname=")) + int(qstrlen("pathname=")));
    request.fileName =
        DAVIrovude::getSaveFileName(m_channel->deviceId, static_cast<int>(m_channel->channelIndex),
                                    m_state.streamType, QDateTime::currentDateTime(), true, false, true);
    // The recorder gets the address of the stream, not the player, so the address has to follow
    // the shown stream, as SwitchStream sees to.
    request.url = m_streamAddress;
    request.key1 = request.key2 = request.key3 = KeyOf(device.get());
    request.observer = m_recordObserver.get();
    request.observerFunction = &IJXCallback::OnSignal;
    // Creates the folder with its missing parents before the recorder is asked to write there.
    QDir().mkpath(request.folder);
    const int rc = StartLocalRecord(&m_localRecord, request);
    if (rc == CELL_OK) {
        m_state.recording = 1;
        m_recordFolder = request.folder;
        // the file the recording goes to: the name with its format's suffix
        m_lastRecordPath = QDir(request.folder).filePath(request.fileName) + RecordSuffix(request.format);
        emit sigActionCtrl(PREVIEW_ACT_LOCAL_RECORD);
    }
    return rc;
}

// Ends the running file and starts a new one on the current stream address. If the start is
// refused, for example for lack of disk space, the cell is left not recording, because the stop
// has already cleared the flag.
int PreviewActionCtrl::ResumeLocalRecord()
{
    if (m_state.recording == 0)
        return CELL_OK;
    const int stopped = SetLocalRecord(false);
    return stopped != CELL_OK ? stopped : SetLocalRecord(true);
}

// The listening flag belongs to the cell and not to the player, so a player opened anew has to be
// told again. The flag itself stays as it is.
int PreviewActionCtrl::ResumeListen()
{
    if (m_state.audio == 0)
        return CELL_OK;
    CJXGuard guard(m_mutex);
    return m_player ? PlayerListenOn(m_player) : CELL_ERR_NO_PLAYER;
}

int PreviewActionCtrl::SetChannelTalk(bool on)
{
    return Talk(false, on);
}

int PreviewActionCtrl::SetDeviceTalk(bool on)
{
    return Talk(true, on);
}

// Checks whether a talk may start or stop and hands it to the talk thread. CELL_OK means handed
// over or nothing to do; the outcome arrives later in TalkDone, and until then the flag keeps its
// old value.
int PreviewActionCtrl::Talk(bool device, bool on)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const RefPtr<IVMSDataDEV> record = GetDevice();
    if (!record)
        return device ? CELL_ERR_NO_PLAYER : CELL_ERR_ARGUMENT;
    if (!m_capabilities.Has(device ? LIVE_CAP_DEVICE_TALK : LIVE_CAP_CHANNEL_TALK))
        return CELL_ERR_UNSUPPORTED;
    int& flag = device ? m_state.deviceTalk : m_state.channelTalk;
    // A given address goes first; otherwise the device record builds one, with channel 0 standing
    // for the device itself.
    QString address = m_givenTalk[device ? 0 : 1];
    if (address.isEmpty())
        record->GetTalkURL(address, device ? 0 : static_cast<int>(m_channel->channelIndex));
    // a flag kept through a close is stale once another window of the device ended the talk
    if (flag != 0 && DAVIrovude::GetTalkUrl().first != address &&
        ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle)
        flag = 0;
    // Already in the wanted state: nothing is posted. It has to follow the stale-flag check above,
    // or a flag left from an ended talk would make a new start look already done.
    if ((flag != 0) == on)
        return CELL_OK;
    if (on) {
        // one listening or talking cell in the whole program, this one included, and one talk on its way
        const AudioOwner& owner = AudioOwner::Instance();
        if (owner.IsListenTaken() || owner.IsTalkTaken() ||
            ZODUD::VideoGrid::GetTalkState() != ZODUD::VideoGrid::TalkIdle)
            return CELL_ERR_BUSY;
    }
    PostTalk(device, on, address, KeyOf(record.get()));
    return CELL_OK;
}

void PreviewActionCtrl::PostTalk(bool device, bool on, const QString& address, const QByteArray& key)
{
    // the device's answer may take seconds: the talk thread waits for it, never the GUI thread
    const QPointer<PreviewActionCtrl> self(this);
    ZODUD::VideoGrid::GetTalkThread()->Post(
        on ? ZODUD::TalkThread::Opening : ZODUD::TalkThread::Stopping, [self, device, on, address, key] {
            const QByteArray url = address.toUtf8();
            // Without a key the talk gets a null pointer, not an empty text. The pointer refers to
            // the captured copy, which lives as long as this function runs.
            const char* keyText = key.isEmpty() ? nullptr : key.constData();
            const int rc = on ? TalkStart(url, keyText, keyText, keyText) : TalkStop(url);
            // The program may be ending while the device was still answering; without an
            // application object there is nothing to queue the result on.
            QCoreApplication* app = QCoreApplication::instance();
            if (!app)
                return;
            // Queued on the application object because this controller may be gone by now. The
            // pointer to it is tested only there, on the application's thread.
            QMetaObject::invokeMethod(
                app,
                [self, device, on, address, rc] {
                    if (self)
                        self->TalkDone(device, on, address, rc);
                    else if (!on)
                        ForgetTalk(address);
                },
                Qt::QueuedConnection);
        });
}

void PreviewActionCtrl::TalkDone(bool device, bool on, const QString& address, int rc)
{
    // a stop that found no talk running still leaves none
    if (rc != CELL_OK && !(rc == CELL_ERR_NO_PLAYER && !on)) {
        // The flag is left as it was, so a failed start stays off and a failed stop stays on.
        emit sigTalkFailed(device, rc);
        return;
    }
    (device ? m_state.deviceTalk : m_state.channelTalk) = on ? 1 : 0;
    if (on) {
        AudioOwner::Instance().SetTalk(device ? AudioOwner::kTalkDevice : AudioOwner::kTalkChannel,
                                       *m_channel);
        const RefPtr<IVMSDataCHN> channel = GetChannel();
        // The program remembers the address of its current talk; Talk compares its own with it to
        // notice that its flag is stale.
        DAVIrovude::SetTalkUrl(address, channel ? channel->GetChnName() : QString());
    } else {
        ForgetTalk(address);
    }
    emit sigActionCtrl(device ? PREVIEW_ACT_DEVICE_TALK : PREVIEW_ACT_CHANNEL_TALK);
}

// Uses nothing of the object, so a stop whose controller has gone can still clear the talk records
// of the program.
void PreviewActionCtrl::ForgetTalk(const QString& address)
{
    AudioOwner::Instance().ClearTalk();
    // Another address means that a different talk has been entered since, and its entry has to
    // stay.
    if (DAVIrovude::GetTalkUrl().first == address)
        DAVIrovude::SetTalkUrl(QString(), QString());
}

// Skips the checks of Talk: it needs no player, ability or flag, so it can end a talk that this
// cell did not start.
int PreviewActionCtrl::StopTalkForce(const QString& address)
{
    if (address.isEmpty())
        return CELL_ERR_ARGUMENT;
    const RefPtr<IVMSDataDEV> record = GetDevice();
    QString deviceTalk;
    if (record)
        record->GetTalkURL(deviceTalk, 0);
    // The address tells which flag TalkDone clears: the device's if it equals the device's own
    // talk address, otherwise the channel's, also when there is no device record.
    PostTalk(deviceTalk == address, false, address, QByteArray());
    return CELL_OK;
}

// The flags are set once the device has accepted the talk, so one that is still being opened does
// not count yet.
bool PreviewActionCtrl::IsTalking() const
{
    return m_state.deviceTalk != 0 || m_state.channelTalk != 0;
}

int PreviewActionCtrl::GetImageStitchingConfig(int* value)
{
    QByteArray cgi;
    if (CgiAddress(&cgi) != CELL_OK)
        return CELL_ERR_ARGUMENT;
    StitchingSettings settings;
    const int rc = GetImageStitching(cgi, static_cast<int>(m_channel->channelIndex), &settings);
    if (rc == CELL_OK) {
        if (value)
            *value = settings.distance;
        // The answer also refreshes the ability flag, so the cell follows the device without
        // another full reading.
        m_capabilities.flags[LIVE_CAP_STITCHING] = settings.supported;
    }
    return rc;
}

int PreviewActionCtrl::SetImageStitchingConfig(int value)
{
    QByteArray cgi;
    if (CgiAddress(&cgi) != CELL_OK)
        return CELL_ERR_ARGUMENT;
    return SetImageStitching(cgi, static_cast<int>(m_channel->channelIndex), value);
}

// Runs the three steps in the calling thread, which waits for the device. The steps are separate
// so that the middle one, which uses only the exchange, can also run elsewhere.
int PreviewActionCtrl::QueryWarningLightWhistle()
{
    LightExchange exchange = LightTarget();
    RunLightExchange(LightCommand::Read, &exchange);
    ApplyLights(exchange);
    return exchange.rc;
}

int PreviewActionCtrl::ToggleWarningLight()
{
    LightExchange exchange = LightTarget();
    RunLightExchange(LightCommand::SwitchWarningLight, &exchange);
    ApplyLights(exchange);
    return exchange.rc;
}

int PreviewActionCtrl::ToggleWhistle()
{
    LightExchange exchange = LightTarget();
    RunLightExchange(LightCommand::SwitchWhistle, &exchange);
    ApplyLights(exchange);
    return exchange.rc;
}

// Copies everything the exchange needs, including the present light and whistle states that the
// switches reverse. A missing address is kept in rc, and RunLightExchange then sends nothing.
PreviewActionCtrl::LightExchange PreviewActionCtrl::LightTarget()
{
    LightExchange exchange;
    exchange.rc = CgiAddress(&exchange.cgi);
    if (exchange.rc == CELL_OK)
        exchange.channel = static_cast<int>(m_channel->channelIndex);
    exchange.warningLight = m_state.warningLight;
    exchange.whistle = m_state.whistle;
    return exchange;
}

// Reads and writes only the exchange. The told values are set only after a successful answer, so
// ApplyLights can see what the device confirmed.
void PreviewActionCtrl::RunLightExchange(LightCommand command, LightExchange* exchange)
{
    if (exchange->rc != CELL_OK)
        return;
    switch (command) {
    case LightCommand::Read: {
        LightWhistleState state;
        exchange->rc = GetWarningLightWhistle(exchange->cgi, exchange->channel, &state);
        if (exchange->rc == CELL_OK) {
            exchange->toldLight = state.light;
            exchange->toldWhistle = state.whistle;
        }
        return;
    }
    // switched only when the device says so
    case LightCommand::SwitchWarningLight: {
        // The new state is the opposite of the copied one: 1 asks for 0, and 0 asks for 1. If the
        // copy is out of date, the command repeats the state the light already has.
        const int on = exchange->warningLight ? 0 : 1;
        exchange->rc = SetWarningLight(exchange->cgi, exchange->channel, on);
        if (exchange->rc == CELL_OK)
            exchange->toldLight = on;
        return;
    }
    case LightCommand::SwitchWhistle: {
        const int on = exchange->whistle ? 0 : 1;
        exchange->rc = SetWhistle(exchange->cgi, exchange->channel, on);
        if (exchange->rc == CELL_OK)
            exchange->toldWhistle = on;
        return;
    }
    }
}

// A negative value means that the device confirmed nothing. With neither confirmed, the state
// stays and no signal is sent.
void PreviewActionCtrl::ApplyLights(const LightExchange& exchange)
{
    if (exchange.toldLight < 0 && exchange.toldWhistle < 0)
        return;
    if (exchange.toldLight >= 0)
        m_state.warningLight = exchange.toldLight;
    if (exchange.toldWhistle >= 0)
        m_state.whistle = exchange.toldWhistle;
    emit sigActionCtrl(PREVIEW_ACT_LIGHT_WHISTLE);
}

int PreviewActionCtrl::SetAlarmOut(int output, int state)
{
    QByteArray cgi;
    if (CgiAddress(&cgi) != CELL_OK)
        return CELL_ERR_ARGUMENT;
    // An output of 0 or less selects the one with the channel's number: output 0 on channel 3
    // switches output 3.
    return SetAlarmOutput(cgi, output > 0 ? output : static_cast<int>(m_channel->channelIndex), -1, state);
}

// Only notes the state and signals it; SetAlarmOut is what sends the command to the device.
void PreviewActionCtrl::SetAlarmOutState(bool on)
{
    m_state.alarmOut = on ? 1 : 0;
    emit sigActionCtrl(PREVIEW_ACT_ALARM_OUT);
}

// Changes only the cell's own flag and signals it; nothing is sent to the camera. StopPreview uses
// it to leave the mode.
int PreviewActionCtrl::SetPTZMode(bool on)
{
    m_state.ptzMode = on ? 1 : 0;
    emit sigActionCtrl(PREVIEW_ACT_PTZ_MODE);
    return CELL_OK;
}

int PreviewActionCtrl::SetStitchingMode(bool on)
{
    m_state.stitching = on ? 1 : 0;
    emit sigActionCtrl(PREVIEW_ACT_STITCHING);
    return CELL_OK;
}

int PreviewActionCtrl::ReLogin()
{
    RefPtr<IVMSDataDEV> device = GetDevice();
    if (!device)
        return CELL_ERR_FAILED;
    // A device in any other state is left alone, and the result is still CELL_OK.
    if (DevicesStatusServices::IsOnline(device.get()) == 0) {
        // Set before the update, because the record handed to the server has to carry the request
        // already.
        device->SetReLogin(true);
        JXCUpdateDev(DevicesStatusServices::Server(), device.get());
    }
    return CELL_OK;
}

// Clears the cell for its next content. Unlike StopVideo it leaves the open counter alone, so the
// replay that calls it does not make itself outdated.
void PreviewActionCtrl::StopCurrentVideo()
{
    if (m_state.live > 0)
        StopPreview();
    else
        StopPlayback();
    // the live stop also stopped the window's drawing; what comes next draws into it again (the window is
    // the GUI thread's: a replay started from a task asks it there)
    if (auto* view = qobject_cast<ZODUD::RenderView*>(GetWindow())) {
        if (view->thread() == QThread::currentThread())
            view->SetStop(false);
        else
            QMetaObject::invokeMethod(
                view, [view] { view->SetStop(false); }, Qt::QueuedConnection);
    }
}

int PreviewActionCtrl::RecentRecordsRequest(int type, RecordPlayRequest* request)
{
    const RefPtr<IVMSDataDEV> device = GetDevice();
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    // The limits on type also keep the index into kInstantSeconds valid: types 1 to 5 become
    // positions 0 to 4.
    if (!request || !device || !channel || channel->GetChnIndex() <= 0 || type <= 0 || type > kInstantTypes)
        return CELL_ERR_ARGUMENT;
    const int index = channel->GetChnIndex();
    RecordPlayRequest& out = *request;
    const QDateTime now = QDateTime::currentDateTime();
    out.timeEnd = CJXTime::FromQDateTime(now);
    // Type 2 reads position 1, so the search starts 60 seconds before now.
    out.timeStart = CJXTime::FromQDateTime(now.addSecs(-kInstantSeconds[type - 1]));
    out.sources = RECORD_SOURCE_DEVICE | RECORD_SOURCE_SERVER;
    out.mediaType = RECORD_MEDIA_RECORDS;
    out.channel = index;
    // The search knows two kinds of stream here: 0 for the main one and 1 for any other the cell
    // shows.
    out.streamType = m_state.streamInUse == kStreamMain ? 0 : 1;
    QString deviceUrl;
    device->GetDeviceURL(deviceUrl);
    out.deviceUrl = deviceUrl.toUtf8();
    out.key1 = out.key2 = out.key3 = KeyOf(device.get());
    RecordServerOf(channel->GetID(), device.get(), index, &out.serverUrl, &out.cuid);
    out.user = device->GetUser().toUtf8();
    // The sub-device password goes first, and the device's own is used only when that one is
    // empty.
    out.password = (device->GetSubDevPwd().isEmpty() ? device->GetPwd() : device->GetSubDevPwd()).toUtf8();
    return CELL_OK;
}

int PreviewActionCtrl::InstantPlayback(int type, int generation)
{
    // The general value would pass every later check, so a close during the search would go
    // unnoticed. Replacing it with the number valid now ties this playback to the present open.
    if (generation == kCurrentOpen)
        generation = OpenGeneration();
    if (type <= 0) {
        {
            CJXGuard guard(m_mutex);
            if (!IsCurrentOpen(generation))
                return CELL_ERR_FAILED;
            StopPlayback();
        }
        OpenLiveStream(generation);
        emit sigActionCtrl(PREVIEW_ACT_INSTANT_STOPPED);
        emit sigInstantPlayStop();
        return CELL_OK;
    }
    RecordPlayRequest request;
    {
        CJXGuard guard(m_mutex);
        if (!IsCurrentOpen(generation))
            return CELL_ERR_FAILED;
        // Built before anything is stopped, so a wrong type or a missing device leaves the present
        // video running.
        const int built = RecentRecordsRequest(type, &request);
        if (built != CELL_OK)
            return built;
        StopCurrentVideo();
    }
    // the search waits on the device (or its record server) with no lock held: a close need not wait
    CJXFileDescList files;
    // Every failure of the search is reported as nothing found, whatever its own code was.
    int rc = SearchRecords(request, &files) == CELL_OK ? CELL_OK : CELL_ERR_NOT_FOUND;
    InstantPlaybackSegments segments;
    {
        CJXGuard guard(m_mutex);
        // closed while it searched: the window it would draw into may be gone, and live stays closed
        if (!IsCurrentOpen(generation))
            return CELL_ERR_FAILED;
        if (rc == CELL_OK)
            rc = OpenInstantPlayer(&m_player, &m_playerTask, GetWindow(), files, request, &segments);
        if (rc == CELL_OK)
            m_state.instantType = type;
    }
    // The live video was stopped for the search, so it is opened again. The caller still gets the
    // playback's error, not the result of that open.
    if (rc != CELL_OK) {
        OpenLiveStream(generation);
        return rc;
    }
    RecordTimePeriods periods;
    // Begins and ends are paired by position and the shorter list sets the limit: 3 begins with 2
    // ends give 2 periods.
    for (int i = 0; i < qMin(segments.begins.size(), segments.ends.size()); ++i)
        periods.append(RecordTimePeriod{segments.begins[i], segments.ends[i], 0});
    emit sigInstantPlayStart(type, segments.start, periods);
    return CELL_OK;
}

int PreviewActionCtrl::PlayLocalFile(bool on)
{
    if (!on) {
        m_state.filePlayback = 0;
        StopPlayback();
        emit sigActionCtrl(PREVIEW_ACT_FILE_PLAYBACK);
        return CELL_OK;
    }
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QString(), QString(), QString::fromLatin1(kLocalFileFilter));
    // The present video is stopped only after a file was chosen; cancelling the dialog leaves it
    // running.
    if (path.isEmpty())
        return CELL_ERR_NO_PLAYER;
    StopCurrentVideo();
    // Only the path goes out here. The file is opened by PlayFile, which needs a window.
    emit sigPlaybackFile(path);
    return CELL_OK;
}

int PreviewActionCtrl::PlayFile(QWidget* window, const QString& path, int generation)
{
    if (!window)
        return CELL_ERR_NO_PLAYER;
    int rc = CELL_OK;
    {
        CJXGuard guard(m_mutex);
        if (!IsCurrentOpen(generation))
            return CELL_ERR_FAILED;
        rc = StartLocalFilePlayer(&m_player, &m_playerTask, window, path);
        // The window is taken over only after the player has started, so a file that fails to open
        // leaves the cell's window as it was.
        if (rc == CELL_OK) {
            SetWindow(window);
            m_state.filePlayback = 1;
        }
    }
    if (rc == CELL_OK)
        emit sigActionCtrl(PREVIEW_ACT_FILE_PLAYBACK);
    return rc;
}

int PreviewActionCtrl::LendPlayer(JXPLAYER player)
{
    CJXGuard guard(m_mutex);
    // A cell holds one player, so a lent one cannot replace another that is open. Lending the same
    // player again is accepted.
    if (!player || (m_player && m_player != player))
        return CELL_ERR_BUSY;
    m_player = player;
    // While this is set, a live open is refused as busy, the stream cannot be switched and camera
    // commands do not get the player.
    m_lent = true;
    return CELL_OK;
}

void PreviewActionCtrl::ReturnPlayer(JXPLAYER player)
{
    CJXGuard guard(m_mutex);
    // A player that was not lent, or is no longer the one held here, is ignored, so a late return
    // cannot take away a player opened since.
    if (!m_lent || !player || m_player != player)
        return;
    // Sound and fisheye view are ended while m_player still names the lent player. After that it
    // is only forgotten, not closed, because closing it is its owner's business.
    SetAudioEnabled(false);
    CloseFisheyeView();
    m_player = nullptr;
    m_lent = false;
}

int PreviewActionCtrl::PTZControl(int direction, bool stop, int speed, DeviceWorkerRunner* workers)
{
    PtzRequest request;
    const int rc = MakePtzRequest(direction, stop, speed, &request);
    if (rc != CELL_OK)
        return rc;
    // A command through the stream, or one without workers, is sent in this call and returns its
    // real result. Otherwise CELL_OK says only that the worker has been given the command.
    if (request.viaStream || !workers)
        return SendPtzCommand(request);
    workers->OnPtzControl(request);
    return CELL_OK;
}

int PreviewActionCtrl::MakePtzRequest(int direction, bool stop, int speed, PtzRequest* out)
{
    // zones 1-8 in their order: left, left up, up, right up, right, right down, down, left down
    static constexpr int kCommands[] = {PTZ_LEFT,  PTZ_LEFT_UP,    PTZ_UP,   PTZ_RIGHT_UP,
                                        PTZ_RIGHT, PTZ_RIGHT_DOWN, PTZ_DOWN, PTZ_LEFT_DOWN};
    // Keeps the index into kCommands within its eight entries; zone 3 reads position 2, which is
    // up.
    if (direction < PTZ_DIR_LEFT || direction > PTZ_DIR_LEFT_DOWN)
        return CELL_ERR_ARGUMENT;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (!device)
        return CELL_ERR_ARGUMENT;
    PtzRequest& request = *out;
    request.command = kCommands[direction - 1];
    request.stop = stop;
    // Set by the last OpenLiveStream from the device record, so it describes the device of the
    // stream opened last.
    request.viaStream = m_iot;
    request.channel = static_cast<int>(m_channel->channelIndex);
    request.speed1 = request.speed2 = speed;
    // commands through the stream go on the live stream only
    request.player = m_lent ? nullptr : m_player;
    QString address;
    device->GetDeviceURL(address);
    request.deviceUrl = address.toUtf8();
    request.key1 = request.key2 = KeyOf(device.get());
    return CELL_OK;
}

int PreviewActionCtrl::PTZ3DLocate(const QPoint& from, const QPoint& to, int mode, DeviceWorkerRunner* workers)
{
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (!device)
        return CELL_ERR_NO_PLAYER;
    Ptz3DLocateRequest request;
    request.x1 = from.x();
    request.y1 = from.y();
    request.x2 = to.x();
    request.y2 = to.y();
    request.mode = mode;
    request.channel = static_cast<int>(m_channel->channelIndex);
    request.cgiUrl = DevicesStatusServices::CgiUrl(device.get()).toUtf8();
    request.user = device->GetUser().toUtf8();
    request.password = device->GetPwd().toUtf8();
    // Without workers the caller waits and gets the real result; with them the returned CELL_OK
    // means only that the request was handed over.
    if (!workers)
        return PtzLocate3D(request);
    // the device logs in and answers in its time: the drag's slot goes on at once
    workers->OnPtzLocate(request);
    return CELL_OK;
}

// Needs no open player, unlike SmartLightQuestion. For a device of another protocol, or without a
// camera, the request comes back unfilled.
SmartLightRequest PreviewActionCtrl::SmartLightTarget() const
{
    SmartLightRequest request;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (device && PreviewCellRules::SpeaksPrivateProtocol(device->GetProtocal()))
        FillSmartLightRequest(device.get(), &request);
    return request;
}

// Returns false before writing anything, so the request stays as the caller made it when no camera
// is set.
bool PreviewActionCtrl::FillSmartLightRequest(IVMSDataDEV* device, SmartLightRequest* request) const
{
    if (!m_channel || m_channel->deviceId == 0 || m_channel->channelIndex == 0)
        return false;
    request->channel = static_cast<int>(m_channel->channelIndex);
    QString address;
    device->GetDeviceURL(address);
    request->deviceUrl = address.toUtf8();
    request->key1 = request->key2 = KeyOf(device);
    return true;
}

// Asks in the calling thread, which waits for the device. The mode starts as the known one, and
// ApplySmartLight stores it only if the question succeeded.
int PreviewActionCtrl::QueryLightConfig(int next)
{
    SmartLightRequest request;
    const int asked = SmartLightQuestion(&request);
    if (asked != CELL_OK)
        return asked;
    int mode = m_state.smartLight;
    const int rc = AskSmartLight(request, next, &mode);
    ApplySmartLight(rc, mode);
    return rc;
}

int PreviewActionCtrl::SmartLightQuestion(SmartLightRequest* request) const
{
    if (!m_channel || m_channel->deviceId == 0 || m_channel->channelIndex == 0)
        return CELL_ERR_ARGUMENT;
    const RefPtr<IVMSDataDEV> device = GetDevice();
    if (!m_player || !device)
        return CELL_ERR_NO_PLAYER;
    // The result needs no check: the only condition under which it fails was ruled out at the top
    // of this method.
    FillSmartLightRequest(device.get(), request);
    return CELL_OK;
}

// A next of 0 only reads the mode, any other value moves the device on to another one. It uses its
// arguments alone, so a filled request is all it needs.
int PreviewActionCtrl::AskSmartLight(const SmartLightRequest& request, int next, int* mode)
{
    return next == 0 ? GetSmartLightMode(request, mode) : CycleSmartLightMode(request, mode);
}

// The signal goes out after a failure too, with the stored mode unchanged, so receivers learn that
// the question is over.
void PreviewActionCtrl::ApplySmartLight(int rc, int mode)
{
    if (rc == 0)
        m_state.smartLight = mode;
    emit sigActionCtrl(PREVIEW_ACT_SMART_LIGHT);
}
