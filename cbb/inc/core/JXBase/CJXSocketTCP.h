#pragma once

#include "JXBase/JXBaseError.h"

#include <QByteArray>
#include <QString>

// TCP connection settings shared by the sockets of the base library. Devices use self-signed certificates:
// a certificate that no authority vouches for is trusted on first use for its host and port, kept in the
// data folder, and any later different certificate for the same host and port is refused.
class CJXSocketTCP
{
public:
    CJXSocketTCP() = default;
    virtual ~CJXSocketTCP() = default;
    CJXSocketTCP(const CJXSocketTCP&) = delete;
    CJXSocketTCP& operator=(const CJXSocketTCP&) = delete;

    void SetUseSsl(int use) { m_useSsl = use != 0; }
    bool GetUseSsl() const { return m_useSsl; }

    // 0 when certificate (DER) is the one pinned for host:port, or when none was pinned and it is now;
    // kJXErrCertChanged when another one is pinned.
    static int CheckPinnedCertificate(const QString& host, int port, const QByteArray& certificateDer);
    // The trust decision for a TLS peer, the same for every device connection: a certificate that an
    // installed authority vouches for (chain and name checked by the caller's TLS library) is trusted,
    // any other is checked against the pin of host:port. 0, kJXErrCertChanged, or kJXErrTls without one.
    static int TrustPeerCertificate(const QString& host, int port, const QByteArray& certificateDer,
                                    bool authorityVouches);
    // Removes the pin of host:port (the operator accepted a device's new certificate).
    static void ForgetPinnedCertificate(const QString& host, int port);
    // The file that keeps the pins: "tls-pins.ini" in the data folder.
    static QString PinStorePath();

private:
    bool m_useSsl = false;
};
