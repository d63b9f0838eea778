/*
 * Runs the video wall's decoder operations as short blocking CGI sessions. WithSession opens a
 * session, hands it to the caller's lambda, logs a failure and deletes the session; the public
 * functions differ in the library call they make and in how its answer is copied out. No state is
 * kept between calls, so the order of commands to one decoder has to come from the caller.
 */
#include "videowall/DecoderCommands.h"

#include "videowall/DecoderRules.h"

#include "Dovrel/VMSDBG.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <cstring>
#include <functional>

namespace DecoderCommands {
namespace {
constexpr uint32_t kLogMask = 0x7fff;

// One session, one call, the session deleted.
int WithSession(const QByteArray& url, const char* what, const std::function<int(JXCGIHANDLE)>& call)
{
    if (url.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    JXCGIHANDLE session = nullptr;
    // A failed create skips both the call and the delete, and its code goes back to the caller.
    int result = JXCGIConfigCreate(&session, url.constData());
    if (result == ZOZ_OK) {
        result = call(session);
        // The error text is read from the session, so it has to be logged before the delete.
        if (result != ZOZ_OK)
            VMSDBG_Printf_f(kLogMask, 1, "DecoderCommands::WithSession", "%s failed: %d %s", what, result,
                            JXCGIConfigGetLastError(session));
        JXCGIConfigDelete(session);
    }
    return result;
}
} // namespace

int GetSystemDisplay(const QByteArray& url, QString* display)
{
    return WithSession(url, "GetSystemDisplay", [display](JXCGIHANDLE session) {
        char buffer[kWallDisplayInfoSize];
        const int result = JXCGIGetSystemDisplay(session, buffer);
        // The text may fill its field without a terminator, so strnlen bounds it. On failure
        // *display keeps its old value.
        if (result == ZOZ_OK)
            *display = QString::fromUtf8(buffer, static_cast<int>(strnlen(buffer, kWallDisplayTextSize)));
        return result;
    });
}

int ModifyWallConfig(const QByteArray& url, int rows, int columns)
{
    return WithSession(url, "ModifyWallConfig", [rows, columns](JXCGIHANDLE session) {
        return JXCGIModifyWallConfig(session, rows, columns);
    });
}

int GetWallConfig(const QByteArray& url, WallConfig* config)
{
    return WithSession(url, "GetWallConfig",
                       [config](JXCGIHANDLE session) { return JXCGIGetWallConfig(session, config); });
}

int UnbindWallWindows(const QByteArray& url, const WallConfig& config)
{
    const int cells = DecoderRules::CellCount(config);
    for (int cell = 0; cell < cells; ++cell) {
        // A bound of -1 marks a cell with nothing to let go. With bounds {-1, 3, -1, 5} in a 2 x 2
        // wall, sessions are opened for cells 1 and 3 only; if cell 1 fails, cell 3 is not tried.
        if (config.cells[cell].bound == -1)
            continue;
        const int32_t window = config.cells[cell].windowId;
        const int result = WithSession(
            url, "UnbindWall", [window](JXCGIHANDLE session) { return JXCGIUnbindWall(session, window); });
        if (result != ZOZ_OK)
            return result;
    }
    return ZOZ_OK;
}

int BindOutputToWall(const QByteArray& url, int outputId, int wallWindowId)
{
    return WithSession(url, "BindOutputToWall", [outputId, wallWindowId](JXCGIHANDLE session) {
        return JXCGIBindOutputToWall(session, outputId, wallWindowId);
    });
}

int QueryWallWindows(const QByteArray& url, std::vector<WallWindowState>* windows)
{
    // Emptied first, so that an empty address or a failed call does not leave an earlier list
    // behind.
    windows->clear();
    return WithSession(url, "GetWallWindowConfig", [windows](JXCGIHANDLE session) {
        WallWindowStateList list;
        // The list is freed below even when the call failed, so it must start out zeroed.
        std::memset(&list, 0, sizeof(list));
        const int result = JXCGIGetWallWindowConfig(session, &list);
        if (result == ZOZ_OK && list.entries)
            windows->assign(list.entries, list.entries + list.count);
        // Only after the copy above, because the entries belong to the list being freed.
        JXCGIFreeWallWindowConfig(&list);
        return result;
    });
}

int SetPreviewMode(const QByteArray& url, int wallWindowId, int mode)
{
    return WithSession(url, "SetPreviewMode", [wallWindowId, mode](JXCGIHANDLE session) {
        return JXCGISetPreviewMode(session, wallWindowId, mode);
    });
}

int BindDeviceWall(const QByteArray& url, int wallWindowId, int pane, const WallBindParam& param)
{
    // param can be captured by reference because WithSession makes the call before it returns.
    return WithSession(url, "BindDeviceWall", [wallWindowId, pane, &param](JXCGIHANDLE session) {
        return JXCGIBindDeviceWall(session, wallWindowId, pane, &param);
    });
}

int ClearPane(const QByteArray& url, int wallWindowId, int pane)
{
    return WithSession(url, "SetClearWindow", [wallWindowId, pane](JXCGIHANDLE session) {
        return JXCGISetClearWindow(session, 0, wallWindowId, pane);
    });
}

int SetChannelDecoding(const QByteArray& url, int wallWindowId, int pane, bool on)
{
    return WithSession(url, "SetChannelDecoding", [wallWindowId, pane, on](JXCGIHANDLE session) {
        return JXCGISetChannelDecoding(session, wallWindowId, pane, on ? 1 : 0);
    });
}
} // namespace DecoderCommands
