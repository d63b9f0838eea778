/*
 * Answers requests to the ONVIF device service of a simulated device with SOAP messages built from
 * its OnvifIdentity. Handle picks a method by the name of the operation; the method writes its XML
 * inside Envelope and returns it through Ok, while an operation without a method gets a Fault. The
 * methods are const and keep nothing between requests, so requests may come in any order. Service
 * addresses in the answers start with BaseAddress, which works from the host given to Handle.
 */
#include "OnvifDeviceService.h"

#include "SimDevice.h"

#include <QUrl>
#include <QXmlStreamWriter>

using namespace OnvifSoap;

namespace {
// Used for both the device information and the name scope, so the two agree.
constexpr char kManufacturer[] = "devsim";
// the release of the ONVIF standard the services follow
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 60;

// The writer escapes characters such as & and < in text, so callers pass it raw. The names go
// through QLatin1String and have to be Latin-1.
void Text(QXmlStreamWriter& xml, const char* ns, const char* name, const QString& text)
{
    xml.writeTextElement(QLatin1String(ns), QLatin1String(name), text);
}

// Writes the fields of at as they are, without converting the time zone, so the caller passes a
// time already in the zone it means. Time goes before Date, the order of the ONVIF schema. Numbers
// are not padded: 09:05:03 gives Hour 9, Minute 5, Second 3.
void DateTime(QXmlStreamWriter& xml, const char* name, const QDateTime& at)
{
    xml.writeStartElement(QLatin1String(kSchema), QLatin1String(name));
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Time"));
    Text(xml, kSchema, "Hour", QString::number(at.time().hour()));
    Text(xml, kSchema, "Minute", QString::number(at.time().minute()));
    Text(xml, kSchema, "Second", QString::number(at.time().second()));
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Date"));
    Text(xml, kSchema, "Year", QString::number(at.date().year()));
    Text(xml, kSchema, "Month", QString::number(at.date().month()));
    Text(xml, kSchema, "Day", QString::number(at.date().day()));
    xml.writeEndElement();
    xml.writeEndElement();
}

// One entry of the GetServices answer. The entry is in the device namespace, but Major and Minor
// are in the schema namespace; ns is written as text and names the service described.
void Service(QXmlStreamWriter& xml, const char* ns, const QString& address)
{
    xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("Service"));
    Text(xml, kDevice, "Namespace", QLatin1String(ns));
    Text(xml, kDevice, "XAddr", address);
    xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("Version"));
    Text(xml, kSchema, "Major", QString::number(kVersionMajor));
    Text(xml, kSchema, "Minor", QString::number(kVersionMinor));
    xml.writeEndElement();
    xml.writeEndElement();
}
} // namespace

OnvifDeviceService::OnvifDeviceService(OnvifIdentity identity) : m_identity(std::move(identity)) {}

// The host's clock moved by the identity's offset, so a device can be given a wrong time: 3600
// puts it an hour ahead, a negative value behind.
QDateTime OnvifDeviceService::NowUtc() const
{
    return QDateTime::currentDateTimeUtc().addSecs(m_identity.clockOffsetSeconds);
}

// Operations that a client may call before it has logged in, for example to read the clock that
// its password digest depends on. Handle does not ask this, so the check is up to the caller.
// Being listed does not mean being supported: GetWsdlUrl is in the list, yet Handle answers it
// with a fault.
bool OnvifDeviceService::IsPreAuth(const QString& operation)
{
    static const QStringList kOperations = {
        QStringLiteral("GetSystemDateAndTime"), QStringLiteral("GetCapabilities"),
        QStringLiteral("GetServices"),          QStringLiteral("GetServiceCapabilities"),
        QStringLiteral("GetHostname"),          QStringLiteral("GetWsdlUrl")};
    return kOperations.contains(operation);
}

QString OnvifDeviceService::BaseAddress(const QString& asked) const
{
    // A host set in the identity wins over the asked one, so a device can announce an address
    // other than the one it was reached at.
    const QString host = m_identity.serviceHost.isEmpty() ? asked : m_identity.serviceHost;
    const QString hostText = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("http://%1:%2").arg(hostText).arg(m_identity.httpPort());
}

HttpAnswer OnvifDeviceService::Handle(const Request& request, const QString& host) const
{
    const QString& operation = request.operation;
    if (operation == QLatin1String("GetSystemDateAndTime"))
        return SystemDateAndTime();
    if (operation == QLatin1String("GetCapabilities"))
        return Capabilities(host);
    // With getServices off the request falls through to the fault at the end, like an unknown
    // operation, and a client has to use GetCapabilities instead.
    if (operation == QLatin1String("GetServices") && m_identity.getServices)
        return Services(host);
    if (operation == QLatin1String("GetDeviceInformation"))
        return DeviceInformation();
    if (operation == QLatin1String("GetScopes"))
        return Scopes();
    if (operation == QLatin1String("GetHostname"))
        return Hostname();
    return Fault(400, "ActionNotSupported", QStringLiteral("not an operation of this service"));
}

HttpAnswer OnvifDeviceService::SystemDateAndTime() const
{
    // Read once, so that both times in the answer are the same instant. The zone is UTC0 without
    // daylight saving, which is why the local time equals the UTC time.
    const QDateTime now = NowUtc();
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetSystemDateAndTimeResponse"));
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("SystemDateAndTime"));
        Text(xml, kSchema, "DateTimeType", QStringLiteral("Manual"));
        Text(xml, kSchema, "DaylightSavings", QStringLiteral("false"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("TimeZone"));
        Text(xml, kSchema, "TZ", QStringLiteral("UTC0"));
        xml.writeEndElement();
        DateTime(xml, "UTCDateTime", now);
        DateTime(xml, "LocalDateTime", now);
        xml.writeEndElement();
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::Capabilities(const QString& host) const
{
    const QString base = BaseAddress(host);
    // The lambda refers to locals of this method, so Envelope has to run it before the method
    // returns. Each writeStartElement needs its writeEndElement at the right depth, since a
    // missing one would nest the following sections inside the one before.
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetCapabilitiesResponse"));
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("Capabilities"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Device"));
        Text(xml, kSchema, "XAddr", base + QLatin1String(kDevicePath));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("System"));
        Text(xml, kSchema, "DiscoveryResolve", QStringLiteral("false"));
        Text(xml, kSchema, "DiscoveryBye", QStringLiteral("false"));
        Text(xml, kSchema, "RemoteDiscovery", QStringLiteral("false"));
        Text(xml, kSchema, "SystemBackup", QStringLiteral("false"));
        Text(xml, kSchema, "SystemLogging", QStringLiteral("false"));
        Text(xml, kSchema, "FirmwareUpgrade", QStringLiteral("false"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("SupportedVersions"));
        Text(xml, kSchema, "Major", QString::number(kVersionMajor));
        Text(xml, kSchema, "Minor", QString::number(kVersionMinor));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Media"));
        // The media path comes from the identity and can differ between devices, while the device
        // and search paths are constants. Services has to give the same addresses as this answer.
        Text(xml, kSchema, "XAddr", base + m_identity.mediaPath);
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("StreamingCapabilities"));
        Text(xml, kSchema, "RTPMulticast", QStringLiteral("false"));
        Text(xml, kSchema, "RTP_TCP", QStringLiteral("true"));
        Text(xml, kSchema, "RTP_RTSP_TCP", QStringLiteral("true"));
        xml.writeEndElement();
        xml.writeEndElement();
        // The ONVIF schema has no Search element directly under Capabilities; it belongs inside
        // Extension.
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Extension"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Search"));
        Text(xml, kSchema, "XAddr", base + QLatin1String(kSearchPath));
        Text(xml, kSchema, "MetadataSearch", QStringLiteral("false"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::Services(const QString& host) const
{
    const QString base = BaseAddress(host);
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetServicesResponse"));
        Service(xml, kDevice, base + QLatin1String(kDevicePath));
        Service(xml, kMedia, base + m_identity.mediaPath);
        Service(xml, kSearch, base + QLatin1String(kSearchPath));
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::DeviceInformation() const
{
    const QString mac = m_identity.mac();
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetDeviceInformationResponse"));
        Text(xml, kDevice, "Manufacturer", QLatin1String(kManufacturer));
        Text(xml, kDevice, "Model", m_identity.model);
        Text(xml, kDevice, "FirmwareVersion", m_identity.version());
        // The serial number is the MAC address without its colons, so it differs between devices
        // whose MACs differ: 02:00:00:00:00:01 gives 020000000001. The removal works on a copy, as
        // it changes the string in place.
        Text(xml, kDevice, "SerialNumber", QString(mac).remove(QLatin1Char(':')));
        Text(xml, kDevice, "HardwareId", m_identity.model);
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::Scopes() const
{
    // Scopes are URIs, so the manufacturer and model are percent-encoded: a model "Cam 1" ends the
    // hardware scope as Cam%201.
    const QStringList scopes = {QStringLiteral("onvif://www.onvif.org/Profile/Streaming"),
                                QStringLiteral("onvif://www.onvif.org/type/video_encoder"),
                                QStringLiteral("onvif://www.onvif.org/name/") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(kManufacturer)),
                                QStringLiteral("onvif://www.onvif.org/hardware/") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(m_identity.model))};
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetScopesResponse"));
        // Each scope gets a Scopes element of its own; there is no list element around them.
        for (const QString& scope : scopes) {
            xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("Scopes"));
            Text(xml, kSchema, "ScopeDef", QStringLiteral("Fixed"));
            Text(xml, kSchema, "ScopeItem", scope);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }));
}

HttpAnswer OnvifDeviceService::Hostname() const
{
    return Ok(Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetHostnameResponse"));
        xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("HostnameInformation"));
        Text(xml, kSchema, "FromDHCP", QStringLiteral("false"));
        // The index counts from 0 and the name from 1: index 0 is devsim-1.
        Text(xml, kSchema, "Name", QStringLiteral("devsim-%1").arg(m_identity.index + 1));
        xml.writeEndElement();
        xml.writeEndElement();
    }));
}
