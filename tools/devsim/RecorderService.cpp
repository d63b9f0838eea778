/*
 * Simulates a recording server without storing any media: answers are worked out afresh from the
 * channel list, the disk flags and the device's clock. HandleCgi passes a command to its handler;
 * Sync replaces the channels the others read, while Format and Control change the disks. Files is
 * the central step: it takes made-up recordings from m_schedule and keeps what the channel's
 * periods and its disk allow, so Blocks, Search and ServeMedia agree on what exists. A client
 * syncs channels, searches for file names and fetches a file through ServeMedia, which checks the
 * name against Files again and leaves the sending to a RecordStreamer.
 */
#include "RecorderService.h"

#include "CgiReplies.h"
#include "HttpReplies.h"
#include "RecordEncoder.h"
#include "RecordStreamer.h"
#include "SimDevice.h"

#include "JXSRecord/RecorderCommands.h"
#include "Kelvar/DeviceConfigCommands.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QSet>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {
constexpr qint64 kDayMs = 86400LL * 1000;
constexpr int kDaySeconds = 86400;
// 2 * 1024 * 1024 MB is 2097152 MB, that is 2 TB per disk.
constexpr uint32_t kDiskCapacityMb = 2 * 1024 * 1024;
// Flat rate for UsedMb: a channel counts with this much per day whatever its stream or periods, so
// used space is not the sum of the file sizes that Search reports.
constexpr uint32_t kMbPerChannelDay = 8000;
constexpr int kVideoH264 = 1;
constexpr int kRecordTypeSchedule = 1; // stream record type and file flag bit 0: schedule recording
constexpr int kMediaVideo = 1;
constexpr int kFps = 25;
// Bit rates that Channels reports. File sizes come from the encoder's settings instead, so a
// change here does not alter them.
constexpr int kMainKbps = 1536;
constexpr int kSubKbps = 512;

QString CgiTime(qint64 ms)
{
    return NaiveToDateTime(ms).toString(QLatin1String(kDeviceTimeFormat));
}

bool ParseCgiTime(const QString& text, qint64* ms)
{
    // A text that does not fit the format gives an invalid time; *ms then keeps its old value, so
    // callers must test the result.
    const QDateTime time = QDateTime::fromString(text, QLatin1String(kDeviceTimeFormat));
    if (!time.isValid())
        return false;
    *ms = NaiveMs(time);
    return true;
}

qint64 DayStartOf(qint64 ms)
{
    // The double remainder keeps times before the epoch right, where % alone is negative: for ms =
    // -1 it gives 86399999, so the day starts at -86400000 and not at 0.
    return ms - ((ms % kDayMs) + kDayMs) % kDayMs;
}

// 0 Sunday ... 6 Saturday.
int WeekdayOf(qint64 ms)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder changes only Sunday, to 0, which matches the
    // day index that Sync stores.
    return NaiveToDateTime(ms).date().dayOfWeek() % 7;
}

} // namespace

RecorderService::RecorderService(SimDevice* device, int deviceIndex, int disks, int daysBack)
    : m_device(device), m_schedule(deviceIndex + 1000, kMaxChannels, daysBack), m_daysBack(daysBack)
{
    // At least one disk exists even when 0 or less is asked for, because DiskOf divides by the
    // number of disks.
    for (int i = 0; i < std::max(1, disks); ++i) {
        Disk disk;
        disk.number = i + 1;
        disk.totalMb = kDiskCapacityMb;
        m_disks.append(disk);
    }
}

bool RecorderService::IsRecorderCommand(const QString& command)
{
    return command.startsWith(QLatin1String("recorder."));
}

qint64 RecorderService::NowMs() const
{
    // Device time on the same naive millisecond scale as the parsed CGI times and the segments, so
    // the three can be compared directly.
    return NaiveMs(m_device->GetDeviceTime());
}

CgiAnswer RecorderService::HandleCgi(const CgiRequest& request)
{
    const QByteArray command = request.command.toLatin1();
    if (command == kRecChannelSync)
        return Sync(request.content);
    if (command == kRecChannelGet)
        return Channels();
    if (command == kRecDiskGet)
        return Disks();
    if (command == kRecBlockGet)
        return Blocks(request.content);
    if (command == kRecDiskFormat)
        return Format(request.content);
    if (command == kRecFileSearch)
        return Search(request.content);
    // The identifiers come in the order of the last accepted sync; before any sync the content is
    // empty and the answer still succeeds.
    if (command == kRecCuidGet) {
        CgiAnswer answer;
        answer.message = QStringLiteral("ok");
        for (const Channel& channel : m_channels)
            answer.content.Add(QStringLiteral("cuid"), channel.cuid);
        return answer;
    }
    // A command that matches none of the above is answered with an error result, so the caller
    // gets a reply in any case.
    CgiAnswer answer;
    answer.result = ZOZ_ERR_UNSUPPORTED;
    answer.message = QStringLiteral("unknown command");
    return answer;
}

// Replaces the whole channel list or nothing: the new list is built aside, and a refusal at any
// point leaves m_channels and m_slots as they were. A channel left out of the request is therefore
// dropped, and an empty request clears the list.
CgiAnswer RecorderService::Sync(const CgiNode& content)
{
    QVector<Channel> channels;
    QSet<QString> seen;
    for (const CgiNode* node : content.Children(QStringLiteral("channel"))) {
        Channel channel;
        channel.cuid = node->Text(QStringLiteral("cuid")).trimmed();
        channel.name = node->Text(QStringLiteral("name"));
        channel.source = node->Text(QStringLiteral("source"));
        // The request counts streams from 0 (main) and the service from 1, hence the + 1 below. A
        // missing number reads as -1 and is refused.
        const qint64 stream = node->Number(QStringLiteral("stream"), -1);
        if (channel.cuid.isEmpty() || channel.cuid.size() > kMaxCuidLength || seen.contains(channel.cuid) ||
            (stream != 0 && stream != 1))
            return CgiRefused(QStringLiteral("bad channel"));
        seen.insert(channel.cuid);
        channel.stream = static_cast<int>(stream) + 1;
        for (const CgiNode* day : node->Children(QStringLiteral("day"))) {
            // A missing index reads as -1 and is refused. The same day given twice adds its
            // periods to that day's list.
            const qint64 index = day->Number(QStringLiteral("index"), -1);
            if (index < 0 || index > 6)
                return CgiRefused(QStringLiteral("bad day"));
            for (const CgiNode* item : day->Children(QStringLiteral("period"))) {
                Period period;
                period.begin = static_cast<int>(item->Number(QStringLiteral("begin"), -1));
                period.end = static_cast<int>(item->Number(QStringLiteral("end"), -1));
                // Periods are half open, so a whole day is 0 to 86400. Empty ones, and those
                // running past midnight, are refused; Files relies on this to cut a recording no
                // later than the end of its day.
                if (period.begin < 0 || period.end <= period.begin || period.end > kDaySeconds)
                    return CgiRefused(QStringLiteral("bad period"));
                channel.days[static_cast<int>(index)].append(period);
            }
        }
        channels.append(channel);
    }
    if (channels.size() > kMaxChannels)
        return CgiRefused(QStringLiteral("too many channels"));
    // Slots are handed out only after the whole request has passed. A known CUID gets its earlier
    // slot back, even after being left out of a sync, so it keeps its made-up recordings, its disk
    // and its file names. The first new CUID gets slot 1, the next slot 2.
    for (Channel& channel : channels) {
        if (!m_slots.contains(channel.cuid))
            m_slots.insert(channel.cuid, m_slots.size() % kMaxChannels + 1);
        channel.slot = m_slots.value(channel.cuid);
    }
    m_channels = channels;
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

// Spreads channels over the disks by slot: with two disks, slots 1 and 3 go to the first and slot
// 2 to the second. The pointer leads into m_disks and callers compare it by address, so a Disk
// given to DiskState or UsedMb must be the element itself; a copy would match no channel.
const RecorderService::Disk* RecorderService::DiskOf(const Channel& channel) const
{
    return &m_disks[(channel.slot - 1) % m_disks.size()];
}

bool RecorderService::RecordingNow(const Channel& channel) const
{
    const Disk* disk = DiskOf(channel);
    if (disk->failed || !disk->formatted)
        return false;
    const qint64 now = NowMs();
    // For a period of 28800 to 43200 this is true from 08:00:00 and false again at 12:00:00, as
    // the end second is excluded.
    const int second = static_cast<int>((now - DayStartOf(now)) / 1000);
    for (const Period& period : channel.days[WeekdayOf(now)]) {
        if (second >= period.begin && second < period.end)
            return true;
    }
    return false;
}

uint32_t RecorderService::DiskState(const Disk& disk) const
{
    // Failure is tested before the format, so a failed disk shows 0x81 whether or not it is
    // formatted. A working one shows 0x7, or 0x17 while at least one of its channels is recording.
    if (disk.failed)
        return kDiskMounted | kDiskError;
    if (!disk.formatted)
        return kDiskMounted;
    uint32_t state = kDiskMounted | kDiskFormatted | kDiskReady;
    for (const Channel& channel : m_channels) {
        if (DiskOf(channel) == &disk && RecordingNow(channel))
            state |= kDiskWriting;
    }
    return state;
}

uint32_t RecorderService::UsedMb(const Disk& disk) const
{
    if (!disk.formatted)
        return 0;
    const qint64 now = NowMs();
    // Counting starts at the first day kept or at the last format, whichever is later. With
    // m_daysBack 7 and no format, at noon this is 6 full days and a half, so each channel on the
    // disk adds 6.5 * 8000 = 52000 MB.
    const qint64 since = std::max(disk.freedMs, DayStartOf(now) - (m_daysBack - 1) * kDayMs);
    const double days = std::max<qint64>(0, now - since) / double(kDayMs);
    double used = 0;
    for (const Channel& channel : m_channels) {
        if (DiskOf(channel) == &disk)
            used += days * kMbPerChannelDay;
    }
    // The flat rate knows no limit, so the sum is held to the disk's size.
    return static_cast<uint32_t>(std::min<double>(used, disk.totalMb));
}

std::vector<RecordSegment> RecorderService::Files(const Channel& channel, qint64 fromMs, qint64 toMs) const
{
    std::vector<RecordSegment> files;
    const Disk* disk = DiskOf(channel);
    // An empty result stands for a failed or unformatted disk as well as for an empty range;
    // callers that must tell them apart look at the disk themselves.
    if (disk->failed || !disk->formatted || toMs <= fromMs)
        return files;
    const qint64 now = NowMs();
    for (RecordSegment segment : m_schedule.Find({channel.slot}, channel.stream, 0xFFFF, fromMs, toMs, now)) {
        // A format hides recordings by their begin, so one that was under way at that moment
        // disappears as a whole.
        if (segment.beginMs < disk->freedMs)
            continue;
        const qint64 dayStart = DayStartOf(segment.beginMs);
        const int second = static_cast<int>((segment.beginMs - dayStart) / 1000);
        bool kept = false;
        // The begin alone decides: a recording that starts before a period and runs into it is
        // left out. The first matching period sets the cut, and as the begin lies before that
        // period's end, the cut recording is never empty.
        for (const Period& period : channel.days[WeekdayOf(segment.beginMs)]) {
            if (second >= period.begin && second < period.end) {
                segment.endMs = std::min(segment.endMs, dayStart + period.end * 1000LL);
                kept = true;
                break;
            }
        }
        // Tested again because the cut may move the end out of the range: 11:50 to 12:20 cut at
        // 12:00 no longer belongs to a search that starts at 12:05.
        if (kept && segment.endMs > fromMs && segment.beginMs < toMs)
            files.push_back(segment);
    }
    return files;
}

qint64 RecorderService::FileBytes(const RecordSegment& segment)
{
    // The recording is planned as a single whole piece with the same settings call as in
    // ServeMedia, so the size in a listing and the length of the download are worked out alike.
    const std::vector<RecordPiece> pieces{{segment, segment.beginMs, segment.endMs}};
    return RecordEncoder::PlannedBytes(pieces, RecordEncoder::ForStream(segment.stream, false));
}

const RecorderService::Channel* RecorderService::BySlot(int slot) const
{
    // Returns nullptr when no current channel has the slot, as happens with the file name of a
    // channel since dropped by a sync. The pointer is valid until the next sync.
    for (const Channel& channel : m_channels) {
        if (channel.slot == slot)
            return &channel;
    }
    return nullptr;
}

CgiAnswer RecorderService::Channels() const
{
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    int index = 0;
    for (const Channel& channel : m_channels) {
        CgiNode& node = answer.content.Add(QStringLiteral("channel"));
        node.Add(QStringLiteral("index"), ++index);
        node.Add(QStringLiteral("cuid"), channel.cuid);
        node.Add(QStringLiteral("name"), channel.name);
        const bool recording = RecordingNow(channel);
        // Both streams are listed although a channel records just one; the other, or both outside
        // the schedule, show record type, frame rate and bit rate 0.
        for (int number = 1; number <= 2; ++number) {
            CgiNode& stream = node.Add(QStringLiteral("stream"));
            const bool on = recording && number == channel.stream;
            stream.Add(QStringLiteral("number"), number);
            stream.Add(QStringLiteral("recordtype"), on ? kRecordTypeSchedule : 0);
            stream.Add(QStringLiteral("video"), kVideoH264);
            stream.Add(QStringLiteral("audio"), 0);
            stream.Add(QStringLiteral("width"), number == 1 ? 1280 : 640);
            stream.Add(QStringLiteral("height"), number == 1 ? 720 : 360);
            stream.Add(QStringLiteral("fps"), on ? kFps : 0);
            stream.Add(QStringLiteral("bitrate"), on ? (number == 1 ? kMainKbps : kSubKbps) : 0);
        }
    }
    return answer;
}

CgiAnswer RecorderService::Disks() const
{
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    for (const Disk& disk : m_disks) {
        CgiNode& node = answer.content.Add(QStringLiteral("disk"));
        node.Add(QStringLiteral("number"), disk.number);
        // Disk 1 is sda, disk 2 is sdb, and so on.
        node.Add(QStringLiteral("shortname"), QStringLiteral("sd%1").arg(QChar('a' + disk.number - 1)));
        node.Add(QStringLiteral("path"), QStringLiteral("/mnt/record%1").arg(disk.number));
        node.Add(QStringLiteral("total"), disk.formatted && !disk.failed ? disk.totalMb : 0);
        // UsedMb looks at the format but not at failure, so failure is handled here.
        node.Add(QStringLiteral("used"), disk.failed ? 0 : UsedMb(disk));
        node.Add(QStringLiteral("state"), DiskState(disk));
        node.Add(QStringLiteral("type"), 1);
    }
    return answer;
}

// Lists one block per channel and day that has recordings, oldest day first, and then the free
// blocks. The request numbers disks from 1, while the answer's disk field counts from 0.
CgiAnswer RecorderService::Blocks(const CgiNode& content) const
{
    const qint64 number = content.Number(QStringLiteral("disk"), 0);
    if (number < 1 || number > m_disks.size())
        return CgiRefused(QStringLiteral("no such disk"));
    const Disk& disk = m_disks[static_cast<int>(number) - 1];
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    if (disk.failed || !disk.formatted)
        return answer;
    const qint64 now = NowMs();
    const qint64 today = DayStartOf(now);
    int index = 0;
    // With a channel, files must not be empty, since the first and last are read for the block's
    // times. Without one it writes a free block, which carries no media fields; both kinds share
    // one running index.
    const auto addBlock = [&](const Channel* channel, const std::vector<RecordSegment>& files, qint64 day) {
        CgiNode& node = answer.content.Add(QStringLiteral("block"));
        node.Add(QStringLiteral("index"), index++);
        node.Add(QStringLiteral("disk"), disk.number - 1);
        if (!channel) {
            node.Add(QStringLiteral("state"), 0);
            node.Add(QStringLiteral("clusters"), 0);
            return;
        }
        qint64 seconds = 0;
        for (const RecordSegment& file : files)
            seconds += (file.endMs - file.beginMs) / 1000;
        // A past day fills its block; today's grows with the clock, so at noon it is 256 / 2 = 128
        // clusters. Multiplying before dividing keeps the integer division from giving 0 all day.
        const int clusters =
            day < today ? kClustersPerBlock : static_cast<int>((now - today) * kClustersPerBlock / kDayMs);
        node.Add(QStringLiteral("state"), static_cast<qint64>(kDiskWriting));
        node.Add(QStringLiteral("clusters"), clusters);
        node.Add(QStringLiteral("cuid"), channel->cuid);
        node.Add(QStringLiteral("media"), kMediaVideo);
        node.Add(QStringLiteral("stream"), channel->stream - 1);
        node.Add(QStringLiteral("begin"), CgiTime(files.front().beginMs));
        node.Add(QStringLiteral("end"), CgiTime(files.back().endMs));
        node.Add(QStringLiteral("rectype"), kRecordTypeSchedule);
        node.Add(QStringLiteral("usedtime"), seconds);
        node.Add(QStringLiteral("files"), static_cast<qint64>(files.size()));
        node.Add(QStringLiteral("frames"), seconds * kFps);
    };
    for (const Channel& channel : m_channels) {
        if (DiskOf(channel) != &disk)
            continue;
        for (int back = kBlockDays - 1; back >= 0; --back) {
            const qint64 day = today - back * kDayMs;
            // Files ends recordings at midnight at the latest, so each one falls into a single day
            // and is not counted twice.
            const std::vector<RecordSegment> files = Files(channel, day, day + kDayMs);
            if (!files.empty())
                addBlock(&channel, files, day);
        }
    }
    for (int i = 0; i < kFreeBlocks; ++i)
        addBlock(nullptr, {}, 0);
    return answer;
}

CgiAnswer RecorderService::Format(const CgiNode& content)
{
    const qint64 number = content.Number(QStringLiteral("disk"), 0);
    if (number < 1 || number > m_disks.size())
        return CgiRefused(QStringLiteral("no such disk"));
    Disk& disk = m_disks[static_cast<int>(number) - 1];
    if (disk.failed)
        return CgiRefused(QStringLiteral("disk failed"));
    // Also gives a blanked disk its format back. The new freedMs makes Files leave out everything
    // begun earlier, and UsedMb starts again from 0.
    disk.formatted = true;
    disk.freedMs = NowMs();
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

// Collects matching files of all channels, sorts them and returns one page. A begin equal to or
// after the end is no error: it gives a total of 0.
CgiAnswer RecorderService::Search(const CgiNode& content) const
{
    qint64 from = 0;
    qint64 to = 0;
    if (!ParseCgiTime(content.Text(QStringLiteral("begin")), &from) ||
        !ParseCgiTime(content.Text(QStringLiteral("end")), &to))
        return CgiRefused(QStringLiteral("bad time"));
    const int stream = static_cast<int>(content.Number(QStringLiteral("stream"), 0)) + 1;
    // With no identifier in the request the set stays empty, which selects all channels that
    // record the wanted stream.
    QSet<QString> cuids;
    for (const CgiNode* node : content.Children(QStringLiteral("cuid")))
        cuids.insert(node->value.trimmed());
    // Out-of-range paging values are pulled in rather than refused: offset -5 becomes 0, limit 0
    // becomes 1 and limit 9999 becomes 500.
    const qint64 offset = std::max<qint64>(0, content.Number(QStringLiteral("offset"), 0));
    const qint64 limit = std::min<qint64>(kMaxFilesPerAnswer,
                                          std::max<qint64>(1, content.Number(QStringLiteral("limit"), 100)));
    struct Found
    {
        const Channel* channel;
        RecordSegment file;
    };
    std::vector<Found> found;
    if (to > from) {
        for (const Channel& channel : m_channels) {
            if (channel.stream != stream || (!cuids.isEmpty() && !cuids.contains(channel.cuid)))
                continue;
            // the end second is included, as in the devices' searches
            for (const RecordSegment& file : Files(channel, from, to + 1000))
                found.push_back({&channel, file});
        }
    }
    // Files arrive grouped by channel. Ordering by begin and then slot gives the same sequence for
    // the same recordings, so pages fetched one after another fit together.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.file.beginMs != b.file.beginMs ? a.file.beginMs < b.file.beginMs
                                                : a.channel->slot < b.channel->slot;
    });
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    // Counts all matches, not just this page, so a client knows when to stop. The id below is the
    // place in the whole list: with offset 100 the first file has id 101.
    answer.content.Add(QStringLiteral("total"), static_cast<qint64>(found.size()));
    for (qint64 i = offset; i < static_cast<qint64>(found.size()) && i < offset + limit; ++i) {
        const Found& item = found[static_cast<size_t>(i)];
        CgiNode& node = answer.content.Add(QStringLiteral("file"));
        node.Add(QStringLiteral("id"), i + 1);
        node.Add(QStringLiteral("name"), RecordSchedule::FileName(item.file));
        node.Add(QStringLiteral("cuid"), item.channel->cuid);
        node.Add(QStringLiteral("stream"), item.file.stream);
        node.Add(QStringLiteral("type"), kRecordTypeSchedule);
        node.Add(QStringLiteral("begin"), CgiTime(item.file.beginMs));
        node.Add(QStringLiteral("end"), CgiTime(item.file.endMs));
        node.Add(QStringLiteral("size"), FileBytes(item.file));
        node.Add(QStringLiteral("width"), item.file.stream == 1 ? 1280 : 640);
        node.Add(QStringLiteral("height"), item.file.stream == 1 ? 720 : 360);
        node.Add(QStringLiteral("video"), kVideoH264);
        node.Add(QStringLiteral("audio"), 0);
    }
    return answer;
}

void RecorderService::ServeMedia(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                                 const QByteArray& authorization)
{
    if (!AcceptMediaGet(socket, m_device, method, authorization))
        return;
    const QUrlQuery query(QUrl(QString::fromLatin1(target)));
    RecordSegment named;
    const Channel* channel = nullptr;
    // The order matters: ParseFileName fills named before its slot and stream are read, and
    // channel is set before it is used. The stream must be the one the channel records now.
    if (!target.startsWith(kRecordPath) ||
        !RecordSchedule::ParseFileName(query.queryItemValue(QStringLiteral("name")), &named) ||
        !(channel = BySlot(named.channel)) || channel->stream != named.stream) {
        SendPlainText(socket, 404, "Not Found", "no such file");
        return;
    }
    std::vector<RecordPiece> pieces;
    // A window of one millisecond at the named begin finds the recording that starts there.
    // Comparing begin, kind and end means a made-up name is not served; a name whose end is
    // earlier than the recording's present end is accepted, and just the named part is sent.
    for (const RecordSegment& file : Files(*channel, named.beginMs, named.beginMs + 1)) {
        if (file.beginMs == named.beginMs && file.kind == named.kind && named.endMs <= file.endMs)
            pieces.push_back({named, named.beginMs, named.endMs});
    }
    if (pieces.empty()) {
        SendPlainText(socket, 404, "Not Found", "no such file");
        return;
    }
    const RecordEncoder::Settings settings = RecordEncoder::ForStream(named.stream, false);
    // The length must be taken before pieces is moved into the streamer. The streamer is not
    // deleted here, as it belongs to the socket.
    const qint64 length = RecordEncoder::PlannedBytes(pieces, settings);
    auto* streamer = new RecordStreamer(socket, m_device, std::move(pieces), settings, named.beginMs, 0);
    streamer->Start("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nContent-Length: " +
                    QByteArray::number(length) + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
}

QByteArray RecorderService::Control(const QString& action, const QUrlQuery& query, int* status)
{
    *status = 200;
    // A parameter that is absent leaves its flag alone, so giving just the disk number reads the
    // state. A missing or unreadable number becomes 0 and is refused.
    if (action == QLatin1String("disk")) {
        const int number = query.queryItemValue(QStringLiteral("disk")).toInt();
        if (number < 1 || number > m_disks.size()) {
            *status = 400;
            return "no such disk";
        }
        Disk& disk = m_disks[number - 1];
        if (query.hasQueryItem(QStringLiteral("fail")))
            disk.failed = query.queryItemValue(QStringLiteral("fail")) != QLatin1String("0");
        // Here blank=0 restores the format without touching freedMs, so the earlier recordings
        // show up again, unlike after Format.
        if (query.hasQueryItem(QStringLiteral("blank")))
            disk.formatted = query.queryItemValue(QStringLiteral("blank")) == QLatin1String("0");
        return "disk=" + QByteArray::number(number) + " state=" + QByteArray::number(DiskState(disk)) +
               " used=" + QByteArray::number(UsedMb(disk));
    }
    QStringList lines;
    // Name and source go into one arg call, so a text such as %4 inside a name is not taken for
    // the place of the source.
    for (const Channel& channel : m_channels)
        lines.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(channel.cuid)
                         .arg(channel.stream)
                         .arg(channel.name, channel.source));
    for (const Disk& disk : m_disks)
        lines.append(QStringLiteral("disk %1 %2 %3 %4")
                         .arg(disk.number)
                         .arg(DiskState(disk))
                         .arg(UsedMb(disk))
                         .arg(disk.formatted && !disk.failed ? disk.totalMb : 0));
    return lines.join(QLatin1Char('\n')).toUtf8();
}
