#pragma once

#include "JXBase/CJXString.h"
#include "JXBase/IJXCallback.h"
#include "VAZavu/JXPlayerError.h"

#include <QString>

#include <cstdint>

class CJXFishEyeDewarper;
class QObject;

// The player: one decode thread per handle, frames scaled to the window and handed to it on its own
// thread. Every call answers 0 or a negative JXPlayerError code.
//
// The window is a QObject living on the GUI thread that derives from IVideoSink (a render view). The
// player reads its "size" property, follows its resize events and hands it pictures and status through
// queued connections.

struct JXPlayerHandle;
using JXPLAYER = JXPlayerHandle*;
struct JXPlayerTaskHandle;
using JXPLAYERTASK = JXPlayerTaskHandle*;

// The observer function: callers pass &IJXCallback::OnSignal with their callback object.
using JXStreamFunc = long (IJXCallback::*)(uint32_t, intptr_t, IJXRef*, IJXRef*) const;

// Messages to stream observers, delivered on the decode thread: OnSignal(message, 0, CJXMsg, null); the
// CJXMsg carries the value as its error code and, for packets, the CPacket as its object.
enum JXPlayerMessage : uint32_t {
    JXPLAYER_MSG_STREAM_ERROR = 2104, // value: error code; 0 = no stream (lost, retrying)
    JXPLAYER_MSG_CONNECTED = 4100,    // value 0: the stream is (again) delivering
    JXPLAYER_MSG_LOGIN_FAILED = 4101, // value: error code
    JXPLAYER_MSG_OFFLINE = 4102,      // value: error code; retried
    JXPLAYER_MSG_PACKET = 2106,       // data: CPacket of one media frame
    JXPLAYER_MSG_FILE = 2116, // record playback moved to another file: the CJXMsg's URL is its address
    JXPLAYER_MSG_END = 2118,  // a local file or the list of record files played to its end
    // to draw observers, on the window's thread, for each picture before the window shows it: the call's
    // param is the QImage* of the picture, which the observer may paint over
    JXPLAYER_MSG_DRAW = 2120,
};

// Bits of the state word.
enum JXPlayerStateBits : uint32_t {
    JXPLAYER_STATE_STARTED = 0x01, // the decode thread runs
    JXPLAYER_STATE_PAUSED = 0x04,  // record playback paused (stepping included); 0x20 is set with it
    JXPLAYER_STATE_PLAYING = 0x10, // frames are arriving
    JXPLAYER_STATE_PAUSED_ALT = 0x20,
    // running and not paused, but no new picture for now (a seek or the next file is being opened): the
    // picture on show is held, and whoever owns the window repaints it (JXPlayerRefresh)
    JXPLAYER_STATE_HELD = 0x40,
    JXPLAYER_STATE_CONNECTING = 0x100,
    JXPLAYER_STATE_FAILED = 0x200, // stopped on an error that retrying cannot mend
    JXPLAYER_STATE_ENDED = 0x400,
    JXPLAYER_STATE_BACKWARD = 0x800, // record playback runs backwards
};

// Display scale modes.
enum JXPlayerScaleMode {
    JXPLAYER_SCALE_FIT = 0,     // the whole picture, aspect ratio of the source kept
    JXPLAYER_SCALE_RATIO = 1,   // the whole window area at the given width/height ratio
    JXPLAYER_SCALE_NATIVE = 2,  // source size, centred
    JXPLAYER_SCALE_STRETCH = 3, // fills the window
};

constexpr int kSnapshotFlagsJpg = 3;
constexpr int kSnapshotFlagsBmp = 35;

int JXPlayerCreate(JXPLAYER* player, QObject* window, JXPLAYERTASK task);
// "tovi://" live addresses, "rtsp://" addresses and "filer://" local files. Only checks the address;
// connection results arrive as messages once started.
int JXPlayerOpen(JXPLAYER player, const char* url, int flags);
int JXPlayerSetKey(JXPLAYER player, const char* key1, const char* key2, const char* key3);
int JXPlayerEnableHWDecoder(JXPLAYER player, int enable);
int JXPlayerStart(JXPLAYER player);
int JXPlayerStop(JXPLAYER player);
// Stops the player and lets go of what it opened (its address or record files); the handle stays and a
// later open starts afresh.
int JXPlayerClose(JXPLAYER player);
int JXPlayerDelete(JXPLAYER player);
int JXPlayerGetState(JXPLAYER player, uint32_t* state);
// The same state word as int bits.
int JXPlayerGetState(JXPLAYER player, int* state);
// Bits per second received over the last seconds.
int JXPlayerGetBitrate(JXPLAYER player, uint64_t* bitsPerSecond);
int JXPlayerSetDisplayScale(JXPLAYER player, int mode, float ratio);
// Live device streams only: 1 main, 2 sub, 3 third.
int JXPlayerSwitchStream(JXPLAYER player, int stream);
// Draws the boxes of the channel's smart metadata stream over the live pictures (on), or stops (off);
// JXPLAYER_ERR_UNSUPPORTED for recordings and streams other than a device's own.
int JXPlayerEnableShowSmart(JXPLAYER player, uint8_t on, int reserved = 0);
int JXPlayerListen(JXPLAYER player, int on);
// Loudness of the player's sound, 0 (silent) to 100 (as recorded); values outside are clipped.
int JXPlayerSetVolume(JXPLAYER player, int volume);
// Hands a block of pass-through data to the device of the playing live stream, for its channel (IoT
// devices take their PTZ commands this way). Blocks up to five seconds: JXPLAYER_OK when the device took it,
// JXPLAYER_ERR_UNSUPPORTED for anything but a device stream, else the device's or the transport's code.
int JXPlayerTransparent(JXPLAYER player, int reserved, const void* data, int length, int reserved2,
                        int reserved3);
// Writes the last decoded picture at its full size; locator "filew://local/type=pic&format=jpg|bmp&...".
int JXPlayerSnapshot(JXPLAYER player, int reserved, const char* locator, QString* savedPath, int flags);
inline int JXPlayerSnapshot(JXPLAYER player, int reserved, const char* locator, CJXString* savedPath,
                            int flags)
{
    QString saved;
    const int rc = JXPlayerSnapshot(player, reserved, locator, &saved, flags);
    if (savedPath)
        *savedPath = CJXString(saved);
    return rc;
}
// Hides (0) or shows (1) the video in the window.
int JXPlayerShow(JXPLAYER player, int show);
// Hands the last picture to the window again (after it was hidden or resized).
int JXPlayerRefresh(JXPLAYER player, QObject* window, int reserved);
// The window keeps the picture it shows (1) while the player's display changes, and takes pictures again
// (0), the last one at once.
int JXPlayerShowPause(JXPLAYER player, QObject* window, int pause);
int JXPlayerAttachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int JXPlayerDetachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
// Observers of the pictures the window is about to show (JXPLAYER_MSG_DRAW), live and recorded alike.
int JXPlayerAttachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int JXPlayerDetachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
// Width and height of the last decoded picture (0 before the first one).
int JXPlayerGetVideoSize(JXPLAYER player, int* width, int* height);

// Decoded pictures go through the dewarper into the windows of its views instead of the player's window,
// until closed; the dewarper's thread runs meanwhile. The dewarper's window handles are QObject pointers
// (render views). Closing an unbound dewarper answers JXPLAYER_ERR_ARGUMENT; deleting the player closes
// the binding too.
int JXPlayerOpenFishEyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper);
int JXPlayerCloseFishEyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper);
