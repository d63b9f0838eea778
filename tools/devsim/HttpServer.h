#pragma once

#include "TlsIdentity.h"

#include <QTcpServer>

class SimDevice;

// The web port of a device (plain or TLS): CGI, firmware upload, live streams and the test control paths.
// Each connection carries one request and is closed after the answer (or when a stream ends).
class HttpServer : public QTcpServer
{
    Q_OBJECT
public:
    HttpServer(SimDevice* device, const TlsIdentity* tls, QObject* parent = nullptr);
    ~HttpServer() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    SimDevice* m_device;
    const TlsIdentity* m_tls;
};
