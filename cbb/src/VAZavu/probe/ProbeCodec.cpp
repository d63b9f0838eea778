/*
 * Builds and parses the datagrams of both probe protocols, without touching a socket. The Tovi
 * form is a fixed 29-byte header, followed in answers by a JSON object; the ONVIF form is a SOAP
 * document in XML, read as a stream. Both parsers check the framing first, then pass the fields
 * through small helpers that cut long texts and drop unusable addresses and ports. A refused
 * datagram leaves the caller's output as it was.
 */
#include "VAZavu/JXDeviceProbe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstring>

namespace {
// Header layout: magic in bytes 0 to 12, marks at 13 and 14, type at 15, version at 16, MAC from
// 17 to 22, function code from 25 to 28, JSON from 29.
const QByteArray kMagic("MIRZON.CFG.V3");
constexpr int kHeaderSize = 29;
constexpr int kTypeOffset = 15;
constexpr int kMacOffset = 17;
constexpr int kFunOffset = 25;
constexpr int kMacSize = 6;
constexpr char kMarkA = 0x24;
// Kept as char to compare equal with QByteArray::at(): where char is signed, the byte reads as
// -20, not 236.
constexpr char kMarkB = static_cast<char>(0xEC);
constexpr char kVersion = 0x01;
constexpr uint32_t kFunProbe = 0x80000002;
// Answers come from anyone on the network: texts are cut to a sane length.
constexpr int kMaxText = 128;
constexpr int kMaxDocument = 64 * 1024;
constexpr uint16_t kHttpPort = 80;
constexpr uint16_t kHttpsPort = 443;

const QString kOnvifScope = QStringLiteral("onvif://www.onvif.org/");
const QString kUuidPrefix = QStringLiteral("urn:uuid:");

const QRegularExpression& Blanks()
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return blanks;
}

// Going through QVariant turns a number into text as well, so 3 gives "3"; a missing key gives an
// empty string.
QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toVariant().toString().left(kMaxText);
}

// 0 stands for no usable port: a missing key, 70000 and the string "80" give 0 alike.
uint16_t Port(const QJsonObject& object, const char* key)
{
    const int value = object.value(QLatin1String(key)).toInt(0);
    return value > 0 && value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

QString Address(const QString& text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return QString();
    return address.toString();
}

QString MacText(const QByteArray& raw)
{
    QStringList parts;
    for (char byte : raw)
        parts << QStringLiteral("%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

// "onvif://www.onvif.org/name/Front%20door" -> ("name", "Front door").
bool Scope(const QString& scope, QString& kind, QString& value)
{
    if (!scope.startsWith(kOnvifScope, Qt::CaseInsensitive))
        return false;
    const QString rest = scope.mid(kOnvifScope.size());
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    kind = rest.left(slash).toLower();
    // Decoded before the cut, so an escape such as %20 is not split and the limit counts real
    // characters.
    value = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8()).left(kMaxText);
    return true;
}

// Scopes of other kinds are passed over. When a name, hardware or mac scope is repeated the last
// one stays; type stays 1 once a storage scope is seen.
void ApplyScopes(const QString& scopes, JXProbeAnswer& answer)
{
    for (const QString& scope : scopes.split(Blanks(), Qt::SkipEmptyParts)) {
        QString kind;
        QString value;
        if (!Scope(scope, kind, value))
            continue;
        if (kind == QLatin1String("name"))
            answer.name = value;
        else if (kind == QLatin1String("hardware"))
            answer.model = value;
        else if (kind == QLatin1String("mac"))
            answer.mac = value.toUpper();
        else if (kind == QLatin1String("type") &&
                 value.contains(QLatin1String("storage"), Qt::CaseInsensitive))
            answer.type = 1;
    }
}

// The first service address whose host is an IPv4 address gives address and port.
bool ApplyXAddrs(const QString& xaddrs, JXProbeAnswer& answer)
{
    // An entry with an IPv6 host or another scheme is passed over and the search goes on; a URL
    // without a port gets 80 or 443 by its scheme.
    for (const QString& text : xaddrs.split(Blanks(), Qt::SkipEmptyParts)) {
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            continue;
        const QString ip = Address(url.host());
        if (ip.isEmpty())
            continue;
        const int port = url.port(scheme == QLatin1String("https") ? kHttpsPort : kHttpPort);
        if (port <= 0 || port > 65535)
            continue;
        answer.ip = ip;
        answer.port = static_cast<uint16_t>(port);
        answer.onvifPort = answer.port;
        answer.httpPort = answer.port;
        answer.deviceUrl = url.toString().left(kMaxText * 2);
        return true;
    }
    return false;
}
} // namespace

QByteArray JXProbeBuildTovi()
{
    char packet[kHeaderSize] = {};
    std::memcpy(packet, kMagic.constData(), static_cast<size_t>(kMagic.size()));
    packet[13] = kMarkA;
    packet[14] = kMarkB;
    // 0 marks a question and 1 an answer: the parser asks for 1, so a probe of our own that comes
    // back is refused.
    packet[kTypeOffset] = 0;
    packet[16] = kVersion;
    qToLittleEndian<quint32>(kFunProbe, packet + kFunOffset);
    return QByteArray(packet, kHeaderSize);
}

bool JXProbeParseTovi(const QByteArray& datagram, JXProbeAnswer& answer)
{
    // The size test has to come first: at() and the read at kFunOffset need the full header.
    if (datagram.size() < kHeaderSize || !datagram.startsWith(kMagic) || datagram.at(13) != kMarkA ||
        datagram.at(14) != kMarkB || datagram.at(kTypeOffset) != 1 ||
        qFromLittleEndian<quint32>(datagram.constData() + kFunOffset) != kFunProbe)
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(datagram.mid(kHeaderSize), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject json = document.object();
    answer = JXProbeAnswer();
    answer.protocol = QStringLiteral("tovi");
    answer.ip = Address(Text(json, "ip"));
    answer.port = Port(json, "port");
    answer.httpPort = Port(json, "httpport");
    answer.tlsPort = Port(json, "tlsport");
    answer.onvifPort = Port(json, "onvifport");
    answer.mask = Address(Text(json, "mask"));
    answer.gateway = Address(Text(json, "gateway"));
    answer.dns1 = Address(Text(json, "dns1"));
    answer.dns2 = Address(Text(json, "dns2"));
    answer.dhcp = json.value(QLatin1String("dhcp")).toInt(0);
    answer.type = json.value(QLatin1String("type")).toInt(0);
    answer.model = Text(json, "model");
    answer.name = answer.model;
    answer.version = Text(json, "version");
    answer.cloudId = Text(json, "cloudid");
    // The count comes from the network: 5000 becomes 1024 and -1 becomes 0.
    answer.channels = qBound(0, json.value(QLatin1String("channels")).toInt(0), 1024);
    // Devices that predate activation don't report it: they count as activated.
    const QJsonValue activated = json.value(QLatin1String("activated"));
    // Through QVariant 1, "1" and true count as activated; 0 and text that is no number do not.
    answer.activated = activated.isUndefined() || activated.isNull() || activated.toVariant().toInt() != 0;
    answer.mac = Text(json, "mac").toUpper();
    // Without a MAC in the JSON the six raw header bytes serve, written in the form
    // 00:1B:2C:3D:4E:5F.
    if (answer.mac.isEmpty())
        answer.mac = MacText(datagram.mid(kMacOffset, kMacSize));
    return true;
}

QByteArray JXProbeBuildOnvif(const QString& messageId)
{
    const QString probe = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
        "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
        "<s:Header>"
        "<a:Action s:mustUnderstand=\"1\">http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action>"
        "<a:MessageID>%1</a:MessageID>"
        "<a:ReplyTo><a:Address>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</a:Address>"
        "</a:ReplyTo>"
        "<a:To s:mustUnderstand=\"1\">urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
        "</s:Header>"
        "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></s:Body>"
        "</s:Envelope>");
    return probe.arg(messageId.toHtmlEscaped()).toUtf8();
}

// Returns the number of answers added to out, possibly 0, or -1 for a document it refuses. Matches
// are gathered in found and handed over at the end, so an error late in the XML drops the earlier
// ones too.
int JXProbeParseOnvif(const QByteArray& document, const QString& messageId, std::vector<JXProbeAnswer>& out)
{
    if (document.size() > kMaxDocument)
        return -1;
    QXmlStreamReader reader(document);
    std::vector<JXProbeAnswer> found;
    QString relatesTo;
    bool matches = false;
    bool inMatch = false;
    bool inReference = false;
    JXProbeAnswer current;
    QString xaddrs;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // No document type: nothing of the sender's may be expanded.
        if (token == QXmlStreamReader::DTD)
            return -1;
        // The local name, so the sender's namespace prefixes don't matter. It points into the
        // reader: after readElementText it must not be used again.
        const QStringRef name = reader.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("RelatesTo") && !inMatch) {
                // readElementText also consumes the end tag, and a child element inside makes the
                // reader fail.
                relatesTo = reader.readElementText().trimmed();
            } else if (name == QLatin1String("ProbeMatches")) {
                matches = true;
            } else if (name == QLatin1String("ProbeMatch") && matches) {
                inMatch = true;
                current = JXProbeAnswer();
                current.protocol = QStringLiteral("onvif");
                xaddrs.clear();
            } else if (inMatch && name == QLatin1String("EndpointReference")) {
                // Address can occur elsewhere, as in a ReplyTo, so it counts just inside a match's
                // EndpointReference.
                inReference = true;
            } else if (inMatch && inReference && name == QLatin1String("Address")) {
                QString id = reader.readElementText().trimmed();
                if (id.startsWith(kUuidPrefix, Qt::CaseInsensitive))
                    id = id.mid(kUuidPrefix.size());
                current.guid = id.left(kMaxText);
            } else if (inMatch && name == QLatin1String("Scopes")) {
                ApplyScopes(reader.readElementText(), current);
            } else if (inMatch && name == QLatin1String("XAddrs")) {
                xaddrs = reader.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("EndpointReference")) {
                inReference = false;
            } else if (name == QLatin1String("ProbeMatch") && inMatch) {
                inMatch = false;
                // Done at the end tag, when the order of Scopes and XAddrs no longer matters; a
                // match without a usable IPv4 address is dropped.
                if (ApplyXAddrs(xaddrs, current))
                    found.push_back(current);
            }
        }
    }
    if (reader.hasError() || !matches)
        return -1;
    // Checked after the loop, so RelatesTo may stand before or after the matches. An empty
    // messageId takes answers to any probe.
    if (!messageId.isEmpty() && relatesTo != messageId)
        return -1;
    for (JXProbeAnswer& answer : found)
        out.push_back(std::move(answer));
    // Moving the elements out leaves found's size as it was.
    return static_cast<int>(found.size());
}
