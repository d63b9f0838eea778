#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

typedef struct ssl_st SSL;

// One HTTP(S) GET to a device whose answer body is then read as a stream (a live stream, a record file).
// A TLS peer must pass the same trust decision as the CGI (an authority-vouched certificate, else the one
// pinned for host and port) before the request, credentials included, leaves; a redirect is never
// followed. Every wait ends early when the wake descriptor becomes readable and the stop check says so.
class DeviceHttpReader
{
public:
    struct Request
    {
        QString host;
        int port = 0;
        bool tls = false;
        QByteArray target;        // path and query
        QByteArray authorization; // value of the Authorization header, or empty
        QString cloudId;          // set: host and port are a cloud endpoint, the device is behind a tunnel
    };

    // Results besides FFmpeg's own (AVERROR_HTTP_*, AVERROR(errno), AVERROR_EXIT, AVERROR_EOF).
    static const int kErrCertChanged; // the peer shows another certificate than the pinned one
    static const int kErrTls;         // the handshake failed or no certificate was shown
    static const int kErrRedirect;    // the device answered 3xx: not followed
    static const int kErrProtocol;    // not an HTTP answer, or a header beyond the cap

    DeviceHttpReader(std::function<bool()> shouldStop, int wakeFd);
    ~DeviceHttpReader();
    DeviceHttpReader(const DeviceHttpReader&) = delete;
    DeviceHttpReader& operator=(const DeviceHttpReader&) = delete;

    // Connects, checks the peer, sends the request and reads the answer's header; 0 when the status is 200.
    // deadlineUs: monotonic time (av_gettime_relative) after which it gives up, 0 for none.
    int Open(const Request& request, int64_t deadlineUs);
    // Bytes of the body (> 0), AVERROR_EOF at its end, or a negative error.
    int Read(uint8_t* data, int size, int64_t deadlineUs);
    void Close();
    int Status() const { return m_status; }

private:
    enum class Wait { Read, Write };
    int Connect(const Request& request, int64_t deadlineUs);
    int Handshake(const Request& request, int64_t deadlineUs);
    int SendAll(const QByteArray& data, int64_t deadlineUs);
    int ReceiveHeader(int64_t deadlineUs);
    // Raw transport: bytes (> 0), 0 at the peer's end, or a negative error.
    int ReadSome(uint8_t* data, int size, int64_t deadlineUs);
    int WaitFor(Wait what, int64_t deadlineUs);
    int FillBuffer(int64_t deadlineUs);
    int ReadChunked(uint8_t* data, int size, int64_t deadlineUs);

    std::function<bool()> m_shouldStop;
    int m_wakeFd;
    int m_socket = -1;
    int64_t m_tunnelLease = 0;
    SSL* m_ssl = nullptr;
    int m_status = 0;
    QByteArray m_buffer; // received, not yet handed out
    bool m_chunked = false;
    int64_t m_chunkLeft = 0; // bytes left of the current chunk; -1 before the first size line
    int64_t m_bodyLeft = -1; // from Content-Length; -1 when the body ends with the connection
    bool m_ended = false;
};
