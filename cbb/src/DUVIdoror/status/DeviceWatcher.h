#pragma once

#include "ZOZizIRI/OnvifClient.h"

#include "JXBase/CJXHTTPSocket.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class IVMSData;
class IVMSDataDEV;
class IVMSList;
class QThreadPool;
class CgiClient;
struct CgiAnswer;

// What a logged-in device reports of its inputs: channel and alarm-input counts, channel names by position.
struct DeviceChannels
{
    int videoCount = 0;
    int alarmInCount = 0;
    int ipsCount = 0; // IP-speaker channels
    QStringList names;
    // A decoder's output ids by channel (0 where the device names none).
    QList<int> outputIds;
    // The stream addresses a device gave by channel, main then sub (none: the device's own form).
    QList<QStringList> streamUrls;
};

// Whether one channel of a logged-in device has a warning light and a whistle, as the device says.
struct ChannelLights
{
    int index = 0; // from 1
    bool warningLight = false;
    bool whistle = false;
    bool operator==(const ChannelLights& other) const
    {
        return index == other.index && warningLight == other.warningLight && whistle == other.whistle;
    }
};

// Follows the reachability of the stored devices with CGI log-in probes on a worker pool and reports each
// change of a device's state. Reading the devices and reporting go through the functions it is given, so
// it knows nothing of the store.
class DeviceWatcher
{
public:
    using ReadDevices = std::function<void(IVMSList* devices)>;
    using Report = std::function<void(IVMSData* status)>;
    using NeedsChannels = std::function<bool(uint32_t deviceId)>;
    using StoreChannels = std::function<void(uint32_t deviceId, const DeviceChannels& reported)>;
    // The ability bits a device reports (bit n: ability n) and its analog channel count (-1: not told).
    using StoreAbilities = std::function<void(uint32_t deviceId, uint64_t abilities, int analogChannels)>;
    // The channels' lights a device reports (those it names, in its order).
    using StoreChannelLights = std::function<void(uint32_t deviceId, const QList<ChannelLights>& lights)>;
    // What a logged-in device says it is: its model, MAC address and firmware version (each empty when it
    // did not say, said something unusable or has said the same before).
    using StoreIdentity = std::function<void(uint32_t deviceId, const QString& model, const QString& mac,
                                             const QString& version)>;

    static constexpr int kTickMs = 100;
    static constexpr int kProbeTimeoutMs = 2500;
    static constexpr int kMaxProbes = 16;
    // A device's channels are read once it has stayed logged in this long: whoever adds a device with its
    // channels has stored them by then.
    static constexpr int kChannelSyncDelayMs = 1000;
    // Devices lock an account after a few refused log-ins (often five in a row): stored credentials that
    // are refused this many times in a row are not tried again until they change. A device that says the
    // account is locked is asked less and less often, up to every kMaxLockedBackOff periods.
    static constexpr int kMaxRefusedLogIns = 3;
    static constexpr int kMaxLockedBackOff = 8;

    DeviceWatcher(ReadDevices read, Report report);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // After a successful log-in probe of a device that needs them, its channels are read and handed to
    // store. Set before Start.
    void SetChannelSync(NeedsChannels needs, StoreChannels store);
    // The abilities and the analog channel count a device reports at its log-in go to store whenever they
    // differ from the last ones it reported (so at its first log-in after start). Set before Start.
    void SetAbilitySync(StoreAbilities store);
    void SetIdentitySync(StoreIdentity store);
    // The channels' lights a device reports at its log-in go to store whenever they differ from the last
    // ones it reported. Set before Start.
    void SetChannelLightSync(StoreChannelLights store);
    // The model, MAC address and firmware version of a log-in answer, as far as they can be taken.
    static QString ReportedModel(const CgiAnswer& login);
    static QString ReportedMac(const CgiAnswer& login);
    static QString ReportedVersion(const CgiAnswer& login);
    // The ability bits of a log-in answer; false when the answer names none.
    static bool ReportedAbilities(const CgiAnswer& login, uint64_t* abilities);
    // The analog channel count of a log-in answer; -1 when it names none.
    static int ReportedAnalogChannels(const CgiAnswer& login);
    // The channels' lights of a log-in answer (channels from 1, each once); false when it names none.
    static bool ReportedChannelLights(const CgiAnswer& login, QList<ChannelLights>* lights);
    // A model name as a device gave it, or empty when it is not a usable one.
    static QString UsableModel(const QString& model);
    // A firmware version text as a device gave it, or empty when it is not a usable one.
    static QString UsableVersion(const QString& version);

    // An ONVIF device's video sources in the order its profiles name them, each with its name and the
    // tokens of its first two profiles (main and sub stream); profiles without a source are left out.
    using OnvifSource = ::OnvifSource;
    static QList<OnvifSource> OnvifSources(const QList<OnvifProfile>& profiles);
    // A stream address an ONVIF device gave, as stored for its channel: one the players open (rtsp, or
    // this system's own device transport) on the device's own host, its user information removed; else
    // empty.
    static QString UsableStreamUri(const QString& uri, const QString& deviceHost);

    void Start();
    // Returns once no probe runs and nothing more is reported; the probes' exchanges with their devices end
    // at once, unanswered.
    void Stop();

    // The address a device is probed on (without credentials): its CGI, the device service of an ONVIF
    // device, the RTSP server of an RTSP device; empty when it is not watched.
    static QString ProbeAddress(const IVMSDataDEV* device);
    static bool IsOnvif(const IVMSDataDEV* device);
    // An RTSP device: on line while its server answers an OPTIONS request.
    static bool IsRtsp(const IVMSDataDEV* device);
    // The built-in event server record (the one that cannot be deleted) stands for this local server, which
    // takes the devices' events itself: it is never probed and always on line.
    static bool IsLocalEventServer(const IVMSDataDEV* device);

private:
    struct Watch
    {
        QString key;
        int64_t lastProbeMs = -1;
        bool running = false;
        int type = 0;
        int code = 0;
        bool reported = false;
        int64_t onlineSinceMs = -1;
        int refusedLogIns = 0; // in a row, with the credentials of key
        int lockedBackOff = 1; // periods until the next probe of a locked account
        bool syncDue = false;
        bool abilitiesKnown = false;
        uint64_t abilities = 0;
        int analogChannels = -1;
        bool lightsKnown = false;
        QList<ChannelLights> lights;
        bool identityKnown = false;
        QString version; // the firmware version last stored
    };
    void Loop();
    void Tick(int64_t now);
    void Probe(uint32_t id, const QString& address, const QString& user, const QString& password);
    // The log-in probe of an ONVIF device: its device information.
    void ProbeOnvif(uint32_t id, const QString& address, const QString& user, const QString& password);
    void ProbeRtsp(uint32_t id, const QString& address);
    // Marks the probe of a device done; a failed one ends its time on line.
    void Finished(uint32_t id, int result);
    void Publish(uint32_t id, int type, int code);
    // Whether the channels of a device that has just logged in are read now; marks them due otherwise.
    bool ChannelSyncNow(uint32_t id, int64_t now);
    void SyncChannels(uint32_t id, CgiClient& client, const CgiAnswer& info);
    // The count a device reports in field, at most most (what is refused beyond it is logged).
    static int TakenCount(uint32_t id, const CgiAnswer& info, const char* field, int most);
    void SyncAbilities(uint32_t id, const CgiAnswer& info);
    void SyncIdentity(uint32_t id, const QString& model, const QString& mac, const QString& version);
    void SyncChannelLights(uint32_t id, const CgiAnswer& info);
    void SyncOnvifChannels(uint32_t id, OnvifClient& client);

    ReadDevices m_read;
    Report m_report;
    NeedsChannels m_needsChannels;
    StoreChannels m_storeChannels;
    StoreAbilities m_storeAbilities;
    StoreIdentity m_storeIdentity;
    StoreChannelLights m_storeChannelLights;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<uint32_t, Watch> m_watches;
    // ends the probes' exchanges at Stop
    CJXHTTPSocket::Aborter m_aborter;
    std::unique_ptr<QThreadPool> m_pool;
    std::thread m_thread;
};
