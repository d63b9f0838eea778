/*
 * Sends pan-tilt commands and box zooms to a channel. SendPtzCommand writes a small block into the
 * playing stream when viaStream is set, and otherwise opens the device for one control call;
 * PtzLocate3D does the like with a CGI handle. Each handle opened here is closed again whether or
 * not its call succeeded.
 */
#include "cell/media/PtzWrappers.h"

#include "cell/video/CellResult.h"

#include "VAZavu/JXDevice.h"
#include "JXBase/CJXUrl.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QtEndian>

namespace {
constexpr int kStreamBlockBytes = 8;

bool IsDirection(int command)
{
    // Relies on the four directions being numbered in a row, 0 to 3; PTZ_STOP, 4, falls outside.
    return command >= PTZ_UP && command <= PTZ_RIGHT;
}

bool IsDiagonal(int command)
{
    return command >= PTZ_LEFT_UP && command <= PTZ_RIGHT_DOWN;
}
} // namespace

int SendPtzCommand(const PtzRequest& request)
{
    if (request.viaStream) {
        if (!request.player)
            return CELL_ERR_NO_PLAYER;
        // the command (4 to stop) as a 32-bit value, then a zero one
        uchar block[kStreamBlockBytes] = {};
        qToLittleEndian<quint32>(static_cast<quint32>(request.stop ? PTZ_STOP : request.command), block);
        return JXPlayerTransparent(request.player, 0, block, kStreamBlockBytes, 0, 0);
    }
    // With speeds 4 and 6, PTZ_UP sends 4 and 0, PTZ_RIGHT_UP sends 4 and 6, and other commands
    // send zeros.
    const int first = IsDirection(request.command) || IsDiagonal(request.command) ? request.speed1 : 0;
    const int second = IsDiagonal(request.command) ? request.speed2 : 0;
    JXDEVICE device = nullptr;
    int rc = JXDeviceOpen(&device, request.deviceUrl.constData(), request.key1.constData(),
                          request.key2.constData());
    if (rc != 0)
        return rc;
    // The device counts channels from 0. A stop repeats the moving command with the last argument
    // 1, where the stream path sends PTZ_STOP instead.
    rc = JXDevicePTZControl(device, request.command, request.channel - 1, first, second, 0,
                            request.stop ? 1 : 0);
    JXDeviceClose(device);
    return rc;
}

int PtzLocate3D(const Ptz3DLocateRequest& request)
{
    CJXUrl url(QString::fromUtf8(request.cgiUrl));
    url.SetUser(request.user.constData(), request.password.constData());
    JXCGIHANDLE handle = nullptr;
    int rc = JXCGIConfigCreate(&handle, url.GetURLFull().GetBuffer());
    if (rc != 0)
        return rc;
    const int32_t first[2] = {request.x1, request.y1};
    const int32_t second[2] = {request.x2, request.y2};
    rc = JXCGISetPTZ3DLocate(handle, request.channel, first, second, request.mode);
    JXCGIConfigDelete(handle);
    return rc;
}
