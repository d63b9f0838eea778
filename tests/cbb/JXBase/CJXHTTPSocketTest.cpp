#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/JXBaseError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kChunkBytes = 64 * 1024;
// The peer gives up on its own after this long or this much, whatever the client does.
constexpr qint64 kPeerLimitMs = 30000;
constexpr qint64 kPeerLimitBytes = qint64(2) * 1024 * 1024 * 1024;
// What the kernel's socket buffers (tuned up to 32 MiB on loopback) may take beyond what the client reads.
constexpr qint64 kBufferSlackBytes = 48 * 1024 * 1024;
constexpr int kCommitTimeoutMs = 20000;
// How long the network thread is kept busy while the endless answer comes in.
constexpr int kBusyMs = 3000;

// A peer on loopback that serves one connection on its own thread and counts what it could write.
class RawPeer
{
public:
    // endless: answer 200 with a body without end, sent as fast as the socket takes it once go is set;
    // otherwise a short whole answer.
    RawPeer(bool endless, std::atomic<bool>* go = nullptr) : m_endless(endless), m_go(go)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~RawPeer()
    {
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/events").arg(m_port); }
    int Port() const { return m_port; }
    // Waits until the peer has stopped writing and answers what it wrote.
    qint64 Written()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_written;
    }

private:
    void Serve()
    {
        const int peer = accept(m_listener, nullptr, nullptr);
        if (peer < 0)
            return;
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t got = recv(peer, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, int(got));
        }
        const QByteArray head =
            m_endless ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n")
                      : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        send(peer, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        QElapsedTimer clock;
        clock.start();
        while (m_endless && m_go && !*m_go && clock.elapsed() < kPeerLimitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const QByteArray chunk(kChunkBytes, 'x');
        while (m_endless && m_written < kPeerLimitBytes && clock.elapsed() < kPeerLimitMs) {
            const ssize_t sent = send(peer, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            m_written += sent;
        }
        close(peer);
    }

    bool m_endless;
    std::atomic<bool>* m_go;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    qint64 m_written = 0;
};
} // namespace

// The network thread may be slow to take what arrives (many devices, a busy machine): what Qt reads for it
// meanwhile must stay bounded, not grow with the answer until the cap is checked.
TEST(CJXHTTPSocket, AnEndlessAnswerIsNotReadFarPastTheCapWhileTheNetworkThreadIsBusy)
{
    std::atomic<bool> go{false};
    RawPeer endless(true, &go);
    RawPeer quick(false);
    ASSERT_GT(endless.Port(), 0);
    ASSERT_GT(quick.Port(), 0);
    std::atomic<int> result{0};
    std::thread committer([&] {
        CJXHTTPSocket socket;
        QByteArray body;
        result = socket.Commit("GET", endless.Url(), body, kCommitTimeoutMs);
    });
    // Once the endless answer has begun, an exchange whose end is handled on the network thread keeps that
    // thread busy while the peer sends.
    QThread::msleep(300);
    CJXHTTPSocket busy;
    ASSERT_EQ(busy.Send("GET", quick.Url(), QByteArray(), kCommitTimeoutMs,
                        [&go](int, const QByteArray&) {
                            go = true;
                            QThread::msleep(kBusyMs);
                        }),
              kJXOk);
    committer.join();
    EXPECT_EQ(result.load(), kJXErrSize);
    EXPECT_LT(endless.Written(), CJXHTTPSocket::kDefaultMaxAnswerBytes + kBufferSlackBytes);
}
