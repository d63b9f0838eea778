/*
 * Keeps a long poll going for each watched device and passes the events from its answers to the
 * report callback. While the loop thread runs, it alone touches the polls and the retry queue; the
 * exchanges' callbacks only put answers into the shared inbox and wake it. Tick matches the polls
 * to the device list, Begin sends a request, and Answered takes the reply and either asks again at
 * once or queues a pause. Each poll has its own serial, so late answers and old retries of a
 * replaced poll are recognised and dropped.
 */
#include "DeviceEventFeed.h"

#include "status/DeviceWatcher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/JXBaseError.h"
#include "JXBase/RefPtr.h"
#include "ZOZizIRI/CgiCommands.h"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <condition_variable>
#include <deque>

struct DeviceEventFeed::Poll
{
    uint32_t deviceId = 0;
    uint64_t serial = 0; // tells this poll's answers from those of one it replaced
    QString address;
    // Place in the device's event sequence, sent with each request. Only a 200 answer that parses
    // moves it; a poll that replaces another starts at -1 again.
    int64_t after = -1;
    CJXHTTPSocket http;
};

// Answers handed from the network thread to the feed's thread. The exchanges' callbacks share it, so an
// answer that comes while the feed stops still finds it.
struct DeviceEventFeed::Inbox
{
    struct Answer
    {
        uint32_t deviceId = 0;
        uint64_t serial = 0;
        int status = 0;
        QByteArray body;
    };

    // The lock ends before the notify, so the woken loop does not run straight into a mutex still
    // held here.
    void Put(Answer answer)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back(std::move(answer));
        }
        wake.notify_one();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Answer> answers;
    bool stopping = false;
};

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
    // ONVIF and RTSP devices have no event feed of this kind
    if (DeviceWatcher::IsOnvif(device) || DeviceWatcher::IsRtsp(device))
        return QString();
    const QString cgi = DeviceWatcher::ProbeAddress(device);
    if (cgi.isEmpty() || device->GetManaulDisc())
        return QString();
    const IVMSDataDEV* peer = device;
    QUrl url(cgi);
    // A server that is disconnected by hand or has no probe address is passed over; the device is
    // then asked directly with its own credentials.
    if (eventServer && eventServer->GetType() == VMS_DEV_EVENT_SERVER && !eventServer->GetManaulDisc()) {
        const QString serverCgi = DeviceWatcher::ProbeAddress(eventServer);
        if (!serverCgi.isEmpty()) {
            // The server hands over the events it took from the device at this address.
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("source"),
                               url.host() + QLatin1Char(':') + QString::number(url.port()));
            url = QUrl(serverCgi);
            url.setQuery(query);
            peer = eventServer;
        }
    }
    url.setPath(QString::fromLatin1(kEventPath));
    // The credentials are part of the address, so a changed password makes a different address and
    // Tick replaces the poll.
    url.setUserName(peer->GetUser());
    url.setPassword(peer->GetPwd());
    return url.toString();
}

void DeviceEventFeed::Start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    // Each start gets a new inbox: the old one has its stopping flag set and may still be held by
    // callbacks of aborted exchanges.
    m_inbox = std::make_shared<Inbox>();
    m_thread = std::thread([this] { Loop(); });
}

// Holds m_mutex through the join, so a Start at the same time waits for the end. The read and
// report callbacks run on the loop thread and must not call this, as the thread would join itself.
void DeviceEventFeed::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable())
        return;
    {
        // Set under the inbox lock, so the loop cannot test the flag, miss the change and then
        // sleep through the notify.
        std::lock_guard<std::mutex> inboxLock(m_inbox->mutex);
        m_inbox->stopping = true;
    }
    m_inbox->wake.notify_all();
    m_thread.join();
    // the loop is gone: what the aborted exchanges answer only lands in the inbox
    for (auto& entry : m_polls)
        entry.second->http.Abort();
    m_polls.clear();
    m_due.clear();
}

void DeviceEventFeed::Loop()
{
    auto nextTick = Clock::now();
    for (;;) {
        std::deque<Inbox::Answer> answers;
        {
            std::unique_lock<std::mutex> lock(m_inbox->mutex);
            // Sleeps until the next tick or the earliest retry, whichever comes first; an answer
            // or a stop ends the wait sooner.
            const auto until = m_due.empty() ? nextTick : std::min(nextTick, m_due.begin()->first);
            m_inbox->wake.wait_until(lock, until,
                                     [this] { return m_inbox->stopping || !m_inbox->answers.empty(); });
            if (m_inbox->stopping)
                return;
            // Taken out in one swap, so the network thread can go on putting answers while these
            // are reported without the lock.
            answers.swap(m_inbox->answers);
        }
        for (Inbox::Answer& answer : answers)
            Answered(answer.deviceId, answer.serial, answer.status, answer.body);
        if (Clock::now() >= nextTick) {
            Tick();
            nextTick = Clock::now() + std::chrono::milliseconds(kTickMs);
        }
        // Retries of ended polls stay queued and are skipped here by their serial. A Begin that
        // fails again queues itself kRetryMs ahead, so this loop comes to an end.
        while (!m_due.empty() && m_due.begin()->first <= Clock::now()) {
            const auto [deviceId, serial] = m_due.begin()->second;
            m_due.erase(m_due.begin());
            const auto poll = m_polls.find(deviceId);
            if (poll != m_polls.end() && poll->second->serial == serial)
                Begin(*poll->second);
        }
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
        // An event server id of 0, or one that is not in the list, leaves the device to be asked
        // directly.
        const auto server = device->GetEventSVR() ? byId.find(device->GetEventSVR()) : byId.end();
        const QString address = ChannelAddress(device, server == byId.end() ? nullptr : server->second);
        if (!address.isEmpty())
            wanted[device->GetID()] = address;
    }
    // Polls end before new ones start, so a device with a changed address gets its new poll in the
    // same tick.
    for (auto it = m_polls.begin(); it != m_polls.end();) {
        const auto want = wanted.find(it->first);
        if (want == wanted.end() || want->second != it->second->address) {
            it->second->http.Abort(); // its answer no longer finds it
            it = m_polls.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& entry : wanted) {
        if (m_polls.count(entry.first))
            continue;
        auto poll = std::make_unique<Poll>();
        poll->deviceId = entry.first;
        poll->serial = m_nextSerial++;
        poll->address = entry.second;
        Begin(*poll);
        m_polls[entry.first] = std::move(poll);
    }
}

void DeviceEventFeed::Begin(Poll& poll)
{
    QUrl url(poll.address);
    // Starts from the query the address already has, so the source named to an event server is
    // kept.
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("after"), QString::number(poll.after));
    query.addQueryItem(QStringLiteral("wait"), QString::number(kWaitMs));
    url.setQuery(query);
    const uint32_t deviceId = poll.deviceId;
    const uint64_t serial = poll.serial;
    // The exchange may take 15000 ms, 5000 more than the device is asked to wait, so a quiet wait
    // ends with an answer and not a time-out. The callback holds the id and serial, not the poll,
    // which may be gone by then.
    const int rc = poll.http.Send("GET", url.toString(), QByteArray(), kWaitMs + 5000,
                                  [inbox = m_inbox, deviceId, serial](int status, const QByteArray& body) {
                                      inbox->Put({deviceId, serial, status, body});
                                  });
    if (rc != kJXOk)
        m_due.emplace(Clock::now() + std::chrono::milliseconds(kRetryMs), std::make_pair(deviceId, serial));
}

void DeviceEventFeed::Answered(uint32_t deviceId, uint64_t serial, int status, const QByteArray& body)
{
    const auto found = m_polls.find(deviceId);
    if (found == m_polls.end() || found->second->serial != serial)
        return; // a poll that has ended since
    Poll& poll = *found->second;
    std::vector<DeviceEvent> events;
    int64_t last = 0;
    int64_t lost = 0;
    if (status == 200 && ParseDeviceEvents(body, &events, &last, &lost)) {
        poll.after = last;
        if (!events.empty())
            m_report(deviceId, std::move(events));
        Begin(poll);
        return;
    }
    // The place is left as it was, so the retry asks for the same events again.
    const int pauseMs = status == 401 ? kRefusedRetryMs : kRetryMs;
    m_due.emplace(Clock::now() + std::chrono::milliseconds(pauseMs), std::make_pair(deviceId, serial));
}
