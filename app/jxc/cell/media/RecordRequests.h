#pragma once

#include "JXBase/CJXTime.h"
#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

// Where a record search looks: the device itself, the record server that records the channel, or both
// (the server only when the device finds nothing).
enum RecordSource : uint8_t {
    RECORD_SOURCE_DEVICE = 0x1,
    RECORD_SOURCE_SERVER = 0x2,
};

enum RecordMedia : int {
    RECORD_MEDIA_RECORDS = 1,
    RECORD_MEDIA_PICTURES = 2,
};

// A period of a channel's recordings to search, and to play from its start.
struct RecordPlayRequest
{
    uint8_t sources = RECORD_SOURCE_DEVICE;
    int mediaType = RECORD_MEDIA_RECORDS;
    int channel = 1;    // from 1
    int streamType = 0; // 0 main, 1 sub
    CJXTime timeStart;
    CJXTime timeEnd;
    QByteArray deviceUrl;
    QByteArray key1;
    QByteArray key2;
    QByteArray key3;
    QByteArray serverUrl;
    QByteArray cuid; // the channel on the record server, at most 19 characters
    // for the authentication of cloud file addresses
    QByteArray user;
    QByteArray password;
    IJXCallback* observer = nullptr;
    JXStreamFunc observerFunction = nullptr;
};

// The files an instant playback found: the first file's start, and each file's begin and end in seconds
// from it, in the order of the file list.
struct InstantPlaybackSegments
{
    CJXTime start;
    QVector<int> begins;
    QVector<int> ends;
};
