#pragma once

#include <QObject>

class QTcpSocket;
class QTimer;

// The smart metadata stream of one channel on one connection: every 80 ms a frame with the boxes and
// tracks of the test pattern's person and vehicle at the current tick. Ends with the connection.
class SmartStreamer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 80;
    static constexpr qint64 kMaxQueuedBytes = 1024 * 1024;
    // Normalised coordinates run from 0 to this.
    static constexpr int kScale = 8191;

    SmartStreamer(QTcpSocket* socket, int channel);

    // One frame of a tick: "WSMF <json bytes> <picture bytes>\r\n", the JSON document, no picture.
    static QByteArray Frame(int channel, qint64 tick);

private:
    void Send();

    QTcpSocket* m_socket;
    int m_channel;
    QTimer* m_timer;
};
