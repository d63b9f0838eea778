// The device's smart metadata stream and talk sessions: the media paths beside the live stream.
#include "HttpConnection.h"

#include "ChannelControls.h"
#include "EventService.h"
#include "SimDevice.h"
#include "SmartStreamer.h"
#include "TalkSession.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

int HttpConnection::MediaChannel(int firstChannel)
{
    if (m_method != "GET") {
        SendText(405, "GET only");
        return -1;
    }
    if (m_device->CheckBasic(m_headers.value("authorization")) != ZOZ_OK) {
        SendText(401, "unauthorized", "WWW-Authenticate: Basic realm=\"wmk\"\r\n");
        return -1;
    }
    const QString idc = QUrlQuery(QUrl(QString::fromLatin1(m_target))).queryItemValue(QStringLiteral("idc"));
    bool ok = true;
    const int channel = idc.isEmpty() ? 1 : idc.toInt(&ok);
    if (!ok || channel < firstChannel || channel > m_device->GetChannels()) {
        SendText(404, "no such channel");
        return -1;
    }
    return channel;
}

void HttpConnection::HandleSmart()
{
    const int channel = MediaChannel(1);
    if (channel < 0)
        return;
    if (!m_device->HasSmartStream(channel)) {
        SendText(404, "no smart stream on this channel");
        return;
    }
    m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-wmk-smart\r\nCache-Control: no-cache\r\n"
                    "Connection: close\r\n\r\n");
    new SmartStreamer(m_socket, channel, &m_device->Smart());
}

void HttpConnection::HandleTalk()
{
    // Channel 0 is the device's own talk.
    const int channel = MediaChannel(0);
    if (channel < 0)
        return;
    ChannelControls& controls = m_device->GetControls();
    if (!controls.HasTalk(channel)) {
        SendText(404, "no talk on this channel");
        return;
    }
    if (!controls.CanTalk(channel)) {
        SendText(409, "talk busy");
        return;
    }
    if (m_headers.value("upgrade").toLower() != "wmk-talk") {
        SendText(400, "talk needs Upgrade: wmk-talk");
        return;
    }
    // From here the connection carries audio both ways: the session reads the socket.
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: wmk-talk\r\nConnection: Upgrade\r\n"
                    "Content-Type: audio/basic\r\n\r\n");
    new TalkSession(m_socket, &controls, channel, m_buffer);
    m_buffer.clear();
}

void HttpConnection::HandleEvents()
{
    if (m_method != "GET") {
        SendText(405, "GET only");
        return;
    }
    if (m_device->CheckBasic(m_headers.value("authorization")) != ZOZ_OK) {
        SendText(401, "unauthorized", "WWW-Authenticate: Basic realm=\"wmk\"\r\n");
        return;
    }
    const QUrlQuery query(QUrl(QString::fromLatin1(m_target)));
    if (!query.hasQueryItem(QStringLiteral("source"))) {
        m_device->Events().Poll(m_socket, query);
        return;
    }
    EventService* forwarded = m_device->ForwardedEvents(query.queryItemValue(QStringLiteral("source")));
    if (!forwarded) {
        SendText(404, "unknown source");
        return;
    }
    forwarded->Poll(m_socket, query);
}
