#include "OnvifDeviceService.h"

#include "SimDevice.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace OnvifSoap;

namespace {
constexpr char kManufacturer[] = "devsim";
constexpr int kMainWidth = 1280;
constexpr int kMainHeight = 720;
constexpr int kSubWidth = 640;
constexpr int kSubHeight = 360;

QString ProfileToken(int channel, int stream)
{
    return QStringLiteral("Profile_%1_%2")
        .arg(channel)
        .arg(stream == 1 ? QStringLiteral("main") : QStringLiteral("sub"));
}
} // namespace

OnvifDeviceService::OnvifDeviceService(Identity identity) : m_identity(std::move(identity)) {}

bool OnvifDeviceService::IsDevicePath(const QByteArray& path)
{
    return path == kDevicePath || path == kMediaPath;
}

bool OnvifDeviceService::ParseProfileToken(const QString& token, int* channel, int* stream)
{
    static const QRegularExpression kToken(QStringLiteral("^Profile_([0-9]{1,3})_(main|sub)$"));
    const QRegularExpressionMatch match = kToken.match(token);
    if (!match.hasMatch())
        return false;
    *channel = match.captured(1).toInt();
    *stream = match.captured(2) == QLatin1String("main") ? 1 : 2;
    return true;
}

HttpAnswer OnvifDeviceService::Handle(const QByteArray& path, const Request& request,
                                      const QString& host) const
{
    if (path == kDevicePath && request.operation == QLatin1String("GetDeviceInformation"))
        return DeviceInformation();
    if (path == kMediaPath && request.operation == QLatin1String("GetProfiles"))
        return Profiles();
    if (path == kMediaPath && request.operation == QLatin1String("GetStreamUri"))
        return StreamUri(request, host);
    return Fault(400, "ActionNotSupported", QStringLiteral("not an operation of this service"));
}

HttpAnswer OnvifDeviceService::DeviceInformation() const
{
    const QString mac = m_identity.mac();
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetDeviceInformationResponse"));
        xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("Manufacturer"),
                             QLatin1String(kManufacturer));
        xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("Model"), m_identity.model);
        xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("FirmwareVersion"), m_identity.version());
        xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("SerialNumber"),
                             QString(mac).remove(QLatin1Char(':')));
        xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("HardwareId"), m_identity.model);
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::Profiles() const
{
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetProfilesResponse"));
        for (int channel = 1; channel <= m_identity.channels; ++channel) {
            for (int stream = 1; stream <= 2; ++stream) {
                xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("Profiles"));
                xml.writeAttribute(QStringLiteral("token"), ProfileToken(channel, stream));
                xml.writeAttribute(QStringLiteral("fixed"), QStringLiteral("true"));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Name"),
                                     stream == 1 ? QStringLiteral("MainStream")
                                                 : QStringLiteral("SubStream"));
                xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("VideoSourceConfiguration"));
                xml.writeAttribute(QStringLiteral("token"),
                                   QStringLiteral("VideoSourceConfig_%1").arg(channel));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Name"),
                                     m_identity.channelName(channel));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("SourceToken"),
                                     QStringLiteral("VideoSource_%1").arg(channel));
                xml.writeEndElement();
                xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("VideoEncoderConfiguration"));
                xml.writeAttribute(QStringLiteral("token"),
                                   QStringLiteral("VideoEncoder_%1_%2").arg(channel).arg(stream));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Encoding"),
                                     QStringLiteral("H264"));
                xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Resolution"));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Width"),
                                     QString::number(stream == 1 ? kMainWidth : kSubWidth));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Height"),
                                     QString::number(stream == 1 ? kMainHeight : kSubHeight));
                xml.writeEndElement();
                xml.writeEndElement();
                xml.writeEndElement();
            }
        }
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::StreamUri(const Request& request, const QString& host) const
{
    int channel = 0;
    int stream = 0;
    if (!ParseProfileToken(request.texts.value(QStringLiteral("ProfileToken")), &channel, &stream) ||
        channel < 1 || channel > m_identity.channels)
        return Fault(400, "NoProfile", QStringLiteral("no such profile"));
    // The simulator serves no RTSP: its streams go out on its own live transport.
    const QString hostText = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    const QString uri = QStringLiteral("tovi://%1:%2/mode=real&idc=%3&ids=%4")
                            .arg(hostText)
                            .arg(m_identity.httpPort())
                            .arg(channel)
                            .arg(stream);
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetStreamUriResponse"));
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("MediaUri"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Uri"), uri);
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("InvalidAfterConnect"),
                             QStringLiteral("false"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("InvalidAfterReboot"),
                             QStringLiteral("false"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Timeout"), QStringLiteral("PT0S"));
        xml.writeEndElement();
        xml.writeEndElement();
    }));
}
