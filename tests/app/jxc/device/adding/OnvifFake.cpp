/*
 * Builds WS-Discovery ProbeMatches replies and sends them from a UDP socket on loopback. The
 * constructor binds the socket and connects readyRead, so replies go out only while the owning
 * thread runs its event loop. For a probe, OnReadyRead extracts the MessageID and hands it with
 * the stored matches to OnvifProbeMatches, which returns it in RelatesTo so the sender can
 * recognise its answer.
 */
#include "OnvifFake.h"

#include <QNetworkDatagram>
#include <QRegularExpression>

QByteArray OnvifProbeMatches(const QString& relatesTo, const QList<OnvifMatch>& matches)
{
    QString body;
    for (const OnvifMatch& match : matches) {
        // Values go in without XML escaping, so they must already be valid element text.
        body += QStringLiteral("<d:ProbeMatch><a:EndpointReference><a:Address>urn:uuid:%1</a:Address>"
                               "</a:EndpointReference><d:Types>dn:NetworkVideoTransmitter</d:Types>"
                               "<d:Scopes>%2</d:Scopes><d:XAddrs>%3</d:XAddrs>"
                               "<d:MetadataVersion>1</d:MetadataVersion></d:ProbeMatch>")
                    .arg(match.uuid, match.scopes, match.xaddrs);
    }
    // Both values are filled in one pass, so a sequence such as %20 in a scope inside body is not
    // taken for a marker.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                          "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
                          "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
                          "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"><s:Header>"
                          "<a:MessageID>urn:uuid:0b1f0000-0000-0000-0000-000000000001</a:MessageID>"
                          "<a:RelatesTo>%1</a:RelatesTo>"
                          "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action>"
                          "</s:Header><s:Body><d:ProbeMatches>%2</d:ProbeMatches></s:Body></s:Envelope>")
        .arg(relatesTo, body)
        .toUtf8();
}

OnvifFake::OnvifFake(QList<OnvifMatch> matches) : m_matches(std::move(matches))
{
    // Port 0 lets the system pick a free port, which Port() then reports.
    m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    connect(&m_socket, &QUdpSocket::readyRead, this, &OnvifFake::OnReadyRead);
}

void OnvifFake::OnReadyRead()
{
    static const QRegularExpression messageId(QStringLiteral("<a:MessageID>([^<]+)</a:MessageID>"));
    // One readyRead can stand for several datagrams, so the queue is drained.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram probe = m_socket.receiveDatagram();
        const QRegularExpressionMatch found = messageId.match(QString::fromUtf8(probe.data()));
        // A datagram without a MessageID is consumed but neither counted nor answered.
        if (!found.hasMatch())
            continue;
        ++m_probes;
        m_socket.writeDatagram(OnvifProbeMatches(found.captured(1), m_matches), probe.senderAddress(),
                               probe.senderPort());
    }
}
