#pragma once

#include <QObject>

class ChannelControls;
class QTcpSocket;
class QTimer;

// One talk session the device answers: it counts the audio it receives and sends a tone back (G.711
// mu-law, 8000 bytes a second) until the client closes the connection.
class TalkSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kChunkMs = 20;

    // received: bytes of the talk stream that came with the request.
    TalkSession(QTcpSocket* socket, ChannelControls* controls, int channel, const QByteArray& received);
    ~TalkSession() override;

private:
    void Receive();
    void SendTone();

    QTcpSocket* m_socket;
    ChannelControls* m_controls;
    int m_channel;
    QTimer* m_timer;
    qint64 m_phase = 0;
};
