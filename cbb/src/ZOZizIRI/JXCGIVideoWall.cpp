/*
 * Reads and changes the layout of a video wall: its grid, the outputs bound to its windows, and
 * the panes shown inside them. Commands that need no data back build a content node and share one
 * helper that returns just the exchange's code, while the reading calls copy the answer into the
 * caller's structs. The window list is the one result allocated here, and its caller must release
 * it. Panes are numbered from 1 in calls and answers but stored from index 0.
 */
#include "ZOZizIRI/JXCGIVideoWall.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// A device answers at most this many wall windows per list.
constexpr int kMaxWindows = kWallMaxCells;

// Text of a fixed field, up to its NUL or its end.
QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

// Clears the field, then copies at most size - 1 bytes, so the text is always terminated. The size
// must be at least 1, since size - 1 would otherwise wrap. A cut counts bytes, so it may fall
// inside a UTF-8 character.
void CopyText(char* field, size_t size, const QString& text)
{
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), std::min(static_cast<size_t>(bytes.size()), size - 1));
}

// For commands whose answer carries nothing the caller needs: the content is discarded and the
// code returned.
int Simple(JXCGIHANDLE handle, const char* command, const CgiNode& content)
{
    CgiAnswer answer;
    return handle->Call(command, &content, answer);
}

int32_t Number(const CgiNode& node, const char* name, qint64 fallback = 0)
{
    return static_cast<int32_t>(node.Number(QLatin1String(name), fallback));
}
} // namespace

// The buffer must hold kWallDisplayInfoSize bytes. All of it is cleared, but the text is limited
// to the first kWallDisplayTextSize, terminator included.
int JXCGIGetSystemDisplay(JXCGIHANDLE handle, char* buffer)
{
    if (!handle || !buffer)
        return ZOZ_ERR_ARGUMENT;
    std::memset(buffer, 0, kWallDisplayInfoSize);
    CgiAnswer answer;
    const int result = handle->Call(kCgiWallDisplay, nullptr, answer);
    if (result == ZOZ_OK)
        CopyText(buffer, kWallDisplayTextSize, answer.content.Text(QStringLiteral("display")));
    return result;
}

// Rejects a grid without rows or columns before contacting the device; upper limits are not
// checked here.
int JXCGIModifyWallConfig(JXCGIHANDLE handle, int rows, int columns)
{
    if (!handle || rows < 1 || columns < 1)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("rows"), rows);
    content.Add(QStringLiteral("columns"), columns);
    return Simple(handle, kCgiWallConfigSet, content);
}

// Reads the grid size and its cells. Cells are stored in the order of the answer, and those past
// kWallMaxCells are dropped. The config is cleared first, so a failed exchange leaves it zeroed.
int JXCGIGetWallConfig(JXCGIHANDLE handle, WallConfig* config)
{
    if (!handle || !config)
        return ZOZ_ERR_ARGUMENT;
    std::memset(config, 0, sizeof(WallConfig));
    CgiAnswer answer;
    const int result = handle->Call(kCgiWallConfigGet, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    config->rows = Number(answer.content, "rows");
    config->columns = Number(answer.content, "columns");
    int cell = 0;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("cell"))) {
        if (cell >= kWallMaxCells)
            break;
        config->cells[cell].windowId = Number(*node, "window");
        // The fallback of -1 tells a cell without an output apart from one bound to output 0.
        config->cells[cell].bound = Number(*node, "output", -1);
        ++cell;
    }
    return ZOZ_OK;
}

// Both ids go out unchecked, so judging them is left to the device.
int JXCGIBindOutputToWall(JXCGIHANDLE handle, int outputId, int wallWindowId)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("output"), outputId);
    content.Add(QStringLiteral("window"), wallWindowId);
    return Simple(handle, kCgiWallOutputBind, content);
}

int JXCGIUnbindWall(JXCGIHANDLE handle, int wallWindowId)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("window"), wallWindowId);
    return Simple(handle, kCgiWallUnbind, content);
}

// Replaces the list with the windows the device answers. The list must be zeroed or come from an
// earlier call, because its old entries are freed first; after a failed exchange it is therefore
// empty rather than stale.
int JXCGIGetWallWindowConfig(JXCGIHANDLE handle, WallWindowStateList* list)
{
    if (!handle || !list)
        return ZOZ_ERR_ARGUMENT;
    JXCGIFreeWallWindowConfig(list);
    CgiAnswer answer;
    const int result = handle->Call(kCgiWallWindows, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    std::vector<WallWindowState> windows;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("window"))) {
        if (static_cast<int>(windows.size()) >= kMaxWindows)
            break;
        WallWindowState state;
        // Panes that the answer does not mention keep these zeros, as empty text and zero numbers.
        std::memset(&state, 0, sizeof(state));
        state.windowId = Number(*node, "id");
        state.previewMode = Number(*node, "mode");
        for (const CgiNode* pane : node->Children(QStringLiteral("pane"))) {
            const int number = Number(*pane, "number");
            // Keeps number - 1 inside the panes array; a pane numbered 0 or past kWallPaneCount is
            // skipped while the rest of the window is kept.
            if (number < 1 || number > kWallPaneCount)
                continue;
            PaneState& shown = state.panes[number - 1];
            CopyText(shown.name, sizeof(shown.name), pane->Text(QStringLiteral("name")));
            shown.decoding = Number(*pane, "decoding");
            shown.link = Number(*pane, "link");
        }
        windows.push_back(state);
    }
    // No windows is a success, with entries null and count 0.
    if (windows.empty())
        return ZOZ_OK;
    // Allocated only once the number of windows is known, and with new[] to match the delete[] in
    // JXCGIFreeWallWindowConfig.
    list->entries = new WallWindowState[windows.size()];
    std::copy(windows.begin(), windows.end(), list->entries);
    list->count = static_cast<int32_t>(windows.size());
    return ZOZ_OK;
}

// Resets the pointer and count after freeing, so the list can be freed again or filled anew.
void JXCGIFreeWallWindowConfig(WallWindowStateList* list)
{
    if (!list)
        return;
    delete[] list->entries;
    list->entries = nullptr;
    list->count = 0;
}

// Modes from 0 to kWallPreviewModeMax inclusive are accepted; the window id is passed on as given.
int JXCGISetPreviewMode(JXCGIHANDLE handle, int wallWindowId, int mode)
{
    if (!handle || mode < 0 || mode > kWallPreviewModeMax)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("window"), wallWindowId);
    content.Add(QStringLiteral("mode"), mode);
    return Simple(handle, kCgiWallMode, content);
}

// Tells the device which source to show in one pane of a window. Text fields are read up to their
// size, so a completely filled one needs no terminator. Only the pane number is checked here.
int JXCGIBindDeviceWall(JXCGIHANDLE handle, int wallWindowId, int pane, const WallBindParam* param)
{
    if (!handle || !param || pane < 1 || pane > kWallPaneCount)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("window"), wallWindowId);
    content.Add(QStringLiteral("pane"), pane);
    content.Add(QStringLiteral("address"), FieldText(param->address, sizeof(param->address)));
    content.Add(QStringLiteral("port"), static_cast<qint64>(param->port));
    content.Add(QStringLiteral("protocol"), param->protocol);
    content.Add(QStringLiteral("user"), FieldText(param->user, sizeof(param->user)));
    content.Add(QStringLiteral("password"), FieldText(param->password, sizeof(param->password)));
    content.Add(QStringLiteral("mainquery"), FieldText(param->mainQuery, sizeof(param->mainQuery)));
    content.Add(QStringLiteral("subquery"), FieldText(param->subQuery, sizeof(param->subQuery)));
    content.Add(QStringLiteral("channel"), param->channel);
    return Simple(handle, kCgiWallPaneBind, content);
}

// The type is passed on unchecked, and a valid pane number is required whatever the type is.
int JXCGISetClearWindow(JXCGIHANDLE handle, int type, int wallWindowId, int pane)
{
    if (!handle || pane < 1 || pane > kWallPaneCount)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("type"), type);
    content.Add(QStringLiteral("window"), wallWindowId);
    content.Add(QStringLiteral("pane"), pane);
    return Simple(handle, kCgiWallPaneClear, content);
}

int JXCGISetChannelDecoding(JXCGIHANDLE handle, int wallWindowId, int pane, int on)
{
    if (!handle || pane < 1 || pane > kWallPaneCount)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("window"), wallWindowId);
    content.Add(QStringLiteral("pane"), pane);
    // Any nonzero value is sent as 1, so the device sees only 0 or 1.
    content.Add(QStringLiteral("on"), on ? 1 : 0);
    return Simple(handle, kCgiWallPaneDecoding, content);
}
