#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <cstdint>

// Video wall calls of the device CGI library, made on a decoder (device type 5). A decoder lays its wall
// out as a grid of wall windows, shows one of its outputs in each, splits a wall window into panes and
// pulls a camera's stream into a pane. Records are little-endian with the layouts below; text fields hold
// NUL-terminated bytes. Every call answers 0 or a code of ZOZizIRIError.h.

constexpr int kWallPaneCount = 16;
constexpr int kWallMaxCells = 100;
constexpr int kWallDisplayInfoSize = 1056;
constexpr int kWallDisplayTextSize = 16;
constexpr int kWallPreviewModeMax = 4;

// Protocols of the camera a pane pulls.
enum WallBindProtocol : int32_t { kWallProtocolPrivate = 0, kWallProtocolOnvif = 1, kWallProtocolRtsp = 2 };

// Link states of a pane.
enum WallLinkState : int32_t { kWallLinkNone = 0, kWallLinkConnected = 3 };

// The camera a pane pulls: its address, port and protocol, the log-in the decoder uses, the stream queries
// (main, sub) and the camera's channel index.
struct WallBindParam
{
    char address[32];
    uint32_t port;
    int32_t protocol;
    char user[32];
    char password[32];
    char mainQuery[64];
    char subQuery[64];
    int32_t channel;
};
static_assert(sizeof(WallBindParam) == 236, "wall bind record layout");

// One cell of the decoder's wall: its wall window and the output bound there (-1: none).
struct WallConfigCell
{
    int32_t windowId;
    int32_t bound;
    int32_t reserved[2];
};

// The decoder's wall grid: rows, columns, and the cells in order (at most kWallMaxCells are filled).
struct WallConfig
{
    int32_t rows;
    int32_t columns;
    WallConfigCell cells[kWallMaxCells];
};
static_assert(sizeof(WallConfig) == 1608, "wall configuration layout");

// What one pane shows: the source's name, whether it decodes, and its link (0 nothing bound, 3 connected,
// any other value not connected).
struct PaneState
{
    char name[32];
    int32_t decoding;
    int32_t link;
    char reserved[68];
};
static_assert(sizeof(PaneState) == 108, "pane state layout");

// One wall window: its id, its split (0 one pane, 1 four, 2 nine, 3 sixteen, 4 eight) and panes 1 to 16.
struct WallWindowState
{
    int32_t reserved0;
    int32_t windowId;
    int32_t previewMode;
    int32_t reserved1;
    PaneState panes[kWallPaneCount];
};
static_assert(sizeof(WallWindowState) == 1744, "wall window state layout");

// The wall windows of a decoder. The entries belong to the library: JXCGIFreeWallWindowConfig frees them.
struct WallWindowStateList
{
    int32_t count;
    int32_t reserved;
    WallWindowState* entries;
};
static_assert(sizeof(WallWindowStateList) == 16, "wall window list layout");

// The decoder's display information: kWallDisplayInfoSize bytes, the description text in the first
// kWallDisplayTextSize.
int JXCGIGetSystemDisplay(JXCGIHANDLE handle, char* buffer);
// Lays the wall out as rows x columns wall windows (a changed size lets every binding go).
int JXCGIModifyWallConfig(JXCGIHANDLE handle, int rows, int columns);
int JXCGIGetWallConfig(JXCGIHANDLE handle, WallConfig* config);
// Shows an output on a wall window.
int JXCGIBindOutputToWall(JXCGIHANDLE handle, int outputId, int wallWindowId);
// Lets the output of a wall window go.
int JXCGIUnbindWall(JXCGIHANDLE handle, int wallWindowId);
// Fills a zeroed list (a list that still holds entries is freed first).
int JXCGIGetWallWindowConfig(JXCGIHANDLE handle, WallWindowStateList* list);
void JXCGIFreeWallWindowConfig(WallWindowStateList* list);
// Splits a wall window (mode 0 to kWallPreviewModeMax).
int JXCGISetPreviewMode(JXCGIHANDLE handle, int wallWindowId, int mode);
// Makes a pane (from 1) pull a camera.
int JXCGIBindDeviceWall(JXCGIHANDLE handle, int wallWindowId, int pane, const WallBindParam* param);
// Ends what a pane shows; type 0 is the only kind.
int JXCGISetClearWindow(JXCGIHANDLE handle, int type, int wallWindowId, int pane);
// Starts (1) or stops (0) the decoding of a pane's source.
int JXCGISetChannelDecoding(JXCGIHANDLE handle, int wallWindowId, int pane, int on);
