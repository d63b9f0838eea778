// Who the live stream trusts with the device's credentials: the certificate pinned for the device's host
// and port (shared with the CGI), and never the target of a redirect.
#include "MediaTestKit.h"

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "JXBase/CJXSocketTCP.h"
#include "VAZavu/JXPlayer.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 15000;

// A player on a sink with its message log.
struct TrustRig : PlayerRig
{
    // The player gave up for good with this stream error.
    bool FailsWith(int code)
    {
        uint32_t state = 0;
        return QTest::qWaitFor(
            [&] {
                return log.Has(JXPLAYER_MSG_STREAM_ERROR, code) && JXPlayerGetState(player, &state) == 0 &&
                       (state & JXPLAYER_STATE_FAILED);
            },
            kWaitMs);
    }
};

// A self-signed certificate for 127.0.0.1 made by the openssl program.
struct Identity
{
    QSslCertificate certificate;
    QSslKey key;

    static Identity Make(const QString& folder, const QString& name)
    {
        const QString keyPath = folder + QLatin1Char('/') + name + QStringLiteral(".key");
        const QString certPath = folder + QLatin1Char('/') + name + QStringLiteral(".pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", keyPath, "-out", certPath, "-days", "2", "-subj", "/CN=" + name, "-addext",
                       "subjectAltName=IP:127.0.0.1"});
        Identity identity;
        if (!openssl.waitForFinished(kWaitMs) || openssl.exitCode() != 0)
            return identity;
        QFile cert(certPath), key(keyPath);
        if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            identity.certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
            identity.key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
        return identity;
    }
};

// Answers every request on a connection with one fixed answer and keeps every byte it was sent. With an
// identity it speaks TLS.
class RecordingServer : public QTcpServer
{
public:
    explicit RecordingServer(QByteArray answer, Identity identity = Identity())
        : m_answer(std::move(answer)), m_identity(std::move(identity))
    {
        listen(QHostAddress::LocalHost, 0);
    }
    QByteArray Received() const { return m_received; }
    int Connections() const { return m_connections; }
    int Handshakes() const { return m_handshakes; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        ++m_connections;
        QTcpSocket* socket = nullptr;
        if (m_identity.certificate.isNull()) {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        } else {
            auto* tls = new QSslSocket(this);
            tls->setSocketDescriptor(descriptor);
            tls->setLocalCertificate(m_identity.certificate);
            tls->setPrivateKey(m_identity.key);
            connect(tls, &QSslSocket::encrypted, this, [this] { ++m_handshakes; });
            tls->startServerEncryption();
            socket = tls;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_received += socket->readAll();
            if (m_received.contains("\r\n\r\n") && !m_answer.isEmpty()) {
                socket->write(m_answer);
                socket->disconnectFromHost();
            }
        });
    }

private:
    QByteArray m_answer;
    Identity m_identity;
    QByteArray m_received;
    int m_connections = 0;
    int m_handshakes = 0;
};

QString LiveAddress(int port, bool tls, const QString& user = QStringLiteral("admin"),
                    const QString& password = QStringLiteral("secret"))
{
    return QStringLiteral("tovi://%1:%2@127.0.0.1:%3/mode=real&idc=1&ids=2%4")
        .arg(user, password, QString::number(port), tls ? QStringLiteral("/tls=1") : QString());
}

} // namespace

TEST(DeviceStreamTrust, FollowsTheCgiPinAndRefusesAChangedCertificate)
{
    TempDataDir data;
    int tlsPort = 0;
    {
        DevsimLauncher first;
        ASSERT_TRUE(first.Start()) << first.Error().toStdString();
        tlsPort = first.httpsPort();
        // the CGI meets the device first and pins its certificate; the stream then plays under that pin
        JXCGIHANDLE handle = nullptr;
        ASSERT_EQ(0, JXCGIConfigCreate(&handle, first.CgiUrl(true).toUtf8().constData()));
        CJXString mac;
        ASSERT_EQ(0, JXCGIConfigLogin(handle, mac));
        JXCGIConfigDelete(handle);
        TrustRig rig;
        ASSERT_EQ(0, rig.Play(LiveAddress(tlsPort, true, first.user(), first.password())));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.sink.Frames() > 0; }, kWaitMs));
    }
    // same host and port, another certificate: not the device trusted before
    DevsimLauncher second({QStringLiteral("--tls-port"), QString::number(tlsPort)});
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    TrustRig rig;
    ASSERT_EQ(0, rig.Play(LiveAddress(tlsPort, true, second.user(), second.password())));
    EXPECT_TRUE(rig.FailsWith(JXPLAYER_ERR_CERT_CHANGED));
    EXPECT_EQ(0, rig.sink.Frames());

    // accepted by the operator: pinned anew by the stream itself
    CJXSocketTCP::ForgetPinnedCertificate(QStringLiteral("127.0.0.1"), tlsPort);
    TrustRig again;
    ASSERT_EQ(0, again.Play(LiveAddress(tlsPort, true, second.user(), second.password())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.sink.Frames() > 0; }, kWaitMs));
}

TEST(DeviceStreamTrust, CredentialsNeverReachAnotherCertificate)
{
    TempDataDir data;
    QTemporaryDir folder;
    const Identity trusted = Identity::Make(folder.path(), QStringLiteral("trusted"));
    const Identity other = Identity::Make(folder.path(), QStringLiteral("other"));
    ASSERT_FALSE(trusted.certificate.isNull());
    ASSERT_FALSE(other.certificate.isNull());

    RecordingServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", other);
    ASSERT_TRUE(server.isListening());
    const int port = server.serverPort();
    ASSERT_EQ(0, CJXSocketTCP::CheckPinnedCertificate(QStringLiteral("127.0.0.1"), port,
                                                      trusted.certificate.toDer()));
    TrustRig rig;
    ASSERT_EQ(0, rig.Play(LiveAddress(port, true)));
    EXPECT_TRUE(rig.FailsWith(JXPLAYER_ERR_CERT_CHANGED));
    // the handshake went through, so the request would have followed it ...
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Handshakes() == 1; }, kWaitMs));
    EXPECT_TRUE(server.Received().isEmpty()) << server.Received().constData(); // ... but nothing came
    // the refusal leaves the pin as it was
    EXPECT_EQ(0, CJXSocketTCP::CheckPinnedCertificate(QStringLiteral("127.0.0.1"), port,
                                                      trusted.certificate.toDer()));
}

TEST(DeviceStreamTrust, RedirectsAreNotFollowed)
{
    RecordingServer elsewhere("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(elsewhere.isListening());
    const QByteArray location =
        "http://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) + "/wmkmedia/live?idc=1&ids=2";
    RecordingServer device("HTTP/1.1 302 Found\r\nLocation: " + location +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(device.isListening());

    TrustRig rig;
    ASSERT_EQ(0, rig.Play(LiveAddress(device.serverPort(), false)));
    EXPECT_TRUE(rig.FailsWith(JXPLAYER_ERR_REDIRECT));
    EXPECT_TRUE(device.Received().contains("Authorization: Basic"));
    EXPECT_EQ(0, elsewhere.Connections());
    EXPECT_EQ(1, device.Connections()); // not tried again either
}

TEST(DeviceStreamTrust, RtspRedirectsAreNotFollowedWithCredentials)
{
    // a camera that asks for Basic credentials, then sends the client to another port
    class RtspRedirector : public QTcpServer
    {
    public:
        explicit RtspRedirector(int target) : m_target(target) { listen(QHostAddress::LocalHost, 0); }
        QByteArray received;

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            auto* socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                m_pending += socket->readAll();
                int end = -1;
                while ((end = m_pending.indexOf("\r\n\r\n")) >= 0) {
                    const QByteArray request = m_pending.left(end);
                    m_pending.remove(0, end + 4);
                    received += request + "\n";
                    const int at = request.indexOf("CSeq:");
                    const QByteArray cseq = request.mid(at + 5, request.indexOf('\r', at) - at - 5).trimmed();
                    if (!request.contains("Authorization"))
                        socket->write("RTSP/1.0 401 Unauthorized\r\nCSeq: " + cseq +
                                      "\r\nWWW-Authenticate: Basic realm=\"cam\"\r\n\r\n");
                    else
                        socket->write("RTSP/1.0 302 Found\r\nCSeq: " + cseq +
                                      "\r\nLocation: rtsp://127.0.0.1:" + QByteArray::number(m_target) +
                                      "/other\r\n\r\n");
                }
            });
        }

    private:
        int m_target;
        QByteArray m_pending;
    };

    RecordingServer elsewhere("RTSP/1.0 404 Not Found\r\nCSeq: 1\r\n\r\n");
    ASSERT_TRUE(elsewhere.isListening());
    RtspRedirector camera(elsewhere.serverPort());
    ASSERT_TRUE(camera.isListening());
    TrustRig rig;
    ASSERT_EQ(0, rig.Play(QStringLiteral("rtsp://admin:secret@127.0.0.1:%1/live").arg(camera.serverPort())));
    EXPECT_TRUE(rig.FailsWith(JXPLAYER_ERR_REDIRECT));
    EXPECT_TRUE(camera.received.contains("Authorization: Basic")); // the camera itself was asked
    EXPECT_TRUE(elsewhere.Received().isEmpty()) << elsewhere.Received().constData();
}
