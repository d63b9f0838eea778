#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>

class QTcpServer;

// A peer that misbehaves on purpose: on its own thread it reads one request and sends a canned answer
// (or nothing), to prove that the client survives every kind of bad device.
class CannedServer
{
public:
    enum class Mode {
        Answer,  // send the answer, then close
        Silent,  // read the request, never answer
        Endless, // send the answer, then keep sending filler without end
    };

    CannedServer(Mode mode, const QByteArray& answer);
    ~CannedServer();
    int Port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;
    QTcpServer* m_server = nullptr;
    int m_port = 0;
};
