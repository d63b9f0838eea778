/*
 * Keeps a control connection to the cloud endpoint for each tunnel and relays local TCP
 * connections through encrypted connections of their own. Open queues the connect on one shared
 * network thread; a READY line there opens a local listening port, and each connection accepted on
 * it is handed to StartRelay. Sockets and tunnel state are touched only on that thread, which is
 * why Close runs its work there and waits. Report copies what an event needs and posts it to a
 * separate delivery thread, so a slow listener does not hold up the sockets.
 */
#include "CloudTunnel.h"

#include "CloudTls.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/RefPtr.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <thread>

namespace
{
// The thread every socket of the library lives on.
QObject* NetContext()
{
    // Built once, on first use, and never destroyed. The object does nothing itself: because it
    // was moved to the thread, jobs invoked on it run in that thread's event loop.
    static QObject* context = [] {
        auto* thread = new QThread();
        thread->setObjectName(QStringLiteral("JXNetSDK"));
        thread->start();
        auto* object = new QObject();
        object->moveToThread(thread);
        return object;
    }();
    return context;
}

// Runs a job on the network thread. With wait the caller blocks until the job has ended; without
// it the job is queued and the call returns at once.
void RunOnNet(const std::function<void()>& job, bool wait)
{
    QObject* context = NetContext();
    // A caller already on the network thread runs the job directly, whatever wait says: a blocking
    // queued call to one's own thread would deadlock.
    if (QThread::currentThread() == context->thread())
        job();
    else
        QMetaObject::invokeMethod(context, job, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

// Delivers tunnel events in order on a thread of their own.
class EventPump
{
public:
    static EventPump& Instance()
    {
        // Never destroyed, because the detached thread goes on using the mutex and the queue until
        // the process ends.
        static EventPump* pump = new EventPump();
        return *pump;
    }
    void Post(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_changed.notify_one();
    }

private:
    EventPump()
    {
        std::thread([this] { Loop(); }).detach();
    }
    void Loop()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_jobs.empty(); });
                // The job is taken out under the lock but run after it is released, so Post never
                // waits for a listener that takes its time.
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
};

// Relays one local connection through its own connection to the endpoint; both sockets end together.
void StartRelay(QTcpSocket* local, const QString& host, quint16 port, const QByteArray& request)
{
    QSslSocket* remote = CloudTls::NewSocket(host, port);
    // As a child of the local socket, the remote one is deleted with it, so finish only has to
    // delete local.
    remote->setParent(local);
    // Shared by the handlers below: bytes the local client sends before the endpoint has answered
    // OK wait in pending, and open turns true once, on that answer.
    auto pending = std::make_shared<QByteArray>();
    auto open = std::make_shared<bool>(false);
    // The local signals are cut first, so closing the socket does not run the disconnected handler
    // again. Deletion is deferred because this is called from handlers of the sockets being
    // deleted.
    auto finish = [local] {
        local->disconnect();
        local->close();
        local->deleteLater();
    };
    QObject::connect(local, &QTcpSocket::readyRead, local, [local, remote, pending, open] {
        const QByteArray data = local->readAll();
        if (*open)
            remote->write(data);
        else
            pending->append(data);
    });
    QObject::connect(remote, &QSslSocket::encrypted, local, [remote, request] { remote->write(request); });
    QObject::connect(remote, &QTcpSocket::readyRead, local, [local, remote, pending, open, finish] {
        if (!*open) {
            // The answer may arrive in pieces, so an incomplete line is left in the buffer until
            // more comes. More than kMaxLineBytes without a line end finishes the relay.
            if (!remote->canReadLine()) {
                if (remote->bytesAvailable() > CloudProtocol::kMaxLineBytes)
                    finish();
                return;
            }
            if (remote->readLine().trimmed() != CloudProtocol::kOk) {
                finish();
                return;
            }
            *open = true;
            // What the client sent early goes out first, ahead of anything it sends from now on.
            // Bytes that came in behind the OK line fall through to the write below, so the start
            // of the stream is not lost.
            remote->write(*pending);
            pending->clear();
        }
        local->write(remote->readAll());
    });
    // Passes on the last bytes before ending the local side. disconnectFromHost lets unsent data
    // go out first, and the disconnected handler then cleans up; if the local socket is already
    // unconnected, no such signal will follow, so finish is called here.
    QObject::connect(remote, &QTcpSocket::disconnected, local, [local, remote, finish] {
        local->write(remote->readAll());
        local->flush();
        local->disconnectFromHost();
        if (local->state() == QAbstractSocket::UnconnectedState)
            finish();
    });
    // A connect that fails never emits disconnected, so the local side is ended from here. Errors
    // that leave the remote socket connected are ignored.
    QObject::connect(remote, &QAbstractSocket::errorOccurred, local, [local, remote](QAbstractSocket::SocketError) {
        if (remote->state() == QAbstractSocket::UnconnectedState)
            local->disconnectFromHost();
    });
    QObject::connect(local, &QTcpSocket::disconnected, local, [finish] { finish(); });
    remote->connectToHostEncrypted(host, port);
}
} // namespace

CloudTunnel::CloudTunnel(std::shared_ptr<CloudHandle> cloud, const QString& cloudId, int kind, int64_t id)
    : m_cloud(std::move(cloud)), m_cloudId(cloudId), m_kind(kind), m_id(id)
{
}

CloudTunnel::~CloudTunnel() = default;

void CloudTunnel::Open()
{
    // The tunnel must already be owned by a shared_ptr. The queued job and the socket handlers
    // hold it weakly, so they do not keep a dropped tunnel alive.
    std::weak_ptr<CloudTunnel> weak = shared_from_this();
    RunOnNet(
        [weak] {
            std::shared_ptr<CloudTunnel> self = weak.lock();
            if (!self || self->m_closed)
                return;
            // An endpoint that is not trusted fails the handshake and hears nothing: a refusal.
            QSslSocket* control = CloudTls::NewSocket(self->m_cloud->host, self->m_cloud->port);
            self->m_control = control;
            // For a cloud ID cam1 and kind 2 the line is "TUNNEL cam1 2". It is sent only once the
            // handshake has succeeded.
            const QByteArray request = CloudProtocol::kTunnel + ' ' + self->m_cloudId.toUtf8() + ' ' +
                                       QByteArray::number(self->m_kind) + '\n';
            QObject::connect(control, &QSslSocket::encrypted, control, [control, request] { control->write(request); });
            QObject::connect(control, &QTcpSocket::readyRead, control, [weak, control] {
                // One readyRead can bring several lines, so all complete ones are handled. What is
                // left is the start of a line, and one longer than kMaxLineBytes ends the
                // connection.
                while (control->canReadLine()) {
                    std::shared_ptr<CloudTunnel> tunnel = weak.lock();
                    if (!tunnel)
                        return;
                    tunnel->OnControlLine(control->readLine().trimmed());
                }
                if (control->bytesAvailable() > CloudProtocol::kMaxLineBytes)
                    control->abort();
            });
            QObject::connect(control, &QTcpSocket::disconnected, control, [weak] {
                if (std::shared_ptr<CloudTunnel> tunnel = weak.lock())
                    tunnel->OnControlGone();
            });
            // Covers a connect or handshake that fails before disconnected could be emitted. When
            // both signals come for one loss, OnControlGone acts on the first only.
            QObject::connect(control, &QAbstractSocket::errorOccurred, control,
                             [weak, control](QAbstractSocket::SocketError) {
                                 std::shared_ptr<CloudTunnel> tunnel = weak.lock();
                                 if (tunnel && control->state() == QAbstractSocket::UnconnectedState)
                                     tunnel->OnControlGone();
                             });
            control->connectToHostEncrypted(self->m_cloud->host, self->m_cloud->port);
        },
        false);
}

void CloudTunnel::Close()
{
    // A strong reference keeps the tunnel alive while the job runs on the other thread.
    std::shared_ptr<CloudTunnel> self = shared_from_this();
    RunOnNet(
        [self] {
            // Also stops an Open job that is still queued behind this one, or a late control line,
            // from doing anything.
            self->m_closed = true;
            if (self->m_control) {
                // Disconnecting the signals before the abort keeps a deliberate close from being
                // reported as a lost tunnel.
                self->m_control->disconnect();
                self->m_control->abort();
                delete self->m_control.data();
            }
            // Relayed connections are children of the server and go with it.
            delete self->m_server.data();
        },
        true);
}

// Handles one trimmed line of the control connection: READY brings the tunnel up, a line beginning
// with ERR refuses it, and anything else is ignored.
void CloudTunnel::OnControlLine(const QByteArray& line)
{
    if (m_closed)
        return;
    if (line == CloudProtocol::kReady) {
        if (!m_server) {
            auto* server = new QTcpServer();
            // Port 0 lets the system pick a free port; Report reads the chosen one from the
            // server. Listening on the loopback address keeps other machines out.
            if (!server->listen(QHostAddress::LocalHost, 0)) {
                delete server;
                Report(kJXNetEventLost, kJXNetLostRefused);
                return;
            }
            m_server = server;
            std::weak_ptr<CloudTunnel> weak = shared_from_this();
            QObject::connect(server, &QTcpServer::newConnection, server, [weak] {
                if (std::shared_ptr<CloudTunnel> tunnel = weak.lock())
                    tunnel->OnLocalConnection();
            });
        }
        m_up = true;
        // A further READY on the same connection keeps the server and therefore the port, and is
        // reported as up again instead of up.
        Report(kJXNetEventTunnel, m_upCount++ == 0 ? kJXNetTunnelUp : kJXNetTunnelUpAgain);
        return;
    }
    if (line.startsWith(CloudProtocol::kError)) {
        m_up = false;
        Report(kJXNetEventLost, kJXNetLostRefused);
        if (m_control)
            m_control->abort();
    }
}

// Ends the tunnel after the control connection is lost or never came about. It reports closed if
// the tunnel was up and refused if it was not.
void CloudTunnel::OnControlGone()
{
    if (m_closed || !m_control)
        return;
    // Clearing m_control makes a second signal for the same loss return at the check above. The
    // socket is deleted later, not here, because one of its own handlers is usually on the stack.
    m_control->disconnect();
    m_control->deleteLater();
    m_control = nullptr;
    // The accepted connections are children of the server, so every relay ends with it.
    delete m_server.data();
    if (m_up) {
        m_up = false;
        Report(kJXNetEventLost, kJXNetLostClosed);
    } else {
        Report(kJXNetEventLost, kJXNetLostRefused);
    }
}

void CloudTunnel::OnLocalConnection()
{
    // One newConnection signal can stand for several waiting connections, so the queue is drained.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* local = m_server->nextPendingConnection();
        const QByteArray request = CloudProtocol::kConnect + ' ' + m_cloudId.toUtf8() + ' ' +
                                   QByteArray::number(m_kind) + '\n';
        StartRelay(local, m_cloud->host, m_cloud->port, request);
    }
}

void CloudTunnel::Report(uint32_t event, int state)
{
    // The port is read here, on the network thread; the job below runs on the delivery thread and
    // must not touch the server or the tunnel.
    const int port = m_server ? m_server->serverPort() : 0;
    std::shared_ptr<CloudHandle> cloud = m_cloud;
    const QString cloudId = m_cloudId;
    EventPump::Instance().Post([cloud, cloudId, event, state, port] {
        // A tunnel event carries cloud ID and port in the first message and the state in the
        // second; a lost event carries cloud ID and reason in the first and leaves the second
        // without parameters.
        RefPtr<CJXMsg> first(CJXMsg::Create(event));
        RefPtr<CJXMsg> second(CJXMsg::Create(event));
        first->SetParam0(cloudId);
        if (event == kJXNetEventTunnel) {
            first->SetParam1(port);
            second->SetParam0(state);
        } else {
            first->SetParam1(state);
        }
        std::vector<CloudHandle::Listener> listeners;
        {
            std::lock_guard<std::mutex> lock(cloud->listenerMutex);
            listeners = cloud->listeners;
            // Count and thread are set under the same lock as the copy, so a detach either removes
            // its listener before the copy or sees this delivery and waits for it.
            ++cloud->delivering;
            cloud->deliveryThread = std::this_thread::get_id();
        }
        for (const CloudHandle::Listener& listener : listeners) {
            // One detached since the copy is skipped; its detach waits for this delivery to end.
            bool attached = false;
            {
                std::lock_guard<std::mutex> lock(cloud->listenerMutex);
                for (const CloudHandle::Listener& current : cloud->listeners)
                    attached = attached ||
                               (current.object == listener.object && current.callback == listener.callback);
            }
            if (attached)
                listener.callback(listener.object, event, first.get(), second.get());
        }
        {
            std::lock_guard<std::mutex> lock(cloud->listenerMutex);
            --cloud->delivering;
        }
        cloud->deliveryDone.notify_all();
    });
}
