#include "DeviceEventFeed.h"

#include "status/DeviceWatcher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/RefPtr.h"
#include "ZOZizIRI/CgiCommands.h"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <set>

struct DeviceEventFeed::Worker
{
    uint32_t deviceId = 0;
    QString address;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable wake;
    CJXHTTPSocket http;
    std::thread thread;
};

namespace {
// Ends a worker: an abort that comes just before its exchange starts is repeated until it is out.
void EndWorker(DeviceEventFeed::Worker& worker)
{
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.stop = true;
    }
    worker.wake.notify_all();
    while (!worker.done) {
        worker.http.Abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.thread.join();
}

} // namespace

DeviceEventFeed::DeviceEventFeed(ReadDevices read, Report report)
    : m_read(std::move(read)), m_report(std::move(report))
{
}

DeviceEventFeed::~DeviceEventFeed()
{
    Stop();
}

QString DeviceEventFeed::ChannelAddress(const IVMSDataDEV* device, const IVMSDataDEV* eventServer)
{
    const QString cgi = DeviceWatcher::ProbeAddress(device);
    if (cgi.isEmpty() || device->GetManaulDisc())
        return QString();
    const IVMSDataDEV* peer = device;
    QUrl url(cgi);
    if (eventServer && eventServer->GetType() == VMS_DEV_EVENT_SERVER && !eventServer->GetManaulDisc()) {
        const QString serverCgi = DeviceWatcher::ProbeAddress(eventServer);
        if (!serverCgi.isEmpty()) {
            // The server hands over the events it took from the device at this address.
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("source"), url.host() + QLatin1Char(':') + QString::number(url.port()));
            url = QUrl(serverCgi);
            url.setQuery(query);
            peer = eventServer;
        }
    }
    url.setPath(QString::fromLatin1(kEventPath));
    url.setUserName(peer->GetUser());
    url.setPassword(peer->GetPwd());
    return url.toString();
}

void DeviceEventFeed::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { Loop(); });
}

void DeviceEventFeed::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::map<uint32_t, std::shared_ptr<Worker>> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& entry : workers)
        EndWorker(*entry.second);
}

void DeviceEventFeed::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        Tick();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return m_stopping; });
    }
}

void DeviceEventFeed::Tick()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    m_read(devices.get());
    std::map<uint32_t, const IVMSDataDEV*> byId;
    for (int i = 0; i < devices->GetCount(); ++i) {
        if (auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i)))
            byId[device->GetID()] = device;
    }
    std::map<uint32_t, QString> wanted;
    for (const auto& entry : byId) {
        const IVMSDataDEV* device = entry.second;
        if (device->GetType() == VMS_DEV_EVENT_SERVER)
            continue;
        const auto server = device->GetEventSVR() ? byId.find(device->GetEventSVR()) : byId.end();
        const QString address = ChannelAddress(device, server == byId.end() ? nullptr : server->second);
        if (!address.isEmpty())
            wanted[device->GetID()] = address;
    }
    std::vector<std::shared_ptr<Worker>> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto want = wanted.find(it->first);
            if (want == wanted.end() || want->second != it->second->address) {
                ended.push_back(it->second);
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& entry : wanted) {
            if (m_workers.count(entry.first))
                continue;
            auto worker = std::make_shared<Worker>();
            worker->deviceId = entry.first;
            worker->address = entry.second;
            m_workers[entry.first] = worker;
            worker->thread = std::thread([this, worker] { RunWorker(worker); });
        }
    }
    for (auto& worker : ended)
        EndWorker(*worker);
}

void DeviceEventFeed::RunWorker(const std::shared_ptr<Worker>& worker)
{
    int64_t after = -1;
    while (!worker->stop) {
        QUrl url(worker->address);
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("after"), QString::number(after));
        query.addQueryItem(QStringLiteral("wait"), QString::number(kWaitMs));
        url.setQuery(query);
        QByteArray body;
        const int status = worker->http.Commit("GET", url.toString(), body, kWaitMs + 5000);
        if (worker->stop)
            break;
        std::vector<DeviceEvent> events;
        int64_t last = 0;
        int64_t lost = 0;
        int pauseMs = 0;
        if (status == 200 && ParseDeviceEvents(body, &events, &last, &lost)) {
            after = last;
            if (!events.empty())
                m_report(worker->deviceId, std::move(events));
        } else {
            pauseMs = status == 401 ? kRefusedRetryMs : kRetryMs;
        }
        if (pauseMs > 0) {
            std::unique_lock<std::mutex> lock(worker->mutex);
            worker->wake.wait_for(lock, std::chrono::milliseconds(pauseMs),
                                  [&] { return worker->stop.load(); });
        }
    }
    worker->done = true;
}
