// Tunnels shared by the readers of one device's media: the first reader opens the tunnel, the last one
// closes it; a lost tunnel is opened again by the next reader.
#include "JXNetSDK/JXNetCloudApi.h"
#include "JXNetSDK/JXNetSDK.h"

#include "JXBase/CJXMsg.h"

#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

namespace {
// One connection shared by readers. Each reader is counted in users from the moment it asks, so
// the object and its handles stay valid while anyone waits or holds a lease. The SDK callback has
// only a raw pointer to it.
struct Tunnel
{
    QString key;
    JXCLOUDHANDLE cloud = nullptr;
    int64_t id = 0;
    // Guarded by the registry's mutex.
    int port = 0;
    bool up = false;
    // Set by a lost connection or a failed open and not cleared again. Such a tunnel takes no new
    // readers.
    bool lost = false;
    int users = 0;
};

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    // The tunnels a new reader may join. One that was replaced is gone from here but still held by
    // its leases.
    std::map<QString, std::shared_ptr<Tunnel>> tunnels;
    std::map<int64_t, std::shared_ptr<Tunnel>> leases;
    // Starts at 1, so 0 can mean no lease; releasing 0 finds nothing.
    int64_t nextLease = 1;
};

Registry& TheRegistry()
{
    // Not deleted, so the mutex still exists for a callback that arrives while statics are
    // destroyed.
    static Registry* registry = new Registry();
    return *registry;
}

// Records the new state under the registry's mutex. One condition variable serves all tunnels,
// hence notify_all: each waiting reader wakes and checks its own tunnel.
int OnTunnelEvent(void* object, uint32_t event, CJXMsg* first, CJXMsg* second)
{
    auto* tunnel = static_cast<Tunnel*>(object);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (event == kJXNetEventTunnel && first && second) {
        const int state = second->GetParam0().toInt();
        if (state == kJXNetTunnelUp || state == kJXNetTunnelUpAgain) {
            tunnel->port = first->GetParam1().toInt();
            // An up event with port 0 leaves the tunnel down, and its readers go on waiting.
            tunnel->up = tunnel->port > 0;
        }
    } else if (event == kJXNetEventLost) {
        tunnel->up = false;
        tunnel->lost = true;
    }
    registry.changed.notify_all();
    return 0;
}

// Call it without the registry's mutex: OnTunnelEvent locks that too, and a callback in progress
// could not finish.
void Close(const std::shared_ptr<Tunnel>& tunnel)
{
    // After these return no callback reaches the tunnel any more.
    JXNETSDKDetachCloud(tunnel->cloud, tunnel.get(), &OnTunnelEvent, 0);
    JXNETSDKDeleteCloudID(tunnel->id);
    JXNETSDKDeleteCloud(tunnel->cloud);
}

int Open(const QString& host, int port, const QString& cloudId, int kind,
         const std::shared_ptr<Tunnel>& tunnel)
{
    QUrl endpoint;
    endpoint.setScheme(QStringLiteral("cloud"));
    endpoint.setHost(host);
    endpoint.setPort(port);
    endpoint.setPath(QStringLiteral("/"));
    int rc = JXNETSDKCreateCloud(&tunnel->cloud, endpoint.toString(QUrl::FullyEncoded).toUtf8().constData());
    if (rc != JXNETSDK_OK)
        return rc;
    // Attached before the cloud id is created, so an early tunnel event is not missed.
    JXNETSDKAttachCloud(tunnel->cloud, tunnel.get(), &OnTunnelEvent);
    rc = JXNETSDKCreateCloudID(&tunnel->id, tunnel->cloud, cloudId.toUtf8().constData(), kind);
    if (rc != JXNETSDK_OK)
        Close(tunnel);
    return rc;
}
} // namespace

int JXNETSDKAcquireTunnel(const QString& host, int port, const QString& cloudId, int kind, int64_t* lease,
                          int* localPort, int timeoutMs)
{
    if (!lease || !localPort || host.isEmpty() || port <= 0 || cloudId.isEmpty())
        return JXNETSDK_ERR_PARAM;
    *lease = 0;
    *localPort = 0;
    // All four parts count: host cam, port 8000, cloud id abc and kind 1 give cam|8000|abc|1, and
    // another kind gets its own tunnel.
    const QString key = host + QLatin1Char('|') + QString::number(port) + QLatin1Char('|') + cloudId +
                        QLatin1Char('|') + QString::number(kind);
    Registry& registry = TheRegistry();
    std::shared_ptr<Tunnel> tunnel;
    std::shared_ptr<Tunnel> stale;
    bool opener = false;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.tunnels.find(key);
        if (it != registry.tunnels.end() && it->second->lost) {
            // Its last users still hold it; it closes with them.
            registry.tunnels.erase(it);
            it = registry.tunnels.end();
        }
        if (it == registry.tunnels.end()) {
            tunnel = std::make_shared<Tunnel>();
            tunnel->key = key;
            registry.tunnels[key] = tunnel;
            opener = true;
        } else {
            tunnel = it->second;
        }
        // Counted in the same locked section as the lookup, so the tunnel cannot be closed before
        // this reader waits on it.
        ++tunnel->users;
    }
    // Opening runs outside the mutex, since callbacks need it. Other readers of the key meanwhile
    // find the entry and wait below.
    if (opener) {
        const int opened = Open(host, port, cloudId, kind, tunnel);
        if (opened != JXNETSDK_OK) {
            std::lock_guard<std::mutex> lock(registry.mutex);
            tunnel->lost = true;
            // Open has already deleted the handle or never got one. Null keeps the last waiting
            // reader from closing it a second time.
            tunnel->cloud = nullptr;
            --tunnel->users;
            registry.tunnels.erase(key);
            registry.changed.notify_all();
            return opened;
        }
    }
    std::unique_lock<std::mutex> lock(registry.mutex);
    // The timeout covers this wait only; the opener's time in Open comes on top.
    const bool settled = registry.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                   [&tunnel] { return tunnel->up || tunnel->lost; });
    if (!settled || !tunnel->up) {
        const int code = settled ? JXNETSDK_ERR_REFUSED : JXNETSDK_ERR_TIMEOUT;
        // With two readers waiting, the first to give up takes users from 2 to 1 and leaves; the
        // second reaches 0 and closes.
        if (--tunnel->users == 0) {
            stale = tunnel;
            const auto it = registry.tunnels.find(key);
            if (it != registry.tunnels.end() && it->second == tunnel)
                registry.tunnels.erase(it);
        }
        lock.unlock();
        if (stale && stale->cloud)
            Close(stale);
        return code;
    }
    *lease = registry.nextLease++;
    *localPort = tunnel->port;
    registry.leases[*lease] = tunnel;
    return JXNETSDK_OK;
}

void JXNETSDKReleaseTunnel(int64_t lease)
{
    Registry& registry = TheRegistry();
    std::shared_ptr<Tunnel> last;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto it = registry.leases.find(lease);
        if (it == registry.leases.end())
            return;
        std::shared_ptr<Tunnel> tunnel = it->second;
        registry.leases.erase(it);
        if (--tunnel->users > 0)
            return;
        const auto held = registry.tunnels.find(tunnel->key);
        // After a loss a newer tunnel may sit under the same key, and its entry has to stay.
        if (held != registry.tunnels.end() && held->second == tunnel)
            registry.tunnels.erase(held);
        last = tunnel;
    }
    if (last->cloud)
        Close(last);
}
