#pragma once

#include "cell/video/VideoActionState.h"

#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"

#include <QString>

class CJXFileDescList;

// Play states of a playback cell: the cell and its panel set playing and paused, a step sets stepping.
enum PlaybackPlayState : int {
    PLAY_STATE_CLOSED = 0,
    PLAY_STATE_PLAYING = 1,
    PLAY_STATE_PAUSED = 2,
    PLAY_STATE_STEPPING = 4,
};

// The time-line search in force (recordType): plain records, the smart search, else an event type code.
enum PlaybackRecordType : int {
    PLAYBACK_RECORDS = 1,
    PLAYBACK_SMART_SEARCH = 2,
};

// sigActionCtrl codes of the playback controller (the base's are in VideoActionState.h).
enum PlaybackActionCode : int {
    PLAYBACK_ACT_CLIP = 17,     // start or end a clip
    PLAYBACK_ACT_REALTIME = 19, // back to the live picture
};

// The state of a playback cell's controller: the common head (streamType 1 main, 2 sub), then the
// playback fields. Reset means a default record copied over it.
struct PlaybackState : VideoActionState
{
    int sourceFlags = 1;
    int recordType = PLAYBACK_RECORDS;
    int playbackMode = 1;
    int playState = PLAY_STATE_CLOSED;
    int speed = 1;
    // the stall watch
    int lastPosition = 0;
    int stallCount = 0;
    int kicked = 0;
    int clipToggle = 0; // 1 between the two presses of the clip action
    CJXTime begin;
    CJXTime end;
    CJXTime clipStart;
    CJXTime clipEnd;
};

// What a cell needs of its playing files for the download and clip dialogs.
struct PlaybackSource
{
    explicit PlaybackSource(bool ownList);
    ~PlaybackSource();
    PlaybackSource(const PlaybackSource&) = delete;
    PlaybackSource& operator=(const PlaybackSource&) = delete;

    int sourceFlags = 0;
    bool ownsList = false;
    CJXFileDescList* files = nullptr; // its own copy when ownsList, else the controller's list
    QString currentUri;
    QString channelName;
};

enum DownloadMode : int {
    DOWNLOAD_MODE_FILES = 1,
    DOWNLOAD_MODE_CLIP = 2,
};
constexpr int kDownloadSaveKindPicture = 3;

// A download or clip to hand to the download service: the dialog fills format and mode, the controller
// the rest.
struct DownloadRequest
{
    int format = 0;   // RecordFileFormat
    int mode = 0;     // DownloadMode
    int saveKind = 0; // 0-3, 3 pictures
    int deviceId = 0;
    int channelIndex = 0;
    CJXString accessKey;
    CJXString locator;
};
