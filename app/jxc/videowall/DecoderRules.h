#pragma once

#include "ZOZizIRI/JXCGIVideoWall.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the decoder views decide without a screen: the record that binds a camera to a pane, the status
// lines of a pane, the geometry of grids and splits, where status lines are drawn.
namespace DecoderRules {
constexpr int kViewKindWall = 1;
constexpr int kViewKindEditor = 2;
constexpr int kToolbarHeight = 18;
constexpr int kLineOffsetToolbar = 16;
constexpr int kLineOffsetPlain = 4;

// The stream queries a decoder pulls (main, sub); they name channel 1 whatever the camera's channel.
constexpr char kMainQuery[] = "mode=real&idc=1&ids=0";
constexpr char kSubQuery[] = "mode=real&idc=1&ids=1";

QString NotBoundLine();

// The protocol of a device's protocol text, lower-cased: 0 to begin with and for "tarvo", then 1 for
// "onvif", then 2 for "rtsp" (a later match wins).
int ProtocolOf(const QString& protocolText);

struct Camera
{
    QString address;
    uint16_t port = 0;
    QString protocolText;
    QString user;
    QString password;
    int channelIndex = 0;
};
// Fills the bind record of a camera; false (record zeroed) when a text does not fit its field.
bool BuildBindParam(const Camera& camera, WallBindParam* param);

// Lines of a pane from the decoder's state: [name, "connected" | "not connected", "decoding" | "not
// decoding"]; empty when the pane has nothing bound (link 0).
QStringList PaneLines(const PaneState& pane);

// Panes of a split mode (0 one, 1 four, 2 nine, 3 sixteen, 4 eight); 0 for an unknown mode.
int PaneCount(int mode);
// Side of the square grid of a split mode (1 to 4); 0 for the eight-pane split and unknown modes.
int GridSide(int mode);

// Cell j (from 0) of a grid of columns x rows over a view of width x height (integer division).
QRect GridCell(int width, int height, int columns, int rows, int j);
// Pane j (0 to 7) of the eight-pane split: a 3/4 x 3/4 pane and seven quarter panes right and below.
QRect EightCell(int width, int height, int j);
// Baseline of status line i of count, drawn centred on a view of that height.
int LineY(int height, int lineHeight, int count, int i, bool wallToolbarShown);

// The wall window id of a view (number from 1) in a decoder's wall configuration; 0 when the
// configuration has no such cell (its counts are clamped to the record's 100 cells).
int32_t WallWindowIdAt(const WallConfig& config, int viewNumber);
// Number of cells of a configuration, clamped to the record's room.
int CellCount(const WallConfig& config);
// The entry of a wall window id, or null.
const WallWindowState* FindWindow(const std::vector<WallWindowState>& windows, int32_t wallWindowId);
} // namespace DecoderRules
