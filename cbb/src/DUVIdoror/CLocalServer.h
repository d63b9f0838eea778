#pragma once

#include "CCallbackBus.h"
#include "CPasswordHasher.h"
#include "CRecordStore.h"
#include "CSecretCipher.h"
#include "CStoreDatabase.h"
#include "CWorkThread.h"
#include "LoginBackOff.h"
#include "event/CEventStore.h"
#include "event/DeviceEventFeed.h"
#include "status/DeviceWatcher.h"

#include "DUVIdoror/DUVIdoror.h"

#include <QLockFile>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class IVMSDataCloud;
class IVMSDataUSR;

// The embedded local VMS server behind one handle: the store of one data folder. Writes run on the server
// thread in call order (database first, in one transaction per call, then memory, then notices); reads are
// served from memory on the caller's thread; notices, events and probe answers each have their own thread.
class CLocalServer
{
public:
    explicit CLocalServer(const QString& dataFolder);
    ~CLocalServer();
    CLocalServer(const CLocalServer&) = delete;
    CLocalServer& operator=(const CLocalServer&) = delete;

    // Locks the folder, opens or creates the database and loads every record.
    int Open();
    // Ends every thread; no callback runs after it returns.
    void Close();
    const QString& DataFolder() const { return m_folder; }

    int Attach(IJXCallback* callback);
    // Waits for a delivery to the callback that runs on another thread.
    int Detach(IJXCallback* callback);
    int Synchronize(int category);

    // Accounts.
    int UserCount() const;
    int CreateAdministrator(const QString& name, const QString& password);
    int Login(const QString& name, const QString& password, IVMSData** user);
    int Logout(const QString& name);
    int VerifyPassword(const QString& name, const QString& password);
    int ModifyPassword(const QString& name, const QString& oldPassword, const QString& newPassword);
    uint32_t LoginUserId() const;

    // Log (CLocalServerLog.cpp): the records a search command selects, in the order written; clearing
    // needs the log right when somebody is logged in and leaves one record saying who cleared it.
    int SearchLog(const IVMSData* command, IVMSList* list) const;
    int ClearLog();

    // Reads: copies of the stored records.
    int Get(uint32_t type, uint32_t id, IVMSData** record) const;
    int Fill(uint32_t type, uint32_t id, IVMSData* record) const;
    int All(uint32_t type, IVMSList* list) const;
    int Batch(uint32_t type, const std::vector<uint32_t>& ids, IVMSList* list) const;
    int Related(uint32_t type, IVMSList* list, uint32_t relatedType, uint32_t relatedId) const;
    int ByKey(uint32_t type, IVMSList* list, int keyKind, const QString& key) const;
    size_t Count(uint32_t type) const { return m_store.Count(type); }

    // Writes: table is the data category; data a record or an IVMSList.
    int Create(uint32_t table, IVMSData* data);
    int Update(uint32_t table, IVMSData* data);
    // Answers the number of records removed, dependents included.
    int Delete(uint32_t table, uint32_t type, const std::vector<uint32_t>& ids);

    // Channels of a device; grouped adds them to the default group too (CLocalServerGroups.cpp).
    int AddChannels(IVMSList* channels, bool grouped);
    // A logged-in device without channel records gets those it reports (CLocalServerGroups.cpp).
    bool NeedsChannels(uint32_t deviceId) const;
    int SyncDeviceChannels(uint32_t deviceId, const DeviceChannels& reported);
    // A device stored without abilities, or without an analog channel count, takes what it reported.
    int SyncDeviceAbilities(uint32_t deviceId, uint64_t abilities, int analogChannels);
    // The model and MAC a device reported fill a record stored without them; the firmware version it reported
    // replaces the stored one (an upgrade changes it).
    int SyncDeviceIdentity(uint32_t deviceId, const QString& model, const QString& mac,
                           const QString& version);
    // The warning light and whistle a device reported of its channels become its record's channel flags
    // (the other channel fields stay).
    int SyncDeviceChannelLights(uint32_t deviceId, const QList<ChannelLights>& lights);

    int QueryDeviceStatus(const std::vector<uint32_t>& deviceIds);
    int ReportDeviceStatus(IVMSData* status);

    CCallbackBus& EventBus() { return m_events; }
    CEventStore& EventStore() { return m_eventStore; }
    // Stores what a device's event channel handed over and publishes the stored events on the bus.
    void OnDeviceEvents(uint32_t deviceId, std::vector<DeviceEvent>&& events);
    CCallbackBus& ProbeBus() { return m_probeAnswers; }
    void SetProbeRunner(JXCDeviceProbeRunner runner);
    int RunProbe(const QStringList& protocols);

private:
    enum class Op { Add, Modify, Remove };
    struct Change
    {
        Op op = Op::Add;
        CRecordStore::Ref record;
        CRecordStore::Ref previous;
        IVMSData* source = nullptr;
        QByteArray body;
        bool setCredential = false;
        PasswordHash credential;
    };
    using Hashes = std::map<const IVMSData*, PasswordHash>;

    int RunOnServer(const std::function<int()>& job);
    int OpenOnServer();
    int LoadRecords();
    int HashNewPasswords(IVMSData* data, Hashes* hashes);
    // audited: the change is the caller's and gets its log records; the server's own writes get none.
    int Write(uint32_t table, IVMSData* data, bool create, const Hashes& hashes, bool audited = false);
    // A caller's create or update: new passwords hashed on the caller's thread, then the audited write.
    int WriteAudited(uint32_t table, IVMSData* data, bool create);
    int PrepareCreate(uint32_t table, IVMSData* source, const Hashes& hashes,
                      std::map<QString, uint32_t>& batchKeys, Change* change);
    int PrepareUpdate(uint32_t table, IVMSData* source, const Hashes& hashes,
                      std::map<QString, uint32_t>& batchKeys, Change* change);
    int CheckUnique(const IVMSData* record, std::map<QString, uint32_t>& batchKeys) const;
    // A user record to write has a name and may be written by the session (previous: the stored record).
    int CheckUserWrite(const IVMSData* previous, const IVMSDataUSR* user) const;
    // The record's keys checked against the store and the batch, then the change filled in.
    int Stage(Op op, const CRecordStore::Ref& copy, IVMSData* source, std::map<QString, uint32_t>& batchKeys,
              Change* change) const;
    int Commit(std::vector<Change>& changes);
    void CollectRemoval(uint32_t type, uint32_t id, std::vector<CRecordStore::TypeId>& order,
                        std::map<CRecordStore::TypeId, bool>& seen) const;
    // Groups (CLocalServerGroups.cpp): the default group made at open; groups let go of the items of
    // removed channels and devices in the same commit.
    int EnsureDefaultGroup();
    // Server thread: gives the device the rules it lacks for its channels and alarm inputs.
    int EnsureEventRules(uint32_t deviceId);
    void ReleaseGroupItems(const std::vector<CRecordStore::TypeId>& removed,
                           std::vector<Change>& changes) const;
    int AddToDefaultGroup(const std::vector<CRecordStore::Ref>& channels);
    // Each map (3073) added by changes gets a binder (3074) to its first group, appended to changes; the
    // binder records are kept in binders while the changes refer to them.
    int AddMapBinders(std::vector<Change>& changes, std::map<QString, uint32_t>& batchKeys,
                      std::vector<RefPtr<IVMSData>>* binders);
    // Devices a cloud account record brings (CLocalServerCloud.cpp): the account is stored without them and
    // each becomes a device linked to it; a cloud ID the device list holds already refuses the whole write.
    struct AccountDevices
    {
        std::vector<RefPtr<IVMSData>> copies;  // the accounts as stored, without devices
        std::vector<RefPtr<IVMSData>> devices; // the device records to create
        std::vector<IVMSDataCloud*> sources;   // the callers' records, emptied after the commit
    };
    void TakeAccountDevices(std::vector<IVMSData*>& items, AccountDevices* taken) const;
    int AddAccountDevices(AccountDevices& taken, std::vector<Change>& changes,
                          std::map<QString, uint32_t>& batchKeys);
    // Log (CLocalServerLog.cpp): a log record added to changes for each audited change in them.
    void AddAudit(std::vector<Change>& changes);
    Change NewLogChange(IVMSData* log);
    // Log-in and log-out records, written on their own.
    void WriteSessionLog(bool login, const QString& name);
    QString SessionUserName() const;
    // An account write by the logged-in user: another account needs the account right and a lower rank
    // (before and after); one's own record keeps its type and rights. Nobody logged in: not checked here.
    int CheckAccountWrite(const IVMSData* before, const IVMSData* after) const;
    QByteArray SealedBody(const IVMSData* record) const;
    CRecordStore::Ref FromBody(uint32_t type, uint32_t id, const QByteArray& body, bool* secretsOk) const;
    void Notify(uint32_t code, IVMSData* record, IVMSData* previous);
    CRecordStore::Ref FindUser(const QString& name) const;
    // JXC_OK, JXC_ERR_LOGIN_FAILED (also for a name that is no account) or JXC_ERR_LOGIN_WAIT.
    int CheckPassword(const CRecordStore::Ref& account, const QString& name, const QString& password);
    void StoreLoginWait(uint32_t userId, const LoginBackOff::State& state);
    int LoadLoginWaits();
    static void AddCopy(IVMSList* list, const CRecordStore::Ref& record);

    QString m_folder;
    QLockFile m_lock;
    CSecretCipher m_cipher;
    CStoreDatabase m_db; // server thread only
    bool m_dbOpen = false;
    std::map<uint32_t, uint32_t> m_lastIds; // server thread only
    CRecordStore m_store;

    mutable std::mutex m_mutex; // credentials, session, status records, probe runner
    std::map<uint32_t, PasswordHash> m_credentials;
    uint32_t m_sessionUser = 0;
    std::map<uint32_t, CRecordStore::Ref> m_status;
    JXCDeviceProbeRunner m_probeRunner;

    std::mutex m_loginMutex;     // one password check at a time; guards the waits
    LoginBackOff m_accountWaits; // by account id, stored
    LoginBackOff m_unknownWaits; // by name, for names that are no account; memory only

    std::atomic<bool> m_closing{false};
    CWorkThread m_serverThread;
    CCallbackBus m_notices;
    CCallbackBus m_events;
    CCallbackBus m_probeAnswers;
    // Probe answers may come after Close; the gate lets them reach the bus only while it lives.
    struct ProbeGate
    {
        std::mutex mutex;
        CCallbackBus* bus = nullptr;
    };
    std::shared_ptr<ProbeGate> m_probeGate;
    // Probes the stored devices and reports their state changes.
    std::unique_ptr<DeviceWatcher> m_watcher;
    CEventStore m_eventStore;
    std::unique_ptr<DeviceEventFeed> m_eventFeed;
};
