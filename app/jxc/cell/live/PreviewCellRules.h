#pragma once

#include "cell/live/PreviewParam.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class SplitLayout;
struct PreviewState;

// Error codes a live cell shows in its information block (stream errors of the player).
enum LiveErrorCode : int {
    LIVE_ERR_NO_VIDEO_SOURCE = -122,
    LIVE_ERR_CONNECTING = -121,
    LIVE_ERR_CAMERA_PASSWORD = -120,
    LIVE_ERR_SHARE_PERIOD = -46,
    LIVE_ERR_SHARE_PERMISSION = -45,
    LIVE_ERR_STREAM_INFO2 = -43,
    LIVE_ERR_STREAM_INFO = -42,
    LIVE_ERR_HOST_NOT_FOUND2 = -34,
    LIVE_ERR_LOCKED = -32,
    LIVE_ERR_INACTIVE = -30,
    LIVE_ERR_PASSWORD = -29,
    LIVE_ERR_HOST_NOT_FOUND = -28,
    LIVE_ERR_TIMEOUT = -2,
    // the stream's own server (RTSP) refused the connection: the device itself may well answer
    LIVE_ERR_STREAM_NOT_OPENED = -67,
};

// What a live cell shows over its video, apart from the picture.
struct PreviewDisplayInfo
{
    int errorCode = 0;
    int passwordState = 0; // LIVE_ERR_CAMERA_PASSWORD while the camera reports a wrong password
    int ptzDirection = 0;  // 0-8, the steering zone under the mouse
    bool passwordChanged = false;
    bool promptShown = false;
    bool ptzMode = false;
    bool streamLost = false; // the player lost the stream and is trying again
    QRect lockRect;
    QRect promptTextRect;
    QString errorText;
};

// Player messages a live cell reads.
enum LivePlayerMessage : int {
    LIVE_MSG_STREAM_ERROR = 2104,
    LIVE_MSG_CONNECTED = 4100,
    LIVE_MSG_LOGIN_FAILED = 4101,
    LIVE_MSG_OFFLINE = 4102,
    LIVE_MSG_KEY_FRAME = 2106,
};

// PTZ steering zones of the mouse over a live cell.
enum PtzDirection : int {
    PTZ_DIR_NONE = 0,
    PTZ_DIR_LEFT = 1,
    PTZ_DIR_LEFT_UP = 2,
    PTZ_DIR_UP = 3,
    PTZ_DIR_RIGHT_UP = 4,
    PTZ_DIR_RIGHT = 5,
    PTZ_DIR_RIGHT_DOWN = 6,
    PTZ_DIR_DOWN = 7,
    PTZ_DIR_LEFT_DOWN = 8,
};

// What fills a live cell where no video covers it.
enum class CellBackdrop { Logo, Nothing, Information };

// The decisions of the live cell and its panel, apart from the widgets.
namespace PreviewCellRules {

// Enabled, and a channel id, or a device id and a channel index.
bool HasChannel(const PreviewParam& param);
// Equal channel ids, or equal device ids and channel indexes.
bool IsSameChannel(const PreviewParam& a, const PreviewParam& b);

// The text key of a stream error code ("K3564_Unknown" for codes outside the table).
const char* ErrorTextKey(int code);
// The information block's first line: "Device: <device>\tChannel: index,stream" with the stream label's
// name (2 sub, 3 third, any other main); the window gives its device's id.
QString ChannelLine(const QString& device, uint32_t channelIndex, uint32_t streamLabel);
// The error text of a device check's report: the window's name (empty outside a group) as it is, whatever
// the check.
QString CheckErrorText(int error, const QString& name);
// SetErrorInfo: a non-zero code becomes the error code with its text (and the password state for -120).
void SetErrorInfo(PreviewDisplayInfo* info, int code);
// The display record after a player message (hasObject: the message carried its value). True when the
// message is the stream delivering again after it was lost: the window takes up what it did with it.
bool ApplyPlayerMessage(PreviewDisplayInfo* info, int message, bool hasObject, long value);

// What a live window takes up again once its lost stream delivers again: its local recording (a new file,
// after the disk check) and its listening. A replay or a closed stream takes up nothing.
struct ReconnectPlan
{
    bool record = false;
    bool listen = false;
};
ReconnectPlan PlanReconnect(const PreviewState& state);

// The steering zone of a point in a cell of this size; 0 in a cell too small to have zones.
int DirectionZone(const QSize& cell, const QPoint& point);

// A box drawn on the picture, scaled to the device's 8192 x 8192 space: a click (mode 0), left to right
// (mode 1), right to left (mode 2, the points swapped); a vertical line sends nothing.
struct Locate3D
{
    bool send = false;
    QPoint from;
    QPoint to;
    int mode = 0;
};
Locate3D Ptz3DLocate(const QSize& cell, const QPoint& first, const QPoint& second);

// The panel's stream for cell index: main up to four cells on the page and for merged or maximised cells,
// sub otherwise (and for cells off the page). first: the page's first cell index.
int StreamForCell(const SplitLayout& pageLayout, int first, int index, bool maximized);

// Which cells a list of descriptors fills from start: how many, and which cell is selected afterwards.
// end: one past the current page's last cell; smart panels fill the current page only.
struct OpenPlan
{
    int count = 0;
    int select = 0;
};
OpenPlan PlanOpenChannels(int start, int descriptors, int end, bool smartPanel);

// The display switches of the customisation that decide the backdrop.
struct BackdropSwitches
{
    bool noStreamShowsVideoLost = false;
    bool hideLogoShowsError = false;
    bool cruiseShowsLogo = false;
};
CellBackdrop Backdrop(const BackdropSwitches& switches, bool logoLoaded, bool working, int errorCode);

// "M-2048Kbps(1920*1080)": the stream's prefix, the bit rate in Kbit/s, the picture size.
QString BitrateText(int streamInUse, uint64_t bitrate, int width, int height);
// The live address with its stream ("ids=") set to stream (1-3); an address without one (an RTSP
// channel's own) and a stream outside 1-3 leave it as it is.
QString AddressWithStream(const QString& url, int stream);
// "hh:mm:ss" of a recording's running time; hours wrap after a day.
QString RecordTimeText(int seconds);

// An event flashes the window of its device's channel (channel counted from 1) when it comes from that
// video channel (event mode 3).
bool EventFlashesWindow(int eventMode, uint32_t eventDevice, int eventChannel, const PreviewParam& window);

// The device right of listening to a channel (from 1): "Audio_01" to "Audio_09", then "Audio_10" on.
QString ListenRightKey(int channelIndex);
// A device that names no such right leaves listening to its own check.
bool ListenAllowed(const QMap<QString, bool>& rights, int channelIndex);
// Whether a device of that protocol answers the private protocol's requests: an ONVIF or RTSP camera
// answers only its standard's, so its window asks it nothing else. An RTSP camera is left out as well as
// an ONVIF one: the private protocol's envelope carries the device's password as plain text, which would go
// to a server that speaks no such protocol (its RTSP port), where the camera's own protocol never sends it.
// The protocol's name is compared in any case: a record written "ONVIF" names the same camera.
bool SpeaksPrivateProtocol(const QString& protocol);

} // namespace PreviewCellRules
