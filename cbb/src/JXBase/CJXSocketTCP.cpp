/*
 * Decides whether a TLS peer certificate is accepted by remembering the first one seen from each
 * host and port. TrustPeerCertificate accepts at once when an authority vouches and otherwise goes
 * on to CheckPinnedCertificate, which compares the SHA-256 digest with the one kept in an INI
 * file. ForgetPinnedCertificate removes that entry, so the next check stores a new digest. Entries
 * are read and changed under one process-wide mutex.
 */
#include "JXBase/CJXSocketTCP.h"

#include "JXBase/JXBaseError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <mutex>

namespace {
constexpr char kPinFileName[] = "tls-pins.ini";
constexpr char kPinGroup[] = "pins";

std::mutex& PinMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Host case is folded, so "CAM" and "cam" on port 443 share the key "cam_443", while another port
// gets its own entry.
QString PinKey(const QString& host, int port)
{
    // QSettings keys may not hold "/" or "\\"; hosts never do, but keep the key plain anyway.
    QString key = host.toLower() + QLatin1Char('_') + QString::number(port);
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return key;
}
} // namespace

QString CJXSocketTCP::PinStorePath()
{
    QString folder = qEnvironmentVariable("VMS_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QLatin1String(kPinFileName));
}

int CJXSocketTCP::CheckPinnedCertificate(const QString& host, int port, const QByteArray& certificateDer)
{
    if (certificateDer.isEmpty())
        return kJXErrParam;
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(certificateDer, QCryptographicHash::Sha256).toHex());
    std::lock_guard<std::mutex> lock(PinMutex());
    const QString path = PinStorePath();
    QSettings pins(path, QSettings::IniFormat);
    pins.beginGroup(QLatin1String(kPinGroup));
    const QString key = PinKey(host, port);
    const QString pinned = pins.value(key).toString();
    // No entry means first contact: the digest is stored and the certificate accepted. A later
    // mismatch leaves the stored digest as it is.
    if (pinned.isEmpty()) {
        pins.setValue(key, digest);
        pins.sync();
        // Must follow sync(), which writes the file whose permissions are set here.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return kJXOk;
    }
    return pinned == digest ? kJXOk : kJXErrCertChanged;
}

int CJXSocketTCP::TrustPeerCertificate(const QString& host, int port, const QByteArray& certificateDer,
                                       bool authorityVouches)
{
    if (certificateDer.isEmpty())
        return kJXErrTls;
    if (authorityVouches)
        return kJXOk;
    return CheckPinnedCertificate(host, port, certificateDer);
}

void CJXSocketTCP::ForgetPinnedCertificate(const QString& host, int port)
{
    std::lock_guard<std::mutex> lock(PinMutex());
    QSettings pins(PinStorePath(), QSettings::IniFormat);
    pins.beginGroup(QLatin1String(kPinGroup));
    pins.remove(PinKey(host, port));
}
