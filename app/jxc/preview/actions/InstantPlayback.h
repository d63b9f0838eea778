#pragma once

#include "VAZavu/JXPlayer.h"
#include "Plimsa/VideoGrid.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class CJXFileDescList;
class CJXTime;
class IJXFSSearchParam;
class IVMSDataDEV;
class PagePreview;
class QAction;
class WindowMenu;

// Instant playback of a live page's window: the last seconds of its channel replayed in the same window.
// The lengths come from the window menu's sub-menu; the search for recordings runs off the GUI thread
// under the window's busy cover into the page's one file list, and its result reaches the page as
// sigStopPreview and, 100 ms later, sigInstantPlayback. Recordings found play on a player of the page's
// own over the window's surface (the device is searched once); the window's strip takes the files and the
// player, and ends the replay. GUI thread only, except Search.
class InstantPlayback : public QObject
{
    Q_OBJECT

public:
    // Every kind of recording; the main stream's channel masks.
    static constexpr int kRecordTypes = 0xFFFF;
    static constexpr int kStreamType = 0;

    // The user and passwords the cloud addresses of a device's record files carry: a device with
    // sub-device passwords gives each file its channel's (channels from 1), a cloud device not logged in
    // through its account its own; no other device gives any.
    struct FileCredentials
    {
        QString user;
        bool perChannel = false;
        QMap<int, QString> channelPasswords;
        bool whole = false;
        QString password;
    };
    // What one search needs, copied on the GUI thread.
    struct Target
    {
        QByteArray deviceUrl;
        QByteArray key;
        QByteArray serverUrl; // the record server's, tried when the device finds nothing
        QByteArray cuid;
        int channelIndex = 0; // from 1
        int seconds = 0;
        // The credentials the cloud addresses of the found files take (they are never logged).
        FileCredentials credentials;
    };

    // Between the window's live video stopping and the replay starting.
    static constexpr int kReplayDelayMs = 100;
    // The playback task of the page's replays, and their forward play mode.
    static constexpr int kTaskMode = 128;
    static constexpr int kForwards = 1;

    InstantPlayback(PagePreview* page, WindowMenu* menu);
    ~InstantPlayback() override;

    // The search of the seconds up to end on the channel (from 1; none above 256).
    static void FillParam(IJXFSSearchParam* param, int channelIndex, const CJXTime& end, int seconds);
    // Blocks: the device first, then the record server; 0 found, else the code. The cloud addresses of the
    // files found get the target's credentials.
    static int Search(const Target& target, CJXFileDescList* files);
    // The device's credentials for its files (GUI thread: the record is the caller's).
    static FileCredentials CredentialsOf(const IVMSDataDEV& device);
    // "/authen=user&password" before "/cloudid=" in each file's cloud address that has credentials.
    static void AddCredentials(CJXFileDescList* files, const FileCredentials& credentials);

    // The tool bar's button: a replay ends, otherwise the lengths pop up over the window.
    void Offer(ZODUD::VideoGrid* window);
    // A length chosen for the panel's current window.
    void Choose(QAction* length);
    // Starts the window's search (over no time when no length is checked); -1 without its record, or while
    // the window searches already; otherwise 0, or the code of a device record that cannot be read.
    int StartSearch(ZODUD::VideoGrid* window);
    // The search found recordings: the window's live video stops and its picture clears.
    void StopLive(ZODUD::VideoGrid* window, int code);
    // The search's result: a failure is told, recordings found play in the window with its strip.
    void Answer(ZODUD::VideoGrid* window, int code, bool fisheye, uint mode);
    // The files the page's last search that answered found; null before.
    const CJXFileDescList* Files() const { return m_files.get(); }

private:
    // The replay's player over the window's surface: 0, or the first failing step's code (nothing kept).
    int OpenReplay(ZODUD::VideoGrid* window, const QByteArray& key, JXPLAYER* player);

    PagePreview* m_page;
    WindowMenu* m_menu;
    std::shared_ptr<CJXFileDescList> m_files;
    JXPLAYERTASK m_task = nullptr;
};
