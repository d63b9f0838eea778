#include "EventForwarder.h"

#include "EventService.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/EventChannel.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>

EventForwarder::EventForwarder(const QStringList& sources, QObject* parent) : QObject(parent)
{
    for (const QString& source : sources) {
        QUrl url(source);
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0) {
            std::fprintf(stderr, "devsim: --forward %s is not http://user:password@host:port\n",
                         qPrintable(source));
            continue;
        }
        auto feed = std::make_unique<Feed>();
        feed->authorization = "Basic " + (url.userName() + QLatin1Char(':') + url.password()).toUtf8().toBase64();
        url.setUserInfo(QString());
        url.setPath(QString::fromLatin1(kEventPath));
        feed->url = url;
        feed->events = std::make_unique<EventService>(kChannels, [] { return QDateTime::currentMSecsSinceEpoch(); });
        Feed* raw = feed.get();
        m_feeds[url.host() + QLatin1Char(':') + QString::number(url.port())] = std::move(feed);
        Poll(raw);
    }
}

EventForwarder::~EventForwarder()
{
    // Replies still running end with the manager; none may reach a feed that is gone.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>())
        disconnect(reply, nullptr, this, nullptr);
}

EventService* EventForwarder::Source(const QString& hostPort) const
{
    const auto found = m_feeds.find(hostPort);
    return found == m_feeds.end() ? nullptr : found->second->events.get();
}

void EventForwarder::DropWaiting()
{
    for (auto& entry : m_feeds)
        entry.second->events->DropWaiting();
}

void EventForwarder::Poll(Feed* feed)
{
    QUrl url = feed->url;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("after"), QString::number(feed->after));
    query.addQueryItem(QStringLiteral("wait"), QString::number(kWaitMs));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", feed->authorization);
    request.setTransferTimeout(kWaitMs + 5000);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, feed, reply] {
        reply->deleteLater();
        std::vector<DeviceEvent> events;
        int64_t last = 0;
        int64_t lost = 0;
        const bool ok = reply->error() == QNetworkReply::NoError &&
                        ParseDeviceEvents(reply->readAll(), &events, &last, &lost);
        if (!ok) {
            QTimer::singleShot(kRetryMs, this, [this, feed] { Poll(feed); });
            return;
        }
        feed->after = last;
        feed->events->Forward(events);
        Poll(feed);
    });
}
