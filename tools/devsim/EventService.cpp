#include "EventService.h"

#include "ZOZizIRI/EventChannel.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <utility>

EventService::EventService(int channels, std::function<qint64()> clockMs, QObject* parent)
    : QObject(parent), m_channels(channels), m_clockMs(std::move(clockMs))
{
}

EventService::~EventService()
{
    for (Waiter& waiter : m_waiters)
        delete waiter.timer;
}

qint64 EventService::Raise(int channel, uint32_t type, int status, qint64 timeMs)
{
    if (channel < 0 || channel > m_channels)
        return -1;
    Event event;
    event.seq = ++m_lastSeq;
    event.channel = channel;
    event.type = type;
    event.status = status == 1 ? 1 : 0;
    event.timeMs = timeMs < 0 ? m_clockMs() : timeMs;
    if (event.status == 1) {
        event.id = ++m_lastId;
    } else {
        // The end of the newest start of this channel and type; an end without a start gets its own id.
        event.id = 0;
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            if (it->channel == channel && it->type == type && it->status == 1) {
                event.id = it->id;
                break;
            }
        }
        if (event.id == 0)
            event.id = ++m_lastId;
    }
    m_events.push_back(event);
    while (m_events.size() > size_t(kKeptEvents))
        m_events.pop_front();
    return event.seq;
}

void EventService::Forward(const std::vector<DeviceEvent>& events)
{
    if (events.empty())
        return;
    for (const DeviceEvent& event : events)
        Raise(event.channel, event.type, event.status, event.timeMs);
    WakeWaiters();
}

QByteArray EventService::Control(const QUrlQuery& query, int* httpStatus)
{
    bool ok = true;
    const QString typeText = query.queryItemValue(QStringLiteral("type"));
    const uint32_t type = typeText.toUInt(&ok, 0);
    const QString statusText = query.queryItemValue(QStringLiteral("status"));
    const int status = statusText.isEmpty() ? 1 : statusText.toInt();
    const QString countText = query.queryItemValue(QStringLiteral("count"));
    const int count = countText.isEmpty() ? 1 : countText.toInt();
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt();
    if (!ok || type == 0 || count < 1 || count > kKeptEvents || channel < 0 || channel > m_channels) {
        *httpStatus = 400;
        return "bad event";
    }
    for (int i = 0; i < count; ++i)
        Raise(channel, type, status);
    WakeWaiters();
    *httpStatus = 200;
    return "raised=" + QByteArray::number(count) + " last=" + QByteArray::number(m_lastSeq);
}

void EventService::Poll(QTcpSocket* socket, const QUrlQuery& query)
{
    bool ok = true;
    const QString afterText = query.queryItemValue(QStringLiteral("after"));
    qint64 after = afterText.isEmpty() ? -1 : afterText.toLongLong(&ok);
    if (!ok || after < 0 || after > m_lastSeq)
        after = m_lastSeq;
    const int wait = qBound(0, query.queryItemValue(QStringLiteral("wait")).toInt(), kMaxWaitMs);
    if (after < m_lastSeq || wait == 0) {
        Answer(socket, after);
        return;
    }
    Waiter waiter;
    waiter.socket = socket;
    waiter.after = after;
    waiter.timer = new QTimer(this);
    waiter.timer->setSingleShot(true);
    QTimer* timer = waiter.timer;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        for (size_t i = 0; i < m_waiters.size(); ++i) {
            if (m_waiters[i].timer == timer) {
                QPointer<QTcpSocket> socket = m_waiters[i].socket;
                const qint64 after = m_waiters[i].after;
                EndWaiter(i);
                if (socket)
                    Answer(socket, after);
                return;
            }
        }
    });
    timer->start(wait);
    m_waiters.push_back(waiter);
}

void EventService::WakeWaiters()
{
    std::vector<std::pair<QPointer<QTcpSocket>, qint64>> ready;
    for (size_t i = m_waiters.size(); i-- > 0;) {
        ready.emplace_back(m_waiters[i].socket, m_waiters[i].after);
        EndWaiter(i);
    }
    for (auto& entry : ready) {
        if (entry.first)
            Answer(entry.first, entry.second);
    }
}

void EventService::DropWaiting()
{
    for (size_t i = m_waiters.size(); i-- > 0;) {
        QPointer<QTcpSocket> socket = m_waiters[i].socket;
        EndWaiter(i);
        if (socket)
            socket->abort();
    }
}

void EventService::EndWaiter(size_t index)
{
    m_waiters[index].timer->deleteLater();
    m_waiters.erase(m_waiters.begin() + static_cast<std::ptrdiff_t>(index));
}

void EventService::Answer(QTcpSocket* socket, qint64 after)
{
    const qint64 oldest = m_events.empty() ? m_lastSeq + 1 : m_events.front().seq;
    const qint64 lost = after + 1 < oldest ? oldest - after - 1 : 0;
    QByteArray lines;
    qint64 last = qMax(after, oldest - 1);
    int written = 0;
    for (const Event& event : m_events) {
        if (event.seq <= after)
            continue;
        if (written == kMaxPerAnswer)
            break;
        lines += "event seq=" + QByteArray::number(event.seq) + " id=" + QByteArray::number(event.id) +
                 " channel=" + QByteArray::number(event.channel) + " type=0x" +
                 QByteArray::number(event.type, 16).toUpper().rightJustified(8, '0') +
                 " status=" + QByteArray::number(event.status) + " time=" + QByteArray::number(event.timeMs) +
                 "\n";
        last = event.seq;
        ++written;
    }
    const QByteArray body =
        "events last=" + QByteArray::number(last) + " lost=" + QByteArray::number(lost) + "\n" + lines;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}
