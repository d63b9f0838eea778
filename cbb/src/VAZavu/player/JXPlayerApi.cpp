// The player calls: handles checked against the live set, so a stale handle answers an error.
#include "VAZavu/JXPlayer.h"

#include "FishEyeBinding.h"
#include "JXPlayerHandle.h"

#include "record/CJXRecordPlayer.h"

#include <QImage>
#include <QMetaType>

#include <mutex>
#include <unordered_set>

JXPlayerHandle::JXPlayerHandle(QObject* playerWindow) : player(playerWindow), window(playerWindow) {}

// The body runs before the members are destroyed, so the record player goes before the live one. A
// handle that never opened record files deletes null, which does nothing.
JXPlayerHandle::~JXPlayerHandle()
{
    delete record.load();
}

namespace {

std::mutex g_handlesMutex;
std::unordered_set<JXPLAYER> g_handles;

// The lock covers the lookup alone. The answer stays true only as long as no other thread deletes
// the handle, so callers must not run JXPlayerDelete alongside other calls on it.
bool Known(JXPLAYER player)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return player && g_handles.count(player) > 0;
}

} // namespace

bool JXPlayerIsKnown(JXPLAYER player)
{
    return Known(player);
}

int JXPlayerCreate(JXPLAYER* player, QObject* window, JXPLAYERTASK task)
{
    if (!player)
        return JXPLAYER_ERR_ARGUMENT;
    // Qt needs the type registered by name to carry a QImage in a queued signal between threads;
    // repeating it for later players does no harm.
    qRegisterMetaType<QImage>("QImage");
    auto* handle = new JXPlayerHandle(window);
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        g_handles.insert(handle);
    }
    // The task is kept in the handle so that JXPlayerDelete can leave the same task that is joined
    // here.
    handle->task = task;
    JXPlayerTaskJoin(task, handle);
    *player = handle;
    return JXPLAYER_OK;
}

// Goes to the live player without looking for a record player; the flags are ignored.
int JXPlayerOpen(JXPLAYER player, const char* url, int /*flags*/)
{
    if (!Known(player) || !url)
        return JXPLAYER_ERR_ARGUMENT;
    return player->player.Open(QByteArray(url));
}

int JXPlayerSetKey(JXPLAYER player, const char* /*key1*/, const char* /*key2*/, const char* /*key3*/)
{
    // device streams of this protocol are not encrypted with the access key; accepted for the callers
    return Known(player) ? JXPLAYER_OK : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerEnableHWDecoder(JXPLAYER player, int /*enable*/)
{
    // software decoding only; the choice is accepted
    return Known(player) ? JXPLAYER_OK : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerStart(JXPLAYER player)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    // The record player takes over as soon as there is one. Loading the pointer twice is sound
    // because, once set, it stays the same until the handle is deleted.
    return RecordOf(player) ? RecordOf(player)->Start() : player->player.Start();
}

int JXPlayerStop(JXPLAYER player)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->Stop() : player->player.Stop();
}

// Closes what is playing but leaves the handle in the live set, so it still has to be given to
// JXPlayerDelete.
int JXPlayerClose(JXPLAYER player)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->Close() : player->player.Close();
}

// Takes the handle out of the live set first, so calls that arrive later get the argument error
// and a second delete of it does too.
int JXPlayerDelete(JXPLAYER player)
{
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        if (!player || g_handles.erase(player) == 0)
            return JXPLAYER_ERR_ARGUMENT;
    }
    // The task and the fisheye binding are given pointers into the handle, so both must be let go
    // while it still exists.
    JXPlayerTaskLeave(player->task, player);
    FishEyeBinding::CloseFor(&player->player, nullptr);
    delete player;
    return JXPLAYER_OK;
}

int JXPlayerGetState(JXPLAYER player, uint32_t* state)
{
    if (!Known(player) || !state)
        return JXPLAYER_ERR_ARGUMENT;
    *state = RecordOf(player) ? RecordOf(player)->State() : player->player.State();
    return JXPLAYER_OK;
}

// Signed variant for callers that keep the state in an int. The handle is checked by the unsigned
// overload; if that refuses it, bits is still 0, so the caller reads state 0 along with the error
// code.
int JXPlayerGetState(JXPLAYER player, int* state)
{
    if (!state)
        return JXPLAYER_ERR_ARGUMENT;
    uint32_t bits = 0;
    const int rc = JXPlayerGetState(player, &bits);
    *state = static_cast<int>(bits);
    return rc;
}

int JXPlayerGetBitrate(JXPLAYER player, uint64_t* bitsPerSecond)
{
    if (!Known(player) || !bitsPerSecond)
        return JXPLAYER_ERR_ARGUMENT;
    *bitsPerSecond = RecordOf(player) ? RecordOf(player)->Bitrate() : player->player.Bitrate();
    return JXPLAYER_OK;
}

int JXPlayerSetDisplayScale(JXPLAYER player, int mode, float ratio)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->SetDisplayScale(mode, ratio)
                            : player->player.SetDisplayScale(mode, ratio);
}

int JXPlayerEnableShowSmart(JXPLAYER player, uint8_t on, int /*reserved*/)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    // Smart overlays are offered for live pictures; once the handle has a record player the call
    // answers unsupported. Any non-zero value of on switches them on.
    return RecordOf(player) ? JXPLAYER_ERR_UNSUPPORTED : player->player.EnableShowSmart(on != 0);
}

// Asks the live player even when the handle has a record player.
int JXPlayerSwitchStream(JXPLAYER player, int stream)
{
    return Known(player) ? player->player.SwitchStream(stream) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerTransparent(JXPLAYER player, int /*reserved*/, const void* data, int length, int /*reserved2*/,
                        int /*reserved3*/)
{
    if (!Known(player) || !data || length <= 0)
        return JXPLAYER_ERR_ARGUMENT;
    // The bytes are copied with their length, so zero bytes inside the data survive and the caller
    // may reuse its buffer after the call.
    return player->player.Transparent(QByteArray(static_cast<const char*>(data), length));
}

int JXPlayerListen(JXPLAYER player, int on)
{
    return Known(player) ? player->player.Listen(on != 0) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerSetVolume(JXPLAYER player, int volume)
{
    return Known(player) ? player->player.SetVolume(volume) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerSnapshot(JXPLAYER player, int /*reserved*/, const char* locator, QString* savedPath,
                     int /*flags*/)
{
    if (!Known(player) || !locator)
        return JXPLAYER_ERR_ARGUMENT;
    // The locator is copied into a QByteArray; savedPath is passed on as given, and what it
    // receives is up to the player that takes the picture.
    return RecordOf(player) ? RecordOf(player)->Snapshot(QByteArray(locator), savedPath)
                            : player->player.Snapshot(QByteArray(locator), savedPath);
}

int JXPlayerShow(JXPLAYER player, int show)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->Show(show != 0) : player->player.Show(show != 0);
}

// The window argument is ignored: the handle keeps the window it was created with.
int JXPlayerRefresh(JXPLAYER player, QObject* /*window*/, int /*reserved*/)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->Refresh() : player->player.Refresh();
}

int JXPlayerShowPause(JXPLAYER player, QObject* /*window*/, int pause)
{
    if (!Known(player))
        return JXPLAYER_ERR_ARGUMENT;
    return RecordOf(player) ? RecordOf(player)->HoldDisplay(pause != 0)
                            : player->player.HoldDisplay(pause != 0);
}

int JXPlayerAttachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    // Observers are kept by the live player, so attaching and detaching reach the same list
    // whether or not a record player exists.
    return Known(player) ? player->player.DrawObservers()->Attach(observer, function) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerDetachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return Known(player) ? player->player.DrawObservers()->Detach(observer, function) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerAttachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return Known(player) ? player->player.Observers().Attach(observer, function) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerDetachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return Known(player) ? player->player.Observers().Detach(observer, function) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerGetVideoSize(JXPLAYER player, int* width, int* height)
{
    if (!Known(player) || !width || !height)
        return JXPLAYER_ERR_ARGUMENT;
    // The size is read once, so width and height belong to the same reading even if the stream
    // changes resolution meanwhile.
    const QSize size = RecordOf(player) ? RecordOf(player)->VideoSize() : player->player.VideoSize();
    *width = size.width();
    *height = size.height();
    return JXPLAYER_OK;
}

int JXPlayerOpenFishEyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper)
{
    return Known(player) ? FishEyeBinding::Open(&player->player, dewarper) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerCloseFishEyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper)
{
    // Names one dewarper to close, whereas JXPlayerDelete passes null in its place.
    return Known(player) ? FishEyeBinding::CloseFor(&player->player, dewarper) : JXPLAYER_ERR_ARGUMENT;
}
