#pragma once

#include "cell/media/RecordRequests.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

class CJXFileDescList;
class IFSSearchEvtParam;
class IJXEventList;
class IJXFSSearchParam;

// Searches of record files, days with records and smart-search hits. Each opens what it needs and closes
// it before it returns; all may block (run them in tasks).

// Media type, every record kind, stream type, the channel's bit and the period. -4 for another media
// type or a channel outside 1-256.
int FillRecordSearchParam(const RecordPlayRequest& request, IJXFSSearchParam* param);
// The files of the period, from the device, else (with a channel identifier) from the record server;
// cloud file addresses get the device's authentication. 0 or -11. With failure given, a search that no
// source answered (each one asked failed) leaves the first failure's code there, so that the caller can
// tell a failed search from one that found nothing (0 there).
int SearchRecords(const RecordPlayRequest& request, CJXFileDescList* files, int* failure = nullptr);

// An event search of one channel: the record request's device, channel, stream and period, and the kinds.
struct EventSearchRequest : RecordPlayRequest
{
    int channelCount = 0; // the device's channels: the width of the channel masks
    uint32_t eventMask = 0;
    bool multiSearch = false; // search each of eventMasks on its own (smart event codes)
    QVector<int> eventMasks;
};
// Media type 6, the mask, every channel of the device, the channel's bit on the stream, the period.
int FillEventSearchParam(const EventSearchRequest& request, IFSSearchEvtParam* param);
// Appends the events found to the list: one search with the mask, or one per kind of eventMasks (a failing
// kind is skipped). -11 when the list stays empty, the library's code of a failed single search.
int SearchEvents(const EventSearchRequest& request, IJXEventList* events);

// Which days of a month have records.
struct RecordDaysRequest
{
    uint8_t sources = RECORD_SOURCE_DEVICE;
    int year = 0;
    int month = 0;
    int stream = 0;  // 1 main, 2 sub, anything else both
    int channel = 1; // from 1
    QByteArray cgiUrl;
    QByteArray serverUrl;
    QByteArray cuid;
};
// Sets bit d of the mask for each day d with records (the caller starts from 1; through the record server
// bit 0 is set as well, a finished search). 0, -4, or the library's code.
int GetRecordDays(const RecordDaysRequest& request, uint32_t* mask);
int DaysInMonth(int year, int month);

enum SmartSearchBit : uint8_t {
    SMART_HIT_MOTION = 0x1,
    SMART_HIT_HUMAN = 0x2,
    SMART_HIT_VEHICLE = 0x4,
    SMART_HIT_BIKE = 0x8,
};
constexpr int kSmartSearchDaySeconds = 86400;

struct SmartSearchRequest
{
    int channel = 1; // from 1
    QByteArray area; // the drawn area's grid (1,024 bytes), empty for the whole picture
    CJXTime start;
    CJXTime end;
    QByteArray cgiUrl;
};
// One byte a second of the day from start (kSmartSearchDaySeconds): the SmartSearchBit of each kind found
// in that second. The kinds are asked in bit order; the first failure ends the search and is returned.
int SmartSearchDay(const SmartSearchRequest& request, uint8_t* result);
