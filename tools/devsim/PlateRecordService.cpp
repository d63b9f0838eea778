/*
 * Keeps pass records of read plates in memory, together with the monitor tasks of each channel,
 * and answers searches on them. Passes come in through AddPass, or in bulk through Control, and
 * both end in AddLocked, which numbers them and limits the store. HandleCgi sends a request to
 * Search, Pictures or MonitorTasks. The public entry points take m_mutex and the private handlers
 * rely on it being held, so a handler must not call back into a public method that locks.
 */
#include "PlateRecordService.h"

#include "CgiReplies.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QMutexLocker>
#include <QUrlQuery>

#include <algorithm>

namespace {
constexpr int kHttpBadRequest = 400;
// The quotes make T and Z plain characters, so the Z causes no shift to UTC when a time is read or
// written.
constexpr char kSearchTimeFormat[] = "yyyyMMdd'T'HHmmss'Z'";
constexpr char kControlTimeFormat[] = "yyyy-MM-dd'T'HH:mm:ss";
constexpr int kSeedPictureWidth = 64;
constexpr int kSeedPictureHeight = 32;

} // namespace

PlateRecordService::PlateRecordService(int channels, bool enabled)
    : m_channels(channels), m_enabled(enabled), m_tasks(channels)
{
    // One inner list for each channel, found later at channel - 1; task ids start at 1.
    for (QVector<Task>& tasks : m_tasks) {
        for (int i = 1; i <= kTasksPerChannel; ++i) {
            Task task;
            task.id = i;
            tasks.append(task);
        }
    }
}

bool PlateRecordService::IsPlateRecordCommand(const QString& command)
{
    return command == QLatin1String(kCgiPlateRecordSearch) ||
           command == QLatin1String(kCgiPlateRecordPicture) || command == QLatin1String(kCgiMonitorTask);
}

CgiAnswer PlateRecordService::HandleCgi(const CgiRequest& request)
{
    if (!m_enabled)
        return CgiRefused(QStringLiteral("no plate recognition"), ZOZ_ERR_UNSUPPORTED);
    // Held until the answer is built, because the handlers walk m_records and m_tasks without
    // locking. QMutex is not recursive by default, so locking again inside them would hang.
    QMutexLocker lock(&m_mutex);
    if (request.command == QLatin1String(kCgiPlateRecordSearch))
        return Search(request.content);
    if (request.command == QLatin1String(kCgiPlateRecordPicture))
        return Pictures(request.content);
    // Whatever is neither a search nor a picture request lands here, so callers have to filter
    // with IsPlateRecordCommand first.
    return MonitorTasks(request.content);
}

CgiAnswer PlateRecordService::Search(const CgiNode& in) const
{
    const int wanted = static_cast<int>(in.Number(QStringLiteral("wanted")));
    const int channel = static_cast<int>(in.Number(QStringLiteral("channel")));
    const int start = static_cast<int>(in.Number(QStringLiteral("start")));
    const QDateTime begin =
        QDateTime::fromString(in.Text(QStringLiteral("begin")), QLatin1String(kSearchTimeFormat));
    const QDateTime end =
        QDateTime::fromString(in.Text(QStringLiteral("end")), QLatin1String(kSearchTimeFormat));
    const QString number = in.Text(QStringLiteral("number"));
    QString listType = in.Text(QStringLiteral("listtype"));
    if (listType.isEmpty())
        listType = QStringLiteral("All");
    // A missing list type means All. The names are compared with case here, unlike in ListType,
    // which puts the stored names into exactly these spellings.
    const bool anyList = listType == QLatin1String("All");
    // Channel 0 passes the check and stands for all channels.
    if (wanted < 1 || wanted > kMaxWanted || start < 0 || channel < 0 || channel > m_channels ||
        !begin.isValid() || !end.isValid() ||
        (!anyList && listType != QLatin1String("Allowlist") && listType != QLatin1String("Blocklist")))
        return CgiRefused(QStringLiteral("bad search"), ZOZ_ERR_DEVICE);
    CgiAnswer answer = CgiDone();
    int matched = 0;
    int found = 0;
    // Goes on past records outside the period instead of stopping, because seeded passes may carry
    // earlier times than those filed before them. Both ends of the period are included.
    for (const Record& record : m_records) {
        if ((channel != 0 && record.channel != channel) || record.time < begin || record.time > end)
            continue;
        if (!number.isEmpty() && !record.number.contains(number, Qt::CaseInsensitive))
            continue;
        if (!anyList && record.list != listType)
            continue;
        // Counts matches, not records, so start is an offset into the filtered result. With five
        // matches, start 2 and wanted 2, the first two are skipped, the third and fourth are
        // returned and the loop ends.
        if (matched++ < start)
            continue;
        CgiNode& node = answer.content.Add(QStringLiteral("record"));
        node.Add(QStringLiteral("id"), record.id);
        node.Add(QStringLiteral("channel"), record.channel);
        node.Add(QStringLiteral("time"), record.time.toString(QLatin1String(kSearchTimeFormat)));
        node.Add(QStringLiteral("number"), record.number);
        node.Add(QStringLiteral("list"), record.list);
        if (++found >= wanted)
            break;
    }
    return answer;
}

CgiAnswer PlateRecordService::Pictures(const CgiNode& in) const
{
    const int id = static_cast<int>(in.Number(QStringLiteral("id")));
    // ids grow with the list, so the record is found by halving
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), id,
                                     [](const Record& record, int wanted) { return record.id < wanted; });
    // lower_bound stops at the first id not below the wanted one, which for a dropped or future id
    // is another record or the end.
    if (it == m_records.end() || it->id != id)
        return CgiRefused(QStringLiteral("no such record"), ZOZ_ERR_DEVICE);
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("scene"), QString::fromLatin1(it->scene.toBase64()));
    answer.content.Add(QStringLiteral("vehicle"), QString::fromLatin1(it->vehicle.toBase64()));
    answer.content.Add(QStringLiteral("plate"), QString::fromLatin1(it->plate.toBase64()));
    return answer;
}

CgiAnswer PlateRecordService::MonitorTasks(const CgiNode& in)
{
    const int channel = static_cast<int>(in.Number(QStringLiteral("channel")));
    if (channel < 1 || channel > m_channels)
        return CgiRefused(QStringLiteral("no such channel"), ZOZ_ERR_DEVICE);
    QVector<Task>& tasks = m_tasks[channel - 1];
    // The default -1 keeps a request without an operation from being taken for 0, the listing.
    const int operation = static_cast<int>(in.Number(QStringLiteral("operation"), -1));
    if (operation == 0) {
        CgiAnswer answer = CgiDone();
        for (const Task& task : tasks) {
            CgiNode& node = answer.content.Add(QStringLiteral("task"));
            node.Add(QStringLiteral("id"), task.id);
            node.Add(QStringLiteral("enabled"), CgiFlag(task.enabled));
            node.Add(QStringLiteral("libraries"), task.libraries);
        }
        return answer;
    }
    if (operation != 3)
        return CgiRefused(QStringLiteral("unknown operation"), ZOZ_ERR_DEVICE);
    const int id = static_cast<int>(in.Number(QStringLiteral("task")));
    const QString libraries = in.Text(QStringLiteral("libraries"));
    // The limit is in UTF-8 bytes, not characters: an accented letter such as é counts as two.
    // Checked before the task is touched, so a refused edit changes nothing.
    if (libraries.toUtf8().size() > kLibrariesBytes)
        return CgiRefused(QStringLiteral("libraries too long"), ZOZ_ERR_DEVICE);
    for (Task& task : tasks) {
        if (task.id != id)
            continue;
        // Anything but the exact text false enables the task, a missing value included.
        task.enabled = in.Text(QStringLiteral("enabled")) != QLatin1String("false");
        task.libraries = libraries;
        return CgiDone();
    }
    return CgiRefused(QStringLiteral("no such task"), ZOZ_ERR_DEVICE);
}

// Takes the first name it knows in the order given and returns it in fixed spelling, so that
// Search can compare exactly. "VIP", "blocklist" gives "Blocklist"; with no known name the result
// is empty, which marks a pass without an alarm.
QString PlateRecordService::ListType(const QStringList& lists)
{
    for (const QString& list : lists) {
        if (list.compare(QLatin1String("Allowlist"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Allowlist");
        if (list.compare(QLatin1String("Blocklist"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Blocklist");
    }
    return QString();
}

// The caller holds m_mutex. The store may grow to 220000 records; the next one makes 220001 and
// the oldest 20001 are removed, leaving 200000.
void PlateRecordService::AddLocked(Record record)
{
    // Numbers go up by one and are not handed out again after a drop. With appending at the end
    // and removal at the front, this keeps the ids sorted, which the search by halving in Pictures
    // needs.
    record.id = m_nextRecord++;
    m_records.append(record);
    // dropping in batches keeps a full store from moving every record on each pass
    if (m_records.size() > kMaxRecords + kMaxRecords / 10)
        m_records.remove(0, m_records.size() - kMaxRecords);
}

void PlateRecordService::AddPass(int channel, const QString& number, const QStringList& lists,
                                 const QDateTime& time, const QByteArray& scene, const QByteArray& vehicle,
                                 const QByteArray& plate)
{
    // The record is filled before the lock is taken, so a running CGI request delays just the
    // append.
    Record record;
    record.channel = channel;
    record.time = time;
    record.number = number;
    record.list = ListType(lists);
    record.scene = scene;
    record.vehicle = vehicle;
    record.plate = plate;
    QMutexLocker lock(&m_mutex);
    AddLocked(record);
}

QByteArray PlateRecordService::SeedPicture()
{
    QImage image(kSeedPictureWidth, kSeedPictureHeight, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    // The buffer writes into bytes, which therefore holds the finished JPEG once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

int PlateRecordService::RecordCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_records.size();
}

// Writes *status only when it refuses; otherwise the caller's value stays.
QByteArray PlateRecordService::Control(const QUrlQuery& query, int* status)
{
    if (!m_enabled) {
        *status = kHttpBadRequest;
        return "no plate recognition";
    }
    // Negative or unreadable values become 0. The field is atomic, so it is set here without the
    // lock.
    if (query.hasQueryItem(QStringLiteral("picturedelay")))
        m_pictureDelayMs = std::max(0, query.queryItemValue(QStringLiteral("picturedelay")).toInt());
    if (query.hasQueryItem(QStringLiteral("count"))) {
        bool ok = false;
        const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&ok);
        const int count = query.queryItemValue(QStringLiteral("count")).toInt();
        const int step = query.hasQueryItem(QStringLiteral("step"))
                             ? query.queryItemValue(QStringLiteral("step")).toInt()
                             : 1;
        const QString plate = query.queryItemValue(QStringLiteral("plate"), QUrl::FullyDecoded);
        const QString list = query.queryItemValue(QStringLiteral("list"));
        // Ten passes with step 60 start 600 seconds ago and end 60 seconds ago. The 64-bit product
        // matters: 200000 passes a day (86400 s) apart exceed an int.
        QDateTime from = QDateTime::currentDateTime().addSecs(-static_cast<qint64>(count) * step);
        if (query.hasQueryItem(QStringLiteral("from")))
            from = QDateTime::fromString(query.queryItemValue(QStringLiteral("from")),
                                         QLatin1String(kControlTimeFormat));
        // All values are checked before the first record is filed, so a bad request leaves the
        // store as it was. A step of 0 is allowed and gives all passes the same time.
        if (!ok || channel < 1 || channel > m_channels || count < 1 || count > kMaxSeeded || step < 0 ||
            !from.isValid() || (!list.isEmpty() && ListType({list}).isEmpty())) {
            *status = kHttpBadRequest;
            return "bad seed";
        }
        // Encoded once and outside the lock. QByteArray shares its data on copying, so even 200000
        // records with three pictures each point to this one block.
        const QByteArray picture = SeedPicture();
        QMutexLocker lock(&m_mutex);
        m_records.reserve(m_records.size() + count);
        for (int i = 0; i < count; ++i) {
            Record record;
            record.channel = channel;
            record.time = from.addSecs(static_cast<qint64>(i) * step);
            // Without a plate text the numbers run from SD00000 to SD99999 and then repeat: pass 7
            // is SD00007, pass 100000 is SD00000 again.
            record.number =
                plate.isEmpty() ? QStringLiteral("SD%1").arg(i % 100000, 5, 10, QLatin1Char('0')) : plate;
            record.list = ListType({list});
            record.scene = picture;
            record.vehicle = picture;
            record.plate = picture;
            AddLocked(record);
        }
    }
    // The seeding lock ended with its block, so taking the mutex again here does not hang.
    QMutexLocker lock(&m_mutex);
    const int alarms = static_cast<int>(std::count_if(
        m_records.begin(), m_records.end(), [](const Record& record) { return !record.list.isEmpty(); }));
    return QStringLiteral("records=%1 alarms=%2\n").arg(m_records.size()).arg(alarms).toUtf8();
}
