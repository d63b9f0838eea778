/*
 * Stores device events with their notes and pictures in an SQLite file and answers searches on
 * them. Public calls check their arguments on the caller's thread, then hand a job to the store's
 * own thread through Run and wait for its code; the database connection, m_open and the retention
 * limits are used on that thread, so they need no lock. Results travel in shared buffers that
 * outlive a caller who stops waiting. Open has to succeed before other calls reach the database,
 * and new events trigger pruning by age and number.
 */
#include "CEventStore.h"

#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/JXPrivateFile.h"
#include "JXBase/RefPtr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <future>

VMSEventPriority EventPriorityOf(uint32_t type)
{
    // The top byte decides first, and only the remaining types are looked at by their upper 16
    // bits: 0x03030001 is important, 0x03040001 normal.
    switch (type >> 24) {
    case 0x02: // alarm inputs
        return VMS_EVENT_URGENT;
    case 0x01: // disks and the device
        return VMS_EVENT_IMPORTANT;
    default:
        return (type >> 16) == 0x0303 ? VMS_EVENT_IMPORTANT : VMS_EVENT_NORMAL;
    }
}

uint32_t EventSourceNumber(uint32_t type, int channel)
{
    // Alarm inputs and network alarms count apart from the video channels of the same number.
    constexpr uint32_t kAlarmInputBase = 512;
    // Channel 3 becomes 2003 for types 0x0201xxxx, 515 for other 0x02 types and stays 3 for the
    // rest. The ranges stay apart while video channels end at 512 and alarm inputs at 1488. The
    // result is stored in the source column, so changing a base would make searches miss events
    // already stored.
    constexpr uint32_t kNetAlarmBase = 2000;
    if (channel <= 0)
        return 0;
    // Has to be tested before the wider 0x02 check below, which would also take these types.
    if ((type >> 16) == 0x0201)
        return kNetAlarmBase + uint32_t(channel);
    return (type >> 24) == 0x02 ? kAlarmInputBase + uint32_t(channel) : uint32_t(channel);
}

namespace {
constexpr int kSchemaVersion = 1;
// ReadEvent fetches these columns by position, so the order here and the indexes there must change
// together.
constexpr char kEventColumns[] =
    "id, device_id, channel, type, status, priority, device_type, time_s, time_e, "
    "device_name, channel_name, address, source, notes";

// NULL turns into an empty time, which is how an event that has not ended shows its end. Other
// values are stored in UTC and shown in local time.
CJXTime FromUtcMs(const QVariant& value)
{
    if (value.isNull())
        return CJXTime();
    return CJXTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(value.toLongLong()).toLocalTime());
}

int64_t ToUtcMs(const CJXTime& time)
{
    return time.ToQDateTime().toMSecsSinceEpoch();
}

// Expects a row selected with kEventColumns. The new object belongs to the caller; the callers
// here put it into a RefPtr at once.
IVMSEvent* ReadEvent(const QSqlQuery& row)
{
    IVMSEvent* event = IVMSEvent::CreateObject();
    event->SetID(row.value(0).toUInt());
    event->SetEVTDeviceID(CEventStore::kLocalEventDevice);
    event->SetDevID(row.value(1).toUInt());
    event->SetChnID(static_cast<uint16_t>(row.value(2).toUInt()));
    event->SetEvent(row.value(3).toUInt());
    event->SetCode(row.value(4).toInt());
    event->SetPriority(static_cast<uint8_t>(row.value(5).toUInt()));
    event->SetDeviceType(static_cast<uint8_t>(row.value(6).toUInt()));
    event->GetTimeS() = FromUtcMs(row.value(7));
    event->GetTimeE() = FromUtcMs(row.value(8));
    event->SetDeviceName(row.value(9).toString());
    event->SetChannelName(row.value(10).toString());
    event->SetAddress(row.value(11).toString());
    event->SetSrcID(row.value(12).toUInt());
    // The count is limited to 65535 before the cast, since 65536 would otherwise wrap to 0 and
    // make the event look as if it had no notes.
    event->SetNoteNum(static_cast<uint16_t>(qMin(row.value(13).toUInt(), 0xFFFFu)));
    return event;
}

// The client doubles every apostrophe of a note; values are bound here, so the note is kept as typed.
QString NoteAsTyped(const QString& sent)
{
    // Each pair becomes one apostrophe, so "it''s" is stored as "it's"; a lone apostrophe is left
    // alone.
    QString note = sent;
    return note.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// A text for a NOT NULL column: a null string binds as NULL.
QString Text(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// "column IN (?, ?, ...)" for a set, its values appended to binds.
QString InList(const QString& column, const std::set<uint32_t>& values, QVariantList* binds)
{
    // For the set {1, 5} this gives "column IN (?, ?)" and appends 1 and 5. Binding is by
    // position, so the caller must add the returned term to its SQL in the same order in which it
    // filled binds.
    QStringList marks;
    for (uint32_t value : values) {
        marks << QStringLiteral("?");
        binds->append(QVariant::fromValue<qlonglong>(value));
    }
    return column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}
} // namespace

CEventStore::CEventStore()
    : m_connection(QStringLiteral("vmsevents-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

CEventStore::~CEventStore()
{
    Close();
}

int CEventStore::Run(const std::function<int()>& job, int timeoutMs)
{
    // Work already on the store's thread runs directly, because queueing it and waiting here would
    // block the thread that has to do it.
    if (m_thread.IsCurrentThread())
        return job();
    // Shared so that the promise lives until the job has set it, even when the caller timed out
    // and left.
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    // m_open is read when the job runs, not when it is posted, so a job that follows the closing
    // one answers JXC_ERR_SERVER_GONE instead of touching a closed database.
    if (!m_thread.Post(
            [this, promise, job] { promise->set_value(m_open ? job() : int(JXC_ERR_SERVER_GONE)); }))
        return JXC_ERR_SERVER_GONE;
    // Zero or a negative timeout waits without limit. A timeout does not cancel the job: it may
    // still change the store after JXC_ERR_TIMEOUT was answered, so jobs may capture only copies
    // and shared buffers, not the caller's locals by reference.
    if (timeoutMs > 0 && result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return JXC_ERR_TIMEOUT;
    return result.get();
}

int CEventStore::Open(const QString& folder)
{
    m_thread.Start();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kFileName));
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    // A Qt database connection may be used only by the thread that created it, so it is opened
    // where the later jobs run.
    m_thread.Post([this, promise, path] { promise->set_value(OpenOnThread(path)); });
    const int code = result.get();
    // Also after a partial failure, so that the connection is removed and the thread stopped.
    if (code != JXC_OK)
        Close();
    return code;
}

int CEventStore::OpenOnThread(const QString& path)
{
    // The file is created empty first, so that JXMakePrivateFile is applied before SQLite writes
    // anything to it. SQLite takes an empty file as a new database.
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return JXC_ERR_STORE_OPEN;
    }
    JXMakePrivateFile(path);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open())
        return JXC_ERR_STORE_OPEN;
    // SQLite reads the file only when it is first needed, so a file that is no database passes
    // open() and fails here. A new file answers version 0.
    QSqlQuery version(m_db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return JXC_ERR_STORE_CORRUPT;
    const int stored = version.value(0).toInt();
    // Ends the read, since an active statement could get in the way of the journal mode change
    // below.
    version.finish();
    // A file with a higher schema number is refused before anything in it is changed.
    if (stored > kSchemaVersion)
        return JXC_ERR_STORE_FOREIGN;
    // The version is written last: if an earlier statement fails, the file keeps its old number,
    // and the IF NOT EXISTS forms let the next Open go through the list again. time_e is the one
    // events column without NOT NULL, because a running event has no end. The pictures table has
    // event_id as its key and so holds one picture per event.
    const QStringList statements{
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA synchronous = NORMAL"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL, "
            "dev_event_id INTEGER NOT NULL, channel INTEGER NOT NULL, type INTEGER NOT NULL, "
            "status INTEGER NOT NULL, priority INTEGER NOT NULL, device_type INTEGER NOT NULL, "
            "time_s INTEGER NOT NULL, time_e INTEGER, device_name TEXT NOT NULL, "
            "channel_name TEXT NOT NULL, address TEXT NOT NULL, source INTEGER NOT NULL, "
            "notes INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS events_time ON events (time_s)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS events_device ON events (device_id, time_s)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS events_type ON events (type, time_s)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS events_origin ON events (device_id, dev_event_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL, "
                       "user TEXT NOT NULL, time INTEGER NOT NULL, note TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS notes_event ON notes (event_id, id)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS pictures (event_id INTEGER PRIMARY KEY, data BLOB NOT NULL)"),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
    };
    for (const QString& sql : statements) {
        QSqlQuery query(m_db);
        if (!query.exec(sql)) {
            qWarning("CEventStore: %s", qPrintable(query.lastError().text()));
            return JXC_ERR_STORE_OPEN;
        }
    }
    // Set after the last statement, so that no queued job can run on a half-prepared schema.
    m_open = true;
    return JXC_OK;
}

void CEventStore::Close()
{
    m_thread.Post([this] {
        m_open = false;
        if (m_db.isValid()) {
            m_db.close();
            // removeDatabase expects that no QSqlDatabase object still refers to the connection,
            // so the member is emptied first.
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
        }
    });
    m_thread.Stop(true);
}

int CEventStore::AddDeviceEvents(const EventSource& source, const std::vector<DeviceEvent>& events,
                                 std::vector<IVMSEvent*>* stored, int timeoutMs)
{
    if (!stored)
        return JXC_ERR_INVALID_ARG;
    // Shared with the job: a caller that stops waiting leaves the records to it.
    auto records = std::make_shared<std::vector<RefPtr<IVMSEvent>>>();
    const int code = Run(
        [this, source, events, records] { return StoreEvents(source, events, records.get()); }, timeoutMs);
    if (code != JXC_OK)
        return code;
    // Reached only on success; after a failure or a timeout the caller's list is unchanged.
    // detach() passes the reference on, so the caller has to release these events.
    for (RefPtr<IVMSEvent>& record : *records)
        stored->push_back(record.detach());
    return JXC_OK;
}

const EventRuleOutcome* EventSource::RuleOf(const DeviceEvent& event) const
{
    // The rule is looked up by event type and by the channel that RuleChanOf assigns to it. The
    // returned pointer leads into rules and is valid only as long as this source is; null means
    // that no rule exists and defaults apply.
    const auto it =
        rules.find(IVMSEventCFG::MakeKey(event.type, EventRuleBook::RuleChanOf(event.type, event.channel)));
    return it == rules.end() ? nullptr : &it->second;
}

int CEventStore::StoreEvents(const EventSource& source, const std::vector<DeviceEvent>& events,
                             std::vector<RefPtr<IVMSEvent>>* records)
{
    // The whole batch is one transaction: one failed insert or update takes back all of it, and no
    // records are returned.
    if (!m_db.transaction())
        return JXC_ERR_STORE_WRITE;
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO events (device_id, dev_event_id, channel, type, status, priority, "
                       "device_type, time_s, time_e, device_name, channel_name, address, source) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery find(m_db);
    // Looks for a still open event with the device's own event id; should several match, the one
    // stored last is ended.
    find.prepare(QStringLiteral("SELECT id FROM events WHERE device_id = ? AND dev_event_id = ? AND status = "
                                "1 ORDER BY id DESC LIMIT 1"));
    QSqlQuery end(m_db);
    end.prepare(QStringLiteral("UPDATE events SET status = 0, time_e = ? WHERE id = ?"));
    std::vector<std::pair<qlonglong, const EventRuleOutcome*>> ids;
    for (const DeviceEvent& event : events) {
        const EventRuleOutcome* rule = source.RuleOf(event);
        // A disabled rule drops starts and ends alike. Without a rule the event is stored.
        if (rule && !rule->enabled)
            continue;
        // A status other than 1 is an end. It closes the matching open row instead of adding one,
        // so a start and its end make a single event.
        if (event.status != 1) {
            find.addBindValue(source.deviceId);
            find.addBindValue(QVariant::fromValue<qlonglong>(event.deviceEventId));
            const bool found = find.exec() && find.next();
            const qlonglong id = found ? find.value(0).toLongLong() : 0;
            // Releases the read before the update and readies the statement for the next event of
            // the batch.
            find.finish();
            if (found) {
                end.addBindValue(QVariant::fromValue<qlonglong>(event.timeMs));
                end.addBindValue(id);
                if (!end.exec()) {
                    m_db.rollback();
                    return JXC_ERR_STORE_WRITE;
                }
                ids.emplace_back(id, rule);
                continue;
            }
        }
        // A start, or an end whose start the store never saw: a new event.
        const QString channelName = event.channel >= 1 && size_t(event.channel) <= source.channelNames.size()
                                        ? source.channelNames[size_t(event.channel - 1)]
                                        : QString();
        // Values are bound in the order of the column list above. Channels count from 1, so
        // channel 1 takes channelNames[0]; a channel outside the list gets an empty name.
        insert.addBindValue(source.deviceId);
        insert.addBindValue(QVariant::fromValue<qlonglong>(event.deviceEventId));
        insert.addBindValue(event.channel);
        insert.addBindValue(QVariant::fromValue<qlonglong>(event.type));
        insert.addBindValue(event.status == 1 ? 1 : 0);
        insert.addBindValue(rule ? int(rule->priority) : int(EventPriorityOf(event.type)));
        insert.addBindValue(int(source.deviceType));
        insert.addBindValue(QVariant::fromValue<qlonglong>(event.timeMs));
        // A start leaves time_e NULL until its end arrives. An end stored on its own gets the same
        // time as start and end.
        insert.addBindValue(event.status == 1 ? QVariant(QVariant::LongLong)
                                              : QVariant::fromValue<qlonglong>(event.timeMs));
        insert.addBindValue(Text(source.deviceName));
        insert.addBindValue(Text(channelName));
        insert.addBindValue(Text(source.address));
        insert.addBindValue(QVariant::fromValue<qlonglong>(EventSourceNumber(event.type, event.channel)));
        if (!insert.exec()) {
            qWarning("CEventStore: %s", qPrintable(insert.lastError().text()));
            m_db.rollback();
            return JXC_ERR_STORE_WRITE;
        }
        // The rule is remembered next to the id, since its actions are not stored and have to be
        // added to the record later.
        ids.emplace_back(insert.lastInsertId().toLongLong(), rule);
    }
    if (!m_db.commit()) {
        m_db.rollback();
        return JXC_ERR_STORE_WRITE;
    }
    // Pruning waits for the commit and comes before the read-back, so an event removed at once for
    // its age is not reported as stored.
    PruneAfterInsert(int(ids.size()));
    QSqlQuery select(m_db);
    select.prepare(QStringLiteral("SELECT %1 FROM events WHERE id = ?").arg(QLatin1String(kEventColumns)));
    // Read back from the table so that the records carry their ids and their state after the whole
    // batch. They follow the order of the events, without those a disabled rule dropped.
    for (const auto& stored : ids) {
        select.addBindValue(stored.first);
        if (select.exec() && select.next()) {
            records->emplace_back(ReadEvent(select));
            if (stored.second)
                records->back()->SetEventACT(stored.second->act);
        }
        select.finish();
    }
    return JXC_OK;
}

int CEventStore::Query(const std::vector<const IVMSEventQuery*>& queries, IVMSList* out, int timeoutMs,
                       const DevicesOf& devicesOf, int offset, int limit)
{
    if (!out || offset < 0 || limit < 0)
        return JXC_ERR_INVALID_ARG;
    // Larger limits are cut silently; to get more rows, a caller has to page with offset.
    limit = qMin(limit, int(kMaxQueryRows));
    // The criteria as plain values: the job may outlive the caller's records.
    struct Criteria
    {
        QString where;
        QVariantList binds;
    };
    std::vector<Criteria> all;
    for (const IVMSEventQuery* query : queries) {
        if (!query)
            return JXC_ERR_INVALID_ARG;
        Criteria criteria;
        QStringList terms;
        // Each criterion that is set adds one term, and the terms of one query are joined with
        // AND. Times include both ends. An unset criterion adds nothing and so does not restrict
        // the search.
        if (!query->GetTimeS().IsEmpty()) {
            terms << QStringLiteral("time_s >= ?");
            criteria.binds << QVariant::fromValue<qlonglong>(ToUtcMs(query->GetTimeS()));
        }
        if (!query->GetTimeE().IsEmpty()) {
            terms << QStringLiteral("time_s <= ?");
            criteria.binds << QVariant::fromValue<qlonglong>(ToUtcMs(query->GetTimeE()));
        }
        if (!query->GetTableGuid().empty()) {
            // devicesOf is called here, on the caller's thread, and only its result goes into the
            // job. Without the function no GUID resolves, and this query finds nothing.
            const std::set<uint32_t> devices =
                devicesOf ? devicesOf(query->GetTableGuid()) : std::set<uint32_t>();
            // GUIDs of no device: nothing of theirs is stored
            terms << (devices.empty() ? QStringLiteral("0")
                                      : InList(QStringLiteral("device_id"), devices, &criteria.binds));
        }
        if (!query->GetEventSRC().empty())
            terms << InList(QStringLiteral("source"), query->GetEventSRC(), &criteria.binds);
        if (!query->GetEventName().empty())
            terms << InList(QStringLiteral("type"), query->GetEventName(), &criteria.binds);
        // An event counts as handled once it has at least one note; InsertNote keeps that counter.
        if (query->GetHandleStatus() == IVMSEventQuery::HANDLED)
            terms << QStringLiteral("notes > 0");
        else if (query->GetHandleStatus() == IVMSEventQuery::UNHANDLED)
            terms << QStringLiteral("notes = 0");
        const int mask = query->GetPriorityMask();
        // Mask 0 means no restriction. Mask 5 has bits 0 and 2 set and selects the priorities 0
        // and 2.
        if (mask != 0) {
            std::set<uint32_t> priorities;
            for (uint32_t priority = 0; priority < 3; ++priority) {
                if (mask & (1 << priority))
                    priorities.insert(priority);
            }
            terms << InList(QStringLiteral("priority"), priorities, &criteria.binds);
        }
        // A query without criteria selects all events: "1" is true for each row.
        criteria.where = terms.isEmpty() ? QStringLiteral("1") : terms.join(QStringLiteral(" AND "));
        all.push_back(criteria);
    }
    // Without a query the WHERE clause would be empty and the statement invalid; the answer is
    // success with nothing added.
    if (all.empty() || limit == 0)
        return JXC_OK;
    auto records = std::make_shared<std::vector<RefPtr<IVMSEvent>>>();
    const int code = Run(
        [this, all, records, offset, limit] {
            QStringList parts;
            QVariantList binds;
            // The queries are alternatives joined with OR. For "(time_s >= ?) OR (type IN (?, ?))"
            // the binds are the time, then the two types, then limit and offset, so text and
            // values must be collected in the same loop.
            for (const Criteria& criteria : all) {
                parts << QLatin1Char('(') + criteria.where + QLatin1Char(')');
                binds << criteria.binds;
            }
            QSqlQuery select(m_db);
            // The id breaks ties between equal start times; without it, events of the same
            // millisecond could change places between pages and be repeated or skipped.
            select.prepare(
                QStringLiteral("SELECT %1 FROM events WHERE %2 ORDER BY time_s, id LIMIT ? OFFSET ?")
                    .arg(QLatin1String(kEventColumns), parts.join(QStringLiteral(" OR "))));
            for (const QVariant& value : binds)
                select.addBindValue(value);
            select.addBindValue(limit);
            select.addBindValue(offset);
            if (!select.exec())
                return int(JXC_ERR_GENERIC);
            while (select.next())
                records->emplace_back(ReadEvent(select));
            return int(JXC_OK);
        },
        timeoutMs);
    if (code != JXC_OK)
        return code;
    for (RefPtr<IVMSEvent>& record : *records)
        out->Add(record.get());
    return JXC_OK;
}

// Has to run on the store's thread and inside the caller's transaction: it writes a note and
// raises the event's counter, and both must hold or neither.
int CEventStore::InsertNote(uint32_t eventId, const QString& user, const QString& note, int64_t timeMs)
{
    // The schema has no foreign keys, so without this check a note could be kept for an event that
    // does not exist.
    QSqlQuery exists(m_db);
    exists.prepare(QStringLiteral("SELECT 1 FROM events WHERE id = ?"));
    exists.addBindValue(eventId);
    if (!exists.exec() || !exists.next())
        return JXC_ERR_NOT_FOUND;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO notes (event_id, user, time, note) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(eventId);
    insert.addBindValue(Text(user));
    insert.addBindValue(QVariant::fromValue<qlonglong>(timeMs));
    insert.addBindValue(Text(note));
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral("UPDATE events SET notes = notes + 1 WHERE id = ?"));
    count.addBindValue(eventId);
    return insert.exec() && count.exec() ? int(JXC_OK) : int(JXC_ERR_STORE_WRITE);
}

int CEventStore::AddNote(uint32_t evtDevice, IVMSData* note, int timeoutMs)
{
    if (!note)
        return JXC_ERR_INVALID_ARG;
    if (evtDevice != kLocalEventDevice)
        return JXC_ERR_NOT_FOUND;
    QString user;
    QString text;
    std::vector<uint32_t> events;
    // Either one event with its note or one note for a set of events; any other record type is
    // refused.
    auto* single = dynamic_cast<IVMSEventNote*>(note);
    auto* several = dynamic_cast<IVMSEventNote2*>(note);
    if (single) {
        user = single->GetUser();
        text = NoteAsTyped(single->GetNote());
        events.push_back(single->GetEventID());
    } else if (several) {
        user = several->GetUser();
        text = NoteAsTyped(several->GetNote());
        events.assign(several->GetEventID().begin(), several->GetEventID().end());
    } else {
        return JXC_ERR_INVALID_ARG;
    }
    if (events.empty())
        return JXC_ERR_INVALID_ARG;
    // Taken once, so that all notes of the call carry the same time, whenever the job gets its
    // turn.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    const int code = Run(
        [this, user, text, events, now] {
            if (!m_db.transaction())
                return int(JXC_ERR_STORE_WRITE);
            for (uint32_t event : events) {
                const int result = InsertNote(event, user, text, now);
                // One unknown event undoes the notes already added to the others, so the call
                // works for all events or for none.
                if (result != JXC_OK) {
                    m_db.rollback();
                    return result;
                }
            }
            return m_db.commit() ? int(JXC_OK) : int(JXC_ERR_STORE_WRITE);
        },
        timeoutMs);
    // The single record gets the stored time back only on success. A timeout leaves it as it was,
    // although the job may still add the note.
    if (code == JXC_OK && single)
        single->GetTime() = FromUtcMs(QVariant::fromValue<qlonglong>(now));
    return code;
}

int CEventStore::SavePicture(uint32_t evtDevice, uint32_t eventId, const QByteArray& data, int timeoutMs)
{
    // Empty and oversized pictures are turned away before anything is queued.
    if (data.isEmpty() || data.size() > kMaxPictureBytes)
        return JXC_ERR_INVALID_ARG;
    if (evtDevice != kLocalEventDevice)
        return JXC_ERR_NOT_FOUND;
    return Run(
        [this, eventId, data] {
            QSqlQuery known(m_db);
            known.prepare(QStringLiteral("SELECT 1 FROM events WHERE id = ?"));
            known.addBindValue(eventId);
            if (!known.exec())
                return int(JXC_ERR_GENERIC);
            if (!known.next())
                return int(JXC_ERR_NOT_FOUND);
            QSqlQuery insert(m_db);
            // event_id is the primary key, so saving again replaces the event's earlier picture.
            insert.prepare(QStringLiteral("INSERT OR REPLACE INTO pictures (event_id, data) VALUES (?, ?)"));
            insert.addBindValue(eventId);
            insert.addBindValue(data);
            return insert.exec() ? int(JXC_OK) : int(JXC_ERR_STORE_WRITE);
        },
        timeoutMs);
}

int CEventStore::LoadPicture(uint32_t evtDevice, uint32_t eventId, QByteArray* out, int timeoutMs)
{
    if (!out)
        return JXC_ERR_INVALID_ARG;
    // Emptied before the other checks, so a failed call does not leave an older picture in the
    // buffer.
    out->clear();
    if (evtDevice != kLocalEventDevice)
        return JXC_ERR_NOT_FOUND;
    auto picture = std::make_shared<QByteArray>();
    const int code = Run(
        [this, eventId, picture] {
            QSqlQuery select(m_db);
            select.prepare(QStringLiteral("SELECT data FROM pictures WHERE event_id = ?"));
            select.addBindValue(eventId);
            if (!select.exec())
                return int(JXC_ERR_GENERIC);
            // An unknown event and an event without a picture give the same answer.
            if (!select.next())
                return int(JXC_ERR_NOT_FOUND);
            *picture = select.value(0).toByteArray();
            return int(JXC_OK);
        },
        timeoutMs);
    if (code == JXC_OK)
        *out = *picture;
    return code;
}

int CEventStore::QueryNotes(uint32_t evtDevice, uint32_t eventId, IVMSList* out, int timeoutMs)
{
    if (!out)
        return JXC_ERR_INVALID_ARG;
    if (evtDevice != kLocalEventDevice)
        return JXC_ERR_NOT_FOUND;
    auto notes = std::make_shared<std::vector<RefPtr<IVMSEventNote>>>();
    const int code = Run(
        [this, eventId, notes] {
            QSqlQuery select(m_db);
            select.prepare(
                QStringLiteral("SELECT id, user, time, note FROM notes WHERE event_id = ? ORDER BY id"));
            select.addBindValue(eventId);
            if (!select.exec())
                return int(JXC_ERR_GENERIC);
            // Notes come in the order they were added. An event without notes, or an unknown one,
            // gives success and an empty list, unlike LoadPicture.
            while (select.next()) {
                RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
                note->SetID(select.value(0).toUInt());
                note->SetEVTDeviceID(kLocalEventDevice);
                note->SetEventID(eventId);
                note->SetUser(select.value(1).toString());
                note->GetTime() = FromUtcMs(select.value(2));
                note->SetNote(select.value(3).toString());
                notes->push_back(note);
            }
            return int(JXC_OK);
        },
        timeoutMs);
    if (code != JXC_OK)
        return code;
    for (RefPtr<IVMSEventNote>& note : *notes)
        out->Add(note.get());
    return JXC_OK;
}

void CEventStore::SetRetention(int keepDays, int maxEvents)
{
    // Posted without waiting, and set on the store's thread because the pruning there reads both
    // values. Negative limits become 0, which turns that limit off. While the store is not open,
    // the values are kept for later.
    m_thread.Post([this, keepDays, maxEvents] {
        m_keepDays = qMax(0, keepDays);
        m_maxEvents = qMax(0, maxEvents);
        if (m_open)
            Prune();
    });
}

void CEventStore::PruneAfterInsert(int inserted)
{
    m_insertedSincePrune += inserted;
    // The count limit is checked after about a sixteenth of it has been added, at most
    // kPruneEvery: a limit of 10 gives 10 / 16 = 0, raised to 1, so each insert prunes. In
    // between, the table may hold somewhat more than the limit.
    const int every = m_maxEvents > 0 ? qBound(1, m_maxEvents / 16, int(kPruneEvery)) : int(kPruneEvery);
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    // Age is checked by elapsed time rather than by count, so old events also go when few new ones
    // arrive. It still takes a call of StoreEvents to get here.
    const bool ageDue = m_keepDays > 0 && now - m_lastPruneMs >= kAgePruneIntervalMs;
    if (ageDue || (m_maxEvents > 0 && m_insertedSincePrune >= every))
        Prune();
}

void CEventStore::Prune()
{
    constexpr int64_t kDayMs = 86400000;
    // Both marks are reset before the work, so a failing delete is tried again at the next due
    // time and not after each insert.
    m_insertedSincePrune = 0;
    m_lastPruneMs = QDateTime::currentMSecsSinceEpoch();
    int removed = 0;
    if (m_keepDays > 0) {
        QSqlQuery old(m_db);
        old.prepare(QStringLiteral("DELETE FROM events WHERE time_s < ?"));
        // Age counts from the start time, even for an event that has not ended. Seven days give a
        // bound 604800000 ms before now.
        old.addBindValue(QVariant::fromValue<qlonglong>(m_lastPruneMs - int64_t(m_keepDays) * kDayMs));
        if (old.exec())
            removed += old.numRowsAffected();
    }
    if (m_maxEvents > 0) {
        // everything up to the newest maxEvents-th from the end, by arrival
        QSqlQuery over(m_db);
        // With the ids 1 to 5 and a limit of 3, the descending order skips 5, 4 and 3 and finds 2,
        // so 1 and 2 are deleted. When no more than the limit exist, the inner SELECT gives NULL,
        // the comparison is not true and nothing goes.
        over.prepare(QStringLiteral(
            "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC LIMIT 1 OFFSET ?)"));
        over.addBindValue(m_maxEvents);
        if (over.exec())
            removed += over.numRowsAffected();
    }
    if (removed <= 0)
        return;
    // Notes and pictures do not go with their event by themselves, as the tables have no foreign
    // keys. Both statements look at the whole table, so rows left by a failed run are caught by
    // the next one that removes events.
    for (const char* sql : {"DELETE FROM notes WHERE NOT EXISTS (SELECT 1 FROM events WHERE events.id = "
                            "notes.event_id)",
                            "DELETE FROM pictures WHERE NOT EXISTS (SELECT 1 FROM events WHERE events.id = "
                            "pictures.event_id)"}) {
        QSqlQuery orphans(m_db);
        if (!orphans.exec(QString::fromLatin1(sql)))
            qWarning("CEventStore: %s", qPrintable(orphans.lastError().text()));
    }
}
