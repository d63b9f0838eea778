#pragma once

#include "JXBase/CJXTime.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class CJXFileDescList;

// The decisions of the classic playback page that need no widget: limits and colours from the
// customisation file, volume and speed steps, times of the played day, the smart periods and their
// per-second map, record-bar segments and the locators of local files and clips.
namespace ClassicPageRules {

constexpr int kDaySeconds = 86400;
constexpr int kMinWindows = 1;
constexpr int kMaxWindows = 256; // the page's per-window tables hold 256 slots
constexpr int kDefaultWindows = 9;
constexpr int kDefaultSyncWindows = 4;
constexpr int kVolumeSteps = 10;
constexpr int kVolumeScale = 10;
constexpr int kSkipSeconds = 30;
constexpr int kSliderScale = 1000;
constexpr int kMinSpeedLevel = -3;
constexpr int kMaxSpeedLevel = 4;

// Smart kinds handed to a smart search.
enum SmartKind {
    kSmartNone = -1,
    kSmartMotion = 1,
    kSmartLine = 2,
    kSmartArea = 3,
    kSmartFace = 9,
    kSmartPedestrian = 10,
    kSmartVehicle = 11,
    kSmartBicycle = 12,
};
// Record kinds on the record bar.
enum RecordKind { kKindNormal = 0, kKindAlarm = 1, kKindMotion = 2, kKindManual = 4, kKindSmart = 33 };
constexpr int kKindFlagBit = 0x20;

struct Limits
{
    int maxWndNum = kDefaultWindows;
    int maxSyncNum = kDefaultSyncWindows;
};
// "Playback/maxWndNum" and "Playback/maxSyncNum" as read (invalid when absent): the window count kept
// within 1..256 (a text that is no number counts as 1), the synchronous count at most the window count.
Limits ClampLimits(const QVariant& windows, const QVariant& sync);

// "#RRGGBB" exactly: the colour; any other text an invalid colour.
QColor ParseColor(const QString& text);
// The style of a legend swatch: only a colour that parses goes into the sheet.
QString SwatchStyle(const QString& text);

// A left click x pixels into a volume slider of that width: 1..10.
int VolumeFromClick(int x, int width);
// The engine's volume of a slider value.
int EngineVolume(int value);
// A volume slider's changed value sets the level one above it (a press or a drag sets the value itself).
constexpr int kValueChangeVolumeStep = 1;

// "x8", "x1/4" or "x1" for a speed level.
QString SpeedLabel(int level);
// The level of a speed of 1, 2, 4 or 8 times (log2, truncated; 0 below 2).
int SpeedLevel(int speed);

// The second of the day 30 s before or after the cursor, within 0..86,400.
int SkipSecond(int cursor, bool forward);
// The day's time at a second of the day (86,400 is the next day's midnight, across month and year ends).
CJXTime TimeOfDay(const CJXTime& day, int seconds);
int SecondOfDay(const CJXTime& time);
struct Hms
{
    int hour = 0;
    int minute = 0;
    int second = 0;
};
// Hour, minute and second of a second count; 86,399 and above give 23:59:59.
Hms SecondsToHms(int seconds);

// Smart periods (first and last second, both inclusive) of a per-second hit map of the day.
QList<QPair<int, int>> PeriodsFromHits(const QByteArray& hits);
// The per-second map of the periods widened by advance and delay seconds, kept within the day.
QByteArray BuildSecondMap(const QList<QPair<int, int>>& periods, int advance, int delay);
// The first marked second at or after from; -1 when none is left in the day.
int NextMarkedSecond(const QByteArray& map, int from);
// The map's flag that decides the speed at a played second: the second before it (second 0 itself).
bool FlagBefore(const QByteArray& map, int second);

// What the smart speed rule asks of the engine at a played second.
struct SmartStep
{
    bool setSpeed = false;
    int level = 0;
    int speed = 1;       // times normal, for the label
    int seekSecond = -1; // a forward smart seek to that second of the day
};
SmartStep DecideSmartStep(const QByteArray& map, int second, int currentLevel, bool skip, int focusSpeed,
                          int nonFocusSpeed);

// A file's segment on the record bar in seconds of the played day; a file that began the day before
// starts at 0.
QPair<int, int> RecordSegment(const CJXTime& start, const CJXTime& end, const CJXTime& day);
// The colour kind of a file's record type; record servers give the type as a bit.
int RecordKindOf(int recordType, bool fromServers);
QColor KindColor(int kind, const QColor& normal, const QColor& alarm, const QColor& intelligent);

// Locator that reads a local record file; the suffix is matched without regard to case. Empty for a
// path longer than 255 bytes.
QByteArray LocalFileLocator(const QString& path);
// Locator that writes a clip in format 1 dav, 2 avi, other mp4 into the folder (merged into one file).
QByteArray ClipLocator(int format, const QString& folder);
// The folder of clips: the record folder's "Cut", or the home's "Record/Cut" without one.
QString ClipFolder(const QString& recordFolder);

// A colour of the local time label as configured (a colour name, since it goes into the label's markup),
// else the fallback.
QString TimeColor(const QVariant& configured, const QString& fallback);
// The local time label ("<font …>HH:mm:ss:zzz</font> / …"); one space without a total.
QString PlayTimeLabel(qint64 playedMs, qint64 totalMs, const QString& playedColor, const QString& totalColor);
// A span of a file in the local time label's milliseconds: negative as 0, beyond 24 days as the most an int
// holds.
int PlayTimeMs(qint64 ms);
// The position slider's value for a played part of a file; 0 for an empty file.
int SliderValue(qint64 playedMs, qint64 totalMs);

// Whether a number of playing windows may enter synchronous play.
bool SyncAllowed(int playing, int maxSync);

} // namespace ClassicPageRules
