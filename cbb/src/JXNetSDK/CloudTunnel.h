#pragma once

#include "JXNetSDK/JXNetSDK.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTcpServer;
class QTcpSocket;

// Words of the line protocol spoken with the cloud endpoint.
namespace CloudProtocol
{
inline const QByteArray kTunnel = QByteArrayLiteral("TUNNEL");
inline const QByteArray kConnect = QByteArrayLiteral("CONNECT");
inline const QByteArray kState = QByteArrayLiteral("STATE");
inline const QByteArray kReady = QByteArrayLiteral("READY");
inline const QByteArray kOk = QByteArrayLiteral("OK");
inline const QByteArray kError = QByteArrayLiteral("ERR");
constexpr int kAnswerTimeoutMs = 5000;
constexpr qint64 kMaxLineBytes = 256;
} // namespace CloudProtocol

// One cloud handle: the endpoint and the attached callbacks.
struct CloudHandle
{
    struct Listener
    {
        void* object;
        JXNETSDKCallback callback;
    };
    QString host;
    quint16 port = 0;
    // Guards the list and the delivery count; never held while a listener runs (a listener may call a
    // device). A detach waits on deliveryDone for a delivery in progress on another thread.
    std::mutex listenerMutex;
    std::condition_variable deliveryDone;
    std::vector<Listener> listeners;
    int delivering = 0;
    std::thread::id deliveryThread;
};

// One cloud ID's tunnel: a control connection to the endpoint and a local port on 127.0.0.1 whose
// connections are each relayed through a connection of their own to the endpoint. Lives on the network
// thread; Open and Close may be called from any thread.
class CloudTunnel : public std::enable_shared_from_this<CloudTunnel>
{
public:
    CloudTunnel(std::shared_ptr<CloudHandle> cloud, const QString& cloudId, int kind, int64_t id);
    ~CloudTunnel();

    int64_t Id() const { return m_id; }
    const std::shared_ptr<CloudHandle>& Cloud() const { return m_cloud; }
    void Open();
    // Returns once every socket of the tunnel is closed.
    void Close();

private:
    void OnControlLine(const QByteArray& line);
    void OnControlGone();
    void OnLocalConnection();
    void Report(uint32_t event, int state);

    std::shared_ptr<CloudHandle> m_cloud;
    QString m_cloudId;
    int m_kind;
    int64_t m_id;
    bool m_up = false;
    bool m_closed = false;
    int m_upCount = 0;
    QPointer<QTcpSocket> m_control;
    QPointer<QTcpServer> m_server;
};
