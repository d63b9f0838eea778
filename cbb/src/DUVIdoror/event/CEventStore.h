#pragma once

#include "DeviceEventFeed.h"
#include "EventRuleBook.h"

#include "../CWorkThread.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class IVMSList;

// Urgency of a new event until event rules set their own: alarm inputs urgent, device and disk events and
// smart detections important, the rest normal.
VMSEventPriority EventPriorityOf(uint32_t type);
// The source number searches find an event by: the channel of a video event, 512 + the input of an alarm
// input, 2000 + the number of a network alarm, 0 for the device itself.
uint32_t EventSourceNumber(uint32_t type, int channel);

// What the event store writes into an event of a device besides the device's own fields.
struct EventSource
{
    uint32_t deviceId = 0;
    uint8_t deviceType = 0;
    QString deviceName;
    QString address;
    // Channel names by channel number (from 1).
    std::vector<QString> channelNames;
    // The device's rules by key: a disabled rule drops its events, an enabled one gives its urgency and
    // actions. Events without a rule keep the default urgency.
    std::map<uint64_t, EventRuleOutcome> rules;

    const EventRuleOutcome* RuleOf(const DeviceEvent& event) const;
};

// The events of the local server's devices and their handling notes, in their own SQLite file beside the
// record store (events.db). Runs its own thread (a connection belongs to its thread); every call waits
// for its answer at most the given time. Every statement is prepared and binds its values.
class CEventStore
{
public:
    // The local server is the only event device: its events carry this event device id.
    static constexpr uint32_t kLocalEventDevice = 0;
    static constexpr char kFileName[] = "events.db";
    // Longest answer of a query.
    static constexpr int kMaxQueryRows = kJXCEventQueryMaxRows;
    static constexpr int kMaxPictureBytes = kJXCEventPictureMaxBytes;
    // Events kept at most until the client says otherwise; older ones go first.
    static constexpr int kDefaultMaxEvents = 1000000;
    // New events between two prunings at most; a small cap prunes more often.
    static constexpr int kPruneEvery = 256;
    // Age pruning runs again after new events once this much time has passed.
    static constexpr int64_t kAgePruneIntervalMs = 3600000;

    CEventStore();
    ~CEventStore();
    CEventStore(const CEventStore&) = delete;
    CEventStore& operator=(const CEventStore&) = delete;

    int Open(const QString& folder);
    void Close();

    // Stores a device's events (starts as new events, ends on the event they end) and answers the stored
    // records, one reference each, in the order given.
    int AddDeviceEvents(const EventSource& source, const std::vector<DeviceEvent>& events,
                        std::vector<IVMSEvent*>* stored, int timeoutMs);
    // The devices' record ids of a set of device GUIDs (the data server's devices).
    using DevicesOf = std::function<std::set<uint32_t>(const std::set<QString>& guids)>;
    // Events that match any of the queries (IVMSEventQuery), oldest first: limit of them (at most
    // kMaxQueryRows) after skipping offset. A query's device GUIDs are found by devicesOf; a GUID of no
    // device matches no event.
    int Query(const std::vector<const IVMSEventQuery*>& queries, IVMSList* out, int timeoutMs,
              const DevicesOf& devicesOf, int offset = 0, int limit = kMaxQueryRows);
    // A note on one event (IVMSEventNote) or on several (IVMSEventNote2); the note's time is set here.
    int AddNote(uint32_t evtDevice, IVMSData* note, int timeoutMs);
    int QueryNotes(uint32_t evtDevice, uint32_t eventId, IVMSList* out, int timeoutMs);
    // The picture of a stored event (encoded image data, at most kMaxPictureBytes); a new one replaces it.
    int SavePicture(uint32_t evtDevice, uint32_t eventId, const QByteArray& data, int timeoutMs);
    // JXC_ERR_NOT_FOUND when the event has none.
    int LoadPicture(uint32_t evtDevice, uint32_t eventId, QByteArray* out, int timeoutMs);
    // Keeps events for keepDays days (0: no age limit) and at most maxEvents of them (0: no count limit),
    // with their notes and pictures. Applies at once on the store's thread and again as events come in;
    // the caller does not wait.
    void SetRetention(int keepDays, int maxEvents);

private:
    int Run(const std::function<int()>& job, int timeoutMs);
    int OpenOnThread(const QString& path);
    int StoreEvents(const EventSource& source, const std::vector<DeviceEvent>& events,
                    std::vector<RefPtr<IVMSEvent>>* records);
    int InsertNote(uint32_t eventId, const QString& user, const QString& note, int64_t timeMs);
    // Store thread: drops what the retention no longer keeps.
    void Prune();
    void PruneAfterInsert(int inserted);

    CWorkThread m_thread;
    QString m_connection;
    QSqlDatabase m_db; // store thread only
    bool m_open = false;
    // Store thread only.
    int m_keepDays = 0;
    int m_maxEvents = kDefaultMaxEvents;
    int m_insertedSincePrune = 0;
    int64_t m_lastPruneMs = 0;
};
