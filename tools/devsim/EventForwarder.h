#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <memory>

class EventService;

// What an event server does with its devices' events: it long-polls the event channel of each device it is
// given (an address with the device's credentials) and keeps what each hands over in an event service of its
// own, named by the device's "host:port", where the client long-polls it. Lives on the main thread.
class EventForwarder : public QObject
{
public:
    static constexpr int kWaitMs = 10000;
    static constexpr int kRetryMs = 1000;
    static constexpr int kChannels = 1024;

    explicit EventForwarder(const QStringList& sources, QObject* parent = nullptr);
    ~EventForwarder() override;

    // The events taken from the device at "host:port"; null for a device the server is not given.
    EventService* Source(const QString& hostPort) const;
    // Cuts the client polls waiting on every device's events (the server goes offline).
    void DropWaiting();

private:
    struct Feed
    {
        QUrl url;
        QByteArray authorization;
        qint64 after = -1;
        std::unique_ptr<EventService> events;
    };
    void Poll(Feed* feed);

    QNetworkAccessManager m_network;
    std::map<QString, std::unique_ptr<Feed>> m_feeds;
};
