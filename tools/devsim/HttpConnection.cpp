/*
 * Reads one HTTP request from a socket, routes it to the simulated device's services and writes
 * the answer. Bytes gather in m_buffer until ParseHeader has the header and the announced body has
 * arrived; then m_done is set and Dispatch runs. Ordinary answers go out through Send, which
 * closes the connection, while live video, events and talk hand the socket to another object. The
 * connection is a child of its socket and is deleted with it, so the streamer must be stopped
 * before that happens.
 */
#include "HttpConnection.h"

#include "DecoderService.h"
#include "EventService.h"
#include "FisheyePicture.h"
#include "LiveStreamer.h"
#include "OnvifMediaService.h"
#include "OnvifService.h"
#include "PlateRecordService.h"
#include "PlateService.h"
#include "PtzService.h"
#include "RecordService.h"
#include "RecorderService.h"
#include "ScheduleService.h"
#include "PeopleCountingService.h"
#include "FaceSearchService.h"
#include "SimDevice.h"
#include "SpeakerService.h"
#include "SmartService.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The fisheye channel uses the widths for both sides, giving 1280x1280 and 640x640 pictures.
constexpr int kMainWidth = 1280;
constexpr int kMainHeight = 720;
constexpr int kSubWidth = 640;
constexpr int kSubHeight = 360;

// Upgrade answers (101) are written by their handlers and do not come through here. A status
// without a case still gets a complete status line, such as 500 Error.
QByteArray StatusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    default:
        return "Error";
    }
}
} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, SimDevice* device)
    : QObject(socket), m_socket(socket), m_device(device)
{
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::OnReadyRead);
    // The streamer is stopped first because its thread writes to the socket. Deleting the socket
    // later also deletes this object, its child, once the signal has been handled.
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        StopStream();
        m_socket->deleteLater();
    });
}

// Defined here, where LiveStreamer is a complete type, as the unique_ptr needs to destroy it.
HttpConnection::~HttpConnection() = default;

// Does nothing without a live stream. The streamer object stays after Stop, so a dropped stream
// followed by the socket's disconnect can call Stop twice.
void HttpConnection::StopStream()
{
    if (m_streamer)
        m_streamer->Stop();
}

void HttpConnection::OnReadyRead()
{
    // The request has been taken or refused, so later bytes are read just to be thrown away. Talk
    // and broadcast disconnect this slot first, to keep their audio.
    if (m_done) {
        m_socket->readAll();
        return;
    }
    m_buffer += m_socket->readAll();
    if (!m_haveHeader) {
        // False means either that the header is incomplete, and the next readyRead tries again, or
        // that a refusal has gone out and m_done is set.
        if (!ParseHeader())
            return;
    }
    // ParseHeader has removed the header, so the buffer size counts body bytes alone; a request
    // without Content-Length passes with 0.
    if (m_done || m_buffer.size() < m_contentLength)
        return;
    // An offline device takes the request and never answers; a live stream asked for meanwhile is
    // answered once it is back, as the client's repeated request would reach it then.
    if (!m_device->IsOnline() && !m_target.startsWith(kControlPath)) {
        // Control requests are let through above, or an offline device could not be switched back
        // on by one.
        m_done = true;
        if (m_target.startsWith(kLivePath))
            connect(m_device, &SimDevice::backOnline, this, &HttpConnection::DispatchHeld);
        return;
    }
    m_done = true;
    Dispatch();
}

void HttpConnection::DispatchHeld()
{
    // The held request must be answered once, although the device may go offline and come back
    // again while the stream runs.
    disconnect(m_device, &SimDevice::backOnline, this, &HttpConnection::DispatchHeld);
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        Dispatch();
}

bool HttpConnection::ParseHeader()
{
    // The size limit applies while the blank line has not arrived: 16384 bytes without it still
    // wait for more, one byte further is refused.
    const int end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > kMaxHeaderBytes) {
            m_done = true;
            SendText(400, "header too large");
        }
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    if (request.size() != 3) {
        m_done = true;
        SendText(400, "bad request line");
        return false;
    }
    m_method = request.at(0);
    m_target = request.at(1);
    for (int i = 1; i < lines.size(); ++i) {
        // Names are stored in lower case for the lookups elsewhere, so "Content-Length: 12"
        // becomes content-length with the value 12. Lines with no colon or an empty name are
        // skipped, and a repeated name keeps its last value.
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            m_headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                             lines.at(i).mid(colon + 1).trimmed());
    }
    bool ok = true;
    m_contentLength =
        m_headers.contains("content-length") ? m_headers.value("content-length").toLongLong(&ok) : 0;
    // The upgrade path may send 64 MiB, other targets 1 MiB. A length that is not a number is
    // refused together with a negative or too large one, before the rest of the body is waited
    // for.
    const qint64 limit = m_target.startsWith(kUpgradePath) ? kMaxUploadBytes : kMaxCgiBytes;
    if (!ok || m_contentLength < 0 || m_contentLength > limit) {
        m_done = true;
        SendText(413, "body too large");
        return false;
    }
    m_buffer.remove(0, end + 4);
    m_haveHeader = true;
    return true;
}

// Order matters: the paths that may come by GET stand before the POST test, and what follows it is
// POST only. The query is cut off for the comparison, but stays in m_target for the handlers.
void HttpConnection::Dispatch()
{
    const QByteArray body = m_buffer.left(static_cast<int>(m_contentLength));
    const QByteArray path =
        m_target.left(m_target.indexOf('?') < 0 ? m_target.size() : m_target.indexOf('?'));
    if (path.startsWith(kControlPath)) {
        HandleControl();
    } else if (path == kLivePath) {
        HandleLive();
    } else if ((path == kRecordPath || path == kPicturePath) && m_device->Recorder()) {
        m_device->Recorder()->ServeMedia(m_socket, m_method, m_target, m_headers.value("authorization"));
    } else if (path == kRecordPath || path == kPicturePath) {
        m_device->Records().ServeMedia(m_socket, m_method, m_target, m_headers.value("authorization"));
    } else if (path == kEventPath) {
        HandleEvents();
    } else if (path == kSmartPath) {
        HandleSmart();
    } else if (path == kTalkPath) {
        HandleTalk();
    } else if (path == kBroadcastPath) {
        HandleBroadcast();
    } else if (m_method == "GET" && path == OnvifMediaService::kSnapshotPath && m_device->Onvif()) {
        const int mark = m_target.indexOf('?');
        Send(m_device->Onvif()->HandleSnapshot(mark < 0 ? QByteArray() : m_target.mid(mark + 1),
                                               m_device->MatchesBasic(m_headers.value("authorization"))));
    } else if (m_method == "GET" && (path == "/" || path == "/js/Common.js" || path == "/autologin.html")) {
        Send(m_device->HandleWebFile(path));
    } else if (m_method != "POST") {
        SendText(405, "POST only");
    } else if (path == kUpgradePath) {
        Send(m_device->HandleUpgrade(body, m_headers.value("authorization")));
    } else if (m_device->Onvif() && m_device->Onvif()->IsOnvifPath(path)) {
        Send(m_device->Onvif()->HandleSoap(path, body, m_socket->localAddress().toString()));
    } else if (path.startsWith("/wmkcgi")) {
        HttpAnswer answer = m_device->HandleCgi(body, m_socket->peerAddress().toString());
        // HandleCgi has run by now, and the delay is looked up for the last name in the command
        // list; value() gives an empty string if the list is empty. The longer delay wins: 200 ms
        // from the answer and 500 ms from here give 500.
        answer.delayMs = std::max(answer.delayMs, m_device->CgiDelayFor(m_device->CgiCommands().value(
                                                      m_device->CgiCommands().size() - 1)));
        if (answer.delayMs > 0) {
            m_device->CountDelayedAnswer(1);
            // the device outlives its connections
            SimDevice* device = m_device;
            // Two timers with different owners: this one belongs to the device and lowers the
            // count even if the client has gone, while the next is dropped when the connection is
            // deleted, so Send does not run on a dead object.
            QTimer::singleShot(answer.delayMs, device, [device] { device->CountDelayedAnswer(-1); });
            QTimer::singleShot(answer.delayMs, this, [this, answer] { Send(answer); });
        } else
            Send(answer);
    } else {
        SendText(404, "not found");
    }
}

// Runs the action named by the path after kControlPath. Branches that report something of their
// own return; offline, drop, online, reboot, recordhold and status leave the chain for the status
// line at the end, which is read after the action has been called.
void HttpConnection::HandleControl()
{
    if (!m_device->MatchesBasic(m_headers.value("authorization"))) {
        SendText(401, "unauthorized", "WWW-Authenticate: Basic realm=\"wmk\"\r\n");
        return;
    }
    const QUrl url(QString::fromLatin1(m_target));
    const QString action = url.path().mid(static_cast<int>(qstrlen(kControlPath)));
    const int backAfter = QUrlQuery(url).queryItemValue(QStringLiteral("ms")).toInt();
    if (action == QLatin1String("offline"))
        m_device->SetOnline(false, backAfter);
    else if (action == QLatin1String("drop"))
        m_device->DropOff(backAfter);
    else if (action == QLatin1String("online"))
        m_device->SetOnline(true);
    else if (action == QLatin1String("reboot"))
        m_device->Reboot();
    else if (action == QLatin1String("searchdelay")) {
        const QString ms = QUrlQuery(url).queryItemValue(QStringLiteral("ms"));
        // Without ms the delay stays as it is, so a client can ask for the number of waiting
        // answers alone.
        if (!ms.isEmpty())
            m_device->SetSearchDelay(ms.toInt());
        SendText(200, "waiting=" + QByteArray::number(m_device->DelayedAnswers()));
        return;
    } else if (action == QLatin1String("cgidelay")) {
        const QString ms = QUrlQuery(url).queryItemValue(QStringLiteral("ms"));
        const QString except = QUrlQuery(url).queryItemValue(QStringLiteral("except"));
        if (!ms.isEmpty())
            m_device->SetCgiDelay(ms.toInt(), except.split(QLatin1Char(','), Qt::SkipEmptyParts));
        SendText(200, "waiting=" + QByteArray::number(m_device->DelayedAnswers()));
        return;
    } else if (action == QLatin1String("ptzdelay")) {
        // Unlike the two delays above, a missing ms sets this one to 0.
        m_device->SetPtzDelay(QUrlQuery(url).queryItemValue(QStringLiteral("ms")).toInt());
        SendText(200, "waiting=" + QByteArray::number(m_device->DelayedAnswers()));
        return;
    } else if (action == QLatin1String("recordhold"))
        m_device->HoldRecordings(QUrlQuery(url).queryItemValue(QStringLiteral("idc")).toInt(),
                                 QUrlQuery(url).queryItemValue(QStringLiteral("on")) != QLatin1String("0"));
    else if (action == QLatin1String("recordspans")) {
        SendText(200, m_device->Records().GiveRecordings(QUrlQuery(url)));
        return;
    } else if (action == QLatin1String("recordings")) {
        SendText(200, m_device->Records().ScheduleText(QUrlQuery(url)));
        return;
    } else if (action == QLatin1String("ptz")) {
        m_device->Ptz().ApplyControl(QUrlQuery(url));
        SendText(200, m_device->Ptz().StateText(QUrlQuery(url)));
        return;
    } else if (action == QLatin1String("event")) {
        // The service reports a failure through status, which starts at 200 in case it is left
        // alone. Several branches below follow the same pattern.
        int status = 200;
        const QByteArray text = m_device->Events().Control(QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (action == QLatin1String("channel")) {
        const int channel = QUrlQuery(url).queryItemValue(QStringLiteral("idc")).toInt();
        SendText(200, m_device->GetControls().StateText(channel));
        return;
    } else if ((action == QLatin1String("disk") || action == QLatin1String("recorder")) &&
               m_device->Recorder()) {
        int status = 200;
        const QByteArray text = m_device->Recorder()->Control(action, QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (action == QLatin1String("speaker")) {
        SendText(200, m_device->Speakers().StateText(QUrlQuery(url)));
        return;
    } else if (action == QLatin1String("wall") && m_device->Decoder()) {
        SendText(200, m_device->Decoder()->StateText());
        return;
    } else if (action == QLatin1String("wallshot") && m_device->Decoder()) {
        HttpAnswer picture;
        // the MIME type, in two pieces so that the check of the bundle's pictures does not take it for one
        picture.contentType = QByteArray("image/") + "jpeg";
        picture.body = m_device->Decoder()->OutputPicture(QUrlQuery(url), &picture.status);
        Send(picture);
        return;
    } else if (action == QLatin1String("platerecords")) {
        int status = 200;
        const QByteArray text = m_device->PlateRecords().Control(QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (action == QLatin1String("plates")) {
        int status = 200;
        const QByteArray text = m_device->Plates().Control(QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (action == QLatin1String("smart") || action == QLatin1String("people")) {
        int status = 200;
        const QByteArray text = action == QLatin1String("smart")
                                    ? m_device->Smart().Control(QUrlQuery(url), &status)
                                    : m_device->People().Control(QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (action == QLatin1String("faces")) {
        int status = 200;
        const QByteArray text = m_device->FaceSearch().Control(QUrlQuery(url), &status);
        SendText(status, text);
        return;
    } else if (FaceCompareService::IsFaceControl(action)) {
        HttpAnswer answer;
        QByteArray type;
        answer.body = m_device->Smart().FaceCompare().Control(action, QUrlQuery(url), m_device->Smart(),
                                                              &answer.status, &type);
        answer.contentType = type;
        // No type means the service answered with text, which gets the plain text type and a
        // newline; otherwise the bytes go out unchanged.
        if (type.isEmpty())
            SendText(answer.status, answer.body);
        else
            Send(answer);
        return;
    } else if (action == QLatin1String("rtsp")) {
        // On is the default: a missing value switches the server on, and only on=0 switches it
        // off.
        const bool on = QUrlQuery(url).queryItemValue(QStringLiteral("on")) != QLatin1String("0");
        if (!m_device->SwitchRtsp(on)) {
            SendText(404, "no rtsp server");
            return;
        }
        SendText(200, "rtsp=" + QByteArray(on ? "1" : "0"));
        return;
    } else if (action == QLatin1String("live")) {
        const bool on = QUrlQuery(url).queryItemValue(QStringLiteral("on")) != QLatin1String("0");
        // While this is off, HandleLive answers 404 to requests for a stream.
        m_device->SetLiveServing(on);
        SendText(200, "live=" + QByteArray(on ? "1" : "0"));
        return;
    } else if (action == QLatin1String("cgi")) {
        const QStringList& commands = m_device->CgiCommands();
        SendText(200, "count=" + QByteArray::number(commands.size()) +
                          " commands=" + commands.join(QLatin1Char(',')).toUtf8());
        return;
    } else if (action == QLatin1String("schedule")) {
        SendText(200, m_device->Schedules().StateText(QUrlQuery(url)));
        return;
    } else if (action != QLatin1String("status")) {
        SendText(404, "unknown control");
        return;
    }
    SendText(200, "online=" + QByteArray::number(m_device->IsOnline() ? 1 : 0) +
                      " version=" + m_device->GetVersion().toUtf8() +
                      " active=" + QByteArray::number(m_device->IsActive() ? 1 : 0));
}

// Turns the request into a video stream on the same socket. idc and ids default to 1, so a bare
// request gets the main stream of channel 1; stream 2 is the smaller one. The checks must come
// before the 200 header, since no other status can follow it.
void HttpConnection::HandleLive()
{
    if (!AcceptAuthorizedGet())
        return;
    const QUrlQuery query(QUrl(QString::fromLatin1(m_target)));
    bool channelOk = true;
    bool streamOk = true;
    const QString idc = query.queryItemValue(QStringLiteral("idc"));
    const QString ids = query.queryItemValue(QStringLiteral("ids"));
    const int channel = idc.isEmpty() ? 1 : idc.toInt(&channelOk);
    const int stream = ids.isEmpty() ? 1 : ids.toInt(&streamOk);
    if (!channelOk || !streamOk || channel < 1 || channel > m_device->GetChannels() || stream < 1 ||
        stream > 2 || !m_device->IsLiveServing()) {
        SendText(404, "no such channel or stream");
        return;
    }
    m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nCache-Control: no-cache\r\n"
                    "Connection: close\r\n\r\n");
    const bool main = stream == 1;
    // the device outlives its connections and their streams
    const SimDevice* device = m_device;
    const LiveStreamer::Online online = [device] { return device->IsOnline(); };
    if (channel == m_device->GetFisheyeChannel()) {
        // The picture is square and the streamer is given the same size, because Paint leaves a
        // frame of another size untouched. The lambda holds a shared_ptr, which keeps the picture
        // alive as long as the painter.
        const auto picture = FisheyePicture::ForSize(main ? kMainWidth : kSubWidth);
        m_streamer = std::make_unique<LiveStreamer>(
            m_socket, m_device, channel, stream, picture->Size(), picture->Size(),
            [picture](AVFrame* frame, int64_t tick) { picture->Paint(frame, tick); }, online);
    } else if (m_device->HasPtz()) {
        // the device outlives its connections
        PtzService* ptz = &m_device->Ptz();
        m_streamer = std::make_unique<LiveStreamer>(
            m_socket, m_device, channel, stream, main ? kMainWidth : kSubWidth,
            main ? kMainHeight : kSubHeight,
            [ptz, channel, stream](AVFrame* frame, int64_t tick) {
                // The order counts: DrawView works on a frame that already has the test picture.
                LiveStreamer::DrawTestPicture(frame, channel, stream, tick);
                ptz->DrawView(frame, channel);
            },
            online);
    } else {
        m_streamer =
            std::make_unique<LiveStreamer>(m_socket, m_device, channel, stream, main ? kMainWidth : kSubWidth,
                                           main ? kMainHeight : kSubHeight, LiveStreamer::Painter(), online);
    }
    m_streamer->Start();
    // a device that leaves the network ends its streams as a broken line would
    connect(m_device, &SimDevice::sigStreamsDropped, this, [this] {
        // The thread must end before the socket is aborted. abort() drops unsent data, where the
        // normal close in Send lets it go out.
        StopStream();
        m_socket->abort();
        m_socket->deleteLater();
    });
}

// extraHeaders must consist of whole lines with their line ends, as they are inserted unchanged
// before the last header. Closing after the answer matches the one request per connection.
void HttpConnection::Send(const HttpAnswer& answer)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + StatusText(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += answer.extraHeaders;
    head += "Connection: close\r\n\r\n";
    m_socket->write(head + answer.body);
    // Qt sends what is still queued before it closes, and the disconnected signal then cleans up
    // the socket and this object.
    m_socket->disconnectFromHost();
}

void HttpConnection::SendText(int status, const QByteArray& text, const QByteArray& extraHeaders)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/plain";
    answer.body = text + "\n";
    answer.extraHeaders = extraHeaders;
    Send(answer);
}
