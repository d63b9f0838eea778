#include "device/page/DeviceWebProbe.h"

#include "device/page/DevicePageRules.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {
constexpr int kMaxRequests = 2;
// The settings files are a few kilobytes; more is not read.
constexpr qint64 kMaxBodyBytes = 1024 * 1024;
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
        std::unique_ptr<QNetworkReply> reply(manager.get(get));
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        if (!reply->isFinished())
            loop.exec();
        if (!reply->isFinished()) {
            reply->abort();
            return flags;
        }
        if (reply->error() != QNetworkReply::NoError)
            return flags;
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            // A redirect may change scheme, port or path, never the host the operator's device is on.
            next = next.resolved(target);
            if (next.host() != address.host())
                return flags;
            continue;
        }
        const QByteArray body = reply->read(kMaxBodyBytes);
        flags.fetched = true;
        flags.freePlugin = DevicePageRules::WebFlagIn(body, "isFreePlugin");
        flags.embedded = DevicePageRules::WebFlagIn(body, "isEmbed");
        return flags;
    }
    return flags;
}
