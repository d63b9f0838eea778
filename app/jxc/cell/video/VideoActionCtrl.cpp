/*
 * Drives the player of one video cell: pause, seek, sound, snapshots, display ratio and fisheye
 * dewarping. The cell's ChannelRef leads to its device, channel and group on the server, while
 * commands go to m_player and, for dewarped views, to m_dewarper. Settings the player has taken
 * are kept in the VideoActionState behind GetState, and signals tell the rest of the cell about
 * changes. SetFisheyeMode records a mode and announces it, OpenFisheyeView attaches the dewarper,
 * and ClosePlayer takes everything down in the reverse direction before the player goes.
 */
#include "cell/video/VideoActionCtrl.h"

#include "base/DevicesStatusServices.h"
#include "cell/fisheye/FisheyeDewarp.h"
#include "cell/media/PlayerWrappers.h"
#include "cell/media/RecordPlayerWrappers.h"
#include "cell/notice/OperationNotices.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/CellResult.h"
#include "cell/video/DeviceCheck.h"
#include "cell/video/FisheyeMode.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <iterator>

namespace {
// Bits of the player's state word the controllers read.
constexpr uint32_t kStateRunningBit = 0x01;
constexpr uint32_t kStatePausedBit = 0x04;
// ReadPlayState adds these two values up: a running player reports 4, a paused one 4 + 2 = 6, and
// 0 means neither.
constexpr int kPlayStatePlaying = 4;
constexpr int kPlayStatePaused = 2;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kToggleMode = 0;
constexpr int kPauseMode = 1;
constexpr int kResumeMode = 2;
constexpr int kCuidLength = 19; // a channel's id on its record server

struct DisplayScale
{
    int mode;
    float ratio;
};
// Display ratio choices 0-4: adaptive, native size, coverage, 4:3, 16:9.
constexpr DisplayScale kDisplayScales[] = {
    {JXPLAYER_SCALE_FIT, 1.0f},          {JXPLAYER_SCALE_NATIVE, 1.0f},        {JXPLAYER_SCALE_STRETCH, 1.0f},
    {JXPLAYER_SCALE_RATIO, 4.0f / 3.0f}, {JXPLAYER_SCALE_RATIO, 16.0f / 9.0f},
};
} // namespace

VideoActionCtrl::VideoActionCtrl(ChannelRef* channel, QObject* parent)
    : QObject(parent), m_channel(channel), m_snapshotTimer(new QTimer(this))
{
    connect(m_snapshotTimer, &QTimer::timeout, this, &VideoActionCtrl::ContinuousSnapshotTick);
}

VideoActionCtrl::~VideoActionCtrl() = default;

// Answers an empty pointer without a server, a channel reference or a device id, so callers test
// the result before using it.
RefPtr<IVMSDataDEV> VideoActionCtrl::GetDevice() const
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server || !m_channel || m_channel->deviceId == 0)
        return RefPtr<IVMSDataDEV>();
    return RefPtr<IVMSDataDEV>(
        static_cast<IVMSDataDEV*>(JXCGetVMSObject(server, VMS_OBJ_DEV, m_channel->deviceId)));
}

// Looks the channel up and writes the id it found back into the caller's ChannelRef, which is why
// this lookup is not const. When both attempts fail, the reference keeps its old id.
RefPtr<IVMSDataCHN> VideoActionCtrl::GetChannel()
{
    if (!m_channel)
        return RefPtr<IVMSDataCHN>();
    RefPtr<IVMSDataCHN> channel = GetOwnerChannel(*m_channel);
    if (!channel && m_channel->channelId != 0) {
        // an id that names no channel: try the device's channel at the index
        ChannelRef byIndex = *m_channel;
        byIndex.channelId = 0;
        channel = GetOwnerChannel(byIndex);
    }
    // the next lookup goes by id
    if (channel)
        m_channel->channelId = channel->GetID();
    return channel;
}

RefPtr<IVMSDataGRP> VideoActionCtrl::GetGroup() const
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server || !m_channel)
        return RefPtr<IVMSDataGRP>();
    return RefPtr<IVMSDataGRP>(
        static_cast<IVMSDataGRP*>(JXCGetVMSObject(server, VMS_OBJ_GRP, m_channel->groupId)));
}

// Kind 0 asks for the name of the group's item, 1 for the device's and 2 for the channel's. A
// missing object or another kind gives an empty string.
QString VideoActionCtrl::GetCellName(int kind)
{
    switch (kind) {
    case 0:
        return m_channel ? GroupItemName(GetGroup().get(), *m_channel) : QString();
    case 1: {
        const RefPtr<IVMSDataDEV> device = GetDevice();
        return device ? device->GetName() : QString();
    }
    case 2: {
        const RefPtr<IVMSDataCHN> channel = GetChannel();
        return channel ? channel->GetChnName() : QString();
    }
    default:
        return QString();
    }
}

// Checks the device before the channel and stops at the first problem, which goes out in
// sigErrorReported together with the cell's name. The channel's online state counts only when
// needChannelState is set; the channel itself must exist in both cases.
bool VideoActionCtrl::CheckDeviceState(bool needChannelState)
{
    const auto fail = [this](int code) {
        emit sigErrorReported(code, GetCellName(0));
        return false;
    };
    if (const int problem = CheckDeviceRecord(GetDevice().get()))
        return fail(problem);
    const RefPtr<IVMSDataCHN> channel = GetChannel();
    if (!channel)
        return fail(DEVICE_CHECK_NO_CHANNEL);
    if (needChannelState && channel->GetStatus() != VMS_CHN_ONLINE)
        return fail(DEVICE_CHECK_CHANNEL_STATE);
    return true;
}

int VideoActionCtrl::GetPlayerState(int* playState, int64_t* time)
{
    // ClosePlayer takes the same mutex before it stops the player, so the player cannot go away
    // during the read.
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    return ReadPlayState(m_player, playState, time);
}

// Works on the player it is given and takes no lock itself. Either output may be null, and on an
// error neither is written.
int VideoActionCtrl::ReadPlayState(JXPLAYER player, int* playState, int64_t* time)
{
    if (!player)
        return CELL_ERR_NO_PLAYER;
    uint32_t word = 0;
    CJXTime played;
    // a player that has shown no picture yet (a replay just opened, paused with its task) and a live one
    // keep no play time: their state word alone, with time 0, else a replay paused before its first
    // picture would be in no state at all
    const bool timed = GetPlayerStateAndTime(player, &word, &played) == 0;
    if (!timed) {
        // The leading :: is needed because the member of the same name hides the global function.
        const int rc = ::GetPlayerState(player, &word);
        if (rc != 0)
            return rc;
    }
    // A word of 0x04 gives 2 and then 6, even without the running bit; 0x01 alone gives 4, and a
    // word with neither bit gives 0.
    int state = (word & kStatePausedBit) ? kPlayStatePaused : 0;
    if (word & (kStateRunningBit | kStatePausedBit))
        state += kPlayStatePlaying;
    if (playState)
        *playState = state;
    if (time)
        *time = timed ? played.GetTicks() : 0;
    return CELL_OK;
}

// Reads the state first and sends the opposite command. The playing bit is tested before the
// paused one; with neither set nothing is sent and the result is still CELL_OK.
int VideoActionCtrl::TogglePause(JXPLAYER player)
{
    if (!player)
        return CELL_ERR_NO_PLAYER;
    uint32_t word = 0;
    const int rc = ::GetPlayerState(player, &word);
    if (rc != 0)
        return rc;
    if (word & JXPLAYER_STATE_PLAYING)
        return PlayerPause(player);
    if (word & JXPLAYER_STATE_PAUSED_ALT)
        return PlayerResume(player);
    return CELL_OK;
}

// Holds the lock across the whole choice, so that a toggle's read of the state and its command act
// on the same player. An unknown mode does nothing and answers CELL_OK.
int VideoActionCtrl::PauseResume(int mode)
{
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    switch (mode) {
    case kPauseMode:
        return PlayerPause(m_player);
    case kResumeMode:
        return PlayerResume(m_player);
    case kToggleMode:
        return TogglePause(m_player);
    default:
        return CELL_OK;
    }
}

int VideoActionCtrl::SeekTime(const CJXTime& time)
{
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    return StartPlayerAt(m_player, time);
}

int VideoActionCtrl::UpdateBitrate()
{
    int rc = CELL_ERR_NO_PLAYER;
    {
        CJXGuard guard(m_mutex);
        if (m_player)
            rc = PlayerGetBitrate(m_player, GetState()->bitrate);
    }
    // Emitted after the inner block has released the mutex, so a directly connected slot that
    // calls a locking method does not meet a lock still held here.
    if (rc == 0)
        emit sigActionCtrl(VIDEO_ACT_BITRATE);
    return rc;
}

// Takes a square picture for a fisheye one: 2048 x 2048 passes and 1920 x 1080 does not. Zero
// sizes are ruled out first, since 0 x 0 would also count as square.
bool VideoActionCtrl::IsFisheyeVideo()
{
    const VideoActionState* state = GetState();
    return state->videoWidth != 0 && state->videoHeight != 0 && state->videoWidth == state->videoHeight;
}

int VideoActionCtrl::SetAudioEnabled(bool on)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    VideoActionState* state = GetState();
    // A cell that is already in the wanted state leaves here. This matters for switching off:
    // ClosePlayer asks for it without knowing whether the cell listens, and a silent cell must not
    // clear the slot that another one holds.
    if ((state->audio > 0) == on)
        return CELL_OK;
    AudioOwner& owner = AudioOwner::Instance();
    if (on) {
        // one listening or talking cell in the whole program, this one included
        if (owner.IsListenTaken() || owner.IsTalkTaken())
            return CELL_ERR_BUSY;
        const int rc = PlayerListenOn(m_player);
        if (rc != 0)
            return rc;
        // State and slot change after the player has accepted the switch, so a failure leaves both
        // as they were.
        state->audio = 1;
        owner.SetListen(AudioOwner::kListen, *m_channel);
    } else {
        const int rc = PlayerListenOff(m_player);
        if (rc != 0)
            return rc;
        state->audio = 0;
        owner.ClearListen();
    }
    emit sigActionCtrl(VIDEO_ACT_AUDIO);
    return CELL_OK;
}

// Takes the first picture at once, then one per interval. The interval is in seconds and raised to
// at least 1, so a setting of 0 gives 1000 ms and not a timer that fires without pause.
int VideoActionCtrl::StartContinuousSnapshot()
{
    if (m_snapshotTimer->isActive())
        return CELL_ERR_BUSY;
    ContinuousSnapshotTick();
    const JXC::VideoOption& video = JXCConfiguration::GetJXCConfig()->GetVideoOption();
    m_snapshotTimer->start(qMax(1, video.snapshotInterval) * kMillisecondsPerSecond);
    return CELL_OK;
}

bool VideoActionCtrl::IsContinuousSnapshotRunning() const
{
    return m_snapshotTimer->isActive();
}

void VideoActionCtrl::ContinuousSnapshotTick()
{
    QString path;
    const int rc = SnapshotToFolder(&path);
    if (rc == 0) {
        // Pictures that were saved are counted, failed ones are not; the signal below reports
        // both. With a snapshotCount of 3 the third saved picture stops the timer and resets the
        // count for the next run.
        ++m_snapshotCount;
        if (m_snapshotCount >= JXCConfiguration::GetJXCConfig()->GetVideoOption().snapshotCount) {
            m_snapshotTimer->stop();
            m_snapshotCount = 0;
        }
    }
    emit sigContinousSnapshot(rc, path);
}

int VideoActionCtrl::SetDigitalZoom(bool on)
{
    GetState()->digitalZoom = on ? 1 : 0;
    emit sigZoomView(on);
    emit sigActionCtrl(VIDEO_ACT_DIGITAL_ZOOM);
    return CELL_OK;
}

int VideoActionCtrl::SetDisplayScale(int mode)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    // The mode indexes kDisplayScales directly, so the range check must come first. Mode 3, for
    // example, sends the ratio 4:3.
    if (mode < 0 || mode >= static_cast<int>(std::size(kDisplayScales)))
        return CELL_ERR_ARGUMENT;
    const DisplayScale& scale = kDisplayScales[mode];
    const int rc = PlayerSetDisplayScale(m_player, scale.mode, scale.ratio);
    if (rc == 0)
        GetState()->displayScale = mode;
    return rc;
}

int VideoActionCtrl::EnableShowSmart(bool on)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    if (PlayerEnableShowSmart(m_player, on) == 0)
        GetState()->showSmart = on ? 1 : 0;
    return CELL_OK;
}

int VideoActionCtrl::Snapshot()
{
    // A dewarped mode whose dewarper is not open is refused here; SnapshotToFolder would save the
    // plain picture instead.
    if (!m_player || (FisheyeMode::IsDewarped(GetState()->fisheyeMode) && !m_dewarper))
        return CELL_ERR_NO_PLAYER;
    if (!m_channel || m_channel->deviceId == 0 || m_channel->channelIndex == 0)
        return CELL_ERR_ARGUMENT;
    return SnapshotToFolder(&m_lastSnapshotPath);
}

// Does the work for Snapshot and the continuous snapshots. It names the file by device, channel,
// stream and current time, then either joins the dewarped views or saves the player's picture.
// fullPath is also written when saving fails, so the caller can name the file in its message;
// without a player it stays untouched.
int VideoActionCtrl::SnapshotToFolder(QString* fullPath)
{
    const uint32_t deviceId = m_channel ? m_channel->deviceId : 0;
    const int channelIndex = m_channel ? static_cast<int>(m_channel->channelIndex) : 0;
    // cleanPath removes doubled separators, which appear when the picture folder already ends in
    // one.
    const QString folder = QDir::cleanPath(DAVIrovude::GetPictureFolder() + QLatin1Char('/') +
                                           DAVIrovude::GetSnapshotPath(IsPlayback(), deviceId, channelIndex));
    const QString fileName = DAVIrovude::getSaveFileName(deviceId, channelIndex, GetState()->streamType,
                                                         QDateTime::currentDateTime(), false, false, true);
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    // folder and path keep this platform's "/": back-slashes would name no file here
    QDir().mkpath(folder);
    const int fisheyeMode = GetState()->fisheyeMode;
    if (FisheyeMode::IsDewarped(fisheyeMode) && m_dewarper) {
        // the dewarped views joined into one picture
        FisheyeSnapshotSpec plan;
        int rc = GetFisheyeSnapshotSize(GetState()->fisheyeSizeLevel, fisheyeMode, &plan);
        // always a JPEG, as the plain snapshot's name gets its format when it has none
        const QString path = folder + QLatin1Char('/') + fileName +
                             (fileName.contains(QLatin1Char('.')) ? QString() : QStringLiteral(".jpg"));
        // The plan has usable sizes only when the call above succeeded; otherwise its error is
        // returned and no picture is composed.
        if (rc == 0) {
            plan.path = QFile::encodeName(path);
            rc = ComposeFisheyeSnapshot(m_dewarper, plan);
        }
        if (fullPath)
            *fullPath = QDir::toNativeSeparators(path);
        return rc;
    }
    SnapshotRequest request;
    request.pictureFormat = JXCConfiguration::GetJXCConfig()->GetVideoOption().pictureFormat;
    request.folder = folder;
    request.fileName = fileName;
    QString saved;
    const int rc = SnapshotToFile(m_player, request, &saved);
    // When no saved name came back, the path is put together from the request.
    if (fullPath)
        *fullPath = QDir::toNativeSeparators(saved.isEmpty() ? folder + QLatin1Char('/') + fileName : saved);
    return rc;
}

// Switches the mode in two steps: under the lock it checks video and code and detaches the old
// dewarping, then it stores the new code and signals with the lock released. The video is tested
// before the code, so a picture that is not square answers CELL_ERR_UNSUPPORTED whatever the code.
int VideoActionCtrl::SetFisheyeMode(int code)
{
    {
        CJXGuard guard(m_mutex);
        if (!IsFisheyeVideo())
            return CELL_ERR_UNSUPPORTED;
        if (!IsFisheyeModeSupported(code))
            return CELL_ERR_ARGUMENT;
        // the dewarper stays for the views of the new mode
        if (FisheyeMode::IsDewarped(GetState()->fisheyeMode) && m_dewarper && m_player)
            CloseFisheyeDewarp(m_player, m_dewarper);
    }
    // The old mode is still stored here, so this asks what is being left. Coming from a plain code
    // such as 16 digital zoom is switched off; coming from 17 the step is skipped.
    if (!FisheyeMode::IsDewarped(GetState()->fisheyeMode))
        SetDigitalZoom(false);
    GetState()->fisheyeMode = code;
    emit sigFisheyeDewarp(static_cast<uint>(code), true);
    return CELL_OK;
}

bool VideoActionCtrl::IsFisheyeModeSupported(int code) const
{
    return FisheyeMode::IsSupported(code);
}

int VideoActionCtrl::HitTestFisheyeView(const QPoint& point, int* view)
{
    if (!m_dewarper || !m_player)
        return CELL_ERR_NO_PLAYER;
    // The low four bits name the display without its installation: modes 19, 35 and 51 all pass 3.
    return HitTestDewarpedView(m_dewarper, GetState()->fisheyeMode & 0x0f, point, view);
}

int VideoActionCtrl::DragFisheyeView(int view, int highlighted, const QPoint& press, const QPoint& movement)
{
    if (!m_dewarper || !m_player)
        return CELL_ERR_NO_PLAYER;
    return DragDewarpedView(m_dewarper, view, highlighted, press, movement);
}

int VideoActionCtrl::ZoomFisheyeView(int view, int step)
{
    if (!m_dewarper || !m_player)
        return CELL_ERR_NO_PLAYER;
    // The dewarper counts its zoomable views from 0, starting at render view 2: view 4 becomes
    // index 2. Views 0 and 1, the plain picture and the main view, are not zoomed.
    return view > 1 ? ZoomDewarpedView(m_dewarper, step, view - 2) : CELL_ERR_UNSUPPORTED;
}

// Attaches dewarping to the given widgets, or takes it down when the list is empty. Success and an
// empty list both emit VIDEO_ACT_FISHEYE_VIEW; a failure reports through the result alone.
int VideoActionCtrl::OpenFisheyeView(int installation, int viewType, const QList<QWidget*>& views)
{
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    if (views.isEmpty()) {
        CloseFisheyeView();
        emit sigActionCtrl(VIDEO_ACT_FISHEYE_VIEW);
        return CELL_OK;
    }
    const FisheyeDewarpParams params =
        FisheyeDewarpParams::For(installation, viewType, GetState()->fisheyeSizeLevel, views);
    // After a mode change the dewarper still exists, detached from the player, and is given the
    // new parameters; a new one is made only when there is none.
    if (m_dewarper)
        UpdateFisheyeDewarper(m_dewarper, params);
    else
        CreateFisheyeDewarper(&m_dewarper, params);
    const int rc = OpenFisheyeDewarp(m_player, m_dewarper);
    if (rc != 0) {
        // Back to mode 0, so that later snapshots save the plain picture and are not refused for
        // want of a dewarper.
        GetState()->fisheyeMode = 0;
        CloseFisheyeView();
        return rc;
    }
    emit sigActionCtrl(VIDEO_ACT_FISHEYE_VIEW);
    return CELL_OK;
}

// Writes the joined views to the caller's path as it stands; unlike SnapshotToFolder it creates no
// folder and adds no extension.
int VideoActionCtrl::SnapshotFisheyeViews(const QString& path)
{
    CJXGuard guard(m_mutex);
    const int mode = GetState()->fisheyeMode;
    if (!m_player || !m_dewarper || !FisheyeMode::IsDewarped(mode))
        return CELL_ERR_NO_PLAYER;
    FisheyeSnapshotSpec plan;
    const int rc = GetFisheyeSnapshotSize(GetState()->fisheyeSizeLevel, mode, &plan);
    if (rc != 0)
        return rc;
    plan.path = QFile::encodeName(path);
    return ComposeFisheyeSnapshot(m_dewarper, plan);
}

int VideoActionCtrl::CloseFisheyeView()
{
    if (!m_player || !m_dewarper)
        return CELL_ERR_NO_PLAYER;
    // The dewarper is detached from the player before it is deleted, so the player is not left
    // working with a deleted object.
    CloseFisheyeDewarp(m_player, m_dewarper);
    DeleteFisheyeDewarper(&m_dewarper);
    return CELL_OK;
}

// Takes the cell's playback down; without a player it does nothing and answers CELL_OK, so a
// second call does no harm.
int VideoActionCtrl::ClosePlayer()
{
    if (!m_player)
        return CELL_OK;
    // Sound and dewarping go first because both calls need m_player and return early without it.
    // After StopPlayer the listen slot would stay taken and the dewarper would remain.
    SetAudioEnabled(false);
    CloseFisheyeView();
    CJXGuard guard(m_mutex);
    // an owned task goes with its player; a given one stays its giver's
    if (m_ownsTask && m_playerTask)
        PlayerTaskDelete(&m_playerTask);
    // The observer is detached while the player still exists, as the call needs both.
    if (m_playerObserver)
        PlayerDetachStream(m_player, m_playerObserver, &IJXCallback::OnSignal);
    StopPlayer(&m_player);
    m_lastSnapshotPath.clear();
    m_lastRecordPath.clear();
    m_lastRecordFiles.clear();
    // A QTimer must be stopped in its own thread. AutoConnection calls stop directly when this
    // runs there and queues it when the player is closed from another thread.
    QMetaObject::invokeMethod(m_snapshotTimer, "stop", Qt::AutoConnection);
    return CELL_OK;
}

// Finds the record server of a channel and the channel's id on it. The device must not be null
// once a record exists, since the id is read from it.
void VideoActionCtrl::RecordServerOf(uint32_t channelId, const IVMSDataDEV* device, int index,
                                     QByteArray* url, QByteArray* cuid, bool onlineOnly)
{
    // Cleared first, so each early return leaves both outputs empty and not holding values from an
    // earlier call.
    url->clear();
    cuid->clear();
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return;
    RefPtr<IVMSList> records(IVMSList::CreateObject());
    if (JXCQueryDataByObj(server, VMS_OBJ_CHN_REC, records.get(), VMS_OBJ_CHN, channelId, 0) <= 0 ||
        records->GetCount() == 0)
        return;
    // The first record decides; further ones are not looked at.
    const auto* record = static_cast<const IVMSDataCHNRec*>(records->At(0));
    const RefPtr<IVMSDataDEV> recorder(
        static_cast<IVMSDataDEV*>(JXCGetVMSObject(server, VMS_OBJ_DEV, record->GetRecID())));
    // With onlineOnly a missing or offline recorder ends the search with both outputs empty.
    // Without it a missing recorder leaves just the url empty, and the id is still filled in.
    if (onlineOnly && (!recorder || recorder->IsOnline() != 1))
        return;
    QString address;
    if (recorder && recorder->GetDeviceURL(address))
        *url = address.toUtf8();
    // The id comes from the device and the channel index, not from the recorder. A longer one is
    // cut to its first 19 characters; a shorter one stays whole.
    QString id;
    device->GetCUID(id, index);
    *cuid = id.left(kCuidLength).toUtf8();
}
