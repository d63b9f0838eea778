#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A fresh self-signed certificate (EC P-256, CN "devsim", IP 127.0.0.1) made at start with libcrypto.
struct TlsIdentity
{
    QSslCertificate certificate;
    QSslKey key;

    static bool Create(const QString& address, TlsIdentity& identity);
};
