#include "device/page/DeviceWebProbe.h"

#include "device/page/DevicePageRules.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {
constexpr int kMaxRequests = 2;
// The settings files are a few kilobytes; more is not read.
constexpr qint64 kMaxBodyBytes = 1024 * 1024;
constexpr int kFirstErrorStatus = 400;
} // namespace

WebFlags FetchWebFlags(const QUrl& address, int timeoutMs)
{
    WebFlags flags;
    if (!address.isValid() || address.host().isEmpty())
        return flags;
    QNetworkAccessManager manager;
    QUrl next = address;
    for (int request = 0; request < kMaxRequests; ++request) {
        QNetworkRequest get(next);
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The probe sends nothing secret and devices carry self-signed certificates: the peer is not
        // verified. SSL 3 is not offered by the platform's TLS library, so the secure protocols are asked.
        QSslConfiguration tls = get.sslConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.setProtocol(QSsl::SecureProtocols);
        get.setSslConfiguration(tls);
        std::unique_ptr<QNetworkReply> reply(manager.get(get));
        // read as it arrives and no further than the bound: a body that never ends would otherwise pile up
        // in the reply until the time-out
        reply->setReadBufferSize(kMaxBodyBytes);
        QByteArray body;
        bool full = false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
            body += reply->read(kMaxBodyBytes - body.size());
            if (body.size() >= kMaxBodyBytes) {
                full = true;
                loop.quit();
            }
        });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        if (!reply->isFinished())
            loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (full) {
            reply->abort();
            if (status >= kFirstErrorStatus)
                return flags;
        } else if (!reply->isFinished()) {
            reply->abort();
            return flags;
        } else if (reply->error() != QNetworkReply::NoError) {
            return flags;
        }
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            next = next.resolved(target);
            continue;
        }
        if (!full)
            body += reply->read(kMaxBodyBytes - body.size());
        flags.fetched = true;
        flags.freePlugin = DevicePageRules::WebFlagIn(body, "isFreePlugin");
        flags.embedded = DevicePageRules::WebFlagIn(body, "isEmbed");
        return flags;
    }
    return flags;
}
