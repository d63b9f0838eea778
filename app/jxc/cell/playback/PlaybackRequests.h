#pragma once

#include "JXBase/CJXString.h"

#include <QMetaType>

#include <cstdint>

// Requests of playback and picture cells to their panel (after the codes every panel answers).
enum PlaybackCellRequest : unsigned {
    PLAYBACK_REQ_SYSTEM_CONFIG = 3001, // invalid argument
    PLAYBACK_REQ_WORKING = 3002,       // playback cell: its index; picture cell: bool, the search succeeded
    PLAYBACK_REQ_REALTIME = 3003,      // cell index
    PLAYBACK_REQ_FILE_DESC = 3004,     // list of two: cell index (picture cell: list index), file address
    PLAYBACK_REQ_DOWNLOAD = 3005,      // PlaybackDownload: record files were queued
    PLAYBACK_REQ_CLIP = 3006,          // PlaybackDownload: a clip was queued
    PLAYBACK_REQ_NO_NEXT_PICTURE = 3007,
};

// What a playback cell hands its panel once it queued a download or a clip.
struct PlaybackDownload
{
    int32_t devId = 0;
    uint32_t chnIdx = 0;
    CJXString strDst; // the local locator of the target
    CJXString szKey;  // the device's access key
};
Q_DECLARE_METATYPE(PlaybackDownload)

// Registers CJXString and PlaybackDownload under their names (again is harmless).
void RegisterPlaybackMetaTypes();
