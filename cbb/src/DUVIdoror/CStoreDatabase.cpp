/*
 * Opens, checks and creates the SQLite file of the store, reads its tables in bulk and writes
 * single rows. Open leads the way: an existing file has to pass the checks on its header and
 * content before any setting that could change it, a new one gets its schema, and the write
 * statements are prepared last. Those statements live until Close, so the methods that use them
 * need a successful Open first. Begin, Commit and the write methods leave SQLite's error text in
 * m_lastError.
 */
#include "CStoreDatabase.h"

#include "DUVIdoror/JXCError.h"
#include "JXBase/JXPrivateFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

namespace {
// The length is given because the magic ends with a zero byte; without it the array would stop
// there and hold 15 bytes.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
constexpr int kHeaderSize = 100;
// Offsets within SQLite's 100-byte file header, where both numbers are stored big-endian.
constexpr int kUserVersionOffset = 60;
constexpr int kApplicationIdOffset = 68;
const QString kWalSuffix = QStringLiteral("-wal");
const QString kShmSuffix = QStringLiteral("-shm");
// Private copies of a store whose log has to be read before it is trusted.
const char* const kCheckFolderPrefix = ".store-check-";

uint32_t ReadBigEndian32(const QByteArray& bytes, int offset)
{
    // Read as unsigned: a signed byte of 0x80 or more would spread its sign over the higher bits.
    // The bytes 00 00 01 02 give 258.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
} // namespace

CStoreDatabase::CStoreDatabase()
    : m_connection(QStringLiteral("vmsstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

CStoreDatabase::~CStoreDatabase()
{
    Close();
}

// Judges the file by its raw header, and by a copy when there is a log. *checked tells Open that
// the content check has already run on that copy, so it is not repeated on the real file.
int CStoreDatabase::CheckExistingFile(const QString& path, bool* checked)
{
    *checked = false;
    // Read with plain file access first: a file that is not ours is never handed to SQLite, which could
    // otherwise write to it (journal recovery, schema creation).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return JXC_ERR_STORE_OPEN;
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith(kSqliteMagic))
        return JXC_ERR_STORE_CORRUPT;
    const uint32_t applicationId = ReadBigEndian32(header, kApplicationIdOffset);
    // An id of 0 passes for now, since the real one may still be in the log. Without a log the
    // last test of this method refuses it.
    if (applicationId != kApplicationId && applicationId != 0)
        return JXC_ERR_STORE_FOREIGN;
    // A missing log has size 0 as well, so it takes the same path as an empty one.
    if (QFileInfo(path + kWalSuffix).size() > 0) {
        // After an unclean stop the newest pages, the identity among them, may still be in the log.
        // Opening the real file would fold the log into it when closing: check a copy instead.
        *checked = true;
        return CheckCopy(path);
    }
    // With no log the header is final: the id must match, and a schema newer than this code knows
    // is refused. An equal or older version passes.
    if (applicationId != kApplicationId ||
        ReadBigEndian32(header, kUserVersionOffset) > uint32_t(kSchemaVersion))
        return JXC_ERR_STORE_FOREIGN;
    return JXC_OK;
}

int CStoreDatabase::CheckCopy(const QString& path)
{
    const QFileInfo info(path);
    RemoveStaleCopies(info.absolutePath());
    // QTemporaryDir replaces the X's with random characters and deletes the folder with its
    // content on each way out of this method.
    QTemporaryDir folder(info.absolutePath() + QLatin1Char('/') + QLatin1String(kCheckFolderPrefix) +
                         QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return JXC_ERR_STORE_OPEN;
    const QString copy = folder.filePath(info.fileName());
    // SQLite finds the log by adding -wal to the name of the main file, so both copies need
    // matching names. The -shm file is left out because SQLite rebuilds it from the log.
    if (!QFile::copy(path, copy) || !QFile::copy(path + kWalSuffix, copy + kWalSuffix))
        return JXC_ERR_STORE_OPEN;
    const QString connection = m_connection + QStringLiteral("-check");
    int result = JXC_ERR_STORE_OPEN;
    {
        // db lives in its own block because Qt wants no handle to a connection left when
        // removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(copy);
        if (db.open()) {
            result = CheckContent(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

void CStoreDatabase::RemoveStaleCopies(const QString& folder)
{
    // Only the holder of the folder's lock checks: a copy found now was left by a check that was stopped.
    const QStringList stale = QDir(folder).entryList({QLatin1String(kCheckFolderPrefix) + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : stale)
        QDir(QDir(folder).filePath(name)).removeRecursively();
}

// Works on the copy and on the real database alike, and only reads. The cheap identity tests come
// before quick_check, which goes through the whole file.
int CStoreDatabase::CheckContent(QSqlDatabase& db)
{
    QSqlQuery identity(db);
    if (!identity.exec(QStringLiteral("PRAGMA application_id")) || !identity.next()) {
        m_lastError = identity.lastError().text();
        return JXC_ERR_STORE_CORRUPT;
    }
    // SQLite reports this number as signed. The cast restores the bits that ReadBigEndian32 would
    // give: -1 becomes 0xFFFFFFFF.
    const uint32_t applicationId = static_cast<uint32_t>(identity.value(0).toLongLong());
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return JXC_ERR_STORE_CORRUPT;
    if (applicationId != kApplicationId || version.value(0).toLongLong() > kSchemaVersion)
        return JXC_ERR_STORE_FOREIGN;
    QSqlQuery check(db);
    // A sound database gives a single row with ok, otherwise the rows describe problems, so the
    // first row is enough to decide.
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
        m_lastError = check.lastError().text();
        return JXC_ERR_STORE_CORRUPT;
    }
    QSqlQuery tables(db);
    tables.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                  "('records', 'sequences', 'credentials', 'meta')"));
    // Table names are unique, so a count of 4 means that none is missing. Further tables are not
    // counted and do no harm.
    if (!tables.exec() || !tables.next() || tables.value(0).toInt() != 4)
        return JXC_ERR_STORE_CORRUPT;
    return JXC_OK;
}

int CStoreDatabase::Open(const QString& path, bool* created)
{
    const QFileInfo info(path);
    // An empty file is treated like a missing one, as it has no header to check.
    const bool isNew = !info.exists() || info.size() == 0;
    bool checked = false;
    if (!isNew) {
        const int check = CheckExistingFile(path, &checked);
        if (check != JXC_OK)
            return check;
    } else if (!JXCreatePrivateFile(path)) {
        // Made before SQLite opens it: the log and shared-memory files take the main file's mode.
        return JXC_ERR_STORE_OPEN;
    }
    // Done for new and existing stores alike, before SQLite opens any of these files.
    for (const QString& file : {path, path + kWalSuffix, path + kShmSuffix}) {
        if (!JXMakePrivateFile(file))
            return JXC_ERR_STORE_OPEN;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        m_lastError = m_db.lastError().text();
        return JXC_ERR_STORE_OPEN;
    }
    // One client per folder (the lock file): exclusive locking spares the shared-memory locks per
    // transaction; set before the first read, it keeps the log's index in memory (no -shm file).
    if (!Exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"))) {
        Close();
        return JXC_ERR_STORE_OPEN;
    }
    if (!isNew && !checked) {
        // No log to fold in: closing after a failed check leaves the file as it was.
        const int content = CheckContent(m_db);
        if (content != JXC_OK) {
            Close();
            return content;
        }
    }
    // Switching to WAL writes to the file, so it has to wait until the content check has passed.
    // With synchronous NORMAL a power loss may undo the latest commits in this mode, but the
    // database stays consistent.
    if (!Exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !Exec(QStringLiteral("PRAGMA synchronous = NORMAL")) ||
        !Exec(QStringLiteral("PRAGMA temp_store = MEMORY"))) {
        Close();
        return JXC_ERR_STORE_OPEN;
    }
    if (isNew) {
        const int made = CreateSchema();
        if (made != JXC_OK) {
            Close();
            return made;
        }
    }
    // Has to follow CreateSchema: SQLite resolves table names when it prepares a statement, so on
    // an empty database this would fail.
    if (!Prepare()) {
        Close();
        return JXC_ERR_STORE_OPEN;
    }
    if (created)
        *created = isNew;
    return JXC_OK;
}

int CStoreDatabase::CreateSchema()
{
    // The identity numbers are part of the same transaction as the tables, so a failed statement
    // leaves neither behind.
    const QStringList statements = {
        QStringLiteral(
            "CREATE TABLE records (type INTEGER NOT NULL, id INTEGER NOT NULL, category INTEGER NOT NULL, "
            "body TEXT NOT NULL, PRIMARY KEY (type, id)) WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX records_category ON records (category)"),
        QStringLiteral("CREATE TABLE sequences (type INTEGER PRIMARY KEY, last_id INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE credentials (user_id INTEGER PRIMARY KEY, salt BLOB NOT NULL, "
                       "hash BLOB NOT NULL, iterations INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
    };
    if (!Begin())
        return JXC_ERR_STORE_OPEN;
    for (const QString& sql : statements) {
        if (!Exec(sql)) {
            Rollback();
            return JXC_ERR_STORE_OPEN;
        }
    }
    // No rollback is needed here, as Commit does its own when it fails.
    return Commit() ? JXC_OK : JXC_ERR_STORE_OPEN;
}

bool CStoreDatabase::Prepare()
{
    // The query is built here and not earlier because it has to belong to the opened connection.
    const auto make = [this](std::unique_ptr<QSqlQuery>& query, const QString& sql) {
        query = std::make_unique<QSqlQuery>(m_db);
        if (query->prepare(sql))
            return true;
        m_lastError = query->lastError().text();
        return false;
    };
    // The chain stops at the first failure, so m_lastError describes that statement. The question
    // marks are in the order of the positions, from 0, that the write methods bind.
    return make(m_putRecord, QStringLiteral("INSERT OR REPLACE INTO records (type, id, category, body) "
                                            "VALUES (?, ?, ?, ?)")) &&
           make(m_deleteRecord, QStringLiteral("DELETE FROM records WHERE type = ? AND id = ?")) &&
           make(m_putSequence,
                QStringLiteral("INSERT OR REPLACE INTO sequences (type, last_id) VALUES (?, ?)")) &&
           make(m_putCredential, QStringLiteral("INSERT OR REPLACE INTO credentials (user_id, salt, hash, "
                                                "iterations) VALUES (?, ?, ?, ?)")) &&
           make(m_deleteCredential, QStringLiteral("DELETE FROM credentials WHERE user_id = ?")) &&
           make(m_putMeta, QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
}

void CStoreDatabase::Close()
{
    // The queries hold on to the connection, so they go first, then the handle in m_db, and the
    // name is removed last. After that m_db is invalid, so a second call, such as the destructor's
    // after an explicit Close, does nothing.
    m_putRecord.reset();
    m_deleteRecord.reset();
    m_putSequence.reset();
    m_putCredential.reset();
    m_deleteCredential.reset();
    m_putMeta.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool CStoreDatabase::Exec(const QString& sql)
{
    QSqlQuery query(m_db);
    if (query.exec(sql))
        return true;
    m_lastError = query.lastError().text();
    return false;
}

bool CStoreDatabase::Run(QSqlQuery& query)
{
    // Expects the values to be bound already; a prepared query can run again with new ones.
    if (query.exec())
        return true;
    m_lastError = query.lastError().text();
    return false;
}

// Hands over each row as it is read, without gathering them, so sink may already have received
// rows while later ones are still unread. The query asks for no order, and sink must not count on
// one.
int CStoreDatabase::ReadRecords(const std::function<void(Row&&)>& sink)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // the body as its stored UTF-8 bytes: read as text it would go to UTF-16 and back
    if (!query.prepare(QStringLiteral("SELECT type, id, CAST(body AS BLOB) FROM records")) || !query.exec()) {
        m_lastError = query.lastError().text();
        return JXC_ERR_STORE_CORRUPT;
    }
    while (query.next()) {
        Row row;
        // Read as 64-bit, because an id such as 3000000000 does not fit a signed int.
        row.type = static_cast<uint32_t>(query.value(0).toLongLong());
        row.id = static_cast<uint32_t>(query.value(1).toLongLong());
        row.body = query.value(2).toByteArray();
        sink(std::move(row));
    }
    return JXC_OK;
}

int CStoreDatabase::ReadSequences(std::map<uint32_t, uint32_t>* lastIds)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT type, last_id FROM sequences")) || !query.exec())
        return JXC_ERR_STORE_CORRUPT;
    // Adds to the map or overwrites entries in it; what the caller already had under other types
    // stays.
    while (query.next())
        (*lastIds)[static_cast<uint32_t>(query.value(0).toLongLong())] =
            static_cast<uint32_t>(query.value(1).toLongLong());
    return JXC_OK;
}

int CStoreDatabase::ReadCredentials(std::map<uint32_t, PasswordHash>* credentials)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT user_id, salt, hash, iterations FROM credentials")) ||
        !query.exec())
        return JXC_ERR_STORE_CORRUPT;
    while (query.next()) {
        // Values are taken over as stored. A row with an empty salt or hash, or without a positive
        // count, is refused later, when Verify asks IsValid().
        PasswordHash hash;
        hash.salt = query.value(1).toByteArray();
        hash.hash = query.value(2).toByteArray();
        hash.iterations = query.value(3).toInt();
        (*credentials)[static_cast<uint32_t>(query.value(0).toLongLong())] = hash;
    }
    return JXC_OK;
}

QString CStoreDatabase::ReadMeta(const QString& key, bool* found)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    query.addBindValue(key);
    *found = query.exec() && query.next();
    // *found tells a missing key from a stored empty value, as both return an empty text.
    return *found ? query.value(0).toString() : QString();
}

bool CStoreDatabase::ReadMetaWithPrefix(const QString& prefix, std::map<QString, QString>* values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // substr rather than LIKE: the prefix is matched as it stands, wildcards and case included.
    if (!query.prepare(QStringLiteral("SELECT key, value FROM meta WHERE substr(key, 1, ?) = ?")))
        return false;
    // Bound in the order of the question marks: the length first, then the prefix itself.
    query.addBindValue(prefix.size());
    query.addBindValue(prefix);
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    while (query.next())
        (*values)[query.value(0).toString()] = query.value(1).toString();
    return true;
}

bool CStoreDatabase::Begin()
{
    // Writes up to Commit or Rollback succeed or vanish together; outside a transaction SQLite
    // commits each statement by itself.
    if (m_db.transaction())
        return true;
    m_lastError = m_db.lastError().text();
    return false;
}

bool CStoreDatabase::Commit()
{
    if (m_db.commit())
        return true;
    // The text is taken before the rollback, so it describes the failed commit. The rollback
    // matters because SQLite can leave the transaction open after such a failure, and the next
    // Begin would then be refused.
    m_lastError = m_db.lastError().text();
    m_db.rollback();
    return false;
}

void CStoreDatabase::Rollback()
{
    // Leaves m_lastError alone, so it keeps the error of the statement that led here.
    m_db.rollback();
}

bool CStoreDatabase::PutRecord(uint32_t type, uint32_t id, uint32_t category, const QByteArray& body)
{
    // A signed 64-bit value holds every uint32_t unchanged and is the widest integer SQLite
    // stores.
    m_putRecord->bindValue(0, static_cast<qint64>(type));
    m_putRecord->bindValue(1, static_cast<qint64>(id));
    m_putRecord->bindValue(2, static_cast<qint64>(category));
    // Bound as text on purpose: a byte array would be stored as a blob, which a TEXT column does
    // not convert. ReadRecords casts it back to bytes.
    m_putRecord->bindValue(3, QString::fromUtf8(body));
    return Run(*m_putRecord);
}

bool CStoreDatabase::DeleteRecord(uint32_t type, uint32_t id)
{
    m_deleteRecord->bindValue(0, static_cast<qint64>(type));
    m_deleteRecord->bindValue(1, static_cast<qint64>(id));
    // Succeeds as well when no such row exists.
    return Run(*m_deleteRecord);
}

bool CStoreDatabase::PutSequence(uint32_t type, uint32_t lastId)
{
    m_putSequence->bindValue(0, static_cast<qint64>(type));
    // Stored as given, even when it is lower than the number already there.
    m_putSequence->bindValue(1, static_cast<qint64>(lastId));
    return Run(*m_putSequence);
}

bool CStoreDatabase::PutCredential(uint32_t userId, const PasswordHash& hash)
{
    m_putCredential->bindValue(0, static_cast<qint64>(userId));
    // Byte arrays are stored as blobs, so ReadCredentials gets the same bytes back, zero bytes
    // included.
    m_putCredential->bindValue(1, hash.salt);
    m_putCredential->bindValue(2, hash.hash);
    m_putCredential->bindValue(3, hash.iterations);
    return Run(*m_putCredential);
}

bool CStoreDatabase::DeleteCredential(uint32_t userId)
{
    // No foreign key ties this table to records, so DeleteRecord leaves the row in place and it
    // needs this separate call.
    m_deleteCredential->bindValue(0, static_cast<qint64>(userId));
    return Run(*m_deleteCredential);
}

bool CStoreDatabase::PutMeta(const QString& key, const QString& value)
{
    // A key that already exists has its value replaced, since key is the primary key of the table.
    m_putMeta->bindValue(0, key);
    m_putMeta->bindValue(1, value);
    return Run(*m_putMeta);
}

bool CStoreDatabase::DeleteMeta(const QString& key)
{
    // Prepared anew on each call, unlike the other writes, so it needs no statement from Prepare.
    // If preparing fails, so does the run, and Run returns false.
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM meta WHERE key = ?"));
    query.addBindValue(key);
    return Run(query);
}
