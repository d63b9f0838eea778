#pragma once

#include <QObject>
#include <QPointer>

class QTcpSocket;
class QTimer;
class SmartService;

// The smart metadata stream of one channel on one connection: every 80 ms a frame with the boxes and
// tracks of the test pattern's person and vehicle at the current tick, and the device's detections with
// their pictures as the smart service makes them. Ends with the connection.
class SmartStreamer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 80;
    static constexpr qint64 kMaxQueuedBytes = 1024 * 1024;
    // Detections carry pictures: a reader may be further behind before it misses one.
    static constexpr qint64 kMaxQueuedDetectionBytes = 8 * 1024 * 1024;
    // Normalised coordinates run from 0 to this.
    static constexpr int kScale = 8191;

    SmartStreamer(QTcpSocket* socket, int channel, SmartService* service = nullptr);
    ~SmartStreamer() override;

    // One detection frame; false when the reader is too far behind (the frame is not sent).
    bool SendDetection(const QByteArray& frame);

    // One frame of a tick: "WSMF <json bytes> <picture bytes>\r\n", the JSON document, no picture.
    static QByteArray Frame(int channel, qint64 tick);

private:
    void Send();

    QTcpSocket* m_socket;
    int m_channel;
    // the device may go first when the simulator ends
    QPointer<SmartService> m_service;
    QTimer* m_timer;
};
