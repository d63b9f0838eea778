#pragma once

#include <QObject>

#include <functional>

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

    // What a session tells its channel's keeper: it began, bytes heard, it ended.
    struct Hooks
    {
        std::function<void()> begin;
        std::function<void(qint64 bytes)> count;
        std::function<void()> end;
    };

    // received: bytes of the talk stream that came with the request.
    TalkSession(QTcpSocket* socket, ChannelControls* controls, int channel, const QByteArray& received);
    TalkSession(QTcpSocket* socket, const Hooks& hooks, const QByteArray& received);
    ~TalkSession() override;

private:
    void Receive();
    void SendTone();

    void End();

    QTcpSocket* m_socket;
    Hooks m_hooks;
    bool m_ended = false;
    QTimer* m_timer;
    qint64 m_phase = 0;
};
