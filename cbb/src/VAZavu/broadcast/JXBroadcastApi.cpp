/*
 * Keeps broadcasts in a map keyed by the full address text and gives each its own thread and
 * worker. JXBroadcastStart returns once the worker is queued to open; the result comes later to
 * the attached observers, on the worker's thread. An entry stays in the map until it is stopped,
 * even when its connection has failed or ended, so the same address must be stopped before it can
 * start again.
 */
#include "VAZavu/JXBroadcast.h"

#include "../player/StreamObservers.h"
#include "../player/WorkerThread.h"
#include "BroadcastWorker.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/VAZavuError.h"

#include <QThread>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// One broadcast connection: its thread and the worker living there.
struct Broadcast : WorkerThread<BroadcastWorker>
{
    // Shared with the worker, which may still read the flag after this member is gone: members are
    // destroyed before the WorkerThread base.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    // An open still waiting for its device gives up at once, before the worker goes.
    ~Broadcast() { stop->store(true); }
};

std::mutex g_mutex; // the broadcasts; never held while a broadcast's thread is waited for
std::map<QByteArray, std::shared_ptr<Broadcast>> g_broadcasts;

StreamObservers& Observers()
{
    static StreamObservers observers;
    return observers;
}
} // namespace

int JXBroadcastStart(const char* url, const char*, const char*, const char*)
{
    if (!url)
        return VAZAVU_ERR_ARGUMENT;
    const QByteArray key(url);
    MediaAddress address;
    if (ParseMediaAddress(key, &address) != 0 || address.scheme != QLatin1String("tovi") ||
        address.mode != QLatin1String("broadcast"))
        return VAZAVU_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_broadcasts.count(key))
        return VAZAVU_ERR_BUSY;
    auto broadcast = std::make_shared<Broadcast>();
    CJXUrl device;
    device.SetProtocol("tovi");
    device.SetHost(address.host.toUtf8().constData());
    device.SetPort(address.port);
    // From an address ending in /mode=broadcast&chns=1 this keeps /mode=broadcast&chns=1, so
    // observers can tell the broadcasts of one device apart.
    device.SetPath(address.original.mid(address.original.indexOf("/mode=")).constData());
    device.SetUser(nullptr, nullptr);
    broadcast->thread = std::make_unique<QThread>();
    broadcast->thread->setObjectName(QStringLiteral("broadcast"));
    broadcast->worker = new BroadcastWorker(address, broadcast->stop, [device](const QString& result) {
        RefPtr<CJXMsg> msg(CJXMsg::Create(kJXBroadcastMsgResult));
        msg->SetParam0(result);
        msg->SetUrl(device);
        Observers().Notify(kJXBroadcastMsgResult, msg.get());
    });
    // The worker has no parent, as moveToThread requires, and the queued call below makes Open run
    // on the new thread.
    broadcast->worker->moveToThread(broadcast->thread.get());
    broadcast->thread->start();
    QMetaObject::invokeMethod(broadcast->worker, &BroadcastWorker::Open, Qt::QueuedConnection);
    g_broadcasts[key] = broadcast;
    return VAZAVU_OK;
}

int JXBroadcastStop(const char* url)
{
    if (!url)
        return VAZAVU_ERR_ARGUMENT;
    // Declared outside the locked block so the reference is dropped after the mutex is free. An
    // observer on the worker's thread may be inside JXBroadcastIsRunning; waiting for that thread
    // under the lock would never end.
    std::shared_ptr<Broadcast> broadcast;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto found = g_broadcasts.find(QByteArray(url));
        if (found == g_broadcasts.end())
            return VAZAVU_ERR_NOT_OPEN;
        broadcast = found->second;
        g_broadcasts.erase(found);
    }
    return VAZAVU_OK; // the broadcast ends here, outside the lock
}

int JXBroadcastStopAll()
{
    std::map<QByteArray, std::shared_ptr<Broadcast>> ending;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The swap empties the map under the lock; the broadcasts end when the local map is
        // destroyed, after the lock is gone.
        ending.swap(g_broadcasts);
    }
    return VAZAVU_OK;
}

bool JXBroadcastIsRunning(const char* url)
{
    if (!url)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_broadcasts.count(QByteArray(url)) != 0;
}

int JXBroadcastAttach(IJXCallback* observer, JXStreamFunc function)
{
    return Observers().Attach(observer, function);
}

int JXBroadcastDetach(IJXCallback* observer, JXStreamFunc function)
{
    return Observers().Detach(observer, function);
}
