/*
 * Pure decisions for live cells: nearly every function turns its arguments into an answer, and no
 * state is kept between calls. Only SetErrorInfo and ApplyPlayerMessage write, and only to the
 * display record passed in, which carries the loss flag and the last error from one player message
 * to the next. That makes the order of messages matter: a connected message counts as a return
 * only if a loss was recorded before it.
 */
#include "cell/live/PreviewCellRules.h"

#include "cell/live/PreviewState.h"

#include "cell/layout/SplitLayout.h"
#include "cell/video/VideoActionState.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
constexpr int kMainStream = 1;
constexpr int kSubStream = 2;
constexpr int kThirdStream = 3;
constexpr int kMainStreamMaxCells = 4;
constexpr int kMaxCells = 128;
constexpr int kZoneParts = 4;
constexpr double kDeviceSpace = 8192.0;
constexpr int kBitrateShift = 10;
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

struct ErrorText
{
    int code;
    const char* key;
};
// Searched from the top for an exact code. Several codes may share one text key, as -43 and -42
// do.
constexpr ErrorText kErrorTexts[] = {
    {LIVE_ERR_NO_VIDEO_SOURCE, "K8691_DigitalChannelNoVideoSrc"},
    {LIVE_ERR_CONNECTING, "K8690_DigitalChannelConnecting"},
    {LIVE_ERR_CAMERA_PASSWORD, "K8985_PasswordIncorrecCamera"},
    {LIVE_ERR_SHARE_PERIOD, "K8687_ShareNoPeriod"},
    {LIVE_ERR_SHARE_PERMISSION, "K8686_ShareNoPermission"},
    {LIVE_ERR_STREAM_INFO2, "K4720_ChannelStreamInfo"},
    {LIVE_ERR_STREAM_INFO, "K4720_ChannelStreamInfo"},
    {LIVE_ERR_HOST_NOT_FOUND2, "K0468_NotFoundHostErr"},
    {LIVE_ERR_HOST_NOT_FOUND, "K0468_NotFoundHostErr"},
    {LIVE_ERR_LOCKED, "K0465_LockErr"},
    {LIVE_ERR_INACTIVE, "K0469_InactiveErr"},
    {LIVE_ERR_PASSWORD, "K0461_PasswordErr"},
    {LIVE_ERR_TIMEOUT, "K8689_ConnectTimeout"},
    {LIVE_ERR_STREAM_NOT_OPENED, "K1007_StreamNotOpened"},
};

QString Text(const char* key)
{
    // The keys are looked up in the "PreviewCell" context; a key without a translation there comes
    // back as the key itself.
    return QCoreApplication::translate("PreviewCell", key);
}
} // namespace

namespace PreviewCellRules {

bool HasChannel(const PreviewParam& param)
{
    return param.enabled != 0 && (param.channelId != 0 || (param.deviceId != 0 && param.channelIndex != 0));
}

bool IsSameChannel(const PreviewParam& a, const PreviewParam& b)
{
    return a.channelId == b.channelId || (a.deviceId == b.deviceId && a.channelIndex == b.channelIndex);
}

const char* ErrorTextKey(int code)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.key;
    return "K3564_Unknown";
}

QString ChannelLine(const QString& device, uint32_t channelIndex, uint32_t streamLabel)
{
    const char* streamKey = streamLabel == kSubStream     ? "K0436_SubStream"
                            : streamLabel == kThirdStream ? "K0642_ThirdStream"
                                                          : "K0435_MainStream";
    // one pass: a device's name is shown as it stands, "%" signs and all
    return QStringLiteral("%1: %2\t%3: %4,%5")
        .arg(Text("K0433_Device"), device, Text("K0478_Channel"), QString::number(channelIndex),
             Text(streamKey));
}

QString CheckErrorText(int /*error*/, const QString& name)
{
    return name;
}

void SetErrorInfo(PreviewDisplayInfo* info, int code)
{
    // Zero leaves the record as it is, so this can't be used to clear an error; ApplyPlayerMessage
    // does that itself.
    if (code == 0)
        return;
    info->errorCode = code;
    info->errorText = Text(ErrorTextKey(code));
    // Other codes leave an earlier password state standing; it lasts until a key frame arrives.
    if (code == LIVE_ERR_CAMERA_PASSWORD)
        info->passwordState = LIVE_ERR_CAMERA_PASSWORD;
}

bool ApplyPlayerMessage(PreviewDisplayInfo* info, int message, bool hasObject, long value)
{
    // Without a value the code counts as 0: the loss is still recorded, but the previous error
    // text is kept.
    const int code = hasObject ? static_cast<int>(value) : 0;
    switch (message) {
    case LIVE_MSG_STREAM_ERROR:
        info->errorCode = code;
        info->streamLost = true;
        if (!hasObject)
            return false;
        if (code != 0)
            SetErrorInfo(info, code);
        else
            info->errorText = Text("K1008_NoStream");
        return false;
    case LIVE_MSG_LOGIN_FAILED:
    // Here the text follows the message, not the code: any non-zero code gives the same login or
    // offline text, and the table isn't consulted.
    case LIVE_MSG_OFFLINE:
        info->errorCode = code;
        info->streamLost = true;
        if (!hasObject)
            return false;
        info->errorText =
            code == 0 ? Text("K1008_NoStream")
                      : Text(message == LIVE_MSG_LOGIN_FAILED ? "K0460_LoginFail" : "K1005_DevOffline");
        return false;
    case LIVE_MSG_CONNECTED: {
        // Read before it is cleared, so one loss gives true once; a first connection or a repeated
        // message gives false. The error code stays until a later message resets it.
        const bool again = info->streamLost;
        info->streamLost = false;
        return again;
    }
    // A key frame also drops the password state, which the default branch leaves alone. Neither
    // touches the loss flag, so recovery is still reported by the connected message.
    case LIVE_MSG_KEY_FRAME:
        info->errorCode = 0;
        info->passwordState = 0;
        return false;
    default:
        info->errorCode = 0;
        return false;
    }
}

ReconnectPlan PlanReconnect(const PreviewState& state)
{
    ReconnectPlan plan;
    if (state.live <= 0 || state.instantType != 0 || state.filePlayback != 0)
        return plan;
    plan.record = state.recording > 0;
    plan.listen = state.audio > 0;
    return plan;
}

int DirectionZone(const QSize& cell, const QPoint& point)
{
    const int columnWidth = cell.width() / kZoneParts;
    const int rowHeight = cell.height() / kZoneParts;
    // A side under four pixels gives a zero step, and the divisions below would divide by zero.
    if (columnWidth <= 0 || rowHeight <= 0)
        return PTZ_DIR_NONE;
    // In a 400 x 400 cell each part is 100 pixels: point (350, 50) is column 3, row 0, so
    // right-up. The middle block, columns and rows 1 and 2, steers nowhere.
    const int column = point.x() / columnWidth;
    const int row = point.y() / rowHeight;
    const int last = kZoneParts - 1;
    if (column == 0)
        return row == 0 ? PTZ_DIR_LEFT_UP : (row == last ? PTZ_DIR_LEFT_DOWN : PTZ_DIR_LEFT);
    if (column == last)
        return row == 0 ? PTZ_DIR_RIGHT_UP : (row == last ? PTZ_DIR_RIGHT_DOWN : PTZ_DIR_RIGHT);
    return row == 0 ? PTZ_DIR_UP : (row == last ? PTZ_DIR_DOWN : PTZ_DIR_NONE);
}

Locate3D Ptz3DLocate(const QSize& cell, const QPoint& first, const QPoint& second)
{
    Locate3D locate;
    if (cell.width() <= 0 || cell.height() <= 0)
        return locate;
    // Each axis has its own factor: in a 1024 x 512 cell, (512, 128) becomes (4096, 2048).
    // Fractions are cut off.
    const auto scale = [&cell](const QPoint& point) {
        return QPoint(static_cast<int>(point.x() * (kDeviceSpace / cell.width())),
                      static_cast<int>(point.y() * (kDeviceSpace / cell.height())));
    };
    const QPoint a = scale(first);
    const QPoint b = scale(second);
    // Compared after scaling, so a click is two points that agree in device coordinates.
    if (a == b) {
        locate = {true, a, a, 0};
    } else if (a.x() < b.x()) {
        locate = {true, a, b, 1};
    } else if (a.x() > b.x()) {
        locate = {true, b, a, 2};
    }
    return locate;
}

int StreamForCell(const SplitLayout& pageLayout, int first, int index, bool maximized)
{
    if (pageLayout.GetColumns() * pageLayout.GetRows() <= kMainStreamMaxCells)
        return kMainStream;
    // The layout counts cells from the page's start: with first 9, index 11 is its cell 2.
    const std::optional<CellRect> rect = pageLayout.GetCellRect(index - first);
    if (!rect)
        return kSubStream;
    if (rect->width > 1 || rect->height > 1)
        return kMainStream;
    return maximized ? kMainStream : kSubStream;
}

OpenPlan PlanOpenChannels(int start, int descriptors, int end, bool smartPanel)
{
    OpenPlan plan;
    // Example: start 2, five descriptors, end 4. A smart panel fills 2 cells, another panel 5;
    // both then select cell 3, since the next free cell would be past the page.
    int count = descriptors;
    if (smartPanel)
        count = qMin(count, end - start);
    // The outer qMax turns a start beyond the limit or the page's end into a count of 0 instead of
    // a negative one.
    count = qMax(0, qMin(count, kMaxCells - start));
    plan.count = count;
    plan.select = start + count < end ? start + count : end - 1;
    return plan;
}

CellBackdrop Backdrop(const BackdropSwitches& switches, bool logoLoaded, bool working, int errorCode)
{
    const bool logoWanted = switches.cruiseShowsLogo || (switches.noStreamShowsVideoLost &&
                                                         (!switches.hideLogoShowsError || errorCode == 0));
    // An idle cell without an error shows the logo whatever the switches say. Without a loaded
    // logo the choice falls through to the cases below.
    if (logoLoaded && (logoWanted || (!working && errorCode == 0)))
        return CellBackdrop::Logo;
    if (switches.noStreamShowsVideoLost && !switches.hideLogoShowsError)
        return CellBackdrop::Nothing;
    return CellBackdrop::Information;
}

QString AddressWithStream(const QString& url, int stream)
{
    if (stream < kMainStream || stream > kThirdStream)
        return url;
    // The "/" or "&" before "ids=" keeps longer names that end in "ids=" from matching.
    static const QRegularExpression kStreamPart(QStringLiteral("([/&]ids=)\\d+"));
    QString out = url;
    // The stream digit directly follows "\1". With a single capture group, "\12" still reads as
    // group 1 and then "2"; a pattern with ten or more groups would change that.
    out.replace(kStreamPart, QStringLiteral("\\1") + QString::number(stream));
    return out;
}

QString BitrateText(int streamInUse, uint64_t bitrate, int width, int height)
{
    const char* prefix = streamInUse == kMainStream    ? "M-"
                         : streamInUse == kSubStream   ? "S-"
                         : streamInUse == kThirdStream ? "T-"
                                                       : "";
    // The shift divides by 1024: 2097152 shows as 2048.
    return QStringLiteral("%1%2Kbps(%3*%4)")
        .arg(QLatin1String(prefix))
        .arg(bitrate >> kBitrateShift)
        .arg(width)
        .arg(height);
}

QString RecordTimeText(int seconds)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // 90061 seconds, a day and 3661 seconds, gives "01:01:01".
    return QStringLiteral("%1:%2:%3")
        .arg(two((seconds % kSecondsPerDay) / kSecondsPerHour))
        .arg(two((seconds % kSecondsPerHour) / kSecondsPerMinute))
        .arg(two(seconds % kSecondsPerMinute));
}

QString ListenRightKey(int channelIndex)
{
    return QStringLiteral("Audio_%1").arg(channelIndex, 2, 10, QLatin1Char('0'));
}

bool ListenAllowed(const QMap<QString, bool>& rights, int channelIndex)
{
    return rights.value(ListenRightKey(channelIndex), true);
}

bool SpeaksPrivateProtocol(const QString& protocol)
{
    return protocol.compare(QLatin1String("onvif"), Qt::CaseInsensitive) != 0 &&
           protocol.compare(QLatin1String("rtsp"), Qt::CaseInsensitive) != 0;
}

bool EventFlashesWindow(int eventMode, uint32_t eventDevice, int eventChannel, const PreviewParam& window)
{
    // Device 0 is refused because a window known only by its channel id may hold device 0 too. The
    // channel must be positive before the cast, or a negative one would wrap to a large unsigned
    // index.
    constexpr int kVideoChannelEvent = 3;
    return eventMode == kVideoChannelEvent && HasChannel(window) && eventDevice != 0 &&
           window.deviceId == eventDevice && eventChannel > 0 &&
           window.channelIndex == static_cast<uint32_t>(eventChannel);
}

} // namespace PreviewCellRules
