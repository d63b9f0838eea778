/*
 * Computes, without widgets or network, what the decoder views and commands need: bind records,
 * pane texts, layout rectangles and look-ups in a decoder's wall data. The functions keep no
 * state. Layout functions and look-ups answer an unknown mode, cell or id with an empty rectangle,
 * 0 or null, which the caller has to test. View numbers count from 1, grid positions and array
 * indexes from 0.
 */
#include "videowall/DecoderRules.h"

#include <algorithm>
#include <cstring>

namespace DecoderRules {
namespace {
constexpr int kEightGrid = 4;

bool CopyField(char* field, size_t size, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Equal size is refused too, since the terminator needs a byte: a 32-byte field takes at most
    // 31 bytes of UTF-8, which may be fewer characters.
    if (static_cast<size_t>(bytes.size()) >= size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}
} // namespace

QString NotBoundLine()
{
    return QStringLiteral("Video Source Not bind");
}

int ProtocolOf(const QString& protocolText)
{
    // "ONVIF/RTSP" passes both of the last two tests and ends as kWallProtocolRtsp; a text that
    // matches nothing stays kWallProtocolPrivate.
    const QString text = protocolText.toLower();
    int protocol = kWallProtocolPrivate;
    if (text.contains(QLatin1String("tarvo")))
        protocol = kWallProtocolPrivate;
    if (text.contains(QLatin1String("onvif")))
        protocol = kWallProtocolOnvif;
    if (text.contains(QLatin1String("rtsp")))
        protocol = kWallProtocolRtsp;
    return protocol;
}

bool BuildBindParam(const Camera& camera, WallBindParam* param)
{
    std::memset(param, 0, sizeof(WallBindParam));
    param->port = camera.port;
    param->protocol = ProtocolOf(camera.protocolText);
    param->channel = camera.channelIndex;
    const bool fits = CopyField(param->address, sizeof(param->address), camera.address) &&
                      CopyField(param->user, sizeof(param->user), camera.user) &&
                      CopyField(param->password, sizeof(param->password), camera.password) &&
                      CopyField(param->mainQuery, sizeof(param->mainQuery), QLatin1String(kMainQuery)) &&
                      CopyField(param->subQuery, sizeof(param->subQuery), QLatin1String(kSubQuery));
    // The chain above stops at the first text that does not fit, so the fields already copied are
    // cleared again and no half-filled record gets out.
    if (!fits)
        std::memset(param, 0, sizeof(WallBindParam));
    return fits;
}

QStringList PaneLines(const PaneState& pane)
{
    if (pane.link == kWallLinkNone)
        return {};
    const QString name =
        QString::fromUtf8(pane.name, static_cast<int>(strnlen(pane.name, sizeof(pane.name))));
    return {name,
            pane.link == kWallLinkConnected ? QStringLiteral("connected") : QStringLiteral("not connected"),
            pane.decoding ? QStringLiteral("decoding") : QStringLiteral("not decoding")};
}

int PaneCount(int mode)
{
    // Indexed by mode, so raising kWallPreviewModeMax needs another entry here.
    static const int kCounts[] = {1, 4, 9, 16, 8};
    return mode >= 0 && mode <= kWallPreviewModeMax ? kCounts[mode] : 0;
}

int GridSide(int mode)
{
    return mode >= 0 && mode <= 3 ? mode + 1 : 0;
}

QRect GridCell(int width, int height, int columns, int rows, int j)
{
    if (columns <= 0 || rows <= 0)
        return QRect();
    const int w = width / columns;
    const int h = height / rows;
    // For 100 x 100 pixels in 3 x 3, cells are 33 x 33 and cell 5 starts at (66, 33); the last
    // pixel column and row stay uncovered.
    return QRect(w * (j % columns), h * (j / columns), w, h);
}

QRect EightCell(int width, int height, int j)
{
    const int w = width / kEightGrid;
    const int h = height / kEightGrid;
    // On 400 x 400 a quarter is 100: pane 0 covers 300 x 300, pane 2 sits at (300, 100), pane 5 at
    // (100, 300) and pane 7 in the corner at (300, 300).
    switch (j) {
    case 0:
        return QRect(0, 0, 3 * w, 3 * h);
    case 1:
    case 2:
    case 3:
        return QRect(3 * w, (j - 1) * h, w, h);
    case 4:
    case 5:
    case 6:
        return QRect((j - 4) * w, 3 * h, w, h);
    case 7:
        return QRect(3 * w, 3 * h, w, h);
    default:
        return QRect();
    }
}

int LineY(int height, int lineHeight, int count, int i, bool wallToolbarShown)
{
    const int offset = wallToolbarShown ? kLineOffsetToolbar : kLineOffsetPlain;
    // With height 100, line height 12 and no toolbar, three lines fall at 42, 54 and 66, two lines
    // at 54 and 66, a single one at 54.
    const int first = -((count - 1) / 2);
    return offset + height / 2 + lineHeight * (i + first);
}

int CellCount(const WallConfig& config)
{
    if (config.rows <= 0 || config.columns <= 0)
        return 0;
    // Multiplied in 64 bits, so that large counts cannot overflow before the clamp.
    return static_cast<int>(std::min<int64_t>(int64_t{config.rows} * config.columns, kWallMaxCells));
}

int32_t WallWindowIdAt(const WallConfig& config, int viewNumber)
{
    if (viewNumber < 1 || viewNumber > CellCount(config))
        return 0;
    return config.cells[viewNumber - 1].windowId;
}

// The pointer leads into windows and holds only until that vector changes.
const WallWindowState* FindWindow(const std::vector<WallWindowState>& windows, int32_t wallWindowId)
{
    const auto found = std::find_if(windows.begin(), windows.end(), [wallWindowId](const WallWindowState& w) {
        return w.windowId == wallWindowId;
    });
    return found == windows.end() ? nullptr : &*found;
}
} // namespace DecoderRules
