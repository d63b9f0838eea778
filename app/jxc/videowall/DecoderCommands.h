#pragma once

#include "ZOZizIRI/JXCGIVideoWall.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The decoder commands of the video wall, each one CGI session on the decoder's CGI address: the session
// is opened, one call made and the session deleted, whatever the call answered. They block up to the
// library's time-out and run on workers (DecoderQueue), never on the GUI thread. 0 or a negative code;
// an empty address fails at once with ZOZ_ERR_ARGUMENT.
namespace DecoderCommands {
// The decoder's display description (its first 15 bytes of text).
int GetSystemDisplay(const QByteArray& url, QString* display);
int ModifyWallConfig(const QByteArray& url, int rows, int columns);
int GetWallConfig(const QByteArray& url, WallConfig* config);
// Lets go of the output of every cell of the configuration that shows one, in cell order; the first failure
// ends it.
int UnbindWallWindows(const QByteArray& url, const WallConfig& config);
int BindOutputToWall(const QByteArray& url, int outputId, int wallWindowId);
// The decoder's wall windows, copied out of the library's list.
int QueryWallWindows(const QByteArray& url, std::vector<WallWindowState>* windows);
int SetPreviewMode(const QByteArray& url, int wallWindowId, int mode);
int BindDeviceWall(const QByteArray& url, int wallWindowId, int pane, const WallBindParam& param);
int ClearPane(const QByteArray& url, int wallWindowId, int pane);
int SetChannelDecoding(const QByteArray& url, int wallWindowId, int pane, bool on);
} // namespace DecoderCommands
