/*
 * Calculations for the classic playback page: configured values, clicks and file data go in, and
 * limits, colours, times, segments and locators come out. No state is kept between calls. The
 * smart playback functions form a chain: PeriodsFromHits turns hits into periods, BuildSecondMap
 * widens periods into a map with one byte per second of the day, and DecideSmartStep reads such a
 * map to choose the speed and the second to seek to.
 */
#include "playback/classic/page/ClassicPageRules.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/PlimsaResult.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <limits>

namespace ClassicPageRules {
namespace {
constexpr int kColorTextLength = 7;
constexpr int kMaxLocatorPath = 255;
// One byte more than the longest path, for the terminating zero.
constexpr int kLocalPathBytes = kMaxLocatorPath + 1;
constexpr int kMaxSpeed = 8;
} // namespace

// An absent setting keeps its default. The min at the end also covers the defaults: a window count
// of 2 without a synchronous count gives 2, not the default 4.
Limits ClampLimits(const QVariant& windows, const QVariant& sync)
{
    Limits limits;
    if (windows.isValid())
        limits.maxWndNum = std::clamp(windows.toInt(), kMinWindows, kMaxWindows);
    if (sync.isValid())
        limits.maxSyncNum = std::max(kMinWindows, sync.toInt());
    limits.maxSyncNum = std::min(limits.maxSyncNum, limits.maxWndNum);
    return limits;
}

QColor ParseColor(const QString& text)
{
    if (text.size() != kColorTextLength || !text.startsWith(QLatin1Char('#')))
        return QColor();
    // Two hex digits are read at offsets 1, 3 and 5, so "#0CBFC2" gives 12, 191 and 194.
    const auto part = [&text](int at) { return text.mid(at, 2).toInt(nullptr, 16); };
    return QColor(part(1), part(3), part(5));
}

QString SwatchStyle(const QString& text)
{
    const QColor color = ParseColor(text);
    // The sheet gets the name QColor makes, not the text as configured.
    return color.isValid() ? QStringLiteral("background-color: %1;").arg(color.name()) : QString();
}

int VolumeFromClick(int x, int width)
{
    if (width <= 0)
        return 1;
    // Multiplying before dividing keeps the steps apart in integers. In a slider 100 pixels wide,
    // x = 55 gives 5 + 1 = 6, and x = 100 gives 11, which is clamped to 10.
    return std::clamp(x * kVolumeSteps / width + 1, 1, kVolumeSteps);
}

int EngineVolume(int value)
{
    return value * kVolumeScale;
}

QString SpeedLabel(int level)
{
    if (level > 0)
        return QStringLiteral("x%1").arg(1 << level);
    // A shift count must not be negative, so level -2 is shifted as 2 and gives "x1/4".
    if (level < 0)
        return QStringLiteral("x1/%1").arg(1 << -level);
    return QStringLiteral("x1");
}

int SpeedLevel(int speed)
{
    int level = 0;
    // Halving counts the level: 8 passes 8, 4, 2 and gives 3, while 6 passes 6, 3 and gives 2.
    // Speeds above 8 count as 8.
    for (int v = std::min(speed, kMaxSpeed); v >= 2; v /= 2)
        ++level;
    return level;
}

int SkipSecond(int cursor, bool forward)
{
    return std::clamp(cursor + (forward ? kSkipSeconds : -kSkipSeconds), 0, kDaySeconds);
}

CJXTime TimeOfDay(const CJXTime& day, int seconds)
{
    CJXTime time(day.GetYear(), day.GetMonth(), day.GetDay());
    time += seconds;
    return time;
}

int SecondOfDay(const CJXTime& time)
{
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

Hms SecondsToHms(int seconds)
{
    // Without this, 86,400 would come out as 24:00:00, which is no time of day.
    if (seconds >= kDaySeconds - 1)
        return {23, 59, 59};
    seconds = std::max(0, seconds);
    return {seconds / 3600, seconds % 3600 / 60, seconds % 60};
}

QList<QPair<int, int>> PeriodsFromHits(const QByteArray& hits)
{
    QList<QPair<int, int>> periods;
    const int count = std::min<int>(hits.size(), kDaySeconds);
    int open = -1;
    for (int s = 0; s < count; ++s) {
        const bool hit = hits[s] != 0;
        if (hit && open < 0)
            open = s;
        else if (!hit && open >= 0) {
            // The miss at s ends the period one second earlier: hits at 3, 4 and 5 are closed at s
            // = 6 as {3, 5}.
            periods.append({open, s - 1});
            open = -1;
        }
    }
    if (open >= 0)
        periods.append({open, kDaySeconds - 1});
    return periods;
}

QByteArray BuildSecondMap(const QList<QPair<int, int>>& periods, int advance, int delay)
{
    QByteArray map(kDaySeconds, '\0');
    for (const auto& period : periods) {
        // a widened period that crosses midnight keeps to the played day
        const int first = std::max(0, period.first - advance);
        const int last = std::min(kDaySeconds - 1, period.second + delay);
        // With an advance and delay of 5, the period 10 to 20 marks 5 to 25. Overlapping periods
        // mark the same bytes again and so merge.
        for (int s = first; s <= last; ++s)
            map[s] = 1;
    }
    return map;
}

int NextMarkedSecond(const QByteArray& map, int from)
{
    if (from < 0 || from >= kDaySeconds)
        return -1;
    for (int s = from; s < std::min<int>(map.size(), kDaySeconds); ++s) {
        if (map[s] != 0)
            return s;
    }
    return -1;
}

bool FlagBefore(const QByteArray& map, int second)
{
    const int at = second > 0 ? second - 1 : 0;
    return at < map.size() && map[at] != 0;
}

SmartStep DecideSmartStep(const QByteArray& map, int second, int currentLevel, bool skip, int focusSpeed,
                          int nonFocusSpeed)
{
    SmartStep step;
    // A second outside the day or a map shorter than a day gives the default step, with no speed
    // change and no seek. The check also keeps the index ahead - 1 below inside the map.
    if (second < 0 || second >= kDaySeconds || map.size() < kDaySeconds)
        return step;
    const bool inside = FlagBefore(map, second);
    if (skip) {
        step.speed = focusSpeed;
        step.level = SpeedLevel(focusSpeed);
        step.setSpeed = step.level != currentLevel;
        if (inside) {
            const int ahead = second + focusSpeed;
            // Looks at the last second that a step of focusSpeed seconds covers: at second 100
            // with speed 4 that is second 103. If it is marked, or the day ends first, no seek is
            // asked for.
            if (ahead >= kDaySeconds || map[ahead - 1] != 0)
                return step;
        }
        step.seekSecond = NextMarkedSecond(map, second);
        return step;
    }
    step.speed = inside ? focusSpeed : nonFocusSpeed;
    step.level = SpeedLevel(step.speed);
    step.setSpeed = step.level != currentLevel;
    return step;
}

QPair<int, int> RecordSegment(const CJXTime& start, const CJXTime& end, const CJXTime& day)
{
    const CJXTime midnight(day.GetYear(), day.GetMonth(), day.GetDay());
    const bool sameDate = start.GetYear() == end.GetYear() && start.GetMonth() == end.GetMonth() &&
                          start.GetDay() == end.GetDay();
    // The spans are divided by 1000 to get seconds. A file from 23:50 the evening before to 00:10
    // of the played day gives {0, 600}.
    const int first = sameDate ? static_cast<int>(CJXTime::GetTimeSpan(start, midnight) / 1000) : 0;
    const int last = static_cast<int>(CJXTime::GetTimeSpan(end, midnight) / 1000);
    return {first, last};
}

int RecordKindOf(int recordType, bool fromServers)
{
    int kind = recordType;
    if (fromServers) {
        kind = 0;
        // Counts the position of the highest set bit: 1 gives 0, 4 gives 2 and 16 gives 4, the
        // numbers RecordKind uses.
        for (int t = recordType >> 1; t != 0; t /= 2)
            ++kind;
    }
    return kind & ~kKindFlagBit;
}

QColor KindColor(int kind, const QColor& normal, const QColor& alarm, const QColor& intelligent)
{
    switch (kind) {
    case kKindNormal:
    case kKindManual:
        return normal;
    case kKindAlarm:
    case kKindMotion:
        return alarm;
    case kKindSmart:
        return intelligent;
    default:
        // An unknown kind gives an invalid colour, which a caller can tell by isValid().
        return QColor();
    }
}

QByteArray LocalFileLocator(const QString& path)
{
    char converted[kLocalPathBytes];
    // A failed conversion ends like an empty path, so callers have to expect an empty locator.
    if (path.isEmpty() || DAVIrovude::getLocalChar(path, converted, kLocalPathBytes) != PLIMSA_OK)
        return QByteArray();
    const QByteArray local(converted);
    const QString suffix = path.right(3).toLower();
    QByteArray locator("filer://local/type=rec&format=");
    if (suffix == QLatin1String("dav") || suffix == QLatin1String("avi") || suffix == QLatin1String("mp4"))
        locator += suffix.toLatin1() + "&filename=";
    return locator + local;
}

QByteArray ClipLocator(int format, const QString& folder)
{
    const char* extension = format == 1 ? "dav" : format == 2 ? "avi" : "mp4";
    return QByteArray("filew://local/type=rec&format=") + extension +
           "&merge=true&pathname=" + folder.toUtf8().left(kMaxLocatorPath);
}

QString ClipFolder(const QString& recordFolder)
{
    if (!recordFolder.isEmpty())
        return recordFolder + QStringLiteral("/Cut");
    return QDir::homePath() + QStringLiteral("/Record/Cut/");
}

QString TimeColor(const QVariant& configured, const QString& fallback)
{
    const QString value = configured.toString().trimmed();
    return QColor::isValidColor(value) ? value : fallback;
}

QString PlayTimeLabel(qint64 playedMs, qint64 totalMs, const QString& playedColor, const QString& totalColor)
{
    if (totalMs == 0)
        return QStringLiteral(" ");
    const auto text = [](qint64 ms) {
        return QTime(0, 0).addMSecs(static_cast<int>(ms)).toString(QStringLiteral("HH:mm:ss:zzz"));
    };
    // The form of arg() with four values fills the places in one pass, so a percent sign inside a
    // value is not taken for a place.
    return QStringLiteral("<font color = %1>%2</font> / <font color = %3>%4</font>")
        .arg(playedColor, text(playedMs), totalColor, text(totalMs));
}

int PlayTimeMs(qint64 ms)
{
    // Clamped while still 64 bits wide, because the cast would otherwise cut off the high bits.
    return static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

int SliderValue(qint64 playedMs, qint64 totalMs)
{
    if (totalMs <= 0)
        return 0;
    // Multiplied first and in 64 bits: 30 s of 120 s gives 30,000 * 1000 / 120,000 = 250. A played
    // time beyond the total stops at 1000.
    return static_cast<int>(std::min(playedMs, totalMs) * kSliderScale / totalMs);
}

bool SyncAllowed(int playing, int maxSync)
{
    return playing <= maxSync;
}

} // namespace ClassicPageRules
