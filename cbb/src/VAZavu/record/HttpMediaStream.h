#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpSocket;

// One HTTP(S) GET of a device's media path, read as a stream on the calling thread (no event loop needed):
// the answer's head first, then the body in pieces as it arrives. Credentials go out as Basic
// authorisation, never in the request line. TLS follows the device trust of the CGI: a certificate no
// installed authority vouches for is pinned on first use for its host and port, and a changed one is
// refused. Redirects are never followed. Every wait gives up when shouldStop answers true.
class HttpMediaStream
{
public:
    explicit HttpMediaStream(std::function<bool()> shouldStop = {});
    ~HttpMediaStream();
    HttpMediaStream(const HttpMediaStream&) = delete;
    HttpMediaStream& operator=(const HttpMediaStream&) = delete;

    // Connects, sends the request and reads the head. 0 for status 200; otherwise a code of VAZavuError.h:
    // VAZAVU_ERR_TIMEOUT, VAZAVU_ERR_CONNECT, VAZAVU_ERR_CERT_CHANGED, VAZAVU_ERR_TLS, VAZAVU_ERR_PASSWORD
    // (401), VAZAVU_ERR_NO_RECORD (404), VAZAVU_ERR_HTTP (any other status, redirects included),
    // VAZAVU_ERR_NOT_OPEN when stopped.
    int Open(const QUrl& url, const QString& user, const QString& password, int timeoutMs);
    // The body's announced length, -1 when none was announced.
    qint64 ContentLength() const { return m_contentLength; }
    qint64 BodyRead() const { return m_bodyRead; }
    // Bytes read (> 0), 0 at the end of the body, VAZAVU_ERR_TIMEOUT when nothing came within timeoutMs,
    // VAZAVU_ERR_CONNECT when the connection ended before the announced length, VAZAVU_ERR_NOT_OPEN when
    // stopped.
    int Read(char* buffer, int size, int timeoutMs);
    void Close();
    int Status() const { return m_status; }

private:
    // Waits up to timeoutMs in short slices for more bytes; false when none came (reason in code).
    bool WaitForBytes(int timeoutMs, int* code);

    std::function<bool()> m_shouldStop;
    std::unique_ptr<QTcpSocket> m_socket;
    QMetaObject::Connection m_pinCheck;
    QByteArray m_pending; // body bytes that came with the head
    qint64 m_contentLength = -1;
    qint64 m_bodyRead = 0;
    int m_status = 0;
};
