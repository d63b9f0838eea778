/*
 * Runs the media library's player, snapshot and live recording calls for a cell. StartLivePlayer
 * and StartLocalRecord work on a local handle and pass it to the caller once it has started; on a
 * failure they delete or close it themselves. StopPlayer and StopLocalRecord end what those two
 * began. Snapshots and recordings name their target through LocalMediaLocator. Nothing is
 * remembered between calls, so the observer and function given at a recording's start must be
 * given again at its stop to be detached.
 */
#include "cell/media/PlayerWrappers.h"

#include "cell/media/MediaLocators.h"
#include "cell/video/CellResult.h"

#include "Plimsa/DAVIrovude.h"
#include "VAZavu/JXDownloadFile.h"

#include <QWidget>

namespace {
constexpr int kPictureFormat = 4;
} // namespace

int StartLivePlayer(JXPLAYER* player, QWidget* window, const LivePlayRequest& request)
{
    if (!player)
        return CELL_ERR_ARGUMENT;
    *player = nullptr;
    JXPLAYER created = nullptr;
    int rc = JXPlayerCreate(&created, window, nullptr);
    if (rc != 0)
        return rc;
    // Attached before the open and the start, so the observer is in place when the stream begins.
    // Both the observer and its function are needed; with one missing the step is skipped.
    if (request.observer && request.observerFunction)
        rc = JXPlayerAttachStream(created, request.observer, request.observerFunction);
    if (rc == 0)
        rc = JXPlayerOpen(created, request.url.constData(), 0);
    if (rc == 0) {
        DAVIrovude::SetEnableHWDecoder(created);
        // a refused key does not stop a live stream
        JXPlayerSetKey(created, request.key1.constData(), request.key2.constData(), request.key3.constData());
        rc = JXPlayerStart(created);
    }
    // The attach, the open and the start all come here when they fail, so the player is deleted in
    // one place.
    if (rc != 0) {
        JXPlayerDelete(created);
        return rc;
    }
    // Applied once the player runs; nothing these calls answer is looked at, so they cannot turn a
    // started stream into a failure.
    DAVIrovude::SetDisplayScale(created);
    DAVIrovude::SetShowSmart(created);
    DAVIrovude::SetPlayMode(created);
    *player = created;
    return CELL_OK;
}

int StopPlayer(JXPLAYER* player)
{
    if (player && *player) {
        // The player is deleted whatever the stop answers. As the handle is cleared below, a
        // second call does nothing.
        JXPlayerStop(*player);
        JXPlayerDelete(*player);
    }
    if (player)
        *player = nullptr;
    return CELL_OK;
}

int PlayerRefresh(JXPLAYER player, QWidget* window)
{
    return JXPlayerRefresh(player, window, 0);
}

int PlayerGetBitrate(JXPLAYER player, uint32_t bitrate[2])
{
    uint64_t bits = 0;
    const int rc = JXPlayerGetBitrate(player, &bits);
    if (rc == 0) {
        // The library packs two values into one 64-bit number: 0x0000000500000003 gives 3 in the
        // first place and 5 in the second. After a failure the array keeps its old content.
        bitrate[0] = static_cast<uint32_t>(bits & 0xffffffffu);
        bitrate[1] = static_cast<uint32_t>(bits >> 32);
    }
    return rc;
}

int PlayerSetDisplayScale(JXPLAYER player, int mode, float ratio)
{
    return JXPlayerSetDisplayScale(player, mode, ratio);
}

int PlayerEnableShowSmart(JXPLAYER player, bool on)
{
    return player ? JXPlayerEnableShowSmart(player, on ? 1 : 0) : CELL_ERR_NO_PLAYER;
}

int PlayerSwitchStream(JXPLAYER player, int stream)
{
    return JXPlayerSwitchStream(player, stream);
}

int PlayerListenOn(JXPLAYER player)
{
    return JXPlayerListen(player, 1);
}

int PlayerListenOff(JXPLAYER player)
{
    return JXPlayerListen(player, 0);
}

int PlayerAttachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return JXPlayerAttachStream(player, observer, function);
}

int PlayerDetachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return JXPlayerDetachStream(player, observer, function);
}

int PlayerAttachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return JXPlayerAttachDraw(player, observer, function);
}

int PlayerDetachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function)
{
    return JXPlayerDetachDraw(player, observer, function);
}

int GetPlayerState(JXPLAYER player, uint32_t* state)
{
    return JXPlayerGetState(player, state);
}

int ShowPlayerFrame(JXPLAYER player, QWidget* window, bool show)
{
    // The switch of visibility is enclosed by a pause set before and lifted after it; the three
    // results are not looked at.
    JXPlayerShowPause(player, window, 1);
    JXPlayerShow(player, show ? 1 : 0);
    JXPlayerShowPause(player, window, 0);
    return CELL_OK;
}

QByteArray SnapshotLocator(const SnapshotRequest& request)
{
    LocalMediaLocator locator;
    locator.picture = true;
    locator.format = request.pictureFormat != 0 ? "bmp" : "jpg";
    locator.folder = request.folder;
    locator.fileName = request.fileName;
    return locator.Write();
}

int SnapshotToFile(JXPLAYER player, const SnapshotRequest& request, QString* savedPath)
{
    // An empty file name must be refused here, because Write would leave the item out and the
    // locator would name just a folder.
    if (!player || request.folder.isEmpty() || request.fileName.isEmpty())
        return CELL_ERR_ARGUMENT;
    const QByteArray locator = SnapshotLocator(request);
    const int flags = request.pictureFormat == 1 ? kSnapshotFlagsBmp : kSnapshotFlagsJpg;
    return JXPlayerSnapshot(player, 0, locator.constData(), savedPath, flags);
}

QByteArray LocalRecordLocator(const LocalRecordRequest& request)
{
    LocalMediaLocator locator;
    // FormatName knows 4 as "jpg", so a recording has to refuse it before asking.
    if (request.format == kPictureFormat)
        return QByteArray();
    locator.format = LocalMediaLocator::FormatName(request.format);
    if (locator.format.isEmpty())
        return QByteArray();
    // A negative length becomes 0, because Write drops a negative time and a recording's locator
    // carries that item.
    locator.seconds = qMax(0, request.packSeconds);
    locator.folder = request.folder;
    locator.fileName = request.fileName;
    return locator.Write();
}

int StartLocalRecord(JXDOWNLOAD* download, const LocalRecordRequest& request)
{
    if (!download)
        return CELL_ERR_ARGUMENT;
    *download = nullptr;
    const QByteArray locator = LocalRecordLocator(request);
    // An empty locator stands for a refused format.
    if (locator.isEmpty() || request.folder.isEmpty() || request.fileName.isEmpty())
        return CELL_ERR_ARGUMENT;
    JXDOWNLOAD opened = nullptr;
    int rc = JXDownloadOpenLive(&opened, locator.constData(), request.url.constData());
    if (rc != 0)
        return rc;
    const bool observed = request.observer && request.observerFunction;
    if (observed)
        rc = JXDownloadAttachStream(opened, request.observer, request.observerFunction);
    if (rc == 0) {
        JXDownloadSetKey(opened, request.key1.constData(), request.key2.constData(),
                         request.key3.constData());
        rc = JXDownloadStart(opened);
        // Only a failed start has an observer to detach: when the attach itself failed, this block
        // is not entered.
        if (rc != 0 && observed)
            JXDownloadDetachStream(opened, request.observer, request.observerFunction);
    }
    if (rc != 0) {
        JXDownloadClose(opened);
        return rc;
    }
    *download = opened;
    return CELL_OK;
}

int StopLocalRecord(JXDOWNLOAD* download, IJXCallback* observer, JXStreamFunc function, QStringList* written)
{
    if (!download || !*download)
        return CELL_ERR_ARGUMENT;
    const int rc = JXDownloadStop(*download);
    // After a failed stop the handle is still open and the observer still attached, so the caller
    // must keep its handle.
    if (rc != 0)
        return rc;
    // The paths are asked for after the stop and before the close, which ends the handle.
    if (written)
        JXDownloadGetFilePaths(*download, written);
    if (observer && function)
        JXDownloadDetachStream(*download, observer, function);
    return JXDownloadClose(*download);
}
