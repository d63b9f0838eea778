/*
 * Fetches one HTTP response over a non-blocking socket, plain or TLS, directly or through a local
 * tunnel. Open connects, shakes hands, sends the request and parses the header in that order; Read
 * then hands out the body, undoing chunked encoding. Waits on the socket go through WaitFor, which
 * ends them at the deadline or when the stop callback says so. Header parsing can pull in the
 * start of the body, so m_buffer is emptied before the socket is read again. Failures are negative
 * FFmpeg-style codes, and nothing here locks, so one thread at a time may use a reader.
 */
#include "DeviceHttpReader.h"

#include "JXBase/CJXSocketTCP.h"
#include "JXBase/JXBaseError.h"
#include "JXNetSDK/JXNetCloudApi.h"
#include "JXNetSDK/JXNetSDK.h"

#include <QHostAddress>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/time.h>
}

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <mutex>

// Built like FFmpeg's own tags, so these codes are negative, travel in the same int as AVERROR
// values and do not collide with errno-based ones.
const int DeviceHttpReader::kErrCertChanged = FFERRTAG('P', 'I', 'N', 'X');
const int DeviceHttpReader::kErrTls = FFERRTAG('T', 'L', 'S', 'X');
const int DeviceHttpReader::kErrRedirect = FFERRTAG('R', 'D', 'I', 'R');
const int DeviceHttpReader::kErrProtocol = FFERRTAG('H', 'T', 'P', 'X');

namespace {

constexpr int kMaxHeaderBytes = 16 * 1024;
constexpr int kMaxChunkLineBytes = 1024;
constexpr int kFillBytes = 64 * 1024;
// Longest sleep between checks of the stop flag: short without a wake descriptor, a safety net with one.
constexpr int kStopCheckMs = 100;
constexpr int kWakeCheckMs = 500;

SSL_CTX* SharedTlsContext()
{
    static SSL_CTX* context = nullptr;
    static std::once_flag once;
    // Runs once per process. If the context cannot be made it stays null, and each later handshake
    // fails with kErrTls.
    std::call_once(once, [] {
        context = SSL_CTX_new(TLS_client_method());
        if (!context)
            return;
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_default_verify_paths(context);
        // the chain is still checked and its result read after the handshake: a failure means "use the pin"
        SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    });
    return context;
}

// A peer that closes the connection while the request is written must not end the process: SIGPIPE is
// held back for this thread and a pending one taken away before it is allowed again.
class SigpipeGuard
{
public:
    SigpipeGuard()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was already pending belongs to someone else, so the destructor must leave
        // it in place.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        m_blocked = pthread_sigmask(SIG_BLOCK, &m_set, &m_old) == 0;
    }
    ~SigpipeGuard()
    {
        if (!m_blocked)
            return;
        if (!m_wasPending) {
            // A zero timeout makes sigtimedwait collect what is pending without waiting. This has
            // to happen before the old mask returns, or the signal would be delivered at that
            // moment.
            const timespec none{0, 0};
            while (sigtimedwait(&m_set, nullptr, &none) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_wasPending = false;
    bool m_blocked = false;
};

int StatusError(int status)
{
    // Only 200 counts as success, since a body is expected. Redirects are reported, not followed:
    // 302 gives kErrRedirect, 404 and 503 map to FFmpeg's codes, 418 to the general 4xx one, and
    // 204 to kErrProtocol.
    if (status == 200)
        return 0;
    if (status >= 300 && status < 400)
        return DeviceHttpReader::kErrRedirect;
    switch (status) {
    case 400:
        return AVERROR_HTTP_BAD_REQUEST;
    case 401:
        return AVERROR_HTTP_UNAUTHORIZED;
    case 403:
        return AVERROR_HTTP_FORBIDDEN;
    case 404:
        return AVERROR_HTTP_NOT_FOUND;
    default:
        return status >= 500 ? AVERROR_HTTP_SERVER_ERROR
                             : (status >= 400 ? AVERROR_HTTP_OTHER_4XX : DeviceHttpReader::kErrProtocol);
    }
}

} // namespace

DeviceHttpReader::DeviceHttpReader(std::function<bool()> shouldStop, int wakeFd)
    : m_shouldStop(std::move(shouldStop)), m_wakeFd(wakeFd)
{
}

DeviceHttpReader::~DeviceHttpReader()
{
    Close();
}

void DeviceHttpReader::Close()
{
    // Freeing the session does not close the descriptor given to SSL_set_fd, so the socket is
    // closed separately, after the session that uses it.
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    // The exchange zeroes the lease as it is handed back, so a second Close does not release it
    // again.
    if (m_tunnelLease != 0)
        JXNETSDKReleaseTunnel(std::exchange(m_tunnelLease, 0));
    m_status = 0;
    m_buffer.clear();
    m_chunked = false;
    // Minus one means "a size line comes next" for the chunk and "length unknown" for the body;
    // zero in m_bodyLeft would make Read report the end at once.
    m_chunkLeft = -1;
    m_bodyLeft = -1;
    m_ended = false;
}

int DeviceHttpReader::Open(const Request& asked, int64_t deadlineUs)
{
    // Starting from a closed state lets one reader be opened again and again.
    Close();
    Request request = asked;
    if (!asked.cloudId.isEmpty()) {
        // A cloud device: the stream comes through the tunnel's port on loopback.
        const int64_t leftMs = deadlineUs > 0 ? (deadlineUs - av_gettime_relative()) / 1000 : kJXNetTunnelTimeoutMs;
        // The lease stays in m_tunnelLease until Close, so the tunnel lasts as long as the stream
        // using it. A deadline already passed fails before a tunnel is asked for.
        int localPort = 0;
        if (leftMs <= 0 ||
            JXNETSDKAcquireTunnel(asked.host, asked.port, asked.cloudId, asked.tls ? kJXNetKindSecure : kJXNetKindPlain,
                                  &m_tunnelLease, &localPort, static_cast<int>(leftMs)) != JXNETSDK_OK)
            return AVERROR(EHOSTUNREACH);
        request.host = QStringLiteral("127.0.0.1");
        request.port = localPort;
    }
    // Each step runs only if the ones before returned 0, and all share one deadline rather than
    // getting a time limit each.
    int rc = Connect(request, deadlineUs);
    if (rc == 0 && request.tls)
        rc = Handshake(request, deadlineUs);
    if (rc == 0) {
        // only now, with the peer trusted, do the credentials leave
        const bool ipv6 = request.host.contains(QLatin1Char(':'));
        // A bare IPv6 address needs brackets, or its colons would run into the port: fe80::1 with
        // port 80 becomes [fe80::1]:80.
        const QString hostPort = (ipv6 ? QLatin1Char('[') + request.host + QLatin1Char(']') : request.host) +
                                 QLatin1Char(':') + QString::number(request.port);
        QByteArray head = "GET " + request.target + " HTTP/1.1\r\nHost: " + hostPort.toUtf8() + "\r\n";
        if (!request.authorization.isEmpty())
            head += "Authorization: " + request.authorization + "\r\n";
        // Asking the server to close lets a body without a length end with the connection, which
        // is not reused.
        head += "Accept: */*\r\nConnection: close\r\n\r\n";
        rc = SendAll(head, deadlineUs);
    }
    if (rc == 0)
        rc = ReceiveHeader(deadlineUs);
    if (rc != 0) {
        // Close resets m_status, so the server's status is carried across to remain known after a
        // failed open.
        const int status = m_status;
        Close();
        m_status = status;
    }
    return rc;
}

int DeviceHttpReader::Connect(const Request& request, int64_t deadlineUs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = request.host.toUtf8();
    const QByteArray port = QByteArray::number(request.port);
    if (getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return AVERROR(EHOSTUNREACH);
    int rc = AVERROR(EHOSTUNREACH);
    // Tries the resolved addresses in order until one connects; if none does, the error of the
    // last attempt is returned.
    for (addrinfo* each = found; each; each = each->ai_next) {
        m_socket =
            ::socket(each->ai_family, each->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, each->ai_protocol);
        if (m_socket < 0) {
            rc = AVERROR(errno);
            continue;
        }
        if (::connect(m_socket, each->ai_addr, each->ai_addrlen) == 0)
            rc = 0;
        else if (errno != EINPROGRESS)
            rc = AVERROR(errno);
        else if ((rc = WaitFor(Wait::Write, deadlineUs)) == 0) {
            // A socket turns writable when a pending connect fails as well as when it succeeds, so
            // SO_ERROR has to tell which it was.
            int error = 0;
            socklen_t length = sizeof(error);
            getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
            rc = error == 0 ? 0 : AVERROR(error);
        }
        // A stop or a spent deadline holds for the remaining addresses too, so neither moves on to
        // the next. The socket is left open here for Open to close.
        if (rc == 0 || rc == AVERROR_EXIT || rc == AVERROR(ETIMEDOUT))
            break;
        ::close(m_socket);
        m_socket = -1;
    }
    freeaddrinfo(found);
    return rc;
}

int DeviceHttpReader::Handshake(const Request& request, int64_t deadlineUs)
{
    SSL_CTX* context = SharedTlsContext();
    if (!context || !(m_ssl = SSL_new(context)))
        return kErrTls;
    SSL_set_fd(m_ssl, m_socket);
    const QByteArray host = request.host.toUtf8();
    // A host name is sent as SNI and checked against the certificate's names. SNI does not allow
    // address literals, so an IP is only checked against the certificate's IP entries.
    if (QHostAddress(request.host).isNull()) {
        SSL_set_tlsext_host_name(m_ssl, host.constData());
        SSL_set1_host(m_ssl, host.constData());
    } else {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.constData());
    }
    for (;;) {
        // SSL_get_error also looks at the thread's error queue, so a leftover entry could turn a
        // plain "try again" into a failure.
        ERR_clear_error();
        const int done = SSL_connect(m_ssl);
        if (done == 1)
            break;
        const int error = SSL_get_error(m_ssl, done);
        // Any result other than wanting to read or write keeps this value and ends the handshake.
        int rc = kErrTls;
        if (error == SSL_ERROR_WANT_READ)
            rc = WaitFor(Wait::Read, deadlineUs);
        else if (error == SSL_ERROR_WANT_WRITE)
            rc = WaitFor(Wait::Write, deadlineUs);
        if (rc != 0)
            return rc;
    }
    X509* peer = SSL_get1_peer_certificate(m_ssl);
    QByteArray der;
    if (peer) {
        // With a null pointer i2d_X509 allocates the buffer itself, so it is copied into der and
        // then released with OPENSSL_free.
        unsigned char* bytes = nullptr;
        const int length = i2d_X509(peer, &bytes);
        if (length > 0)
            der = QByteArray(reinterpret_cast<const char*>(bytes), length);
        OPENSSL_free(bytes);
        X509_free(peer);
    }
    // The chain and name check does not decide alone: its result goes to TrustPeerCertificate with
    // the certificate, and that answer settles whether the handshake stands. A changed certificate
    // keeps its own code so it can be told from other TLS failures.
    const bool vouched = SSL_get_verify_result(m_ssl) == X509_V_OK;
    const int trust = CJXSocketTCP::TrustPeerCertificate(request.host, request.port, der, vouched);
    if (trust == kJXOk)
        return 0;
    return trust == kJXErrCertChanged ? kErrCertChanged : kErrTls;
}

int DeviceHttpReader::WaitFor(Wait what, int64_t deadlineUs)
{
    for (;;) {
        // Asked first in each round, so a stop wins over a passed deadline and over data that is
        // ready.
        if (m_shouldStop && m_shouldStop())
            return AVERROR_EXIT;
        int timeoutMs = m_wakeFd >= 0 ? kWakeCheckMs : kStopCheckMs;
        // A deadline of zero or less means no time limit; the stop flag is still checked
        // regularly. Rounding up turns a last 1 us into 1 ms, where rounding down would poll with
        // 0 and spin. The cap keeps the value within int.
        if (deadlineUs > 0) {
            const int64_t left = deadlineUs - av_gettime_relative();
            if (left <= 0)
                return AVERROR(ETIMEDOUT);
            const int leftMs = int(std::min<int64_t>((left + 999) / 1000, 60000));
            timeoutMs = std::min(timeoutMs, leftMs);
        }
        // Without a wake descriptor only the first entry is polled, and the second one's revents
        // stays 0, so the test below is simply false.
        pollfd fds[2] = {{m_socket, short(what == Wait::Read ? POLLIN : POLLOUT), 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, m_wakeFd >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return AVERROR(errno);
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            // Drained until the non-blocking read fails, or the next poll would return at once for
            // the same wake.
            uint64_t drained = 0;
            while (::read(m_wakeFd, &drained, sizeof(drained)) > 0) {
            }
            continue; // the stop check decides
        }
        if (ready > 0 && fds[0].revents)
            return 0; // ready, or an error the next call reports
    }
}

int DeviceHttpReader::SendAll(const QByteArray& data, int64_t deadlineUs)
{
    // Plain sends pass MSG_NOSIGNAL, but SSL_write reaches the socket without that flag, so the
    // TLS path needs the guard.
    SigpipeGuard guard;
    int offset = 0;
    while (offset < data.size()) {
        int sent = 0;
        if (m_ssl) {
            ERR_clear_error();
            // OpenSSL expects an interrupted write to be repeated with the same buffer and length.
            // Since offset moves only after success, the retry passes exactly the same arguments.
            sent = SSL_write(m_ssl, data.constData() + offset, data.size() - offset);
            if (sent <= 0) {
                const int error = SSL_get_error(m_ssl, sent);
                // TLS may have to read before it can write, and the other way round, so the wait
                // follows what the library asks for.
                const int rc = error == SSL_ERROR_WANT_READ    ? WaitFor(Wait::Read, deadlineUs)
                               : error == SSL_ERROR_WANT_WRITE ? WaitFor(Wait::Write, deadlineUs)
                                                               : AVERROR(ECONNRESET);
                if (rc != 0)
                    return rc;
                continue;
            }
        } else {
            sent =
                int(::send(m_socket, data.constData() + offset, size_t(data.size() - offset), MSG_NOSIGNAL));
            if (sent < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return AVERROR(errno);
                const int rc = WaitFor(Wait::Write, deadlineUs);
                if (rc != 0)
                    return rc;
                continue;
            }
        }
        offset += sent;
    }
    return 0;
}

int DeviceHttpReader::ReadSome(uint8_t* data, int size, int64_t deadlineUs)
{
    // Returns the bytes read, 0 when the peer closed, or a negative error. Reading is tried before
    // waiting because TLS may hold decrypted bytes that poll on the socket cannot see.
    for (;;) {
        if (m_ssl) {
            ERR_clear_error();
            const int got = SSL_read(m_ssl, data, size);
            if (got > 0)
                return got;
            const int error = SSL_get_error(m_ssl, got);
            int rc = 0;
            if (error == SSL_ERROR_WANT_READ)
                rc = WaitFor(Wait::Read, deadlineUs);
            else if (error == SSL_ERROR_WANT_WRITE)
                rc = WaitFor(Wait::Write, deadlineUs);
            else if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && errno == 0))
                return 0; // closed, with or without a close notice
            else
                return AVERROR(ECONNRESET);
            if (rc != 0)
                return rc;
            continue;
        }
        const ssize_t got = ::recv(m_socket, data, size_t(size), 0);
        if (got >= 0)
            return int(got);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return AVERROR(errno);
        const int rc = WaitFor(Wait::Read, deadlineUs);
        if (rc != 0)
            return rc;
    }
}

int DeviceHttpReader::FillBuffer(int64_t deadlineUs)
{
    const int old = m_buffer.size();
    // Grown first so the read lands directly behind the old bytes, then cut to what arrived; on an
    // error the buffer is back at its old content.
    m_buffer.resize(old + kFillBytes);
    const int got = ReadSome(reinterpret_cast<uint8_t*>(m_buffer.data()) + old, kFillBytes, deadlineUs);
    m_buffer.resize(old + std::max(got, 0));
    return got;
}

int DeviceHttpReader::ReceiveHeader(int64_t deadlineUs)
{
    int end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        // Checked between fills to stop an endless header. One fill can add 64 KiB and bring the
        // terminator with it, so the length is tested again after the loop.
        if (m_buffer.size() > kMaxHeaderBytes)
            return kErrProtocol;
        const int got = FillBuffer(deadlineUs);
        if (got < 0)
            return got;
        if (got == 0)
            return AVERROR(ECONNRESET); // closed before the answer
    }
    if (end > kMaxHeaderBytes)
        return kErrProtocol;
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    // Removes the header and its blank line; what remains is already body and is served by Read.
    m_buffer.remove(0, end + 4);
    // Splitting at line feeds leaves a carriage return that trimmed removes. "HTTP/1.1 200 OK"
    // gives "200" as second part; if that part is missing, the conversion fails and the answer is
    // rejected.
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool numeric = false;
    m_status = statusLine.value(1).toInt(&numeric);
    if (!statusLine.value(0).startsWith("HTTP/1.") || !numeric || m_status < 100 || m_status > 999)
        return kErrProtocol;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding")
            m_chunked = value.toLower().contains("chunked");
        else if (name == "content-length") {
            bool ok = false;
            m_bodyLeft = value.toLongLong(&ok);
            if (!ok || m_bodyLeft < 0)
                return kErrProtocol;
        }
    }
    // Chunk sizes mark the end of a chunked body, so a Content-Length sent as well is ignored.
    if (m_chunked)
        m_bodyLeft = -1;
    return StatusError(m_status);
}

int DeviceHttpReader::Read(uint8_t* data, int size, int64_t deadlineUs)
{
    if (m_socket < 0 || size <= 0)
        return AVERROR(EINVAL);
    // Stays at the end once reached: m_ended covers a close or the last chunk, and m_bodyLeft of 0
    // a body of known length.
    if (m_ended || m_bodyLeft == 0)
        return AVERROR_EOF;
    if (m_chunked)
        return ReadChunked(data, size, deadlineUs);
    // Never asks for more than the announced body, so with 100 bytes left a 4096-byte request
    // shrinks to 100.
    if (m_bodyLeft > 0)
        size = int(std::min<int64_t>(size, m_bodyLeft));
    int got = 0;
    // A read may return less than asked: buffered bytes are handed out alone, without waiting for
    // the socket to fill the rest.
    if (!m_buffer.isEmpty()) {
        got = std::min(size, int(m_buffer.size()));
        std::memcpy(data, m_buffer.constData(), size_t(got));
        m_buffer.remove(0, got);
    } else {
        got = ReadSome(data, size, deadlineUs);
        if (got < 0)
            return got;
        if (got == 0) {
            m_ended = true;
            return AVERROR_EOF;
        }
    }
    if (m_bodyLeft > 0)
        m_bodyLeft -= got;
    return got;
}

int DeviceHttpReader::ReadChunked(uint8_t* data, int size, int64_t deadlineUs)
{
    // m_chunkLeft is the parser's state: above 0 it counts data bytes left in the chunk, -2
    // expects the line break after the data, and -1 expects a size line. Data returns to the
    // caller at once; the other two states loop on.
    for (;;) {
        if (m_chunkLeft > 0) {
            if (m_buffer.isEmpty()) {
                const int got = FillBuffer(deadlineUs);
                if (got <= 0)
                    return got < 0 ? got : AVERROR_EOF;
            }
            // The smallest of the caller's space, the chunk's rest and the buffered bytes: with
            // 4096, 1000 and 300 it copies 300 and leaves 700 for later calls.
            const int n = int(std::min<int64_t>({int64_t(size), m_chunkLeft, int64_t(m_buffer.size())}));
            std::memcpy(data, m_buffer.constData(), size_t(n));
            m_buffer.remove(0, n);
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                m_chunkLeft = -2; // the chunk's closing line break comes next
            return n;
        }
        const int lineEnd = m_buffer.indexOf("\r\n");
        // A size line may arrive in pieces, so more is read until it is complete; the limit stops
        // a peer that never ends the line.
        if (lineEnd < 0) {
            if (m_buffer.size() > kMaxChunkLineBytes)
                return kErrProtocol;
            const int got = FillBuffer(deadlineUs);
            if (got <= 0)
                return got < 0 ? got : AVERROR_EOF;
            continue;
        }
        if (m_chunkLeft == -2) {
            // Anything between the data and its line break means the sizes no longer match the
            // stream.
            if (lineEnd != 0)
                return kErrProtocol;
            m_buffer.remove(0, 2);
            m_chunkLeft = -1;
            continue;
        }
        QByteArray line = m_buffer.left(lineEnd);
        m_buffer.remove(0, lineEnd + 2);
        // A size line may carry extensions after a semicolon: "1a;x=1" is cut to "1a", which is
        // hexadecimal for 26 bytes.
        const int extension = line.indexOf(';');
        if (extension >= 0)
            line.truncate(extension);
        bool ok = false;
        const qint64 chunk = line.trimmed().toLongLong(&ok, 16);
        if (!ok || chunk < 0)
            return kErrProtocol;
        // The zero chunk ends the body. Trailer lines after it can stay unread because the
        // connection is not used for another request.
        if (chunk == 0) {
            m_ended = true;
            return AVERROR_EOF;
        }
        m_chunkLeft = chunk;
    }
}
