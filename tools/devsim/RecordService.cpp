/*
 * Answers what a simulated device recorded, always in terms of one RecordSchedule that decides
 * which segments, pictures and events exist up to the device clock's now. HandleCgi sends a
 * command to a handler that parses its fields, refuses bad ones, queries the schedule and fills a
 * CgiAnswer. ServeMedia lets a request through first, then either writes a JPEG in one go or
 * passes clipped pieces to a RecordStreamer. GiveRecordings changes the schedule and so affects
 * later answers on both paths, while ScheduleText prints it as plain text. Times are naive
 * milliseconds inside and become text only at the edges; streams are 1 and 2.
 */
#include "RecordService.h"

#include "CgiReplies.h"
#include "HttpReplies.h"
#include "RecordLockService.h"

#include "RecordStreamer.h"
#include "SimDevice.h"

#include "Kelvar/DeviceConfigCommands.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QStringList>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QtEndian>

#include <algorithm>

namespace {
// PictureJpeg empties the whole cache once it holds this many pictures.
constexpr int kMaxPictureCache = 256;
const QString kStreamMain = QStringLiteral("main");
const QString kStreamSub = QStringLiteral("sub");

// Leaves *ms untouched when the text does not parse, so a caller must test the result before using
// the value.
bool ParseCgiTime(const QString& text, qint64* ms)
{
    const QDateTime time = QDateTime::fromString(text, QLatin1String(kDeviceTimeFormat));
    if (!time.isValid())
        return false;
    *ms = NaiveMs(time);
    return true;
}

QString CgiTime(qint64 ms)
{
    return NaiveToDateTime(ms).toString(QLatin1String(kDeviceTimeFormat));
}

// "20240305T070809" or "20240305T070809.250".
bool ParseMediaTime(const QString& text, qint64* ms)
{
    // The form with milliseconds goes first; a format has to match the whole text, so each form
    // rejects the other's input and the order cannot misread a time.
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'HHmmss.zzz"));
    if (!time.isValid())
        time = QDateTime::fromString(text, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!time.isValid())
        return false;
    *ms = NaiveMs(time);
    return true;
}

// "1,2,200": channel numbers from 1; false for anything else.
bool ParseChannels(const QString& text, int channels, std::vector<int>* out)
{
    // Channels above the device's count are skipped rather than refused, and repeats are dropped:
    // with 4 channels, "2,2,200" gives just 2. Empty text succeeds with an empty list. On false,
    // out may already hold the earlier items.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = item.trimmed().toInt(&ok);
        if (!ok || channel < 1)
            return false;
        if (channel <= channels && std::find(out->begin(), out->end(), channel) == out->end())
            out->push_back(channel);
    }
    return true;
}

// "3-7,9": the runs of a sorted list of seconds.
QString Runs(const std::vector<int>& seconds)
{
    // Needs ascending input without repeats, since a run grows only while the next value is
    // exactly one higher. For 3,4,5,6,7,9 the first pass takes j to index 4 and appends "3-7"; i
    // then restarts at 5 and appends "9". An empty list gives an empty string.
    QStringList runs;
    for (size_t i = 0; i < seconds.size();) {
        size_t j = i;
        while (j + 1 < seconds.size() && seconds[j + 1] == seconds[j] + 1)
            ++j;
        runs.append(j == i ? QString::number(seconds[i])
                           : QStringLiteral("%1-%2").arg(seconds[i]).arg(seconds[j]));
        i = j + 1;
    }
    return runs.join(QLatin1Char(','));
}

} // namespace

RecordService::RecordService(SimDevice* device, int deviceIndex, int channels, int daysBack, int mediaKbps,
                             int longestFileSec, bool gapless)
    : m_device(device), m_schedule(deviceIndex, channels, daysBack, gapless, longestFileSec),
      m_mediaKbps(mediaKbps)
{
}

qint64 RecordService::NowMs() const
{
    return NaiveMs(m_device->GetDeviceTime());
}

// Must name the same commands as HandleCgi, which has no branch for an unknown one.
bool RecordService::IsRecordCommand(const QString& command)
{
    return command == QLatin1String(kCgiRecordDays) || command == QLatin1String(kCgiRecordSearch) ||
           command == QLatin1String(kCgiSmartSearch) || command == QLatin1String(kCgiEventSearch) ||
           command == QLatin1String(kCgiAbility);
}

CgiAnswer RecordService::HandleCgi(const CgiRequest& request)
{
    if (request.command == QLatin1String(kCgiRecordDays))
        return Days(request.content);
    if (request.command == QLatin1String(kCgiRecordSearch))
        return Search(request.content);
    if (request.command == QLatin1String(kCgiSmartSearch))
        return Smart(request.content);
    if (request.command == QLatin1String(kCgiEventSearch))
        return Events(request.content);
    // Whatever matched none of the commands above gets the ability record, so callers should pass
    // only commands that IsRecordCommand accepts.
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    answer.content.Add(QStringLiteral("smartsearch"), 1);
    answer.content.Add(QStringLiteral("stitching"), m_stitching ? 1 : 0);
    answer.content.Add(QStringLiteral("backplay"), 1);
    return answer;
}

CgiAnswer RecordService::Days(const CgiNode& content) const
{
    const int year = static_cast<int>(content.Number(QStringLiteral("year")));
    const int month = static_cast<int>(content.Number(QStringLiteral("month")));
    const QString stream = content.Text(QStringLiteral("stream"));
    bool channelOk = false;
    // Read as text so that a missing or non-numeric channel is told apart from a number and
    // refused.
    const int channel = content.Text(QStringLiteral("channel")).toInt(&channelOk);
    const QDate first(year, month, 1);
    if (!first.isValid() || !channelOk || channel < 1)
        return CgiRefused(QStringLiteral("bad month or channel"), ZOZ_ERR_DEVICE);
    std::vector<int> streams;
    // "main" leaves only stream 1 and "sub" only stream 2; any other value, or none, asks for
    // both.
    if (stream != kStreamSub)
        streams.push_back(1);
    if (stream != kStreamMain)
        streams.push_back(2);
    const qint64 now = NowMs();
    QStringList days;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        for (int s : streams) {
            // One stream with recordings is enough; stopping there keeps a day from being listed
            // twice.
            if (m_schedule.HasDay(channel, s, QDate(year, month, day), now)) {
                days.append(QString::number(day));
                break;
            }
        }
    }
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    answer.content.Add(QStringLiteral("days"), days.join(QLatin1Char(',')));
    return answer;
}

CgiAnswer RecordService::Search(const CgiNode& content)
{
    const int media = static_cast<int>(content.Number(QStringLiteral("mediatype"), 1));
    // The request numbers the sub stream 1, the schedule numbers it 2. Anything but 1 means the
    // main stream, which the schedule calls 1. The answer's "stream" field uses the schedule's
    // numbering.
    const int stream = static_cast<int>(content.Number(QStringLiteral("stream"))) == 1 ? 2 : 1;
    const int kinds = static_cast<int>(content.Number(QStringLiteral("recordtype"), 0xFFFF));
    // A negative offset would index before the first item in the loops below, so it becomes 0.
    const qint64 offset = std::max<qint64>(0, content.Number(QStringLiteral("offset")));
    const int cap = media == 2 ? kMaxPicturesPerAnswer : kMaxFilesPerAnswer;
    // Bounds the page to 1..cap: a limit of 0 still gives one item, and 9999 gives 500 files or
    // 100 pictures.
    const int limit =
        static_cast<int>(std::clamp<qint64>(content.Number(QStringLiteral("limit"), cap), 1, cap));
    qint64 from = 0;
    qint64 to = 0;
    std::vector<int> channels;
    // Equal begin and end are accepted, because times have whole seconds and one second is a valid
    // search.
    if ((media != 1 && media != 2) || !ParseCgiTime(content.Text(QStringLiteral("begin")), &from) ||
        !ParseCgiTime(content.Text(QStringLiteral("end")), &to) || to < from ||
        !ParseChannels(content.Text(QStringLiteral("channels")), m_schedule.Channels(), &channels))
        return CgiRefused(QStringLiteral("bad search"), ZOZ_ERR_DEVICE);
    const qint64 now = NowMs();
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    CgiNode& out = answer.content;
    if (media == 1) {
        // the end second is part of the search
        const std::vector<RecordSegment> found =
            m_schedule.Find(channels, stream, kinds, from, to + 1000, now);
        // Counts everything found, not just this page, so the client knows whether to ask again.
        // With 1200 found, offset 500 and limit 500, the answer holds items 500 to 999 and total
        // stays 1200.
        out.Add(QStringLiteral("total"), static_cast<qint64>(found.size()));
        for (qint64 i = offset; i < static_cast<qint64>(found.size()) && i < offset + limit; ++i) {
            const RecordSegment& segment = found[static_cast<size_t>(i)];
            CgiNode& file = out.Add(QStringLiteral("file"));
            file.Add(QStringLiteral("name"), RecordSchedule::FileName(segment));
            // The field is present only for locked files; an absent "locked" means unlocked.
            if (m_device->RecordLocks().IsLocked(RecordSchedule::FileName(segment)))
                file.Add(QStringLiteral("locked"), 1);
            file.Add(QStringLiteral("channel"), segment.channel);
            file.Add(QStringLiteral("stream"), segment.stream);
            file.Add(QStringLiteral("type"), segment.kind);
            file.Add(QStringLiteral("begin"), CgiTime(segment.beginMs));
            file.Add(QStringLiteral("end"), CgiTime(segment.endMs));
            // Planned over the full segment with keyOnly false, by the same function that gives
            // ServeRecord its Content-Length; nothing is encoded for a search.
            file.Add(QStringLiteral("size"),
                     RecordEncoder::PlannedBytes({{segment, segment.beginMs, segment.endMs}},
                                                 RecordEncoder::ForStream(segment.stream, false)));
        }
        return answer;
    }
    // Pictures are instants, so the range is passed without the extra second that records get
    // above.
    const std::vector<RecordPictureInfo> found = m_schedule.FindPictures(channels, kinds, from, to, now);
    out.Add(QStringLiteral("total"), static_cast<qint64>(found.size()));
    for (qint64 i = offset; i < static_cast<qint64>(found.size()) && i < offset + limit; ++i) {
        const RecordPictureInfo& picture = found[static_cast<size_t>(i)];
        CgiNode& file = out.Add(QStringLiteral("file"));
        file.Add(QStringLiteral("name"), RecordSchedule::PictureName(picture));
        file.Add(QStringLiteral("channel"), picture.channel);
        file.Add(QStringLiteral("stream"), 1);
        file.Add(QStringLiteral("type"), picture.kind);
        file.Add(QStringLiteral("begin"), CgiTime(picture.timeMs));
        // A picture has no duration, so its end repeats its begin.
        file.Add(QStringLiteral("end"), CgiTime(picture.timeMs));
        file.Add(QStringLiteral("size"), RecordEncoder::kPictureBytes);
        // the picture's number on the device: its second since 1970
        file.Add(QStringLiteral("idx"), picture.timeMs / 1000);
    }
    return answer;
}

CgiAnswer RecordService::Smart(const CgiNode& content)
{
    const int channel = static_cast<int>(content.Number(QStringLiteral("channel")));
    const int kind = static_cast<int>(content.Number(QStringLiteral("kind")));
    qint64 from = 0;
    qint64 to = 0;
    // The range must stay under 24 hours because a second is added to the end below. A full day
    // from 00:00:00 to 23:59:59 is 86399000 ms, passes, and becomes exactly 86400000 ms.
    if (!ParseCgiTime(content.Text(QStringLiteral("begin")), &from) ||
        !ParseCgiTime(content.Text(QStringLiteral("end")), &to) || to < from || to - from >= kMaxRangeMs ||
        channel < 1 || channel > m_schedule.Channels())
        return CgiRefused(QStringLiteral("bad smart search"), ZOZ_ERR_DEVICE);
    // These two kinds need a shape to test against; for the others an area is optional.
    const bool drawn = kind == kCrossesLine || kind == kEntersRegion;
    // Answered with its own error code, so that a client can tell an unsupported kind from
    // malformed fields.
    if (kind != 1 && !drawn && kind != kTargetHuman && kind != kTargetVehicle && kind != kTargetBike)
        return CgiRefused(QStringLiteral("smart kind not supported"), ZOZ_ERR_UNSUPPORTED);
    QByteArray area;
    const QString areaText = content.Text(QStringLiteral("area"));
    // Malformed Base64 decodes to an empty array here, which the size check below then refuses.
    if (!areaText.isEmpty())
        area = QByteArray::fromBase64(areaText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const int bytes = kind == kCrossesLine    ? RecordSchedule::kLineBytes
                      : kind == kEntersRegion ? RecordSchedule::kRegionBytes
                                              : RecordSchedule::kAreaBytes;
    // Tests the text rather than the decoded bytes, so a given but undecodable area is refused
    // instead of being treated as no area.
    if ((drawn || !areaText.isEmpty()) && area.size() != bytes)
        return CgiRefused(QStringLiteral("bad area"), ZOZ_ERR_DEVICE);
    // Written only once the request has passed the checks, so a refused search leaves the previous
    // text for ScheduleText's "lastsmart".
    m_lastSmart = QStringLiteral("channel=%1 kind=%2").arg(channel).arg(kind);
    std::vector<int32_t> points;
    if (drawn) {
        // the line's ends or the area's corners, little-endian
        QStringList shown;
        // Steps by whole 32-bit values, so the line and region sizes must stay multiples of 4. The
        // size check above guarantees the exact length.
        for (int at = 0; at < area.size(); at += 4) {
            points.push_back(qFromLittleEndian<qint32>(area.constData() + at));
            shown << QString::number(points.back());
        }
        m_lastSmart += QStringLiteral(" points=") + shown.join(QLatin1Char(','));
    }
    // Borrows memory from points or area, so both must live until SmartActivity returns. Drawn
    // shapes are passed in the host's byte order, a plain area as its decoded bytes, and no area
    // as null.
    const uint8_t* geometry = drawn            ? reinterpret_cast<const uint8_t*>(points.data())
                              : area.isEmpty() ? nullptr
                                               : reinterpret_cast<const uint8_t*>(area.constData());
    // The end second is included by adding 1000 ms, as in the record search.
    const std::vector<int> seconds =
        m_schedule.SmartActivity(channel, kind, geometry, from, to + 1000, NowMs());
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    answer.content.Add(QStringLiteral("seconds"), Runs(seconds));
    return answer;
}

CgiAnswer RecordService::Events(const CgiNode& content) const
{
    // Kept in 64 bits so that a mask with the top bit set stays positive and values beyond 32 bits
    // can be refused before the cast below.
    const qint64 asked = content.Number(QStringLiteral("mask"));
    const qint64 offset = std::max<qint64>(0, content.Number(QStringLiteral("offset")));
    const int limit = static_cast<int>(std::clamp<qint64>(
        content.Number(QStringLiteral("limit"), kMaxEventsPerAnswer), 1, kMaxEventsPerAnswer));
    qint64 from = 0;
    qint64 to = 0;
    std::vector<int> channels;
    if (asked <= 0 || asked > 0xFFFFFFFFLL || !ParseCgiTime(content.Text(QStringLiteral("begin")), &from) ||
        !ParseCgiTime(content.Text(QStringLiteral("end")), &to) || to < from ||
        !ParseChannels(content.Text(QStringLiteral("channels")), m_schedule.Channels(), &channels))
        return CgiRefused(QStringLiteral("bad event search"), ZOZ_ERR_DEVICE);
    std::vector<RecordEvent> found;
    // Filters before paging, so total and offset count matching events only; an offset into the
    // unfiltered list would skip or repeat events between pages.
    for (const RecordEvent& event : m_schedule.FindEvents(channels, from, to, NowMs())) {
        if (RecordSchedule::EventMatches(event, static_cast<uint32_t>(asked)))
            found.push_back(event);
    }
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    answer.content.Add(QStringLiteral("total"), static_cast<qint64>(found.size()));
    for (qint64 i = offset; i < static_cast<qint64>(found.size()) && i < offset + limit; ++i) {
        const RecordEvent& event = found[static_cast<size_t>(i)];
        CgiNode& node = answer.content.Add(QStringLiteral("event"));
        node.Add(QStringLiteral("time"), CgiTime(event.timeMs));
        node.Add(QStringLiteral("channel"), event.channel);
        node.Add(QStringLiteral("mask"), static_cast<qint64>(event.mask));
        node.Add(QStringLiteral("code"), event.code);
    }
    return answer;
}

void RecordService::ServeMedia(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                               const QByteArray& authorization)
{
    // On false the request ends here, so neither media path runs for a request that was not
    // accepted.
    if (!AcceptMediaGet(socket, m_device, method, authorization))
        return;
    // A prefix test, since the target still carries its query string. Any target without this
    // prefix is handled as a recording.
    if (target.startsWith(kPicturePath))
        ServePicture(socket, target);
    else
        ServeRecord(socket, target);
}

// Takes either a file name, with optional begin and end inside it, or a channel and stream with
// both times required. Both forms end as a list of clipped pieces, and all refusals come before
// the streamer exists, while a plain error reply can still be sent.
void RecordService::ServeRecord(QTcpSocket* socket, const QByteArray& target)
{
    const QUrlQuery query(QUrl(QString::fromLatin1(target)));
    const QString name = query.queryItemValue(QStringLiteral("name"));
    const QString beginText = query.queryItemValue(QStringLiteral("begin"));
    const QString endText = query.queryItemValue(QStringLiteral("end"));
    const bool keyOnly = query.queryItemValue(QStringLiteral("keyonly")) == QLatin1String("1");
    const qint64 now = NowMs();
    qint64 begin = 0;
    qint64 end = 0;
    // An absent time is no error yet: it stays 0 until the named file supplies it or the channel
    // form refuses it.
    if ((!beginText.isEmpty() && !ParseMediaTime(beginText, &begin)) ||
        (!endText.isEmpty() && !ParseMediaTime(endText, &end))) {
        SendPlainText(socket, 400, "Bad Request", "bad time");
        return;
    }
    std::vector<RecordPiece> pieces;
    int stream = 1;
    if (!name.isEmpty()) {
        RecordSegment file;
        if (!m_schedule.ResolveFile(name, now, &file)) {
            SendPlainText(socket, 404, "Not Found", "no such file");
            return;
        }
        stream = file.stream;
        // Tests the text, not the value, so only a time the client left out is taken from the
        // file.
        if (beginText.isEmpty())
            begin = file.beginMs;
        if (endText.isEmpty())
            end = file.endMs;
        // Clips to the file: for one lasting 10:00 to 10:30, a request for 10:20 to 11:00 yields
        // 10:20 to 10:30.
        pieces.push_back({file, std::max(begin, file.beginMs), std::min(end, file.endMs)});
    } else {
        bool channelOk = false;
        bool streamOk = true;
        const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&channelOk);
        const QString ids = query.queryItemValue(QStringLiteral("ids"));
        // A missing stream means 1, while one that is not a number is refused. Unlike the CGI
        // search, this parameter uses the schedule's own 1 and 2.
        stream = ids.isEmpty() ? 1 : ids.toInt(&streamOk);
        if (!channelOk || !streamOk || channel < 1 || channel > m_schedule.Channels() ||
            (stream != 1 && stream != 2) || beginText.isEmpty() || endText.isEmpty()) {
            SendPlainText(socket, 400, "Bad Request", "bad channel, stream or range");
            return;
        }
        // The first and last segments may reach beyond the range, so each piece is cut to its
        // overlap with it.
        for (const RecordSegment& segment : m_schedule.Find({channel}, stream, 0xFFFF, begin, end, now))
            pieces.push_back({segment, std::max(begin, segment.beginMs), std::min(end, segment.endMs)});
    }
    // Exactly 24 hours is allowed. This also catches a begin at or after the end of a named file
    // when no end was given.
    if (end <= begin || end - begin > kMaxRangeMs) {
        SendPlainText(socket, 400, "Bad Request", "bad range");
        return;
    }
    // the fisheye channel records what it shows live: the room through its lens
    const bool fisheye = !pieces.empty() && pieces.front().segment.channel == m_device->GetFisheyeChannel();
    const RecordEncoder::Settings settings =
        fisheye ? RecordEncoder::ForFisheye(stream, keyOnly) : RecordEncoder::ForStream(stream, keyOnly);
    // Needed before the first byte goes out, because it becomes the Content-Length. The streamer
    // must therefore get the same pieces and settings.
    const qint64 length = RecordEncoder::PlannedBytes(pieces, settings);
    if (length <= 0) {
        SendPlainText(socket, 404, "Not Found", "nothing recorded in the range");
        return;
    }
    // The streamer makes itself a child of the socket and is deleted with it, so nothing is kept
    // here. The pieces are moved away and must not be read after this line.
    auto* streamer = new RecordStreamer(socket, m_device, std::move(pieces), settings, begin, m_mediaKbps);
    streamer->Start("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " +
                    QByteArray::number(length) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
}

void RecordService::ServePicture(QTcpSocket* socket, const QByteArray& target)
{
    const QUrlQuery query(QUrl(QString::fromLatin1(target)));
    RecordPictureInfo picture;
    if (!m_schedule.ResolvePicture(query.queryItemValue(QStringLiteral("name")), NowMs(), &picture)) {
        SendPlainText(socket, 404, "Not Found", "no such picture");
        return;
    }
    // Made before any header is written, so a failure can still be answered with status 500.
    const QByteArray jpeg = PictureJpeg(picture);
    if (jpeg.isEmpty()) {
        SendPlainText(socket, 500, "Internal Server Error", "picture not made");
        return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                  QByteArray::number(jpeg.size()) + "\r\nConnection: close\r\n\r\n" + jpeg);
    // Closes only after the pending bytes have been written, so the picture is not cut off.
    socket->disconnectFromHost();
}

QByteArray RecordService::PictureJpeg(const RecordPictureInfo& picture)
{
    // The name is the cache key, so it has to identify the picture fully.
    const QString name = RecordSchedule::PictureName(picture);
    auto cached = m_pictures.constFind(name);
    if (cached != m_pictures.constEnd())
        return cached.value();
    RecordSegment segment;
    // The result is not tested; channel and stream are set afterwards, so the encoder gets them
    // whatever segment was filled in.
    m_schedule.SegmentAt(picture.channel, 1, picture.timeMs, NowMs(), &segment);
    segment.channel = picture.channel;
    segment.stream = 1;
    const QByteArray jpeg = RecordEncoder::EncodePicture(picture, segment);
    // A failed picture is not cached, so the next request tries again.
    if (jpeg.isEmpty())
        return jpeg;
    // Clearing before the insert keeps the cache at 256 entries or fewer. No order of use is
    // tracked; a dropped picture is simply made again.
    if (m_pictures.size() >= kMaxPictureCache)
        m_pictures.clear();
    m_pictures.insert(name, jpeg);
    return jpeg;
}

QByteArray RecordService::GiveRecordings(const QUrlQuery& query)
{
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt();
    const int stream = query.queryItemValue(QStringLiteral("ids")).toInt();
    // A missing or non-numeric parameter converts to 0 and is refused here too.
    if (channel < 1 || channel > m_schedule.Channels() || (stream != 1 && stream != 2))
        return "refused";
    std::vector<std::pair<int, int>> spans;
    const QString text = query.queryItemValue(QStringLiteral("spans"));
    // Spans are collected first and given to the schedule only after the last one passes, so a
    // single bad span changes nothing. "0-3600,7200-86400" gives two spans and the answer
    // "files=2".
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool beginOk = false;
        bool endOk = false;
        const int begin = item.section(QLatin1Char('-'), 0, 0).toInt(&beginOk);
        const int end = item.section(QLatin1Char('-'), 1, 1).toInt(&endOk);
        // 86400 is valid as an end because ends are exclusive; an empty or reversed span is not.
        if (!beginOk || !endOk || begin < 0 || end <= begin || end > 86400)
            return "refused";
        spans.emplace_back(begin, end);
    }
    // Taken before the move below, which leaves the vector's contents unspecified.
    const int count = static_cast<int>(spans.size());
    m_schedule.GiveDay(channel, stream, std::move(spans));
    return "files=" + QByteArray::number(count);
}

// The first parameter present decides the view, in the order month, lastsmart, events, pictures;
// without any of them the day's recordings are listed by "date".
QByteArray RecordService::ScheduleText(const QUrlQuery& query) const
{
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt();
    const QString ids = query.queryItemValue(QStringLiteral("ids"));
    const int stream = ids.isEmpty() ? 1 : ids.toInt();
    const qint64 now = NowMs();
    QByteArray text;
    if (query.hasQueryItem(QStringLiteral("month"))) {
        const QDate first =
            QDate::fromString(query.queryItemValue(QStringLiteral("month")) + QStringLiteral("-01"),
                              QStringLiteral("yyyy-MM-dd"));
        QStringList days;
        // A month that does not parse skips the loop and gives "days=" with nothing after it.
        for (int day = 1; first.isValid() && day <= first.daysInMonth(); ++day) {
            if (m_schedule.HasDay(channel, stream, first.addDays(day - 1), now))
                days.append(QString::number(day));
        }
        return "days=" + days.join(QLatin1Char(',')).toLatin1();
    }
    if (query.hasQueryItem(QStringLiteral("lastsmart")))
        return m_lastSmart.toLatin1();
    if (query.hasQueryItem(QStringLiteral("events"))) {
        const QDate day =
            QDate::fromString(query.queryItemValue(QStringLiteral("events")), QStringLiteral("yyyy-MM-dd"));
        const qint64 from = NaiveMs(QDateTime(day, QTime(0, 0)));
        // 86399999 is the day's last millisecond, so an event at the next midnight belongs to the
        // next day.
        for (const RecordEvent& event : m_schedule.FindEvents({channel}, from, from + 86399999, now))
            text += CgiTime(event.timeMs).toLatin1() + ' ' + QByteArray::number(event.mask) + ' ' +
                    QByteArray::number(event.code) + '\n';
        return text;
    }
    if (query.hasQueryItem(QStringLiteral("pictures"))) {
        const QDate day =
            QDate::fromString(query.queryItemValue(QStringLiteral("pictures")), QStringLiteral("yyyy-MM-dd"));
        const qint64 from = NaiveMs(QDateTime(day, QTime(0, 0)));
        for (const RecordPictureInfo& picture :
             m_schedule.FindPictures({channel}, 0xFFFF, from, from + 86399999, now))
            text += CgiTime(picture.timeMs).toLatin1() + ' ' + QByteArray::number(picture.kind) + '\n';
        return text;
    }
    const QDate day =
        QDate::fromString(query.queryItemValue(QStringLiteral("date")), QStringLiteral("yyyy-MM-dd"));
    // Reached when no other view was asked for; a day without recordings gives empty text.
    for (const RecordSegment& segment : m_schedule.Day(channel, stream, day, now))
        text += CgiTime(segment.beginMs).toLatin1() + ' ' + CgiTime(segment.endMs).toLatin1() + ' ' +
                QByteArray::number(segment.kind) + ' ' + QByteArray::number(segment.target) + '\n';
    return text;
}
