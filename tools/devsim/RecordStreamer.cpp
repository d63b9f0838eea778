/*
 * Streams encoded recordings over a socket without blocking the socket's thread. Start writes the
 * head and runs the encoder on a worker thread, whose callback waits before each chunk until the
 * device is online, the queue has room and the rate allows it. Chunks and the final close are
 * posted back to the object's thread. m_queued ties the two sides together: the worker raises it,
 * bytesWritten lowers it. Start may be called once per object.
 */
#include "RecordStreamer.h"

#include "SimDevice.h"

#include <QMetaObject>
#include <QTimer>

#include <chrono>

namespace {
constexpr int kOnlineCheckMs = 100;
constexpr int kWaitStepMs = 20;
} // namespace

RecordStreamer::RecordStreamer(QTcpSocket* socket, const SimDevice* device, std::vector<RecordPiece> pieces,
                               const RecordEncoder::Settings& settings, qint64 originMs, int rateKbps)
    : QObject(socket), m_socket(socket), m_device(device), m_pieces(std::move(pieces)), m_settings(settings),
      m_originMs(originMs), m_rateKbps(rateKbps)
{
    connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 written) {
        {
            // The worker changes the same counter, so both sides take the lock.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queued -= written;
        }
        m_wake.notify_all();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        m_stop = true;
        m_wake.notify_all();
    });
    // a device that leaves the network (or a held channel) stops sending, and goes on where it stopped
    // when it comes back
    const int channel = m_pieces.empty() ? 0 : m_pieces.front().segment.channel;
    m_online = m_device->IsOnline() && !m_device->IsRecordingHeld(channel);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this, channel] {
        m_online = m_device->IsOnline() && !m_device->IsRecordingHeld(channel);
        m_wake.notify_all();
    });
    watch->start(kOnlineCheckMs);
}

RecordStreamer::~RecordStreamer()
{
    // The worker uses this object's members, so it must be told to stop, woken and joined before
    // they go.
    m_stop = true;
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RecordStreamer::Start(const QByteArray& head)
{
    // The head is counted because bytesWritten will report its bytes too; without it the counter
    // would fall below zero.
    m_queued = head.size();
    m_socket->write(head);
    m_thread = std::thread([this] {
        const auto started = std::chrono::steady_clock::now();
        qint64 sent = 0;
        const qint64 result = RecordEncoder::Encode(
            m_pieces, m_settings, m_originMs, [this, started, &sent](const char* data, int size) {
                std::unique_lock<std::mutex> lock(m_mutex);
                for (;;) {
                    if (m_stop)
                        return false;
                    bool allowed = m_online && m_queued < kMaxQueuedBytes;
                    if (allowed && m_rateKbps > 0) {
                        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - started)
                                                 .count();
                        // At 8000 kbps this allows 1000000 bytes a second, so 500000 after 500 ms.
                        // Time spent offline counts as elapsed, so sending catches up afterwards.
                        // A rate of 0 or less means no limit.
                        allowed = sent <= static_cast<qint64>(m_rateKbps) * 1000 / 8 * elapsed / 1000;
                    }
                    if (allowed)
                        break;
                    // Waits with a timeout because the rate allowance grows with time alone, which
                    // wakes nobody.
                    m_wake.wait_for(lock, std::chrono::milliseconds(kWaitStepMs));
                }
                m_queued += size;
                sent += size;
                lock.unlock();
                return Write(data, size);
            });
        Finish(result >= 0);
    });
}

bool RecordStreamer::Write(const char* data, int size)
{
    // Copies the bytes, since the write happens after this call has returned.
    const QByteArray chunk(data, size);
    QPointer<QTcpSocket> socket = m_socket;
    QMetaObject::invokeMethod(
        this,
        [socket, chunk] {
            if (socket)
                socket->write(chunk);
        },
        Qt::QueuedConnection);
    return true;
}

void RecordStreamer::Finish(bool complete)
{
    QPointer<QTcpSocket> socket = m_socket;
    // Queued behind the chunks already posted, so the close comes after the last write.
    QMetaObject::invokeMethod(
        this,
        [socket, complete] {
            if (!socket)
                return;
            // a broken stream ends the connection at once, so that the client sees it short
            if (complete)
                socket->disconnectFromHost();
            else
                socket->abort();
        },
        Qt::QueuedConnection);
}
