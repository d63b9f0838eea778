/*
 * Computes a device's recordings from a seed each time they are asked for, instead of storing
 * them. Day is the core: HasDay decides whether the day exists, MakeDay or the given spans supply
 * its files, and the result is cut at "now" and filtered by the followed schedule. Find and
 * SegmentAt read through Day; pictures, events and smart search hits are derived from what Find
 * returns, and names are resolved by computing the recording again. GiveDay and FollowSchedule
 * change maps that later queries read, so they also alter the answers for past days.
 */
#include "RecordSchedule.h"

#include <QPointF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kShortestFileSec = 300;
constexpr int kMinGapSec = 60;
constexpr int kGapSpreadSec = 1740;
constexpr int kMaxSearchDays = 62;
// The box crosses the picture in this many frames while it moves.
constexpr int kBoxPeriodFrames = 140;
// Box geometry as shares of the picture (16:9 pictures: side = height / 6).
constexpr double kBoxTop = 0.5;
constexpr double kBoxHeight = 1.0 / 6.0;
// The width share is the height share times 9/16, which makes the box square: at 1280 x 720 both
// sides are 120 pixels.
constexpr double kBoxWidth = (9.0 / 16.0) / 6.0;
const QString kTimeForm = QStringLiteral("yyyyMMddHHmmss");

// Advances state and returns a mixed value, so the same start state gives the same sequence.
// Callers depend on the order and number of their draws.
uint64_t SplitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Regular is the default, so an unknown kind is also found by the regular bit.
int KindBit(int kind)
{
    switch (kind) {
    case kRecordAlarm:
        return kRecordBitAlarm;
    case kRecordMotion:
        return kRecordBitMotion;
    case kRecordSmart:
        return kRecordBitSmart;
    default:
        return kRecordBitRegular;
    }
}

QDate DayOf(qint64 ms)
{
    return NaiveToDateTime(ms).date();
}

qint64 DayStart(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

bool ParseStamp(const QString& text, qint64* ms)
{
    const QDateTime time = QDateTime::fromString(text, kTimeForm);
    if (!time.isValid())
        return false;
    *ms = QDateTime(time.date(), time.time(), Qt::UTC).toMSecsSinceEpoch();
    return true;
}

QString Stamp(qint64 ms)
{
    return NaiveToDateTime(ms).toString(kTimeForm);
}
} // namespace

qint64 NaiveMs(const QDateTime& local)
{
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime NaiveToDateTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// Lengths are drawn from the shortest up to one second below the longest: 3600 gives 300 plus 0 to
// 3299, and 60 gives 30 plus 0 to 29. Raising the limit to at least 2 keeps the spread at 1 or
// more, as MakeDay divides by it. m_fileSpreadSec reads m_shortestFileSec, so that member must
// stay declared first.
RecordSchedule::RecordSchedule(int deviceIndex, int channels, int daysBack, bool gapless, int longestFileSec)
    : m_deviceIndex(deviceIndex), m_channels(channels), m_daysBack(daysBack), m_gapless(gapless),
      m_shortestFileSec(std::min(kShortestFileSec, std::max(longestFileSec, 2) / 2)),
      m_fileSpreadSec(std::max(longestFileSec, 2) - m_shortestFileSec)
{
}

// Salt separates independent uses of the same channel and day: MakeDay uses 0 for the layout,
// HasDay the stream number. The layout seed has no stream in it, which is why both streams share
// their stretches.
uint64_t RecordSchedule::Seed(int channel, const QDate& day, uint64_t salt) const
{
    uint64_t state =
        (static_cast<uint64_t>(m_deviceIndex) * 1000003ULL + static_cast<uint64_t>(channel)) * 10000019ULL +
        static_cast<uint64_t>(day.toJulianDay()) + salt * 0x51ED27ULL;
    return SplitMix(state);
}

bool RecordSchedule::HasDay(int channel, int stream, const QDate& day, qint64 nowMs) const
{
    if (channel < 1 || channel > m_channels || (stream != 1 && stream != 2) || m_daysBack <= 0)
        return false;
    const QDate today = DayOf(nowMs);
    // With m_daysBack 7, the range is today and the six days before it.
    if (day > today || day <= today.addDays(-m_daysBack))
        return false;
    // both streams record every day lately, so that "now" and the last day always have something behind them
    if (day >= today.addDays(-1) || m_given.count({channel, stream}) != 0)
        return true;
    // Leaves out about one day in seven on the main stream and one in nine on the sub stream, each
    // by its own seed.
    return Seed(channel, day, static_cast<uint64_t>(stream)) % (stream == 1 ? 7 : 9) != 0;
}

// Draws everything from one running state: start, then length, kind, target and gap for each file.
// Adding, removing or reordering a draw changes all that follows it, and with it the file names of
// every device.
std::vector<RecordSegment> RecordSchedule::MakeDay(int channel, const QDate& day) const
{
    std::vector<RecordSegment> segments;
    uint64_t state = Seed(channel, day, 0);
    const qint64 start = DayStart(day);
    int second = static_cast<int>(SplitMix(state) % 3) * 60; // some days begin a little late
    while (second < kLastSecondOfDay) {
        const int length =
            m_shortestFileSec + static_cast<int>(SplitMix(state) % static_cast<uint64_t>(m_fileSpreadSec));
        // The last file is cut at 86399, so no recording reaches past midnight. Find relies on
        // this when it starts with the day of fromMs and not the day before.
        const int end = std::min(second + length, kLastSecondOfDay);
        RecordSegment segment;
        segment.channel = channel;
        segment.beginMs = start + second * 1000LL;
        segment.endMs = start + end * 1000LL;
        // Of 20 values, 0-10 are regular, 11-13 alarm, 14-16 motion and 17-19 smart.
        const int pick = static_cast<int>(SplitMix(state) % 20);
        segment.kind = pick < 11   ? kRecordRegular
                       : pick < 14 ? kRecordAlarm
                       : pick < 17 ? kRecordMotion
                                   : kRecordSmart;
        if (segment.kind == kRecordSmart)
            segment.target = kTargetHuman + static_cast<int>(SplitMix(state) % 3);
        segments.push_back(segment);
        second = end;
        // One file in four is followed by a gap of 60 to 1799 seconds. The first draw is made even
        // when gapless, but the gap length is then not drawn, so gapless and normal layouts differ
        // from that point on.
        if (SplitMix(state) % 4 == 0 && !m_gapless)
            second += kMinGapSec + static_cast<int>(SplitMix(state) % kGapSpreadSec);
    }
    return segments;
}

void RecordSchedule::GiveDay(int channel, int stream, std::vector<std::pair<int, int>> spans)
{
    if (spans.empty()) {
        m_given.erase({channel, stream});
        return;
    }
    // Day stops at the first file that begins at or after "now", so the spans must be in order of
    // their begin.
    std::stable_sort(spans.begin(), spans.end());
    m_given[{channel, stream}] = std::move(spans);
}

void RecordSchedule::FollowSchedule(int channel, qint64 sinceMs, const CJXAlarmScheduleCfg& schedule)
{
    // A later call for the same channel replaces both the moment and the schedule; just the latest
    // pair counts.
    Followed& followed = m_followed[channel];
    followed.sinceMs = sinceMs;
    followed.schedule = schedule;
}

// Judges a recording by its begin alone: one that starts inside a period is kept whole, even if
// the period ends while it runs. Channels without a followed schedule pass.
bool RecordSchedule::Scheduled(const RecordSegment& segment) const
{
    const auto found = m_followed.find(segment.channel);
    if (found == m_followed.end() || segment.beginMs < found->second.sinceMs)
        return true;
    const JXEmDefenseType needed = segment.kind == kRecordRegular ? JX_DEFENSE_COMMON
                                   : segment.kind == kRecordAlarm ? JX_DEFENSE_ALARM
                                                                  : JX_DEFENSE_MD;
    const QDateTime begin = NaiveToDateTime(segment.beginMs);
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // others as they are.
    const int weekday = begin.date().dayOfWeek() % 7; // 0 Sunday
    const int second = begin.time().msecsSinceStartOfDay() / 1000;
    const CJXAlarmScheduleCfg& schedule = found->second.schedule;
    for (int i = 0; i < schedule.GetPeriodCount(weekday); ++i) {
        const CJXTimePeriod* period = schedule.GetPeriod(weekday, i);
        // Both ends of the period count, so a recording that begins exactly at the end time is
        // still kept.
        if (period->IsEnabled(needed) && second >= JXSecondsOfDay(period->GetBeginTime()) &&
            second <= JXSecondsOfDay(period->GetEndtime()))
            return true;
    }
    return false;
}

std::vector<RecordSegment> RecordSchedule::Day(int channel, int stream, const QDate& day, qint64 nowMs) const
{
    if (!HasDay(channel, stream, day, nowMs))
        return {};
    std::vector<RecordSegment> segments;
    const auto given = m_given.find({channel, stream});
    if (given == m_given.end()) {
        segments = MakeDay(channel, day);
    } else {
        for (const auto& span : given->second) {
            RecordSegment segment;
            segment.channel = channel;
            segment.beginMs = DayStart(day) + span.first * 1000LL;
            // A span that begins at or after the cut gets no positive length here and is dropped
            // by the one-second check below.
            segment.endMs = DayStart(day) + std::min(span.second, kLastSecondOfDay) * 1000LL;
            segments.push_back(segment);
        }
    }
    // today: nothing after the device clock's "now" (whole seconds)
    const qint64 now = nowMs - nowMs % 1000;
    std::vector<RecordSegment> out;
    for (RecordSegment segment : segments) {
        segment.stream = stream;
        if (segment.beginMs >= now)
            break;
        // The file being recorded ends at "now" and so gets a later end, and a new name, with each
        // second. ResolveFile allows for that.
        segment.endMs = std::min(segment.endMs, now);
        if (segment.endMs - segment.beginMs >= 1000 && Scheduled(segment))
            out.push_back(segment);
    }
    return out;
}

// Returns whole recordings, not clipped to the range; callers that need the overlap cut it
// themselves, as SmartActivity does.
std::vector<RecordSegment> RecordSchedule::Find(const std::vector<int>& channels, int stream, int kindMask,
                                                qint64 fromMs, qint64 toMs, qint64 nowMs) const
{
    std::vector<RecordSegment> found;
    if (toMs <= fromMs)
        return found;
    const QDate first = DayOf(fromMs);
    // toMs is exclusive, so a range that ends at midnight does not take in the next day.
    const QDate last = DayOf(toMs - 1);
    int days = 0;
    // The cap bounds the work for very wide ranges: days after the first 62 are not searched.
    for (QDate day = first; day <= last && days < kMaxSearchDays; day = day.addDays(1), ++days) {
        for (int channel : channels) {
            for (const RecordSegment& segment : Day(channel, stream, day, nowMs)) {
                if (segment.endMs > fromMs && segment.beginMs < toMs && (KindBit(segment.kind) & kindMask))
                    found.push_back(segment);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const RecordSegment& a, const RecordSegment& b) {
        return a.beginMs != b.beginMs ? a.beginMs < b.beginMs : a.channel < b.channel;
    });
    return found;
}

// Here toMs is inclusive, while Find excludes its end, hence the extra millisecond passed to it.
std::vector<RecordPictureInfo> RecordSchedule::FindPictures(const std::vector<int>& channels, int kindMask,
                                                            qint64 fromMs, qint64 toMs, qint64 nowMs) const
{
    std::vector<RecordPictureInfo> pictures;
    // pictures are taken from the main stream's recordings of event kinds
    for (const RecordSegment& segment :
         Find(channels, 1, kindMask & ~kRecordBitRegular, fromMs, toMs + 1, nowMs)) {
        // Steps start at the recording's begin and not at fromMs, so a picture has the same time
        // whatever range is asked. A recording of 700 seconds has pictures at 0, 300 and 600.
        for (qint64 t = segment.beginMs; t < segment.endMs; t += kPictureEverySec * 1000LL) {
            if (t >= fromMs && t <= toMs)
                pictures.push_back({segment.channel, t, segment.kind});
        }
    }
    std::sort(pictures.begin(), pictures.end(), [](const RecordPictureInfo& a, const RecordPictureInfo& b) {
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.channel < b.channel;
    });
    // A channel listed twice yields its pictures twice. Sorting has put equal ones side by side,
    // which std::unique needs.
    pictures.erase(std::unique(pictures.begin(), pictures.end(),
                               [](const RecordPictureInfo& a, const RecordPictureInfo& b) {
                                   return a.timeMs == b.timeMs && a.channel == b.channel;
                               }),
                   pictures.end());
    return pictures;
}

std::vector<RecordEvent> RecordSchedule::FindEvents(const std::vector<int>& channels, qint64 fromMs,
                                                    qint64 toMs, qint64 nowMs) const
{
    // smart motion, line crossing, intrusion: codes of humans, vehicles and bikes
    static const int kSmartCodes[3][3] = {{32, 33, 44}, {34, 35, 45}, {36, 37, 46}};
    static const uint32_t kSmartBits[3] = {0, kEventBitLineCrossing, kEventBitIntrusion};
    std::vector<RecordEvent> events;
    for (const RecordSegment& segment :
         Find(channels, 1, kRecordBitAlarm | kRecordBitMotion | kRecordBitSmart, fromMs, toMs + 1, nowMs)) {
        for (qint64 t = segment.beginMs; t < segment.endMs; t += kEventEverySec * 1000LL) {
            if (t < fromMs || t > toMs)
                continue;
            RecordEvent event;
            event.channel = segment.channel;
            event.timeMs = t;
            if (segment.kind == kRecordAlarm) {
                event.mask = kEventBitAlarmIn;
                event.code = 1;
            } else if (segment.kind == kRecordMotion) {
                event.mask = kEventBitMotion;
            } else {
                // All events of one recording share this type. A start at 00:01:01 is second 61 of
                // the day, and as a day's 86,400 seconds divide by 3 the remainder is 1: line
                // crossing, with code 35 for a vehicle.
                const int type = static_cast<int>((segment.beginMs / 1000) % 3);
                event.mask = kSmartBits[type];
                event.code = kSmartCodes[type][segment.target - kTargetHuman];
            }
            events.push_back(event);
        }
    }
    std::sort(events.begin(), events.end(), [](const RecordEvent& a, const RecordEvent& b) {
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.channel < b.channel;
    });
    return events;
}

// The code range is tested first, so 34 means line crossing by a human and not the bits 0x20 and
// 0x2. Smart motion has no mask bit and is found by code alone.
bool RecordSchedule::EventMatches(const RecordEvent& event, uint32_t asked)
{
    constexpr uint32_t kFirstSmartCode = 32;
    constexpr uint32_t kLastSmartCode = 50;
    if (asked >= kFirstSmartCode && asked <= kLastSmartCode)
        return event.code == static_cast<int>(asked);
    return (event.mask & asked) != 0;
}

// Where given spans lie one inside another, the one that begins first wins. out may be null, and
// is left alone when nothing holds the moment.
bool RecordSchedule::SegmentAt(int channel, int stream, qint64 ms, qint64 nowMs, RecordSegment* out) const
{
    for (const RecordSegment& segment : Day(channel, stream, DayOf(ms), nowMs)) {
        if (segment.Contains(ms)) {
            if (out)
                *out = segment;
            return true;
        }
    }
    return false;
}

// One crossing takes 140 frames, 5.6 seconds at 25 fps: frame 70 gives 0.5, frame 139 just under
// 1, and frame 140 is back at 0.
double RecordSchedule::BoxPosition(int64_t frameOfDay, bool moving)
{
    return moving ? static_cast<double>(frameOfDay % kBoxPeriodFrames) / kBoxPeriodFrames : 0.0;
}

bool RecordSchedule::BoxInArea(int secondOfDay, const uint8_t* area)
{
    bool empty = true;
    // A null area leaves empty true and so counts as the whole picture, like a grid of zeros.
    for (int i = 0; area && i < kAreaBytes && empty; ++i)
        empty = area[i] == 0;
    if (empty)
        return true;
    // The box keeps its height in the picture, so the rows are fixed: 0.5 x 64 gives 32, and two
    // thirds of 64, rounded up less one, gives 42.
    const int top = static_cast<int>(std::floor(kBoxTop * kGridRows));
    const int bottom =
        std::min(kGridRows - 1, static_cast<int>(std::ceil((kBoxTop + kBoxHeight) * kGridRows)) - 1);
    // Every second frame is enough: the box is 12 columns wide and moves about 1.7 columns in two
    // frames, so no column is jumped over.
    for (int frame = 0; frame < kFps; frame += 2) {
        const double left =
            BoxPosition(static_cast<int64_t>(secondOfDay) * kFps + frame, true) * (1.0 - kBoxWidth);
        const int first = static_cast<int>(std::floor(left * kGridColumns));
        // Rounding up and taking one off leaves out a cell that the right edge merely touches. At
        // the left end the box covers columns 0 to 11; ten frames later its left edge is at 8.29
        // and it covers 8 to 20.
        const int last =
            std::min(kGridColumns - 1, static_cast<int>(std::ceil((left + kBoxWidth) * kGridColumns)) - 1);
        for (int row = top; row <= bottom; ++row) {
            for (int column = first; column <= last; ++column) {
                if (area[row * (kGridColumns / 8) + column / 8] & (1 << (column % 8)))
                    return true;
            }
        }
    }
    return false;
}

namespace {
// The box's centre at a frame of the day, in parts of kPointScale.
QPointF BoxCentre(int64_t frameOfDay)
{
    const double left = RecordSchedule::BoxPosition(frameOfDay, true) * (1.0 - kBoxWidth);
    return QPointF((left + kBoxWidth / 2) * RecordSchedule::kPointScale,
                   (kBoxTop + kBoxHeight / 2) * RecordSchedule::kPointScale);
}

// The sign tells on which side of the line through a and b the point c lies; zero means on it.
double Turn(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Two segments meet when the ends of each lie on different sides of the other, and touching
// counts. The last term excludes segments on one common line, so a line drawn along the box's path
// is not crossed.
bool SegmentsMeet(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const double abc = Turn(a, b, c);
    const double abd = Turn(a, b, d);
    const double cda = Turn(c, d, a);
    const double cdb = Turn(c, d, b);
    return ((abc <= 0 && abd >= 0) || (abc >= 0 && abd <= 0)) &&
           ((cda <= 0 && cdb >= 0) || (cda >= 0 && cdb <= 0)) && !(abc == 0 && abd == 0);
}
} // namespace

bool RecordSchedule::BoxCrossesLine(int secondOfDay, const int32_t* line)
{
    const QPointF from(line[0], line[1]);
    const QPointF to(line[2], line[3]);
    if (from == to)
        return false;
    // Checks all 25 steps, the last one leading to the first frame of the next second, so that a
    // crossing between two seconds is not lost.
    for (int frame = 0; frame < kFps; ++frame) {
        const int64_t at = static_cast<int64_t>(secondOfDay) * kFps + frame;
        const QPointF here = BoxCentre(at);
        const QPointF next = BoxCentre(at + 1);
        // the box starts again at the left edge: no crossing on the way back
        if (next.x() >= here.x() && SegmentsMeet(here, next, from, to))
            return true;
    }
    return false;
}

bool RecordSchedule::BoxInRegion(int secondOfDay, const int32_t* corners)
{
    for (int frame = 0; frame < kFps; frame += 2) {
        const QPointF centre = BoxCentre(static_cast<int64_t>(secondOfDay) * kFps + frame);
        bool inside = false;
        // Even-odd rule: each edge to the right of the centre flips inside. j trails i and starts
        // at 3, which includes the closing edge from the last corner to the first.
        for (int i = 0, j = 3; i < 4; j = i++) {
            const QPointF a(corners[2 * i], corners[2 * i + 1]);
            const QPointF b(corners[2 * j], corners[2 * j + 1]);
            // The first test fails for horizontal edges, so the division below never has a zero
            // divisor.
            if ((a.y() > centre.y()) != (b.y() > centre.y()) &&
                centre.x() < (b.x() - a.x()) * (centre.y() - a.y()) / (b.y() - a.y()) + a.x())
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

std::vector<int> RecordSchedule::SmartActivity(int channel, int kind, const uint8_t* area, qint64 fromMs,
                                               qint64 toMs, qint64 nowMs) const
{
    std::vector<int> seconds;
    if (channel < 1 || channel > m_channels)
        return seconds;
    std::vector<RecordSegment> segments = Find({channel}, 1, 0xFFFF, fromMs, toMs, nowMs);
    // The sub stream is used just when the main stream has nothing at all in the range; the two
    // are not merged.
    if (segments.empty())
        segments = Find({channel}, 2, 0xFFFF, fromMs, toMs, nowMs);
    for (const RecordSegment& segment : segments) {
        // Kinds 1 to 3 look for the moving box, so motion and smart recordings both qualify. Other
        // kinds need a smart recording whose target equals the kind.
        const bool drawn = kind == 1 || kind == kCrossesLine || kind == kEntersRegion;
        const bool matches =
            drawn ? BoxMoves(segment) : segment.kind == kRecordSmart && segment.target == kind;
        if (!matches)
            continue;
        const qint64 first = std::max(segment.beginMs, fromMs);
        const qint64 last = std::min(segment.endMs, toMs);
        // Seconds are whole clock seconds, so the first may lie before fromMs and is skipped
        // below. With fromMs at 10:00:00.500, 10:00:01 is the first one tested and gives offset 0.
        for (qint64 t = first - first % 1000; t < last; t += 1000) {
            const int secondOfDay = static_cast<int>((t - DayStart(DayOf(t))) / 1000);
            // What area holds depends on kind: four int32_t for a line, eight for a region,
            // otherwise a grid of kAreaBytes (1024) or null. For the two drawn shapes it must be
            // non-null and aligned for int32_t.
            const auto* points = reinterpret_cast<const int32_t*>(area);
            const bool found = kind == kCrossesLine    ? BoxCrossesLine(secondOfDay, points)
                               : kind == kEntersRegion ? BoxInRegion(secondOfDay, points)
                                                       : BoxInArea(secondOfDay, area);
            if (t >= fromMs && found)
                seconds.push_back(static_cast<int>((t - fromMs) / 1000));
        }
    }
    return seconds;
}

// The kind is written as two hex digits, so a smart recording ends in _21. The target is not in
// the name; ResolveFile gets it back from the schedule.
QString RecordSchedule::FileName(const RecordSegment& segment)
{
    return QStringLiteral("ch%1_s%2_%3_%4_%5.dav")
        .arg(segment.channel, 3, 10, QLatin1Char('0'))
        .arg(segment.stream)
        .arg(Stamp(segment.beginMs), Stamp(segment.endMs))
        .arg(segment.kind, 2, 16, QLatin1Char('0'));
}

bool RecordSchedule::ParseFileName(const QString& name, RecordSegment* out)
{
    static const QRegularExpression form(
        QStringLiteral("^ch(\\d{3})_s([12])_(\\d{14})_(\\d{14})_([0-9a-f]{2})\\.dav$"));
    const QRegularExpressionMatch match = form.match(name);
    RecordSegment segment;
    // out is written only after all checks pass, so a failed parse leaves the caller's value as it
    // was.
    if (!match.hasMatch() || !ParseStamp(match.captured(3), &segment.beginMs) ||
        !ParseStamp(match.captured(4), &segment.endMs) || segment.endMs <= segment.beginMs)
        return false;
    segment.channel = match.captured(1).toInt();
    segment.stream = match.captured(2).toInt();
    segment.kind = match.captured(5).toInt(nullptr, 16);
    if (out)
        *out = segment;
    return true;
}

// No stream in the name, as pictures come from the main stream alone.
QString RecordSchedule::PictureName(const RecordPictureInfo& picture)
{
    return QStringLiteral("ch%1_%2_%3.jpg")
        .arg(picture.channel, 3, 10, QLatin1Char('0'))
        .arg(Stamp(picture.timeMs))
        .arg(picture.kind, 2, 16, QLatin1Char('0'));
}

bool RecordSchedule::ParsePictureName(const QString& name, RecordPictureInfo* out)
{
    static const QRegularExpression form(QStringLiteral("^ch(\\d{3})_(\\d{14})_([0-9a-f]{2})\\.jpg$"));
    const QRegularExpressionMatch match = form.match(name);
    RecordPictureInfo picture;
    if (!match.hasMatch() || !ParseStamp(match.captured(2), &picture.timeMs))
        return false;
    picture.channel = match.captured(1).toInt();
    picture.kind = match.captured(3).toInt(nullptr, 16);
    if (out)
        *out = picture;
    return true;
}

bool RecordSchedule::ResolveFile(const QString& name, qint64 nowMs, RecordSegment* out) const
{
    RecordSegment named;
    RecordSegment actual;
    if (!ParseFileName(name, &named) ||
        !SegmentAt(named.channel, named.stream, named.beginMs, nowMs, &actual))
        return false;
    // Names may end earlier than the recording does now: a file listed at 10:05 still resolves at
    // 10:07, when it has grown by two minutes.
    if (actual.beginMs != named.beginMs || actual.kind != named.kind || named.endMs > actual.endMs)
        return false;
    // Keeps the end from the name, so the same name stands for the same stretch however far the
    // recording has grown.
    actual.endMs = named.endMs;
    if (out)
        *out = actual;
    return true;
}

bool RecordSchedule::ResolvePicture(const QString& name, qint64 nowMs, RecordPictureInfo* out) const
{
    RecordPictureInfo named;
    if (!ParsePictureName(name, &named))
        return false;
    // A range of one instant works because FindPictures includes its end and counts picture times
    // from the recording's begin. It leaves out regular recordings, so a name of that kind is
    // never resolved.
    for (const RecordPictureInfo& picture :
         FindPictures({named.channel}, 0xFFFF, named.timeMs, named.timeMs, nowMs)) {
        if (picture.timeMs == named.timeMs && picture.kind == named.kind) {
            if (out)
                *out = picture;
            return true;
        }
    }
    return false;
}
