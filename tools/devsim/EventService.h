#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct DeviceEvent;
class QTcpSocket;
class QTimer;
class QUrlQuery;

// The events a device raises (alarm inputs, motion, smart detections, disk errors ...) and the long-poll
// channel that hands them to the server: a GET of the event path waits until events newer than the
// asked sequence number exist or its wait ends. Lives on the main thread.
class EventService : public QObject
{
public:
    static constexpr int kKeptEvents = 20000;
    static constexpr int kMaxPerAnswer = 1000;
    static constexpr int kMaxWaitMs = 30000;

    struct Event
    {
        qint64 seq = 0;
        qint64 id = 0; // the device's event id: an end carries the id of its start
        int channel = 0;
        uint32_t type = 0;
        int status = 1;
        qint64 timeMs = 0;
    };

    EventService(int channels, std::function<qint64()> clockMs, QObject* parent = nullptr);
    ~EventService() override;

    // The control path: idc (channel, 0 the device), type (code, decimal or 0x hex), status (1 start,
    // 0 end of the last started event of that channel and type), count (events raised at once).
    // Answers "raised=N last=SEQ" or an error line.
    QByteArray Control(const QUrlQuery& query, int* httpStatus);
    // Raises one event now (or at timeMs); an end finds the id of its start. Answers its sequence number, -1 when the
    // channel is out of range.
    qint64 Raise(int channel, uint32_t type, int status, qint64 timeMs = -1);
    // Keeps events another device raised (an event server's intake), with their times, and answers the polls
    // waiting for them.
    void Forward(const std::vector<DeviceEvent>& events);

    // The long poll: after (sequence number; -1: only what comes from now on) and wait (ms). Answers on
    // the socket now or once events come or the wait ends; the socket is closed after the answer.
    void Poll(QTcpSocket* socket, const QUrlQuery& query);
    // Waiting polls are cut off without an answer (the device goes offline).
    void DropWaiting();
    qint64 LastSeq() const { return m_lastSeq; }

private:
    struct Waiter
    {
        QPointer<QTcpSocket> socket;
        qint64 after = 0;
        QTimer* timer = nullptr;
    };
    void Answer(QTcpSocket* socket, qint64 after);
    void WakeWaiters();
    void EndWaiter(size_t index);

    int m_channels;
    std::function<qint64()> m_clockMs;
    std::deque<Event> m_events;
    qint64 m_lastSeq = 0;
    qint64 m_lastId = 0;
    std::vector<Waiter> m_waiters;
};
