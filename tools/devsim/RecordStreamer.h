#pragma once

#include "RecordEncoder.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SimDevice;

// Sends one recorded range to one client: encodes on its own thread as fast as the client reads (never
// skipping, as a download must be whole), stalls while the device is off line, and keeps to the device's
// media rate limit. Lives on the socket's thread as the socket's child; ends with the connection.
class RecordStreamer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 2 * 1024 * 1024;

    RecordStreamer(QTcpSocket* socket, const SimDevice* device, std::vector<RecordPiece> pieces,
                   const RecordEncoder::Settings& settings, qint64 originMs, int rateKbps);
    ~RecordStreamer() override;

    // Writes the answer's head, then the stream.
    void Start(const QByteArray& head);

private:
    bool Write(const char* data, int size);
    void Finish(bool complete);

    QPointer<QTcpSocket> m_socket;
    const SimDevice* m_device;
    std::vector<RecordPiece> m_pieces;
    RecordEncoder::Settings m_settings;
    qint64 m_originMs;
    int m_rateKbps;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_queued = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_online{true};
    std::thread m_thread;
};
