#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

// A WS-Discovery answer document and a tiny ONVIF device on loopback that answers every Probe with it.
struct OnvifMatch
{
    QString uuid;
    QString xaddrs;
    QString scopes;
};

QByteArray OnvifProbeMatches(const QString& relatesTo, const QList<OnvifMatch>& matches);

class OnvifFake : public QObject
{
    Q_OBJECT
public:
    explicit OnvifFake(QList<OnvifMatch> matches);
    uint16_t Port() const { return m_socket.localPort(); }
    int Probes() const { return m_probes; }

private:
    void OnReadyRead();

    QList<OnvifMatch> m_matches;
    QUdpSocket m_socket;
    int m_probes = 0;
};
