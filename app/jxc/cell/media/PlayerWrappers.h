#pragma once

#include "VAZavu/JXDownload.h"
#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QWidget;

// The player wrappers: the only way the cells reach the media library's players, local recording and
// snapshots. Each runs one fixed sequence of library calls, stops at the first failure, undoes what it
// opened and answers 0 or a negative code (CellResult or the library's own). They keep no state and run
// on the calling thread (the GUI thread or a task of the task runner).

// Live stream of a device channel.
struct LivePlayRequest
{
    QByteArray url; // the live address (may hold credentials: never log it)
    QByteArray key1;
    QByteArray key2;
    QByteArray key3;
    IJXCallback* observer = nullptr;
    JXStreamFunc observerFunction = nullptr;
};

// Local recording of the live stream a cell plays.
struct LocalRecordRequest
{
    int format = 3;      // 1 dav, 2 avi, 3 mp4
    int packSeconds = 0; // length of one record file
    int reserved = 0;
    QString folder;
    QString fileName;
    QByteArray url;
    QByteArray key1;
    QByteArray key2;
    QByteArray key3;
    IJXCallback* observer = nullptr;
    JXStreamFunc observerFunction = nullptr;
};

struct SnapshotRequest
{
    int pictureFormat = 0; // 0 jpg, 1 bmp
    QString folder;
    QString fileName;
};

// --- opening and closing ---
// The handle is null after a failure.
int StartLivePlayer(JXPLAYER* player, QWidget* window, const LivePlayRequest& request);
// Stops and deletes the player; the handle is null afterwards. Always 0.
int StopPlayer(JXPLAYER* player);

// --- control (each forwards to the library call of the same role) ---
int PlayerRefresh(JXPLAYER player, QWidget* window);
int PlayerGetBitrate(JXPLAYER player, uint32_t bitrate[2]);
int PlayerSetDisplayScale(JXPLAYER player, int mode, float ratio);
// Boxes of the channel's smart metadata over live pictures; recordings and other streams are refused.
int PlayerEnableShowSmart(JXPLAYER player, bool on);
int PlayerSwitchStream(JXPLAYER player, int stream);
int PlayerListenOn(JXPLAYER player);
int PlayerListenOff(JXPLAYER player);
int PlayerAttachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int PlayerDetachStream(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int PlayerAttachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int PlayerDetachDraw(JXPLAYER player, IJXCallback* observer, JXStreamFunc function);
int GetPlayerState(JXPLAYER player, uint32_t* state);
// Hides or shows the video in its window; shown again, the window gets the last picture at once.
int ShowPlayerFrame(JXPLAYER player, QWidget* window, bool show);

// --- snapshots and local recording ---
// The write locator of a snapshot: "filew://local/type=pic&format=jpg|bmp&pathname=<folder>&filename=<name>".
QByteArray SnapshotLocator(const SnapshotRequest& request);
int SnapshotToFile(JXPLAYER player, const SnapshotRequest& request, QString* savedPath = nullptr);
// "filew://local/type=rec&format=dav|avi|mp4&time=<s>&pathname=<folder>&filename=<name>"; empty for an
// unknown format.
QByteArray LocalRecordLocator(const LocalRecordRequest& request);
// The handle is null after a failure.
int StartLocalRecord(JXDOWNLOAD* download, const LocalRecordRequest& request);
// The caller clears its handle after 0.
// written, when given, receives every file the recording wrote (several when it was split).
int StopLocalRecord(JXDOWNLOAD* download, IJXCallback* observer, JXStreamFunc function,
                    QStringList* written = nullptr);
