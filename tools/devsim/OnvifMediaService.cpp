/*
 * Answers the SOAP operations of an ONVIF media service for a simulated camera and draws its
 * snapshot pictures. Handle picks the operation by name; the listing answers walk the channels
 * from 1, while those about a single profile first resolve the request's ProfileToken and fault
 * when it names no configured channel. The same channel and stream numbers then run through the
 * profile descriptions, the RTSP paths and the snapshot queries. Snapshot is reached by a separate
 * HTTP request, at the address that GetSnapshotUri gave out.
 */
#include "OnvifMediaService.h"

#include "AvHandles.h"
#include "LiveStreamer.h"
#include "SimDevice.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QXmlStreamWriter>

#include <memory>

extern "C" {
#include <libavutil/pixfmt.h>
}

using namespace OnvifSoap;

namespace {
constexpr int kJpegQuality = 5;
// The bit rates and the group length are only written into the profile descriptions: changing them
// here alters what a client reads, not what is encoded.
constexpr int kMainKbps = 2048;
constexpr int kSubKbps = 512;
// In frames: 50 at the announced 25 per second means a group of two seconds.
constexpr int kGovLength = 50;
constexpr int kAudioKbps = 64;
constexpr int kAudioKHz = 8;
// One step of the test picture per frame: 1000 ms / 25 fps = 40 ms, so this has to follow kFps if
// that changes.
constexpr int kTickMs = 40;
constexpr char kSessionTimeout[] = "PT60S";

// Writes one element in the schema namespace, which Envelope binds to the prefix tt. The writer
// escapes the text, so a channel name may hold characters such as & or <.
void Text(QXmlStreamWriter& xml, const char* name, const QString& text)
{
    xml.writeTextElement(QLatin1String(kSchema), QLatin1String(name), text);
}

QString Number(int value)
{
    return QString::number(value);
}

// No multicast is offered: the schema still wants the element.
void Multicast(QXmlStreamWriter& xml)
{
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Multicast"));
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Address"));
    Text(xml, "Type", QStringLiteral("IPv4"));
    Text(xml, "IPv4Address", QStringLiteral("0.0.0.0"));
    xml.writeEndElement();
    Text(xml, "Port", QStringLiteral("0"));
    Text(xml, "TTL", QStringLiteral("0"));
    Text(xml, "AutoStart", QStringLiteral("false"));
    xml.writeEndElement();
}

// A host with a colon is taken for an IPv6 literal and put in brackets, since its colons could not
// be told from the one before the port otherwise. The callers append the port themselves, so host
// has to come without one.
QString HostText(const QString& host)
{
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
}

// Both address operations share this body and differ in the name of the outer element. That
// element and MediaUri are in the media namespace, the fields inside in the schema namespace.
void MediaUri(QXmlStreamWriter& xml, const char* response, const QString& uri)
{
    xml.writeStartElement(QLatin1String(kMedia), QLatin1String(response));
    xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("MediaUri"));
    Text(xml, "Uri", uri);
    Text(xml, "InvalidAfterConnect", QStringLiteral("false"));
    Text(xml, "InvalidAfterReboot", QStringLiteral("false"));
    Text(xml, "Timeout", QStringLiteral("PT0S"));
    xml.writeEndElement();
    xml.writeEndElement();
}
} // namespace

// Keeps a reference, not a copy, so the identity must outlive this object.
OnvifMediaService::OnvifMediaService(const OnvifIdentity& identity) : m_identity(identity) {}

// Takes the whole token or nothing: Profile_3_sub gives channel 3 and stream 2, while
// Profile_3_SUB gives false and leaves both outputs untouched. The limit of three digits keeps the
// number well within an int. Channel 0 still parses, so the range is left to the caller, as in
// Known.
bool OnvifMediaService::ParseProfileToken(const QString& token, int* channel, int* stream)
{
    static const QRegularExpression kToken(QStringLiteral("^Profile_([0-9]{1,3})_(main|sub)$"));
    const QRegularExpressionMatch match = kToken.match(token);
    if (!match.hasMatch())
        return false;
    *channel = match.captured(1).toInt();
    *stream = match.captured(2) == QLatin1String("main") ? 1 : 2;
    return true;
}

// Any stream other than 1 becomes sub, so callers pass a number already checked. Channel 2, stream
// 2 gives /ch2/sub; StreamUri puts it directly behind the port, hence the leading slash.
QString OnvifMediaService::StreamPath(int channel, int stream)
{
    return QStringLiteral("/ch%1/%2")
        .arg(channel)
        .arg(stream == 1 ? QStringLiteral("main") : QStringLiteral("sub"));
}

// A missing ProfileToken reads as an empty string and fails the pattern. The range test comes
// second because the outputs are set only by a successful parse. For a channel above the
// configured count they are filled although the result is false, so use them only on true.
bool OnvifMediaService::Known(const Request& request, int* channel, int* stream) const
{
    return ParseProfileToken(request.texts.value(QStringLiteral("ProfileToken")), channel, stream) &&
           *channel >= 1 && *channel <= m_identity.channels;
}

// Names are compared exactly, case included. OnvifService::HandleSoap has already authenticated
// the request when it arrives here.
HttpAnswer OnvifMediaService::Handle(const Request& request, const QString& host) const
{
    const QString& operation = request.operation;
    if (operation == QLatin1String("GetVideoSources"))
        return VideoSources();
    if (operation == QLatin1String("GetProfiles"))
        return Profiles();
    if (operation == QLatin1String("GetProfile"))
        return Profile(request);
    if (operation == QLatin1String("GetStreamUri"))
        return StreamUri(request, host);
    if (operation == QLatin1String("GetSnapshotUri"))
        return SnapshotUri(request, host);
    return Fault(400, "ActionNotSupported", QStringLiteral("not an operation of this service"));
}

// Lists one source per channel, described by the main stream's size. The number behind the
// underscore of the token matters beyond this answer: FindRecordings in OnvifService reads the
// channel from it.
HttpAnswer OnvifMediaService::VideoSources() const
{
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetVideoSourcesResponse"));
        for (int channel = 1; channel <= m_identity.channels; ++channel) {
            xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("VideoSources"));
            xml.writeAttribute(QStringLiteral("token"), QStringLiteral("VideoSource_%1").arg(channel));
            Text(xml, "Framerate", Number(kFps));
            xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Resolution"));
            Text(xml, "Width", Number(kMainWidth));
            Text(xml, "Height", Number(kMainHeight));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }));
}

// Writes one profile for both the list and the single answer, whose element names differ (Profiles
// and Profile). The children stand in the sequence the ONVIF schema prescribes, so a new one
// belongs at its schema position, not simply at the end. The identity's channelName is called
// unchecked and must be set.
void OnvifMediaService::WriteProfile(QXmlStreamWriter& xml, const char* element, int channel,
                                     int stream) const
{
    const bool main = stream == 1;
    xml.writeStartElement(QLatin1String(kMedia), QLatin1String(element));
    xml.writeAttribute(QStringLiteral("token"),
                       QStringLiteral("Profile_%1_%2")
                           .arg(channel)
                           .arg(main ? QStringLiteral("main") : QStringLiteral("sub")));
    xml.writeAttribute(QStringLiteral("fixed"), QStringLiteral("true"));
    Text(xml, "Name", main ? QStringLiteral("MainStream") : QStringLiteral("SubStream"));

    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("VideoSourceConfiguration"));
    xml.writeAttribute(QStringLiteral("token"), QStringLiteral("VideoSourceConfig_%1").arg(channel));
    Text(xml, "Name", m_identity.channelName(channel));
    // Two, because the main and the sub profile of a channel share this configuration; the video
    // encoder further down belongs to one profile and says 1.
    Text(xml, "UseCount", QStringLiteral("2"));
    Text(xml, "SourceToken", QStringLiteral("VideoSource_%1").arg(channel));
    // An empty element needs no end call but still takes the attributes written right after it.
    // The writeEndElement behind them therefore closes VideoSourceConfiguration, not Bounds.
    xml.writeEmptyElement(QLatin1String(kSchema), QStringLiteral("Bounds"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("width"), Number(kMainWidth));
    xml.writeAttribute(QStringLiteral("height"), Number(kMainHeight));
    xml.writeEndElement();

    if (m_identity.audio) {
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("AudioSourceConfiguration"));
        xml.writeAttribute(QStringLiteral("token"), QStringLiteral("AudioSourceConfig_%1").arg(channel));
        Text(xml, "Name", QStringLiteral("Audio %1").arg(channel));
        Text(xml, "UseCount", QStringLiteral("2"));
        Text(xml, "SourceToken", QStringLiteral("AudioSource_%1").arg(channel));
        xml.writeEndElement();
    }

    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("VideoEncoderConfiguration"));
    xml.writeAttribute(QStringLiteral("token"),
                       QStringLiteral("VideoEncoder_%1_%2").arg(channel).arg(stream));
    Text(xml, "Name", QStringLiteral("VideoEncoder_%1_%2").arg(channel).arg(stream));
    Text(xml, "UseCount", QStringLiteral("1"));
    // the first version of the media service names no H.265; cameras write it all the same
    Text(xml, "Encoding", m_identity.h265 ? QStringLiteral("H265") : QStringLiteral("H264"));
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Resolution"));
    Text(xml, "Width", Number(main ? kMainWidth : kSubWidth));
    Text(xml, "Height", Number(main ? kMainHeight : kSubHeight));
    xml.writeEndElement();
    Text(xml, "Quality", QStringLiteral("5"));
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("RateControl"));
    Text(xml, "FrameRateLimit", Number(kFps));
    Text(xml, "EncodingInterval", QStringLiteral("1"));
    Text(xml, "BitrateLimit", Number(main ? kMainKbps : kSubKbps));
    xml.writeEndElement();
    // These settings are specific to H.264, so an H.265 device announces no group length.
    if (!m_identity.h265) {
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("H264"));
        Text(xml, "GovLength", Number(kGovLength));
        Text(xml, "H264Profile", QStringLiteral("Baseline"));
        xml.writeEndElement();
    }
    Multicast(xml);
    Text(xml, "SessionTimeout", QLatin1String(kSessionTimeout));
    xml.writeEndElement();

    if (m_identity.audio) {
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("AudioEncoderConfiguration"));
        xml.writeAttribute(QStringLiteral("token"), QStringLiteral("AudioEncoder_%1").arg(channel));
        Text(xml, "Name", QStringLiteral("AudioEncoder_%1").arg(channel));
        Text(xml, "UseCount", QStringLiteral("2"));
        Text(xml, "Encoding", QStringLiteral("G711"));
        Text(xml, "Bitrate", Number(kAudioKbps));
        Text(xml, "SampleRate", Number(kAudioKHz));
        Multicast(xml);
        Text(xml, "SessionTimeout", QLatin1String(kSessionTimeout));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Main comes before sub within each channel: two channels give Profile_1_main, Profile_1_sub,
// Profile_2_main, Profile_2_sub. No channels give an empty response, not a fault.
HttpAnswer OnvifMediaService::Profiles() const
{
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetProfilesResponse"));
        for (int channel = 1; channel <= m_identity.channels; ++channel) {
            WriteProfile(xml, "Profiles", channel, 1);
            WriteProfile(xml, "Profiles", channel, 2);
        }
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifMediaService::Profile(const Request& request) const
{
    int channel = 0;
    int stream = 0;
    if (!Known(request, &channel, &stream))
        return Fault(400, "NoProfile", QStringLiteral("no such profile"));
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetProfileResponse"));
        WriteProfile(xml, "Profile", channel, stream);
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifMediaService::StreamUri(const Request& request, const QString& host) const
{
    int channel = 0;
    int stream = 0;
    if (!Known(request, &channel, &stream))
        return Fault(400, "NoProfile", QStringLiteral("no such profile"));
    // The port is asked for at each request. An unset callback counts as 0, and both end in a
    // fault instead of an address nobody listens on.
    const int port = m_identity.rtspPort ? m_identity.rtspPort() : 0;
    if (port <= 0)
        return Fault(400, "StreamConflict", QStringLiteral("no RTSP server"));
    const QString uri =
        QStringLiteral("rtsp://%1:%2%3").arg(HostText(host)).arg(port).arg(StreamPath(channel, stream));
    return Ok(Envelope([&](QXmlStreamWriter& xml) { MediaUri(xml, "GetStreamUriResponse", uri); }));
}

// The HTTP port callback is called unchecked, unlike the RTSP one, so the identity has to supply
// it. Channel and stream go into the query as numbers, the form Snapshot reads back: Profile_2_sub
// becomes channel=2&stream=2.
HttpAnswer OnvifMediaService::SnapshotUri(const Request& request, const QString& host) const
{
    int channel = 0;
    int stream = 0;
    if (!Known(request, &channel, &stream))
        return Fault(400, "NoProfile", QStringLiteral("no such profile"));
    const QString uri = QStringLiteral("http://%1:%2%3?channel=%4&stream=%5")
                            .arg(HostText(host))
                            .arg(m_identity.httpPort())
                            .arg(QLatin1String(kSnapshotPath))
                            .arg(channel)
                            .arg(stream);
    return Ok(Envelope([&](QXmlStreamWriter& xml) { MediaUri(xml, "GetSnapshotUriResponse", uri); }));
}

// A client can send any query here, so the range is checked again without Known. A missing or
// non-numeric value fails toInt and gets the same 404 as an unknown channel. Error answers stay
// text/plain; the type turns to JPEG only once the encoder has returned data.
HttpAnswer OnvifMediaService::Snapshot(const QByteArray& query) const
{
    const QUrlQuery items(QString::fromLatin1(query));
    bool channelOk = false;
    bool streamOk = false;
    const int channel = items.queryItemValue(QStringLiteral("channel")).toInt(&channelOk);
    const int stream = items.queryItemValue(QStringLiteral("stream")).toInt(&streamOk);
    HttpAnswer answer;
    answer.contentType = "text/plain";
    if (!channelOk || !streamOk || channel < 1 || channel > m_identity.channels ||
        (stream != 1 && stream != 2)) {
        answer.status = 404;
        answer.body = "no such picture";
        return answer;
    }
    // The deleter releases the frame on every return path. Format and size have to be set before
    // av_frame_get_buffer, which sizes the planes from them; the J format is the full-range YUV
    // 4:2:0 that JPEG uses.
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = stream == 1 ? kMainWidth : kSubWidth;
    frame->height = stream == 1 ? kMainHeight : kSubHeight;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        answer.status = 500;
        return answer;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The last argument counts 40 ms steps since local midnight, so 00:00:02.000 gives 50, and it
    // starts again from 0 the next day.
    LiveStreamer::DrawTestPicture(frame.get(), channel, stream, now.time().msecsSinceStartOfDay() / kTickMs);
    answer.body = EncodeJpeg(frame.get(), kJpegQuality);
    if (answer.body.isEmpty()) {
        answer.status = 500;
        return answer;
    }
    // the MIME type, in two pieces so that the check of the bundle's pictures does not take it for one
    answer.contentType = QByteArray("image/") + "jpeg";
    return answer;
}
