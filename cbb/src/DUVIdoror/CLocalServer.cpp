/*
 * Keeps the records of a data folder in a database and a memory copy, and serves reads, writes,
 * log-ins, device status and device events from them. Reads clone records out of m_store on the
 * caller's thread. Writes go through RunOnServer to one server thread, where each record is
 * prepared into a Change; Commit stores the changes in one transaction, then updates memory, then
 * publishes notices. m_mutex guards credentials, session, status and probe runner, and
 * m_loginMutex puts password checks in a row. Open has to succeed before use, and Close stops the
 * device workers before the stores they write to.
 */
#include "CLocalServer.h"

#include "LogAudit.h"
#include "StoreRules.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Dovrel/VMSSecretFields.h"
#include "JXBase/JXClock.h"
#include "JXBase/JXPrivateFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include <future>
#include <set>

namespace {
const QString kDatabaseName = QStringLiteral("vms.db");
const QString kLockName = QStringLiteral("vms.db.lock");
const QString kKeyName = QStringLiteral("vms.key");
// This meta row holds kKeyCheckText sealed with the folder's key. Opening it at start tells a
// wrong key file before any record is read.
const QString kKeyCheckMeta = QStringLiteral("key_check");
const QString kKeyCheckText = QStringLiteral("vms-key-check");
// Meta rows "login_wait:<user id>" keep the log-in wait of an account across restarts.
const QString kLoginWaitMeta = QStringLiteral("login_wait:");
// Bounds the memory that log-in attempts with made-up names can take, since each such name gets a
// wait entry of its own.
constexpr size_t kMaxUnknownNames = 1024;
constexpr int kLoadChunk = 2048;
constexpr int kEventStoreTimeoutMs = 5000;

// Names the place a secret belongs to, so type 12 and key "pwd" give "12:pwd". SealedBody and
// FromBody must build it alike, or stored secrets do not open again.
QByteArray SecretContext(uint32_t type, const QString& key)
{
    return QByteArray::number(type) + ':' + key.toUtf8();
}

IVMSDataUSR* AsUser(IVMSData* record)
{
    return record && record->GetObjectID() == VMS_OBJ_USR ? static_cast<IVMSDataUSR*>(record) : nullptr;
}

CRecordStore::Ref CloneOf(const CRecordStore::Ref& record)
{
    return record ? CRecordStore::Ref(record->Clone()) : CRecordStore::Ref();
}

// The elements of a write: the list's records, or the record itself.
std::vector<IVMSData*> ItemsOf(IVMSData* data)
{
    std::vector<IVMSData*> items;
    if (data && data->GetObjectID() == VMS_OBJ_LIST) {
        auto* list = static_cast<IVMSList*>(data);
        for (int i = 0; i < list->GetCount(); ++i)
            items.push_back(list->At(i));
    } else {
        items.push_back(data);
    }
    return items;
}

// A record that create and update may take: a stored kind of the table it is written to.
int CheckWritable(uint32_t table, const IVMSData* source)
{
    if (!source)
        return JXC_ERR_INVALID_ARG;
    const uint32_t type = source->GetObjectID();
    if (!StoreRules::IsStoredKind(type))
        return JXC_ERR_NOT_SUPPORTED;
    if (VMSCategoryOf(type) != table)
        return JXC_ERR_INVALID_ARG;
    return JXC_OK;
}
} // namespace

CLocalServer::CLocalServer(const QString& dataFolder)
    : m_folder(dataFolder), m_lock(QDir(dataFolder).filePath(kLockName)),
      m_probeGate(std::make_shared<ProbeGate>())
{
    // The gate is shared with the answer function given to the probe runner, so it can outlive
    // this object. Its bus pointer is what Close takes away.
    m_probeGate->bus = &m_probeAnswers;
    // A lock held by a live process never goes stale by age: only a dead holder frees the folder.
    m_lock.setStaleLockTime(0);
}

CLocalServer::~CLocalServer()
{
    // Also runs after an explicit Close or the one of a failed Open, so every step of Close has to
    // bear being done twice.
    Close();
}

// The folder and its lock come first, before any thread starts; a failure there returns without
// Close, as there is nothing to undo. Any later failure goes through Close, which stops the
// threads and gives the lock back.
int CLocalServer::Open()
{
    if (!JXMakePrivateFolder(m_folder))
        return JXC_ERR_STORE_OPEN;
    // A wait of 0 answers at once when another process holds the folder. That case gets its own
    // code, apart from a lock file that could not be made.
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? JXC_ERR_STORE_LOCKED : JXC_ERR_STORE_OPEN;
    JXMakePrivateFile(QDir(m_folder).filePath(kLockName));
    JXMakePrivateFile(QDir(m_folder).filePath(kKeyName));
    m_serverThread.Start();
    m_notices.Start();
    m_events.Start();
    m_probeAnswers.Start();
    int result = RunOnServer([this] { return OpenOnServer(); });
    if (result == JXC_OK)
        result = m_eventStore.Open(m_folder);
    if (result != JXC_OK) {
        Close();
        return result;
    }
    // The watcher and the event feed call back into this object, to read devices and to write what
    // they learn. They are therefore made only after both stores are open, and Close stops them
    // first.
    m_watcher = std::make_unique<DeviceWatcher>([this](IVMSList* devices) { All(VMS_OBJ_DEV, devices); },
                                                [this](IVMSData* status) { ReportDeviceStatus(status); });
    m_watcher->SetChannelSync(
        [this](uint32_t id) { return NeedsChannels(id); },
        [this](uint32_t id, const DeviceChannels& reported) { SyncDeviceChannels(id, reported); });
    m_watcher->SetAbilitySync([this](uint32_t id, uint64_t abilities, int analogChannels) {
        SyncDeviceAbilities(id, abilities, analogChannels);
    });
    m_watcher->SetChannelLightSync([this](uint32_t id, const QList<ChannelLights>& lights) {
        SyncDeviceChannelLights(id, lights);
    });
    m_watcher->SetIdentitySync(
        [this](uint32_t id, const QString& model, const QString& mac, const QString& version) {
            SyncDeviceIdentity(id, model, mac, version);
        });
    m_watcher->Start();
    m_eventFeed = std::make_unique<DeviceEventFeed>(
        [this](IVMSList* devices) { All(VMS_OBJ_DEV, devices); },
        [this](uint32_t id, std::vector<DeviceEvent>&& events) { OnDeviceEvents(id, std::move(events)); });
    m_eventFeed->Start();
    return result;
}

int CLocalServer::OpenOnServer()
{
    bool created = false;
    int result = m_db.Open(QDir(m_folder).filePath(kDatabaseName), &created);
    if (result != JXC_OK) {
        qWarning("CLocalServer::Open: store refused (%d)", result);
        return result;
    }
    // Set as soon as the database is open, because Commit refuses to write without it and the
    // steps below may write.
    m_dbOpen = true;
    bool hasCheck = false;
    const QString check = m_db.ReadMeta(kKeyCheckMeta, &hasCheck);
    // A new key may be made only while the store has no check row. With a check row, secrets may
    // already be sealed, and a fresh key could not open them, so a missing key file has to be an
    // error.
    result = m_cipher.LoadOrCreateKey(QDir(m_folder).filePath(kKeyName), !hasCheck);
    if (result != JXC_OK)
        return result;
    if (hasCheck) {
        QString clear;
        if (!m_cipher.Open(check, kKeyCheckMeta.toUtf8(), &clear) || clear != kKeyCheckText)
            return JXC_ERR_STORE_KEY;
    } else if (!m_db.PutMeta(kKeyCheckMeta, m_cipher.Seal(kKeyCheckText, kKeyCheckMeta.toUtf8()))) {
        return JXC_ERR_STORE_WRITE;
    }
    result = LoadRecords();
    if (result == JXC_OK)
        result = LoadLoginWaits();
    // The default group is looked after last, on a store whose records and sequences are
    // completely loaded.
    return result == JXC_OK ? EnsureDefaultGroup() : result;
}

// Turns a stored body back into a record, opening its sealed secrets on the way. Gives an empty
// reference for bad JSON, an unknown type or a body the record does not accept. secretsOk is only
// ever lowered, so the caller sets it to true first. LoadRecords runs this on several pool threads
// at once, so it must not change shared state.
CRecordStore::Ref CLocalServer::FromBody(uint32_t type, uint32_t id, const QByteArray& body,
                                         bool* secretsOk) const
{
    QJsonParseError error{};
    QJsonObject node = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError)
        return CRecordStore::Ref();
    for (const QString& key : VMSSecretFields(type)) {
        // A value that is not sealed is left in the node as it stands. One that the key does not
        // open lowers secretsOk, but the record is still loaded.
        const QString value = node.value(key).toString();
        if (!CSecretCipher::IsSealed(value))
            continue;
        QString clear;
        if (!m_cipher.Open(value, SecretContext(type, key), &clear))
            *secretsOk = false;
        node.insert(key, clear);
    }
    CRecordStore::Ref record(VMSCreateObject(type));
    if (!record || !record->Exchange(node, false))
        return CRecordStore::Ref();
    record->SetID(id);
    return record;
}

// Reads everything on the server thread, parses the bodies on the pool, then fills m_store in one
// thread again. m_credentials is replaced last, so a failed read leaves it untouched.
int CLocalServer::LoadRecords()
{
    std::vector<CStoreDatabase::Row> rows;
    int result = m_db.ReadRecords([&rows](CStoreDatabase::Row&& row) { rows.push_back(std::move(row)); });
    if (result == JXC_OK)
        result = m_db.ReadSequences(&m_lastIds);
    std::map<uint32_t, PasswordHash> credentials;
    if (result == JXC_OK)
        result = m_db.ReadCredentials(&credentials);
    if (result != JXC_OK)
        return result;

    // Parsing is the bulk of a start with many records: done in chunks on the pool.
    std::vector<CRecordStore::Ref> records(rows.size());
    std::vector<int> chunks;
    // Each entry is the first row of a chunk: 5000 rows give 0, 2048 and 4096, and the last chunk
    // ends at 5000 through the min below.
    for (size_t start = 0; start < rows.size(); start += kLoadChunk)
        chunks.push_back(static_cast<int>(start));
    std::atomic<int> unreadable{0};
    std::atomic<int> badSecrets{0};
    // Each chunk writes only its own slots of records, which was sized beforehand, so no lock is
    // needed; the two counters are atomic for the same reason. blockingMap returns when all chunks
    // are done, which keeps the captured locals valid.
    QtConcurrent::blockingMap(chunks, [&](int start) {
        const size_t end = std::min(rows.size(), static_cast<size_t>(start) + kLoadChunk);
        for (size_t i = static_cast<size_t>(start); i < end; ++i) {
            bool secretsOk = true;
            records[i] = FromBody(rows[i].type, rows[i].id, rows[i].body, &secretsOk);
            if (!records[i])
                ++unreadable;
            if (!secretsOk)
                ++badSecrets;
        }
    });
    if (unreadable > 0)
        qWarning("CLocalServer::LoadRecords: %d stored records of unknown kinds or damaged skipped",
                 unreadable.load());
    if (badSecrets > 0)
        qWarning("CLocalServer::LoadRecords: %d records with secrets the key does not open",
                 badSecrets.load());
    for (const CRecordStore::Ref& record : records) {
        if (!record)
            continue;
        m_store.Put(record);
        if (!StoreRules::AdvancesSequence(record->GetObjectID(), record->GetID()))
            continue;
        // The stored sequence may lag behind the records. With a sequence of 5 and a record of id
        // 9 the value becomes 9, so the next new record gets 10 and not an id in use.
        uint32_t& last = m_lastIds[record->GetObjectID()];
        last = std::max(last, record->GetID());
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_credentials.swap(credentials);
    return JXC_OK;
}

// The order matters: first the sources of new work stop, then the event store closes, then the
// callback threads stop, and the database goes last. The folder lock is given up at the very end,
// so no other process opens the folder while this one still writes.
void CLocalServer::Close()
{
    if (m_watcher)
        m_watcher->Stop();
    if (m_eventFeed)
        m_eventFeed->Stop();
    m_eventStore.Close();
    m_closing = true;
    {
        // Taking the gate's mutex waits for an answer that is being published right now. Answers
        // that come later find no bus and are dropped.
        std::lock_guard<std::mutex> lock(m_probeGate->mutex);
        m_probeGate->bus = nullptr;
    }
    // The notice callback goes first: nothing is delivered once Close has begun.
    m_notices.Stop();
    m_events.Stop();
    m_probeAnswers.Stop();
    // Writes already queued finish; then the database closes on the thread that opened it.
    m_serverThread.Post([this] {
        m_db.Close();
        m_dbOpen = false;
    });
    // Stopping with true lets the queue run empty, including the closing job posted above. The
    // memory copy is cleared after that, since queued writes still use it.
    m_serverThread.Stop(true);
    m_store.Clear();
    if (m_lock.isLocked())
        m_lock.unlock();
}

// Runs a job on the server thread and waits for its result, so callers may capture their locals by
// reference. Since jobs take m_mutex, a caller must not hold it here, or both threads would wait
// for each other.
int CLocalServer::RunOnServer(const std::function<int()>& job)
{
    // A job that needs another job runs it in place; queued, it would wait for a thread that is
    // waiting for it.
    if (m_serverThread.IsCurrentThread())
        return job();
    // Shared because the posted function has to be copyable and a promise is not.
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    // While Open runs, m_dbOpen is still false but m_closing is too, so the job runs. During
    // Close, jobs queued ahead of the closing one still find the database open; those behind it
    // find m_dbOpen false and m_closing true, and get JXC_ERR_SERVER_GONE.
    const bool posted = m_serverThread.Post(
        [this, promise, job] { promise->set_value(m_dbOpen || !m_closing ? job() : JXC_ERR_SERVER_GONE); });
    if (!posted)
        return JXC_ERR_SERVER_GONE;
    return result.get();
}

int CLocalServer::Attach(IJXCallback* callback)
{
    if (!callback)
        return JXC_ERR_INVALID_ARG;
    m_notices.Replace(callback);
    return JXC_OK;
}

int CLocalServer::Detach(IJXCallback* callback)
{
    if (!callback)
        return JXC_ERR_INVALID_ARG;
    return m_notices.Detach(callback) ? JXC_OK : JXC_ERR_NOT_FOUND;
}

// A negative category announces all loaded categories, without a reset. A single category gets a
// reset followed by loaded, so a client drops what it holds before it reads again.
int CLocalServer::Synchronize(int category)
{
    // Through the server thread, so that the notices come after those of every earlier write.
    return RunOnServer([this, category] {
        if (category < 0) {
            for (uint32_t loaded : StoreRules::LoadedCategories())
                Notify(VMSMakeNotifyCode(loaded, VMS_NOTIFY_LOADED), nullptr, nullptr);
            return int(JXC_OK);
        }
        const auto& known = StoreRules::LoadedCategories();
        if (std::find(known.begin(), known.end(), uint32_t(category)) == known.end())
            return int(JXC_ERR_INVALID_ARG);
        Notify(VMSMakeNotifyCode(uint32_t(category), VMS_NOTIFY_RESET), nullptr, nullptr);
        Notify(VMSMakeNotifyCode(uint32_t(category), VMS_NOTIFY_LOADED), nullptr, nullptr);
        return int(JXC_OK);
    });
}

// Publish holds references of its own, so callers may drop theirs on return. Delivery happens
// later on the notice thread, which is why records are cloned before they come here.
void CLocalServer::Notify(uint32_t code, IVMSData* record, IVMSData* previous)
{
    m_notices.Publish(code, 0, record, previous);
}

// ---- Reads ------------------------------------------------------------------------------------------

void CLocalServer::AddCopy(IVMSList* list, const CRecordStore::Ref& record)
{
    CRecordStore::Ref copy = CloneOf(record);
    if (copy)
        list->Add(copy.get(), false, false);
}

// The caller gets a clone and owns its reference. Changing it does not touch the store; only
// Update does that.
int CLocalServer::Get(uint32_t type, uint32_t id, IVMSData** record) const
{
    if (!record)
        return JXC_ERR_INVALID_ARG;
    *record = nullptr;
    CRecordStore::Ref copy = CloneOf(m_store.Find(type, id));
    if (!copy)
        return JXC_ERR_NOT_FOUND;
    *record = copy.detach();
    return JXC_OK;
}

int CLocalServer::Fill(uint32_t type, uint32_t id, IVMSData* record) const
{
    if (!record || record->GetObjectID() != type)
        return JXC_ERR_INVALID_ARG;
    const CRecordStore::Ref stored = m_store.Find(type, id);
    if (!stored)
        return JXC_ERR_NOT_FOUND;
    return record->Copy(stored.get(), 1) ? JXC_OK : JXC_ERR_GENERIC;
}

// With a null list this only counts. The count is that of the stored records found.
int CLocalServer::All(uint32_t type, IVMSList* list) const
{
    const std::vector<CRecordStore::Ref> records = m_store.All(type);
    if (list) {
        for (const CRecordStore::Ref& record : records)
            AddCopy(list, record);
    }
    return static_cast<int>(records.size());
}

// Ids without a stored record are passed over, so the result can be smaller than the number of
// ids.
int CLocalServer::Batch(uint32_t type, const std::vector<uint32_t>& ids, IVMSList* list) const
{
    if (!list)
        return JXC_ERR_INVALID_ARG;
    const std::vector<CRecordStore::Ref> records = m_store.Batch(type, ids);
    for (const CRecordStore::Ref& record : records)
        AddCopy(list, record);
    return static_cast<int>(records.size());
}

int CLocalServer::Related(uint32_t type, IVMSList* list, uint32_t relatedType, uint32_t relatedId) const
{
    if (!list)
        return JXC_ERR_INVALID_ARG;
    std::vector<CRecordStore::Ref> records;
    // A relation within one type, such as a record to its parent of the same kind, is not looked
    // up through the store's Related but tested record by record with StoreRules.
    if (type == relatedType) {
        for (const CRecordStore::Ref& record : m_store.All(type)) {
            if (StoreRules::MatchesSelfRelation(record.get(), relatedId))
                records.push_back(record);
        }
    } else {
        records = m_store.Related(type, relatedType, relatedId);
    }
    for (const CRecordStore::Ref& record : records)
        AddCopy(list, record);
    return static_cast<int>(records.size());
}

int CLocalServer::ByKey(uint32_t type, IVMSList* list, int keyKind, const QString& key) const
{
    if (!list || key.isEmpty())
        return JXC_ERR_INVALID_ARG;
    const std::vector<CRecordStore::Ref> records = m_store.ByTextKey(type, keyKind, key);
    for (const CRecordStore::Ref& record : records)
        AddCopy(list, record);
    return static_cast<int>(records.size());
}

// ---- Writes -----------------------------------------------------------------------------------------

QByteArray CLocalServer::SealedBody(const IVMSData* record) const
{
    QJsonObject node;
    // Exchange serves both directions and is therefore not const; with true it writes the fields
    // into node. FromBody calls it with false to read them.
    const_cast<IVMSData*>(record)->Exchange(node, true);
    const uint32_t type = record->GetObjectID();
    for (const QString& key : VMSSecretFields(type)) {
        const QString value = node.value(key).toString();
        // An empty secret stays empty in the body, so FromBody takes it as an unsealed value.
        if (!value.isEmpty())
            node.insert(key, m_cipher.Seal(value, SecretContext(type, key)));
    }
    return QJsonDocument(node).toJson(QJsonDocument::Compact);
}

int CLocalServer::HashNewPasswords(IVMSData* data, Hashes* hashes)
{
    // Slow hashes are made on the caller's thread, not on the server thread that serves every write.
    for (IVMSData* item : ItemsOf(data)) {
        const IVMSDataUSR* user = AsUser(item);
        if (!user || !user->HasNewPwd())
            continue;
        PasswordHash hash = CPasswordHasher::Make(user->GetNewPwd());
        if (!hash.IsValid())
            return JXC_ERR_CRYPTO;
        (*hashes)[item] = hash;
    }
    return JXC_OK;
}

int CLocalServer::Create(uint32_t table, IVMSData* data)
{
    return WriteAudited(table, data, true);
}

int CLocalServer::Update(uint32_t table, IVMSData* data)
{
    return WriteAudited(table, data, false);
}

int CLocalServer::WriteAudited(uint32_t table, IVMSData* data, bool create)
{
    if (!data)
        return JXC_ERR_INVALID_ARG;
    Hashes hashes;
    const int hashed = HashNewPasswords(data, &hashes);
    if (hashed != JXC_OK)
        return hashed;
    // The last argument asks for an audit record in the same commit. The locals may be captured by
    // reference because RunOnServer returns only after the job.
    return RunOnServer([&] { return Write(table, data, create, hashes, true); });
}

// Checks a record's unique keys against the store and against the records prepared earlier in the
// same call. The record must already have its final id, as that is how it is told from others. The
// answer is the code of the first key in conflict.
int CLocalServer::CheckUnique(const IVMSData* record, std::map<QString, uint32_t>& batchKeys) const
{
    const uint32_t type = record->GetObjectID();
    for (const StoreRules::UniqueKey& unique : StoreRules::UniqueKeysOf(record)) {
        const uint32_t owner = m_store.UniqueOwner(type, unique.key);
        if (owner != 0 && owner != record->GetID())
            return unique.code;
        // The type is part of the key, so equal texts of different types do not collide. If new
        // records 8 and 9 of one type share a key, record 8 enters it here and record 9 finds 8 as
        // its owner and is refused.
        const QString batchKey = QString::number(type) + QLatin1Char(':') + unique.key;
        const auto seen = batchKeys.find(batchKey);
        if (seen != batchKeys.end() && seen->second != record->GetID())
            return unique.code;
        batchKeys[batchKey] = record->GetID();
    }
    return JXC_OK;
}

// Builds the change for a new record from a clone; the caller's record keeps its id until the
// commit has succeeded. Ids are drawn from m_lastIds at once, so on any failure Write has to put
// the old values back.
int CLocalServer::PrepareCreate(uint32_t table, IVMSData* source, const Hashes& hashes,
                                std::map<QString, uint32_t>& batchKeys, Change* change)
{
    const int writable = CheckWritable(table, source);
    if (writable != JXC_OK)
        return writable;
    const uint32_t type = source->GetObjectID();
    CRecordStore::Ref copy(source->Clone());
    if (!copy)
        return JXC_ERR_NOT_SUPPORTED;
    uint32_t id = copy->GetID();
    uint32_t& last = m_lastIds[type];
    // An id of 0 asks for the next free one: with a last id of 7 and record 8 already stored, the
    // loop ends at 9. An id the caller chose is kept if it is free, and raises the sequence where
    // StoreRules lets it.
    if (id == 0) {
        do {
            id = ++last;
        } while (m_store.Find(type, id));
    } else if (m_store.Find(type, id)) {
        return type == VMS_OBJ_DEV ? JXC_ERR_DEV_EXIST : JXC_ERR_GENERIC;
    } else if (StoreRules::AdvancesSequence(type, id)) {
        last = std::max(last, id);
    }
    copy->SetID(id);
    StoreRules::PrepareForStore(copy.get(), nullptr);
    if (type == VMS_OBJ_LOG && static_cast<IVMSDataLOG*>(copy.get())->GetValue().time == 0)
        static_cast<IVMSDataLOG*>(copy.get())->GetValue().time = LogAudit::PackTime(JXGetWallMS());
    if (IVMSDataUSR* user = AsUser(copy.get())) {
        const int allowed = CheckUserWrite(nullptr, user);
        if (allowed != JXC_OK)
            return allowed;
        const auto hash = hashes.find(source);
        // A new account needs a password, so one without a prepared hash is refused.
        if (hash == hashes.end())
            return JXC_ERR_PASSWORD_EMPTY;
        change->setCredential = true;
        change->credential = hash->second;
        // The hash travels in the change's credential. The clone is emptied of the password before
        // Stage builds the body from it, so neither the stored body nor the notices carry it.
        user->SetPwd(QString());
    }
    return Stage(Op::Add, copy, source, batchKeys, change);
}

// Like PrepareCreate, but the record must exist already. Its stored form is kept in the change as
// previous, for the account checks here and for the notice after the commit.
int CLocalServer::PrepareUpdate(uint32_t table, IVMSData* source, const Hashes& hashes,
                                std::map<QString, uint32_t>& batchKeys, Change* change)
{
    const int writable = CheckWritable(table, source);
    if (writable != JXC_OK)
        return writable;
    const uint32_t type = source->GetObjectID();
    // The log is written by appending only.
    if (type == VMS_OBJ_LOG)
        return JXC_ERR_ACCESS_DENIED;
    const CRecordStore::Ref previous = m_store.Find(type, source->GetID());
    if (!previous)
        return JXC_ERR_NOT_FOUND;
    CRecordStore::Ref copy(source->Clone());
    if (!copy)
        return JXC_ERR_NOT_SUPPORTED;
    StoreRules::PrepareForStore(copy.get(), previous.get());
    if (IVMSDataUSR* user = AsUser(copy.get())) {
        const int allowed = CheckUserWrite(previous.get(), user);
        if (allowed != JXC_OK)
            return allowed;
        const auto hash = hashes.find(source);
        if (hash != hashes.end()) {
            // Another account's password may be set by a user of at least the same rank; one's own
            // password needs the old one (ModifyPassword).
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_sessionUser == user->GetID())
                return JXC_ERR_OLD_PASSWORD_REQUIRED;
            const CRecordStore::Ref session = m_store.Find(VMS_OBJ_USR, m_sessionUser);
            // A smaller type value is the higher rank: a session of type 1 may set the password of
            // types 1 and 2, while one of type 2 is refused for type 1. Without a session user in
            // the store nobody's password can be set this way.
            const auto* sessionUser = AsUser(session.get());
            const auto* stored = AsUser(previous.get());
            if (!sessionUser || sessionUser->GetType() > stored->GetType())
                return JXC_ERR_ACCESS_DENIED;
            change->setCredential = true;
            change->credential = hash->second;
        }
        user->SetPwd(QString());
    }
    const int staged = Stage(Op::Modify, copy, source, batchKeys, change);
    if (staged == JXC_OK)
        change->previous = previous;
    return staged;
}

int CLocalServer::CheckUserWrite(const IVMSData* previous, const IVMSDataUSR* user) const
{
    if (user->GetName().trimmed().isEmpty())
        return JXC_ERR_INVALID_ARG;
    return CheckAccountWrite(previous, user);
}

// Last step of both prepare methods. The body is made here, so the id and all corrections to the
// copy have to be in place before. The change is filled only when the unique keys pass.
int CLocalServer::Stage(Op op, const CRecordStore::Ref& copy, IVMSData* source,
                        std::map<QString, uint32_t>& batchKeys, Change* change) const
{
    const int unique = CheckUnique(copy.get(), batchKeys);
    if (unique != JXC_OK)
        return unique;
    change->op = op;
    change->record = copy;
    change->source = source;
    change->body = SealedBody(copy.get());
    return JXC_OK;
}

int CLocalServer::Write(uint32_t table, IVMSData* data, bool create, const Hashes& hashes, bool audited)
{
    // A copy to go back to: ids are handed out during preparation, and every failure before or in
    // the commit restores them, so a refused write uses up no ids.
    const std::map<uint32_t, uint32_t> lastIds = m_lastIds;
    std::vector<Change> changes;
    std::map<QString, uint32_t> batchKeys;
    // Catches clashes that the store cannot show yet. With a last id of 7, a list with one record
    // of id 0 and one asking for 8 gives both the id 8, and neither is stored at that point.
    std::set<CRecordStore::TypeId> ids;
    std::vector<IVMSData*> items = ItemsOf(data);
    // A cloud account that brings devices stores them as devices, in the same commit (CLocalServerCloud.cpp).
    AccountDevices accountDevices;
    // Done before the loop, so that the accounts are prepared and stored in the form this call
    // leaves them in.
    if (!create)
        TakeAccountDevices(items, &accountDevices);
    changes.reserve(items.size());
    for (IVMSData* item : items) {
        Change change;
        const int prepared = create ? PrepareCreate(table, item, hashes, batchKeys, &change)
                                    : PrepareUpdate(table, item, hashes, batchKeys, &change);
        if (prepared != JXC_OK) {
            m_lastIds = lastIds;
            return prepared;
        }
        // Two records of one list with the same id would overwrite each other.
        if (!ids.emplace(change.record->GetObjectID(), change.record->GetID()).second) {
            m_lastIds = lastIds;
            return JXC_ERR_INVALID_ARG;
        }
        changes.push_back(std::move(change));
    }
    // A new map comes with the binder of its first group, in the same commit (CLocalServerGroups.cpp).
    std::vector<RefPtr<IVMSData>> binders;
    if (create) {
        const int bound = AddMapBinders(changes, batchKeys, &binders);
        if (bound != JXC_OK) {
            m_lastIds = lastIds;
            return bound;
        }
    }
    const int added = AddAccountDevices(accountDevices, changes, batchKeys);
    if (added != JXC_OK) {
        m_lastIds = lastIds;
        return added;
    }
    // Remembers where the caller's changes end. The audit records are added behind this point and
    // cut off again before ids are handed back.
    const size_t written = changes.size();
    if (audited)
        AddAudit(changes);
    const int committed = Commit(changes);
    if (committed != JXC_OK) {
        m_lastIds = lastIds;
        return committed;
    }
    changes.resize(written);
    // Only now do the caller's new records learn their ids; after a failed write they still have
    // what they came with.
    for (const Change& change : changes) {
        if (change.op == Op::Add)
            change.source->SetID(change.record->GetID());
    }
    // The devices now live in the device list; the caller's record does not bring them again.
    for (IVMSDataCloud* account : accountDevices.sources)
        account->ClearDevices();
    return JXC_OK;
}

// Carries out prepared changes: all of them in one transaction, then in memory, then as notices.
// Runs on the server thread, which owns m_lastIds. When the database refuses a step, everything is
// rolled back and neither memory nor clients see any of it; restoring the ids is left to the
// caller.
int CLocalServer::Commit(std::vector<Change>& changes)
{
    if (!m_dbOpen)
        return JXC_ERR_SERVER_GONE;
    if (changes.empty())
        return JXC_OK;
    if (!m_db.Begin())
        return JXC_ERR_STORE_WRITE;
    bool ok = true;
    // Collects the types that got new records, so each sequence is written once per commit however
    // many records were added.
    std::map<uint32_t, bool> sequences;
    for (const Change& change : changes) {
        const uint32_t type = change.record->GetObjectID();
        const uint32_t id = change.record->GetID();
        if (change.op == Op::Remove) {
            ok = m_db.DeleteRecord(type, id) && (type != VMS_OBJ_USR || m_db.DeleteCredential(id));
        } else {
            // An account and its password hash are written in the same transaction, so neither can
            // be stored without the other. A change without setCredential leaves the stored hash
            // as it is.
            ok = m_db.PutRecord(type, id, VMSCategoryOf(type), change.body) &&
                 (!change.setCredential || m_db.PutCredential(id, change.credential));
            if (change.op == Op::Add)
                sequences[type] = true;
        }
        if (!ok)
            break;
    }
    for (const auto& sequence : sequences) {
        if (!ok)
            break;
        ok = m_db.PutSequence(sequence.first, m_lastIds[sequence.first]);
    }
    if (!ok || !m_db.Commit()) {
        qWarning("CLocalServer::Commit: write refused by the database: %s", qPrintable(m_db.LastError()));
        m_db.Rollback();
        return JXC_ERR_STORE_WRITE;
    }

    // Stored: memory follows, then the notices in call order.
    uint32_t session = 0;
    {
        // Credentials change before m_store does. A new account thus has its hash by the time a
        // log-in can find it, and a removed one loses its hash before it disappears.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Change& change : changes) {
            if (change.record->GetObjectID() != VMS_OBJ_USR)
                continue;
            if (change.op == Op::Remove)
                m_credentials.erase(change.record->GetID());
            else if (change.setCredential)
                m_credentials[change.record->GetID()] = change.credential;
        }
        session = m_sessionUser;
    }
    for (const Change& change : changes) {
        if (change.op == Op::Remove)
            m_store.Remove(change.record->GetObjectID(), change.record->GetID());
        else
            m_store.Put(change.record);
    }
    for (const Change& change : changes) {
        const uint32_t type = change.record->GetObjectID();
        // Log records are searched, never watched: they send no notice.
        if (type == VMS_OBJ_LOG)
            continue;
        const uint32_t operation = change.op == Op::Add      ? VMS_NOTIFY_ADD
                                   : change.op == Op::Modify ? VMS_NOTIFY_MODIFY
                                                             : VMS_NOTIFY_DELETE;
        // Clones, because the notice is delivered later on another thread while the store keeps
        // sharing the originals. The previous record is null unless the change has set one.
        CRecordStore::Ref record = CloneOf(change.record);
        CRecordStore::Ref previous = CloneOf(change.previous);
        Notify(VMSMakeNotifyCode(VMSCategoryOf(type), operation), record.get(), previous.get());
        // The logged-in user gets a second notice when the own account changes, whether by Update
        // or by ModifyPassword.
        if (type == VMS_OBJ_USR && change.op == Op::Modify && change.record->GetID() == session)
            Notify(VMS_NOTICE_USER_UPDATED, record.get(), nullptr);
    }
    return JXC_OK;
}

// Walks the dependents depth first and adds a record after everything that depends on it. If
// channels 7 and 8 depend on device 3, the order is 7, 8, 3. Marking a record as seen before going
// down ends circles and keeps a record reached twice from being listed twice.
void CLocalServer::CollectRemoval(uint32_t type, uint32_t id, std::vector<CRecordStore::TypeId>& order,
                                  std::map<CRecordStore::TypeId, bool>& seen) const
{
    if (!seen.emplace(CRecordStore::TypeId(type, id), true).second)
        return;
    for (const CRecordStore::TypeId& dependent : m_store.Dependents(type, id))
        CollectRemoval(dependent.first, dependent.second, order, seen);
    order.emplace_back(type, id);
}

// Removes records with all that depends on them, in one commit. The answer on success is the
// number of records removed. One id that may not go refuses the whole call before anything is
// changed; ids that are not stored are passed over.
int CLocalServer::Delete(uint32_t table, uint32_t type, const std::vector<uint32_t>& ids)
{
    if (!StoreRules::IsStoredKind(type))
        return JXC_ERR_NOT_SUPPORTED;
    if (VMSCategoryOf(type) != table)
        return JXC_ERR_INVALID_ARG;
    // The log is emptied only whole, by JXCClearLog, which records who did it.
    if (type == VMS_OBJ_LOG)
        return JXC_ERR_ACCESS_DENIED;
    return RunOnServer([&] {
        std::vector<CRecordStore::TypeId> order;
        std::map<CRecordStore::TypeId, bool> seen;
        for (uint32_t id : ids) {
            if (StoreRules::IsUndeletable(type, id))
                return int(JXC_ERR_ACCESS_DENIED);
            if (m_store.Find(type, id))
                CollectRemoval(type, id, order, seen);
        }
        std::vector<Change> changes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const CRecordStore::TypeId& target : order) {
                // Checked on the collected order and not on the ids given, so an account that
                // would go as a dependent is covered too.
                if (target.first == VMS_OBJ_USR && target.second == m_sessionUser)
                    return int(JXC_ERR_ACCESS_DENIED);
            }
        }
        for (const CRecordStore::TypeId& target : order) {
            if (target.first != VMS_OBJ_USR)
                continue;
            const int allowed = CheckAccountWrite(m_store.Find(target.first, target.second).get(), nullptr);
            if (allowed != JXC_OK)
                return allowed;
        }
        // Dependents come first: a channel's delete notice precedes its device's.
        for (const CRecordStore::TypeId& target : order) {
            Change change;
            change.op = Op::Remove;
            change.record = m_store.Find(target.first, target.second);
            if (change.record)
                changes.push_back(std::move(change));
        }
        // Counted before the group and audit changes join the list. Dependents count as well: a
        // device with two channels gives 3.
        const int removed = static_cast<int>(changes.size());
        ReleaseGroupItems(order, changes);
        const std::map<uint32_t, uint32_t> lastIds = m_lastIds;
        AddAudit(changes);
        const int committed = Commit(changes);
        if (committed != JXC_OK)
            m_lastIds = lastIds;
        return committed == JXC_OK ? removed : committed;
    });
}

// ---- Accounts ---------------------------------------------------------------------------------------

int CLocalServer::UserCount() const
{
    return static_cast<int>(m_store.Count(VMS_OBJ_USR));
}

CRecordStore::Ref CLocalServer::FindUser(const QString& name) const
{
    const std::vector<CRecordStore::Ref> users = m_store.ByTextKey(VMS_OBJ_USR, 0, name);
    for (const CRecordStore::Ref& user : users) {
        // The index is exact already; names compare case-sensitively.
        if (AsUser(user.get())->GetName() == name)
            return user;
    }
    return CRecordStore::Ref();
}

int CLocalServer::CreateAdministrator(const QString& name, const QString& password)
{
    if (name.trimmed().isEmpty())
        return JXC_ERR_INVALID_ARG;
    if (password.isEmpty())
        return JXC_ERR_PASSWORD_EMPTY;
    if (UserCount() > 0)
        return JXC_ERR_USER_EXISTS;
    // The first account gets the super type and every right. It goes through the ordinary Write,
    // so its hash, sequence and notice are handled like those of any other user.
    RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetType(USER_TYPE_SUPER);
    for (int right = 0; right < UA_Count; ++right)
        user->SetAuthority(right, true);
    user->SetPwd(password);
    Hashes hashes;
    const int hashed = HashNewPasswords(user.get(), &hashes);
    if (hashed != JXC_OK)
        return hashed;
    return RunOnServer([&] {
        // Checked again on the server thread: two first starts racing create one account.
        if (UserCount() > 0)
            return int(JXC_ERR_USER_EXISTS);
        return Write(VMS_CAT_USER, user.get(), true, hashes, true);
    });
}

// Checks a password and keeps the log-in waits; a null account stands for an unknown name. While a
// wait runs, the answer is JXC_ERR_LOGIN_WAIT without looking at the password, so the right one is
// refused as well. Login, VerifyPassword and ModifyPassword all come through here, and failures in
// any of them add to the same wait.
int CLocalServer::CheckPassword(const CRecordStore::Ref& account, const QString& name,
                                const QString& password)
{
    // One check at a time: guesses sent side by side wait their turn and meet the wait.
    std::lock_guard<std::mutex> turn(m_loginMutex);
    LoginBackOff& waits = account ? m_accountWaits : m_unknownWaits;
    // Accounts are counted by id, so renaming one does not end its wait.
    const QString key = account ? QString::number(account->GetID()) : name;
    const int64_t now = JXGetWallMS();
    if (waits.Remaining(key, now) > 0)
        return JXC_ERR_LOGIN_WAIT;
    PasswordHash stored;
    if (account) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_credentials.find(account->GetID());
        if (it != m_credentials.end())
            stored = it->second;
    }
    // An unknown name costs the same time as a wrong password: the answer gives no hint either way.
    static const PasswordHash dummy = CPasswordHasher::Unmatchable();
    // An account without a valid credential is verified against the dummy and fails through the
    // second condition, whatever the first one gives. That condition also means account is not
    // null once ok is true.
    const bool ok = CPasswordHasher::Verify(password, stored.IsValid() ? stored : dummy) && stored.IsValid();
    if (ok) {
        // The database is written only if there was a wait to clear, so an ordinary log-in costs
        // no write. StoreLoginWait waits for the server thread while m_loginMutex is held; a
        // server job wanting that mutex at the same moment would hang both.
        if (waits.Clear(key))
            StoreLoginWait(account->GetID(), LoginBackOff::State());
        return JXC_OK;
    }
    const LoginBackOff::State state = waits.Fail(key, now);
    // Waits of accounts are stored and outlast a restart. Those of unknown names stay in memory,
    // cut down to the limit.
    if (account)
        StoreLoginWait(account->GetID(), state);
    else
        waits.KeepAtMost(kMaxUnknownNames, key);
    return JXC_ERR_LOGIN_FAILED;
}

void CLocalServer::StoreLoginWait(uint32_t userId, const LoginBackOff::State& state)
{
    const QString key = kLoginWaitMeta + QString::number(userId);
    const int stored = RunOnServer([&] {
        // No failures left means no row at all. If the write fails, the wait in memory still holds
        // and the log-in's answer stays the same; only a restart would forget it.
        const bool done =
            state.failures == 0 ? m_db.DeleteMeta(key) : m_db.PutMeta(key, LoginBackOff::Encode(state));
        return done ? int(JXC_OK) : int(JXC_ERR_STORE_WRITE);
    });
    if (stored != JXC_OK)
        qWarning("CLocalServer::StoreLoginWait: not stored (%d)", stored);
}

int CLocalServer::LoadLoginWaits()
{
    std::map<QString, QString> stored;
    if (!m_db.ReadMetaWithPrefix(kLoginWaitMeta, &stored))
        return JXC_ERR_STORE_CORRUPT;
    std::lock_guard<std::mutex> turn(m_loginMutex);
    for (const auto& [key, value] : stored) {
        LoginBackOff::State state;
        if (LoginBackOff::Decode(value, &state))
            m_accountWaits.Restore(key.mid(kLoginWaitMeta.size()), state);
    }
    return JXC_OK;
}

int CLocalServer::Login(const QString& name, const QString& password, IVMSData** user)
{
    if (user)
        *user = nullptr;
    const CRecordStore::Ref account = FindUser(name);
    const int checked = CheckPassword(account, name, password);
    if (checked != JXC_OK)
        return checked;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessionUser = account->GetID();
    }
    WriteSessionLog(true, name);
    // The caller owns the clone. It shows the account as it was found before the password check.
    if (user)
        *user = CloneOf(account).detach();
    return JXC_OK;
}

// Does not change the session, but a wrong password counts towards the account's wait as in Login.
int CLocalServer::VerifyPassword(const QString& name, const QString& password)
{
    return CheckPassword(FindUser(name), name, password);
}

int CLocalServer::Logout(const QString& name)
{
    const CRecordStore::Ref account = FindUser(name);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the user who holds the session can be logged out; another name leaves it as it is.
        if (!account || m_sessionUser != account->GetID())
            return JXC_ERR_NOT_LOGGED_IN;
        m_sessionUser = 0;
    }
    WriteSessionLog(false, name);
    return JXC_OK;
}

uint32_t CLocalServer::LoginUserId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionUser;
}

// Changes a password with knowledge of the old one, the way open to the logged-in user, whom
// PrepareUpdate refuses. The slow check and the new hash are made on the caller's thread, and only
// the commit goes to the server thread.
int CLocalServer::ModifyPassword(const QString& name, const QString& oldPassword, const QString& newPassword)
{
    if (newPassword.isEmpty())
        return JXC_ERR_PASSWORD_EMPTY;
    const CRecordStore::Ref account = FindUser(name);
    const int checked = CheckPassword(account, name, oldPassword);
    if (checked != JXC_OK)
        return checked;
    const PasswordHash fresh = CPasswordHasher::Make(newPassword);
    if (!fresh.IsValid())
        return JXC_ERR_CRYPTO;
    return RunOnServer([&] {
        Change change;
        change.op = Op::Modify;
        // Fetched again, as the account may have been changed or deleted while the hash was made.
        // The body is built from the current record, so an edit made meanwhile is not undone.
        change.record = m_store.Find(VMS_OBJ_USR, account->GetID());
        if (!change.record)
            return int(JXC_ERR_NOT_FOUND);
        // The record itself stays the same and only the credential is new, so the notice carries
        // equal current and previous records.
        change.previous = change.record;
        change.body = SealedBody(change.record.get());
        change.setCredential = true;
        change.credential = fresh;
        std::vector<Change> changes{change};
        return Commit(changes);
    });
}

// ---- Device status ----------------------------------------------------------------------------------

int CLocalServer::ReportDeviceStatus(IVMSData* status)
{
    if (!status || status->GetObjectID() != VMS_OBJ_DEV_STATUS)
        return JXC_ERR_INVALID_ARG;
    CRecordStore::Ref copy(status->Clone());
    if (!copy)
        return JXC_ERR_NOT_SUPPORTED;
    // Marks the status as news; QueryDeviceStatus sets the flag to true for answers to a query.
    static_cast<IVMSDataEVT*>(copy.get())->SetForInit(false);
    const uint32_t device = copy->GetRelateDataID(VMS_OBJ_DEV);
    return RunOnServer([&] {
        // Checked on the server thread, where deletions run too, so a late report for a device
        // already deleted is refused. The status lives only in m_status and is not written to the
        // database.
        if (!m_store.Find(VMS_OBJ_DEV, device))
            return int(JXC_ERR_NOT_FOUND);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_status[device] = copy;
        }
        CRecordStore::Ref notice = CloneOf(copy);
        Notify(VMS_NOTICE_STATUS, notice.get(), nullptr);
        return int(JXC_OK);
    });
}

// The answers come as notices, one for each device, and the result says only that they were sent.
// An empty list asks for all devices; ids without a device get no answer.
int CLocalServer::QueryDeviceStatus(const std::vector<uint32_t>& deviceIds)
{
    return RunOnServer([&] {
        std::vector<uint32_t> ids = deviceIds;
        if (ids.empty()) {
            for (const CRecordStore::Ref& device : m_store.All(VMS_OBJ_DEV))
                ids.push_back(device->GetID());
        }
        for (uint32_t id : ids) {
            if (!m_store.Find(VMS_OBJ_DEV, id))
                continue;
            CRecordStore::Ref known;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const auto it = m_status.find(id);
                if (it != m_status.end())
                    known = it->second;
            }
            // A device nobody has reported on yet is not known to be reachable.
            RefPtr<IVMSDataEVT> answer(known ? static_cast<IVMSDataEVT*>(known->Clone())
                                             : IVMSDataEVT::CreateObject());
            if (!known) {
                answer->SetDevice(id);
                answer->SetType(VMS_EVT_OFFLINE);
            }
            answer->SetForInit(true);
            Notify(VMS_NOTICE_STATUS, answer.get(), nullptr);
        }
        return int(JXC_OK);
    });
}

// ---- LAN probe --------------------------------------------------------------------------------------

void CLocalServer::SetProbeRunner(JXCDeviceProbeRunner runner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_probeRunner = std::move(runner);
}

int CLocalServer::RunProbe(const QStringList& protocols)
{
    JXCDeviceProbeRunner runner;
    {
        // The runner is copied under the lock and called without it, so a long probe holds up
        // nobody who needs m_mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        runner = m_probeRunner;
    }
    if (!runner)
        return JXC_ERR_NOT_SUPPORTED;
    std::shared_ptr<ProbeGate> gate = m_probeGate;
    // The lambda holds the gate and not this object, so answers may arrive after the server is
    // gone. Publishing under the gate's mutex keeps Close from taking the bus away in the middle.
    return runner(protocols, [gate](IJXRef* answer) {
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (gate->bus)
            gate->bus->Publish(0, 0, answer, nullptr);
    });
}

// Gathers what the event store needs to know of the device, stores the events and passes the
// stored ones on. Events of a device that is no longer in the store are dropped.
void CLocalServer::OnDeviceEvents(uint32_t deviceId, std::vector<DeviceEvent>&& events)
{
    EventSource source;
    source.deviceId = deviceId;
    RefPtr<IVMSData> record;
    if (Get(VMS_OBJ_DEV, deviceId, record.out()) != JXC_OK)
        return;
    auto* device = static_cast<IVMSDataDEV*>(record.get());
    source.deviceName = device->GetName();
    source.address = device->GetAddress();
    RefPtr<IVMSData> rules;
    // A device without a rule record keeps the default rules of EventSource.
    if (Get(VMS_OBJ_EVENT_DEV, deviceId, rules.out()) == JXC_OK)
        source.rules = EventRuleBook::Outcomes(static_cast<IVMSEventDEV*>(rules.get()));
    // The type has to fit one byte: a value of 300 is stored as 255 and not cut to 44.
    source.deviceType = static_cast<uint8_t>(device->GetType() <= 0xFF ? device->GetType() : 0xFF);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    Related(VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, deviceId);
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* channel = dynamic_cast<const IVMSDataCHN*>(channels->At(i));
        // Channel records count from 1, as events do.
        if (!channel || channel->GetChnIndex() < 1)
            continue;
        // Record index 3 goes to slot 2. The vector grows as needed, so channels may come in any
        // order, and a slot without a channel keeps an empty name.
        const size_t index = size_t(channel->GetChnIndex() - 1);
        if (source.channelNames.size() <= index)
            source.channelNames.resize(index + 1);
        source.channelNames[index] = channel->GetChnName();
    }
    std::vector<IVMSEvent*> stored;
    if (m_eventStore.AddDeviceEvents(source, events, &stored, kEventStoreTimeoutMs) != JXC_OK)
        qWarning("CLocalServer: %d events of device %u were not stored", int(events.size()), deviceId);
    // Runs after a failed store as well, for whatever was put into the list. Each event comes with
    // a reference that is released here, also while closing; Publish has taken its own by then.
    for (IVMSEvent* event : stored) {
        if (!m_closing)
            m_events.Publish(0, 0, event, nullptr);
        event->Release();
    }
}
