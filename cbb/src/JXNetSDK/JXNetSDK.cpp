// The cloud library: one network thread carries every control connection, local port and relay; a
// second thread delivers the tunnel events, so a callback may block (a log-in probe through its own
// tunnel) without stopping the relays.
#include "JXNetSDK/JXNetSDK.h"

#include "CloudTls.h"
#include "CloudTunnel.h"

#include "JXBase/CJXMsg.h"

#include <QSslSocket>
#include <QUrl>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// Owns the clouds and tunnels known to callers. The mutex guards both maps and is held only to
// look up or change them, never while a tunnel closes. IDs start at 1, which leaves 0 to mean no
// tunnel.
struct Registry
{
    std::mutex mutex;
    std::map<JXCLOUDHANDLE, std::shared_ptr<CloudHandle>> clouds;
    std::map<int64_t, std::shared_ptr<CloudTunnel>> tunnels;
    std::atomic<int64_t> nextId{1};
};

Registry& TheRegistry()
{
    // Never destroyed, so calls made while the process shuts down still find it.
    static Registry* registry = new Registry();
    return *registry;
}

// The handle is only compared as a key, not dereferenced, so an unknown one gives null. The
// returned shared_ptr keeps the cloud alive even if it is deleted meanwhile.
std::shared_ptr<CloudHandle> FindCloud(JXCLOUDHANDLE cloud)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.clouds.find(cloud);
    return it == registry.clouds.end() ? nullptr : it->second;
}

// Finds and removes under one lock, so of two concurrent deletes of the same ID one gets the
// tunnel and the other gets null.
std::shared_ptr<CloudTunnel> TakeTunnel(int64_t id)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.tunnels.find(id);
    if (it == registry.tunnels.end())
        return nullptr;
    std::shared_ptr<CloudTunnel> tunnel = it->second;
    registry.tunnels.erase(it);
    return tunnel;
}

// The timeout applies to each wait for data, not to the line as a whole. A connection that closes
// before a full line has come also gives false.
bool ReadLine(QSslSocket& socket, QByteArray& line, int timeoutMs)
{
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    line = socket.readLine().trimmed();
    return true;
}
} // namespace

int JXNETSDKCreateCloud(JXCLOUDHANDLE* cloud, const char* url)
{
    if (!cloud)
        return JXNETSDK_ERR_PARAM;
    *cloud = nullptr;
    const QUrl endpoint(QString::fromUtf8(url ? url : ""), QUrl::StrictMode);
    // The port has to be written in the URL: QUrl::port() gives -1 when there is none, and no
    // default is filled in.
    if (!endpoint.isValid() || endpoint.host().isEmpty() || endpoint.port() <= 0)
        return JXNETSDK_ERR_PARAM;
    auto handle = std::make_shared<CloudHandle>();
    handle->host = endpoint.host();
    handle->port = static_cast<quint16>(endpoint.port());
    // The address of the shared object serves as the handle; it stays unique as long as the map
    // keeps the object alive.
    JXCLOUDHANDLE key = reinterpret_cast<JXCLOUDHANDLE>(handle.get());
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.clouds[key] = handle;
    *cloud = key;
    return JXNETSDK_OK;
}

int JXNETSDKAttachCloud(JXCLOUDHANDLE cloud, void* object, JXNETSDKCallback callback)
{
    const std::shared_ptr<CloudHandle> handle = FindCloud(cloud);
    if (!handle || !callback)
        return handle ? JXNETSDK_ERR_PARAM : JXNETSDK_ERR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(handle->listenerMutex);
    // Duplicates are not filtered: a pair attached twice is called twice for each event, and one
    // detach removes both.
    handle->listeners.push_back({object, callback});
    return JXNETSDK_OK;
}

int JXNETSDKDetachCloud(JXCLOUDHANDLE cloud, void* object, JXNETSDKCallback callback, int flags)
{
    const std::shared_ptr<CloudHandle> handle = FindCloud(cloud);
    if (!handle)
        return JXNETSDK_ERR_NOT_FOUND;
    // Waits for a delivery in progress on another thread: nothing reaches the object once this returns. A
    // listener detaching itself from inside its delivery does not wait for itself.
    std::unique_lock<std::mutex> lock(handle->listenerMutex);
    for (auto it = handle->listeners.begin(); it != handle->listeners.end();) {
        if (it->object == object && it->callback == callback)
            it = handle->listeners.erase(it);
        else
            ++it;
    }
    handle->deliveryDone.wait(lock, [&handle] {
        return handle->delivering == 0 || handle->deliveryThread == std::this_thread::get_id();
    });
    return JXNETSDK_OK;
}

int JXNETSDKCreateCloudID(int64_t* id, JXCLOUDHANDLE cloud, const char* cloudId, int kind)
{
    if (!id)
        return JXNETSDK_ERR_PARAM;
    *id = 0;
    const std::shared_ptr<CloudHandle> handle = FindCloud(cloud);
    if (!handle)
        return JXNETSDK_ERR_NOT_FOUND;
    const QString name = QString::fromUtf8(cloudId ? cloudId : "").trimmed();
    // Request lines separate their words by spaces, so a space inside the ID would shift the words
    // behind it.
    if (name.isEmpty() || name.contains(QLatin1Char(' ')))
        return JXNETSDK_ERR_PARAM;
    Registry& registry = TheRegistry();
    auto tunnel = std::make_shared<CloudTunnel>(handle, name, kind, registry.nextId++);
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.tunnels[tunnel->Id()] = tunnel;
    }
    // Only queues the connect, so success here does not mean the tunnel is up; that comes as an
    // event. Events name the cloud ID, not the number, and may arrive before this function
    // returns.
    tunnel->Open();
    *id = tunnel->Id();
    return JXNETSDK_OK;
}

int JXNETSDKDeleteCloudID(int64_t id)
{
    // Zero is what a failed create leaves in the ID, so it can be deleted without a check.
    if (id == 0)
        return JXNETSDK_OK;
    const std::shared_ptr<CloudTunnel> tunnel = TakeTunnel(id);
    if (!tunnel)
        return JXNETSDK_ERR_NOT_FOUND;
    tunnel->Close();
    return JXNETSDK_OK;
}

int JXNETSDKDeleteCloud(JXCLOUDHANDLE cloud)
{
    std::shared_ptr<CloudHandle> handle;
    std::vector<std::shared_ptr<CloudTunnel>> tunnels;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto it = registry.clouds.find(cloud);
        if (it == registry.clouds.end())
            return JXNETSDK_ERR_NOT_FOUND;
        handle = it->second;
        registry.clouds.erase(it);
        // The tunnels of this cloud are taken out together with it, so no other call can find them
        // any more.
        for (auto t = registry.tunnels.begin(); t != registry.tunnels.end();) {
            if (t->second->Cloud() == handle) {
                tunnels.push_back(t->second);
                t = registry.tunnels.erase(t);
            } else {
                ++t;
            }
        }
    }
    // Closing waits for the network thread, so it is done with the registry unlocked and other
    // calls can go on.
    for (const auto& tunnel : tunnels)
        tunnel->Close();
    std::lock_guard<std::mutex> lock(handle->listenerMutex);
    // Events still queued hold the cloud through their own shared_ptr; they find the list empty
    // and call nobody.
    handle->listeners.clear();
    return JXNETSDK_OK;
}

// Asks the endpoint for a device's state over a short connection of its own, on the caller's
// thread and without a tunnel. The timeout is applied separately to connecting, writing and
// reading, so the whole call can take longer than timeoutMs.
int JXNETSDKGetDeviceState(JXCLOUDHANDLE cloud, const char* cloudId, int timeoutMs)
{
    const std::shared_ptr<CloudHandle> handle = FindCloud(cloud);
    if (!handle)
        return JXNETSDK_ERR_NOT_FOUND;
    const QByteArray name = QByteArray(cloudId ? cloudId : "").trimmed();
    if (name.isEmpty() || name.contains(' '))
        return JXNETSDK_ERR_PARAM;
    std::unique_ptr<QSslSocket> tls(CloudTls::NewSocket(handle->host, handle->port));
    QSslSocket& socket = *tls;
    const int connected = CloudTls::ConnectBlocking(&socket, handle->host, handle->port, timeoutMs);
    if (connected != JXNETSDK_OK)
        return connected;
    socket.write(CloudProtocol::kState + ' ' + name + '\n');
    QByteArray line;
    if (!socket.waitForBytesWritten(timeoutMs) || !ReadLine(socket, line, timeoutMs))
        return JXNETSDK_ERR_TIMEOUT;
    const QList<QByteArray> words = line.split(' ');
    // Only "STATE 0" and "STATE 1" count as answers and give 0 or 1. An ERR line, an extra word or
    // another number such as "STATE 2" is a refusal.
    if (words.size() != 2 || words.at(0) != CloudProtocol::kState)
        return JXNETSDK_ERR_REFUSED;
    bool ok = false;
    const int state = words.at(1).toInt(&ok);
    return ok && (state == 0 || state == 1) ? state : JXNETSDK_ERR_REFUSED;
}
