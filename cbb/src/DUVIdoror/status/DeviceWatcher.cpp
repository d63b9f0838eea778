/*
 * Probes each watched device in turn with its own protocol and reports when it goes online or
 * offline. The loop thread reads the device list each tick and decides under the lock which probes
 * are due; the probes run on a thread pool and come back through Finished, which frees the watch,
 * and Publish, which passes on only changes. A probe that succeeds can also hand over identity,
 * abilities, lights and channels through the optional store callbacks. The watches are shared
 * between the loop and the pool and guarded by m_mutex, which is not held while a callback runs.
 */
#include "DeviceWatcher.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXNetSDK/JXNetCloudApi.h"
#include "JXNetSDK/JXNetSDK.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/OnvifClient.h"
#include "ZOZizIRI/RtspProbe.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <set>

namespace {
// Floor for the period that JXCSetDeviceWatchPeriod accepts, so a zero or negative value cannot
// make each tick probe every device.
constexpr int kMinPeriodMs = 100;
// longer than any model name or firmware version text a device has
constexpr int kMaxModelLength = 64;
constexpr int kMaxVersionLength = 64;
// Atomic because it is set from outside while the loop reads it; a new period counts from the next
// tick on, for devices already watched too.
std::atomic<int> g_periodMs{kJXCDeviceWatchPeriodMs};

// A locked account is not among these: Finished counts refusals to stop asking, but answers a lock
// by asking less often.
bool LogInRefused(int result)
{
    return result == ZOZ_ERR_USER_PASSWORD || result == ZOZ_ERR_PASSWORD || result == ZOZ_ERR_USER;
}

// Milliseconds since the first call, not the time of day, so setting the system clock does not
// disturb the intervals. The timer is never deleted and stays usable while the process shuts down.
int64_t NowMs()
{
    static QElapsedTimer* clock = [] {
        auto* timer = new QElapsedTimer();
        timer->start();
        return timer;
    }();
    return clock->elapsed();
}

constexpr char kCloudScheme[] = "cloudtunnel";

// A device reached through a cloud tunnel: its probes go through a tunnel of the cloud library to the
// device's web port ("cloudtunnel://endpoint/?cloudid=ID&kind=K").
QString CloudProbeAddress(const IVMSDataDEV* device)
{
    // Tunnel devices do not pass through Watched, so the enabled check is made here.
    if (!device->IsEnabled() || device->GetCloudID().isEmpty())
        return QString();
    QString access;
    if (!device->GetDeviceURL(access))
        return QString();
    const QUrl endpoint(access);
    if (endpoint.host().isEmpty() || endpoint.port() <= 0)
        return QString();
    QUrl address;
    address.setScheme(QLatin1String(kCloudScheme));
    address.setHost(endpoint.host());
    address.setPort(endpoint.port());
    address.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("cloudid"), device->GetCloudID());
    // The kind follows the scheme of the device's own address and tells Probe later whether to
    // speak https or http through the tunnel.
    const bool secure = device->GetCgiUrl().startsWith(QLatin1String("https"), Qt::CaseInsensitive);
    query.addQueryItem(QStringLiteral("kind"), QString::number(secure ? kJXNetKindSecure : kJXNetKindPlain));
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

// An empty protocol counts as the device's own transport. A record server needs no activation to
// be watched, other devices do; cloud entries and tunnel devices are refused here.
bool Watched(const IVMSDataDEV* device)
{
    // record servers speak the device transport: their log-in is probed as a device's
    if (device->GetType() == VMS_DEV_RECORD_SERVER)
        return device->IsEnabled() && !device->IsCloudTunnel() &&
               (device->GetProtocal().isEmpty() || device->GetProtocal() == QLatin1String("vmsr"));
    return device->GetType() != VMS_DEV_CLOUD && !device->IsCloudTunnel() && device->IsEnabled() &&
           device->IsActived() &&
           (device->GetProtocal().isEmpty() || device->GetProtocal() == QLatin1String("tovi") ||
            DeviceWatcher::IsOnvif(device) || DeviceWatcher::IsRtsp(device));
}

// What makes a new probe due at once when it changes.
QString KeyOf(const IVMSDataDEV* device)
{
    // The parts are joined with a control character, so that text moving from one field to the
    // next, as user "ab" with password "c" against "a" with "bc", still gives a different key.
    return QStringList{DeviceWatcher::ProbeAddress(device), device->GetUser(), device->GetPwd(),
                       QString::number(device->GetManaulDisc()), QString::number(device->GetReLogin())}
        .join(QChar(0x1F));
}
} // namespace

void JXCSetDeviceWatchPeriod(int periodMs)
{
    // Anything below the floor is raised to it: 20 becomes 100.
    g_periodMs = qMax(kMinPeriodMs, periodMs);
}

int JXCGetDeviceWatchPeriod()
{
    return g_periodMs.load();
}

DeviceWatcher::DeviceWatcher(ReadDevices read, Report report)
    : m_read(std::move(read)), m_report(std::move(report)), m_pool(std::make_unique<QThreadPool>())
{
    // Probes beyond this number wait in the pool's queue. Their watch is marked as running from
    // the moment they are queued, so a device is not queued twice.
    m_pool->setMaxThreadCount(kMaxProbes);
}

DeviceWatcher::~DeviceWatcher()
{
    Stop();
}

// Such a server is never probed: Tick reports it online as long as it is in the list.
bool DeviceWatcher::IsLocalEventServer(const IVMSDataDEV* device)
{
    return device && device->GetType() == VMS_DEV_EVENT_SERVER && !device->GetEnableDele();
}

bool DeviceWatcher::IsOnvif(const IVMSDataDEV* device)
{
    return device && device->GetProtocal() == QLatin1String("onvif");
}

bool DeviceWatcher::IsRtsp(const IVMSDataDEV* device)
{
    return device && device->GetProtocal() == QLatin1String("rtsp");
}

// An empty result means the device is not probed, and Tick then forgets its watch. Tunnel devices
// come first because Watched would refuse them.
QString DeviceWatcher::ProbeAddress(const IVMSDataDEV* device)
{
    if (device && device->IsCloudTunnel())
        return CloudProbeAddress(device);
    if (!device || !Watched(device) || IsLocalEventServer(device))
        return QString();
    if (IsRtsp(device)) {
        // the RTSP server at the device's address, without credentials
        QString address;
        if (!device->GetDeviceURL(address))
            return QString();
        QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().toLower() != QLatin1String("rtsp") || url.host().isEmpty())
            return QString();
        url.setUserInfo(QString());
        return url.toString(QUrl::FullyEncoded);
    }
    if (!IsOnvif(device))
        return device->GetDirectCgiUrl();
    // the device service on the device's own address and port
    QUrl service(device->GetDirectCgiUrl(), QUrl::StrictMode);
    if (service.host().isEmpty())
        return QString();
    // Only the path is replaced; scheme, host and port stay those of the device's direct address.
    service.setPath(QLatin1String(OnvifClient::kDevicePath));
    return service.toString(QUrl::FullyEncoded);
}

// The callbacks are stored without the lock and read by probe threads without it, so this and the
// other setters must be called before Start.
void DeviceWatcher::SetChannelSync(NeedsChannels needs, StoreChannels store)
{
    m_needsChannels = std::move(needs);
    m_storeChannels = std::move(store);
}

void DeviceWatcher::SetAbilitySync(StoreAbilities store)
{
    m_storeAbilities = std::move(store);
}

void DeviceWatcher::SetIdentitySync(StoreIdentity store)
{
    m_storeIdentity = std::move(store);
}

void DeviceWatcher::SetChannelLightSync(StoreChannelLights store)
{
    m_storeChannelLights = std::move(store);
}

QString DeviceWatcher::ReportedModel(const CgiAnswer& login)
{
    const CgiNode* field = login.content.Child(QStringLiteral("model"));
    return UsableModel(field ? field->value : QString());
}

namespace {
// A name, not a text: printable and short; else empty.
QString ShortPrintable(const QString& given, int most)
{
    // Trimmed before it is measured, so surrounding blanks do not count; a text still too long is
    // dropped whole, not cut.
    const QString text = given.trimmed();
    if (text.size() > most)
        return QString();
    for (const QChar c : text)
        if (!c.isPrint())
            return QString();
    return text;
}
} // namespace

QString DeviceWatcher::UsableModel(const QString& given)
{
    return ShortPrintable(given, kMaxModelLength);
}

QString DeviceWatcher::UsableVersion(const QString& given)
{
    return ShortPrintable(given, kMaxVersionLength);
}

QString DeviceWatcher::ReportedVersion(const CgiAnswer& login)
{
    const CgiNode* field = login.content.Child(QStringLiteral("version"));
    return UsableVersion(field ? field->value : QString());
}

// Takes six pairs of hex digits with colons, in upper case: "0a:1b:2c:3d:4e:5f" gives
// "0A:1B:2C:3D:4E:5F". Other forms, such as one with dashes, give an empty string.
QString DeviceWatcher::ReportedMac(const CgiAnswer& login)
{
    static const QRegularExpression kMac(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    const CgiNode* field = login.content.Child(QStringLiteral("mac"));
    const QString mac = field ? field->value.trimmed() : QString();
    return kMac.match(mac).hasMatch() ? mac.toUpper() : QString();
}

// Turns a comma list of numbers into a bit set: "1,3,64,x" gives bits 1 and 3, so 10, as 64 does
// not fit and x is no number. Without the field the answer is false and the output stays
// untouched; an empty field is true with no bits.
bool DeviceWatcher::ReportedAbilities(const CgiAnswer& login, uint64_t* abilities)
{
    const CgiNode* field = login.content.Child(QStringLiteral("abilities"));
    if (!field)
        return false;
    uint64_t bits = 0;
    for (const QString& part : field->value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int ability = part.trimmed().toInt(&number);
        if (number && ability >= 0 && ability < 64)
            bits |= uint64_t{1} << ability;
    }
    *abilities = bits;
    return true;
}

// -1 means the device did not tell a usable count, which SyncAbilities keeps apart from a true 0.
// Larger counts are cut to the channel limit.
int DeviceWatcher::ReportedAnalogChannels(const CgiAnswer& login)
{
    const CgiNode* field = login.content.Child(QStringLiteral("analogchannels"));
    if (!field)
        return -1;
    bool number = false;
    const int count = field->value.trimmed().toInt(&number);
    return number && count >= 0 ? qMin(count, int(IVMSDataDEV::kMaxVideoChannels)) : -1;
}

// True when the device sent at least one channel node, even if none was usable and the list is
// empty. Indexes out of range are skipped, and of two nodes with the same index the first counts.
bool DeviceWatcher::ReportedChannelLights(const CgiAnswer& login, QList<ChannelLights>* lights)
{
    lights->clear();
    const std::vector<const CgiNode*> nodes = login.content.Children(QStringLiteral("channelinfo"));
    for (const CgiNode* node : nodes) {
        const qint64 index = node->Number(QStringLiteral("index"));
        if (index < 1 || index > IVMSDataDEV::kMaxVideoChannels ||
            std::any_of(lights->cbegin(), lights->cend(),
                        [index](const ChannelLights& known) { return known.index == index; }))
            continue;
        ChannelLights channel;
        channel.index = static_cast<int>(index);
        channel.warningLight = node->Number(QStringLiteral("warninglight")) == 1;
        channel.whistle = node->Number(QStringLiteral("whistle")) == 1;
        lights->append(channel);
    }
    return !nodes.empty();
}

int DeviceWatcher::TakenCount(uint32_t id, const CgiAnswer& info, const char* field, int most)
{
    // Kept in 64 bits until it is known to fit, so a huge number cannot wrap into a small one.
    // With a limit of 64, a report of 100 gives 64 and one of -5 gives 0.
    const qint64 reported = info.content.Number(QString::fromLatin1(field));
    if (reported <= most)
        return static_cast<int>(qMax<qint64>(0, reported));
    // A device that claims more than any device has gets what one may have; the rest is refused.
    qWarning("DeviceWatcher::SyncChannels: device %u reports %lld %s, %d taken", id,
             static_cast<long long>(reported), field, most);
    return most;
}

void DeviceWatcher::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    // An earlier Stop leaves the aborter triggered, so it is reset before any new probe can run.
    m_aborter.Reset();
    m_thread = std::thread([this] { Loop(); });
}

// The order matters: the flag keeps new work from being reported, the abort ends running calls,
// and the join comes before the pool is emptied because the loop is what queues probes. The
// callbacks must not call this, as they run on the threads it waits for.
void DeviceWatcher::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    // the probes that run end at once: a device that holds its answers would hold the stop (and the
    // client's close, on the GUI thread) for each call's time-out, a log-in and the channel reads after it
    m_aborter.Abort();
    if (m_thread.joinable())
        m_thread.join();
    // probes still queued are dropped: with many unreachable devices they would hold the stop (and the
    // client's close) for their time-out each, sixteen at a time
    m_pool->clear();
    m_pool->waitForDone();
    // A probe dropped from the queue never reached Finished, so its watch still counts as running
    // and Tick would pass over it for good.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& watch : m_watches)
        watch.second.running = false; // a later start probes them again
}

void DeviceWatcher::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // Tick and Publish lock m_mutex themselves and it is not recursive, so it is released
        // around the tick. The stop flag is tested again under the lock before the wait.
        lock.unlock();
        Tick(NowMs());
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return m_stopping; });
    }
}

void DeviceWatcher::Tick(int64_t now)
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    m_read(devices.get());
    std::set<uint32_t> present;
    for (int i = 0; i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
        if (!device)
            continue;
        if (IsLocalEventServer(device)) {
            present.insert(device->GetID());
            // Safe to repeat on each tick, since Publish drops a status it has already reported.
            Publish(device->GetID(), VMS_EVT_ONLINE, 0);
            continue;
        }
        const QString address = ProbeAddress(device);
        if (address.isEmpty())
            continue;
        const uint32_t id = device->GetID();
        present.insert(id);
        const QString key = KeyOf(device);
        bool probe = false;
        bool disconnected = false;
        {
            // Decides under the lock what to do and acts after it, because Publish takes the same
            // lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            Watch& watch = m_watches[id];
            // The new key is not stored while a probe runs, so a change made meanwhile still
            // counts as one on the first tick after it.
            if (watch.running)
                continue;
            const bool changed = watch.key != key;
            watch.key = key;
            // New credentials or a new address get a fresh set of tries, also after earlier
            // refusals had stopped the probes.
            if (changed) {
                watch.refusedLogIns = 0;
                watch.lockedBackOff = 1;
            }
            if (device->GetManaulDisc()) {
                // A device disconnected by hand is reported offline without a probe, when its
                // settings change or when nothing was reported yet.
                disconnected = changed || !watch.reported;
            } else if (watch.refusedLogIns >= kMaxRefusedLogIns) {
                // refused again and again: asking on would only lock the account
            } else if (changed || watch.lastProbeMs < 0 ||
                       now - watch.lastProbeMs >= int64_t(g_periodMs.load()) * watch.lockedBackOff ||
                       (watch.syncDue && now - watch.onlineSinceMs >= kChannelSyncDelayMs)) {
                watch.running = true;
                // Taken when the probe is queued, so the period runs from one start to the next
                // and not from the end of a slow probe.
                watch.lastProbeMs = now;
                probe = true;
            }
        }
        if (disconnected)
            Publish(id, VMS_EVT_OFFLINE, 0);
        if (probe) {
            // Copied because the probe runs later on a pool thread, when the device list read for
            // this tick may be gone.
            const QString user = device->GetUser();
            const QString password = device->GetPwd();
            if (IsOnvif(device))
                m_pool->start([this, id, address, user, password] {
                    const CJXHTTPSocket::AbortScope scope(m_aborter);
                    ProbeOnvif(id, address, user, password);
                });
            else if (IsRtsp(device))
                m_pool->start([this, id, address] {
                    const CJXHTTPSocket::AbortScope scope(m_aborter);
                    ProbeRtsp(id, address);
                });
            else
                m_pool->start([this, id, address, user, password] {
                    const CJXHTTPSocket::AbortScope scope(m_aborter);
                    Probe(id, address, user, password);
                });
        }
    }
    // Forgets devices that left the list or are no longer watched, so one that returns starts
    // afresh. A watch whose probe still runs stays until a later tick, so Finished can find it.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (!present.count(it->first) && !it->second.running)
            it = m_watches.erase(it);
        else
            ++it;
    }
}

// One log-in call decides the status, and its answer also carries the identity, abilities, lights
// and channel counts. A tunnel device first gets a local port, and the log-in then goes to that
// port on this machine.
void DeviceWatcher::Probe(uint32_t id, const QString& asked, const QString& user, const QString& password)
{
    QString address = asked;
    int64_t tunnel = 0;
    const QUrl cloud(asked);
    if (cloud.scheme() == QLatin1String(kCloudScheme)) {
        // Held for the probe and the channel sync only; the tunnel closes with its last user.
        const QUrlQuery query(cloud);
        int localPort = 0;
        // A tunnel that cannot be had leaves port 0 and so an empty address; the device is then
        // reported offline with -1 and no log-in is tried.
        if (JXNETSDKAcquireTunnel(cloud.host(), cloud.port(), query.queryItemValue(QStringLiteral("cloudid")),
                                  query.queryItemValue(QStringLiteral("kind")).toInt(), &tunnel, &localPort,
                                  kProbeTimeoutMs) != JXNETSDK_OK)
            localPort = 0;
        const bool secure = query.queryItemValue(QStringLiteral("kind")).toInt() == kJXNetKindSecure;
        address = localPort > 0 ? QStringLiteral("%1://127.0.0.1:%2/wmkcgi/")
                                      .arg(secure ? QStringLiteral("https") : QStringLiteral("http"))
                                      .arg(localPort)
                                : QString();
    }
    CgiClient client;
    CgiAnswer answer;
    int result = address.isEmpty() ? -1 : client.Setup(address);
    if (result == 0) {
        client.SetCredentials(user, password);
        result = client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer, kProbeTimeoutMs);
    }
    Finished(id, result);
    if (result == 0) {
        Publish(id, VMS_EVT_ONLINE, 0);
        SyncIdentity(id, ReportedModel(answer), ReportedMac(answer), ReportedVersion(answer));
        SyncAbilities(id, answer);
        SyncChannelLights(id, answer);
        if (ChannelSyncNow(id, NowMs()))
            SyncChannels(id, client, answer);
    } else {
        Publish(id, VMS_EVT_OFFLINE, result);
    }
    // Released only after the channel sync, which still talks through the tunnel; 0 means none was
    // acquired.
    if (tunnel != 0)
        JXNETSDKReleaseTunnel(tunnel);
}

// Set-up, connect and device information each run only if the step before worked, so the code
// reported with offline is that of the first failure.
void DeviceWatcher::ProbeOnvif(uint32_t id, const QString& address, const QString& user,
                               const QString& password)
{
    OnvifClient client;
    OnvifDeviceInfo info;
    int result = client.Setup(address);
    if (result == 0) {
        client.SetCredentials(user, password);
        // the device's clock and services first: what follows is signed with its time, sent where it says
        result = client.Connect(kProbeTimeoutMs);
    }
    if (result == 0)
        result = client.GetDeviceInformation(&info, kProbeTimeoutMs);
    Finished(id, result);
    if (result != 0) {
        Publish(id, VMS_EVT_OFFLINE, result);
        return;
    }
    Publish(id, VMS_EVT_ONLINE, 0);
    // an ONVIF device tells no MAC address in its device information
    SyncIdentity(id, UsableModel(info.model), QString(), UsableVersion(info.firmware));
    if (ChannelSyncNow(id, NowMs()))
        SyncOnvifChannels(id, client);
}

void DeviceWatcher::ProbeRtsp(uint32_t id, const QString& address)
{
    // Asks without credentials, so online means only that the RTSP server answers. Nothing else is
    // synced for these devices.
    const int result = RtspProbe::Options(address, kProbeTimeoutMs);
    Finished(id, result);
    Publish(id, result == 0 ? VMS_EVT_ONLINE : VMS_EVT_OFFLINE, result);
}

void DeviceWatcher::Finished(uint32_t id, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The watch may have been dropped meanwhile; the result then has nothing left to update.
    const auto it = m_watches.find(id);
    if (it != m_watches.end()) {
        Watch& watch = it->second;
        watch.running = false;
        if (result != 0)
            watch.onlineSinceMs = -1;
        // Counts refusals in a row: two refusals and a time-out give 1, 2 and 0. At
        // kMaxRefusedLogIns Tick stops probing until the key changes.
        watch.refusedLogIns = LogInRefused(result) ? watch.refusedLogIns + 1 : 0;
        // Locked answers in a row give 2, 4, 8 and so on up to kMaxLockedBackOff, by which Tick
        // multiplies the period; any other result sets it back to 1.
        watch.lockedBackOff =
            result == ZOZ_ERR_LOCKED ? std::min(watch.lockedBackOff * 2, kMaxLockedBackOff) : 1;
    }
}

void DeviceWatcher::Publish(uint32_t id, int type, int code)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        // Creates the watch if there is none, which local event servers rely on, as Tick makes no
        // entry for them. Offline with a different code counts as a change and is reported again.
        Watch& watch = m_watches[id];
        if (watch.reported && watch.type == type && watch.code == code)
            return;
        watch.reported = true;
        watch.type = type;
        watch.code = code;
    }
    RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
    status->SetDevice(id);
    status->SetType(type);
    status->SetCode(code);
    // Called after the lock is released, so a slow receiver does not hold up the loop or other
    // probes.
    m_report(status.get());
}

// Lets the channel sync wait until the device has been online for kChannelSyncDelayMs. With a
// delay of 3000 and a first success at 10000, a probe at 12000 only marks the sync as due and one
// at 13000 does it.
bool DeviceWatcher::ChannelSyncNow(uint32_t id, int64_t now)
{
    if (!m_needsChannels || !m_needsChannels(id))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_watches.find(id);
    if (it == m_watches.end())
        return false;
    Watch& watch = it->second;
    if (watch.onlineSinceMs < 0)
        watch.onlineSinceMs = now;
    watch.syncDue = now - watch.onlineSinceMs < kChannelSyncDelayMs;
    return !watch.syncDue;
}

void DeviceWatcher::SyncAbilities(uint32_t id, const CgiAnswer& info)
{
    uint64_t abilities = 0;
    const bool named = ReportedAbilities(info, &abilities);
    const int analog = ReportedAnalogChannels(info);
    // Stores nothing when the device told neither value. With only the analog count told, the
    // abilities are handed on as 0.
    if (!m_storeAbilities || (!named && analog < 0))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_watches.find(id);
        if (m_stopping || it == m_watches.end())
            return;
        Watch& watch = it->second;
        // The log-in answer repeats these values on each probe, so only a difference from the last
        // ones reaches the store callback.
        if (watch.abilitiesKnown && watch.abilities == abilities && watch.analogChannels == analog)
            return;
        watch.abilitiesKnown = true;
        watch.abilities = abilities;
        watch.analogChannels = analog;
    }
    m_storeAbilities(id, abilities, analog);
}

void DeviceWatcher::SyncChannelLights(uint32_t id, const CgiAnswer& info)
{
    QList<ChannelLights> lights;
    if (!m_storeChannelLights || !ReportedChannelLights(info, &lights))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_watches.find(id);
        if (m_stopping || it == m_watches.end())
            return;
        Watch& watch = it->second;
        // Compares the whole lists with their order, so the same lights in another order are
        // stored again.
        if (watch.lightsKnown && watch.lights == lights)
            return;
        watch.lightsKnown = true;
        watch.lights = lights;
    }
    m_storeChannelLights(id, lights);
}

// An empty text handed to the store callback means nothing new. A first answer with model and
// version passes both; after an upgrade only the version is passed and the model stays empty.
void DeviceWatcher::SyncIdentity(uint32_t id, const QString& model, const QString& mac,
                                 const QString& version)
{
    if (!m_storeIdentity || (model.isEmpty() && mac.isEmpty() && version.isEmpty()))
        return;
    bool takeIdentity = false;
    bool takeVersion = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_watches.find(id);
        if (m_stopping || it == m_watches.end())
            return;
        Watch& watch = it->second;
        // model and MAC once; the version whenever it changed (an upgrade restarts the device)
        takeIdentity = !watch.identityKnown && (!model.isEmpty() || !mac.isEmpty());
        takeVersion = !version.isEmpty() && watch.version != version;
        if (!takeIdentity && !takeVersion)
            return;
        // Either a model or a MAC settles the identity, so the one missing then is not taken from
        // a later answer.
        watch.identityKnown = watch.identityKnown || takeIdentity;
        if (takeVersion)
            watch.version = version;
    }
    m_storeIdentity(id, takeIdentity ? model : QString(), takeIdentity ? mac : QString(),
                    takeVersion ? version : QString());
}

void DeviceWatcher::SyncChannels(uint32_t id, CgiClient& client, const CgiAnswer& info)
{
    if (!m_storeChannels)
        return;
    DeviceChannels reported;
    reported.videoCount = TakenCount(id, info, "channels", IVMSDataDEV::kMaxVideoChannels);
    reported.alarmInCount = TakenCount(id, info, "alarmins", IVMSDataDEV::kMaxAlarmInputs);
    reported.ipsCount = TakenCount(id, info, "ipschannels", IVMSDataDEV::kMaxVideoChannels);
    // A device that reports no channels or inputs at all leaves what is stored as it is.
    if (reported.videoCount <= 0 && reported.alarmInCount <= 0 && reported.ipsCount <= 0)
        return;
    // Names are a courtesy: without them the channels get plain ones.
    CgiAnswer names;
    if (client.Call(QString::fromLatin1(kCgiChannelNames), nullptr, names, kProbeTimeoutMs) == 0) {
        for (const CgiNode* channel : names.content.Children(QStringLiteral("channel"))) {
            const qint64 index = channel->Number(QStringLiteral("index"));
            // Bounds the lists below: an index from the device beyond its own video count is
            // skipped and cannot make them grow.
            if (index < 1 || index > reported.videoCount)
                continue;
            // Fills gaps, as channels may come in any order or be left out: if channel 3 comes
            // first, entries 0 and 1 stay empty and its name goes to 2. The lists may end up
            // shorter than the video count.
            while (reported.names.size() < index)
                reported.names.append(QString());
            reported.names[static_cast<int>(index - 1)] = channel->Text(QStringLiteral("name"));
            while (reported.outputIds.size() < index)
                reported.outputIds.append(0);
            reported.outputIds[static_cast<int>(index - 1)] =
                static_cast<int>(channel->Number(QStringLiteral("outputid")));
        }
    }
    {
        // A names call aborted by Stop looks like a device without names; this check keeps that
        // half result from being stored.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
    }
    m_storeChannels(id, reported);
}

QList<DeviceWatcher::OnvifSource> DeviceWatcher::OnvifSources(const QList<OnvifProfile>& profiles)
{
    return OnvifClient::Sources(profiles, IVMSDataDEV::kMaxVideoChannels);
}

QString DeviceWatcher::UsableStreamUri(const QString& uri, const QString& deviceHost)
{
    return OnvifClient::UsableStreamUri(uri, deviceHost);
}

void DeviceWatcher::SyncOnvifChannels(uint32_t id, OnvifClient& client)
{
    if (!m_storeChannels)
        return;
    QList<OnvifProfile> profiles;
    const int result = client.GetProfiles(&profiles, kProbeTimeoutMs);
    // Without profiles nothing is stored, so the channels known so far stay.
    if (result != 0) {
        qWarning("DeviceWatcher::SyncOnvifChannels: device %u gave no profiles (%d)", id, result);
        return;
    }
    const QList<OnvifSource> sources = OnvifSources(profiles);
    if (sources.isEmpty())
        return;
    DeviceChannels reported;
    // Each video source becomes one channel; names and stream addresses are appended in step, so
    // the same position in both lists means the same source.
    reported.videoCount = sources.size();
    for (const OnvifSource& source : sources) {
        reported.names.append(source.name);
        // One entry per profile in profile order; a stream without a usable address keeps its
        // place as an empty string.
        QStringList urls;
        for (const QString& profile : source.profiles) {
            QString uri;
            // a stream the device does not name plays in the device's own form
            urls.append(client.GetStreamUri(profile, &uri, kProbeTimeoutMs) == 0
                            ? UsableStreamUri(uri, client.GetUrl().host())
                            : QString());
            // Checked after each stream, since every address is a request of its own and a device
            // with many profiles would otherwise delay a stop.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
        }
        reported.streamUrls.append(urls);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
    }
    m_storeChannels(id, reported);
}
