// The device's smart metadata stream and talk sessions: the media paths beside the live stream.
#include "HttpConnection.h"

#include "ChannelControls.h"
#include "EventService.h"
#include "SimDevice.h"
#include "SmartStreamer.h"
#include "SpeakerService.h"
#include "TalkSession.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

// Common start of the smart and talk handlers. A refusal, including the 405 and 401 from
// AcceptAuthorizedGet, returns -1 with the answer already sent, so callers test for a negative
// value; 0 is a real channel when firstChannel is 0. A missing idc means channel 1, not 0.
int HttpConnection::MediaChannel(int firstChannel)
{
    if (!AcceptAuthorizedGet())
        return -1;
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
    // The header goes out before the streamer is created, so that the stream's data follows it.
    // OnReadyRead stays connected and discards what the client still sends.
    m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-wmk-smart\r\nCache-Control: no-cache\r\n"
                    "Connection: close\r\n\r\n");
    new SmartStreamer(m_socket, channel, &m_device->Smart());
}

void HttpConnection::HandleTalk()
{
    const QUrlQuery query(QUrl(QString::fromLatin1(m_target)));
    // Speaker talk is split off before MediaChannel, because its channels are checked by
    // SpeakerService and not against GetChannels().
    if (query.queryItemValue(QStringLiteral("ips")) == QLatin1String("1")) {
        HandleSpeakerTalk(query.queryItemValue(QStringLiteral("idc")).toInt());
        return;
    }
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
    // Last of the checks: once SwitchToTalk has written the 101, no HTTP error can be sent.
    if (!AcceptUpgrade("wmk-talk", "talk"))
        return;
    SwitchToTalk();
    // m_buffer may already hold audio that arrived with the request header, so it goes to the
    // session before it is cleared.
    new TalkSession(m_socket, &controls, channel, m_buffer);
    m_buffer.clear();
}

void HttpConnection::HandleSpeakerTalk(int channel)
{
    // The device's own talk (channel 0) is its first speaker's.
    if (channel == 0)
        channel = 1;
    if (!AcceptAuthorizedGet())
        return;
    SpeakerService& speakers = m_device->Speakers();
    if (!speakers.HasIpsTalk(channel)) {
        SendText(404, "no such speaker channel");
        return;
    }
    if (!speakers.CanIpsTalk(channel)) {
        SendText(409, "talk busy");
        return;
    }
    if (!AcceptUpgrade("wmk-talk", "talk"))
        return;
    SwitchToTalk();
    // The hooks can run after this function has returned, so they keep the channel and a service
    // pointer by value instead of the local reference.
    SpeakerService* service = &speakers;
    new TalkSession(
        m_socket,
        TalkSession::Hooks{[service, channel] { service->BeginIpsTalk(channel); },
                           [service, channel](qint64 bytes) { service->CountIpsTalk(channel, bytes); },
                           [service, channel] { service->EndIpsTalk(channel); }},
        m_buffer);
    m_buffer.clear();
}

bool HttpConnection::AcceptAuthorizedGet()
{
    // The method is tested first, so a POST with wrong credentials gets 405 and not 401.
    if (m_method != "GET") {
        SendText(405, "GET only");
        return false;
    }
    if (m_device->CheckBasic(m_headers.value("authorization")) != ZOZ_OK) {
        SendText(401, "unauthorized", "WWW-Authenticate: Basic realm=\"wmk\"\r\n");
        return false;
    }
    return true;
}

bool HttpConnection::AcceptUpgrade(const QByteArray& protocol, const QByteArray& what)
{
    // protocol must be given in lower case, since the client's value is lowered for the
    // comparison. A missing header reads as empty and is refused.
    if (m_headers.value("upgrade").toLower() == protocol)
        return true;
    SendText(400, what + " needs Upgrade: " + protocol);
    return false;
}

void HttpConnection::SwitchToTalk()
{
    // OnReadyRead has m_done set by now and would throw the audio away, so it lets go of the
    // socket before the session starts.
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: wmk-talk\r\nConnection: Upgrade\r\n"
                    "Content-Type: audio/basic\r\n\r\n");
}

namespace {
// Keeps the given order and drops duplicates and parts that are not positive numbers: "3,1,3,x,0"
// gives 3, 1.
QList<int> ChannelList(const QString& text)
{
    QList<int> channels;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int channel = part.toInt();
        if (channel > 0 && !channels.contains(channel))
            channels.append(channel);
    }
    return channels;
}
} // namespace

void HttpConnection::HandleBroadcast()
{
    if (!AcceptAuthorizedGet())
        return;
    SpeakerService& speakers = m_device->Speakers();
    if (!speakers.HasBroadcast()) {
        SendText(404, "no broadcast on this device");
        return;
    }
    if (!AcceptUpgrade("wmk-broadcast", "broadcast"))
        return;
    const QUrlQuery query(QUrl(QString::fromLatin1(m_target)));
    const QList<int> video = ChannelList(query.queryItemValue(QStringLiteral("chns")));
    const QList<int> ips = ChannelList(query.queryItemValue(QStringLiteral("ips")));
    bool plays = false;
    // Asked before the switch to the new protocol, because a 409 is still possible here. The
    // result text is sent in both cases.
    const QByteArray result = speakers.Answer(video, ips, &plays);
    if (!plays) {
        SendText(409, "no channel plays", "Broadcast-Result: " + result + "\r\n");
        return;
    }
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    m_socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: wmk-broadcast\r\nConnection: Upgrade\r\n"
                    "Broadcast-Result: " +
                    result + "\r\n\r\n");
    speakers.Serve(m_socket, video, ips, m_buffer);
    m_buffer.clear();
}

void HttpConnection::HandleEvents()
{
    if (!AcceptAuthorizedGet())
        return;
    const QUrlQuery query(QUrl(QString::fromLatin1(m_target)));
    // Without source the device's own events are polled; with it, even when empty, the device must
    // know a forwarded service for the value. Poll gets the socket, and nothing is written here
    // after it.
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
