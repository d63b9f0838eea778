#pragma once

#include "VAZavu/VAZavuLocator.h"

#include <QByteArray>
#include <QMap>

#include <functional>
#include <memory>

class QTcpSocket;

// One media connection to a device ("tovi://" address): TCP, or TLS checked like the CGI (a certificate an
// authority vouches for, else the one pinned for host and port) before anything is sent; then one GET with
// the device's user and password as Basic authorisation and the answer's status line and headers. The
// body (a stream) is read afterwards. Blocking calls for a worker thread; every wait ends early when the
// stop check says so.
class DeviceMediaSocket
{
public:
    using StopCheck = std::function<bool()>;

    explicit DeviceMediaSocket(StopCheck stop = {});
    ~DeviceMediaSocket();
    DeviceMediaSocket(const DeviceMediaSocket&) = delete;
    DeviceMediaSocket& operator=(const DeviceMediaSocket&) = delete;

    // GET target ("/wmkmedia/smart?idc=1") on the address's device with extra header lines. The HTTP
    // status (> 0) or a VAZavuError code: -5 no connection, -8 changed certificate, -14 TLS, -2 time-out,
    // -6 no HTTP answer.
    int Open(const MediaAddress& address, const QByteArray& target, const QByteArray& extraHeaders,
             int timeoutMs);
    QByteArray Header(const QByteArray& lowerName) const { return m_headers.value(lowerName); }
    // Body bytes: what came with the header first, then from the connection. Empty after waitMs without
    // data; false when the connection ended.
    bool Read(QByteArray* data, int waitMs);
    // The connection itself, to be handed to another thread (moveToThread) once opened; null afterwards.
    std::unique_ptr<QTcpSocket> Release();
    QByteArray TakeBuffered();
    void Close();

    // The HTTP status of a device answer as a VAZavuError code (0 for 200 and 101).
    static int StatusCode(int status);

private:
    bool WaitFor(const std::function<bool(int)>& wait, int timeoutMs);

    StopCheck m_stop;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QMap<QByteArray, QByteArray> m_headers;
};
