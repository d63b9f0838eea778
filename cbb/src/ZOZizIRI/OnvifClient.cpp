#include "ZOZizIRI/OnvifClient.h"

#include "JXBase/CJXHTTPSocket.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr char kSoap[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kSchema[] = "http://www.onvif.org/ver10/schema";
constexpr char kSearch[] = "http://www.onvif.org/ver10/search/wsdl";
constexpr char kDevice[] = "http://www.onvif.org/ver10/device/wsdl";
constexpr char kMedia[] = "http://www.onvif.org/ver10/media/wsdl";
constexpr char kSecurity[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr char kUtility[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr char kDigestType[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
constexpr char kBase64Type[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";
constexpr int kNonceBytes = 16;
constexpr int kHttpOk = 200;
// A device has no more than this many profiles; the rest of a longer list is not read.
constexpr int kMaxProfiles = 1024;
} // namespace

int OnvifClient::Setup(const QString& address)
{
    QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return ZOZ_ERR_ARGUMENT;
    url.setUserInfo(QString());
    url.setPath(QString());
    url.setQuery(QString());
    url.setFragment(QString());
    m_base = url;
    return ZOZ_OK;
}

void OnvifClient::SetCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

QByteArray OnvifClient::Envelope(const QString& user, const QString& password,
                                 const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray nonce(kNonceBytes, 0);
    for (char& byte : nonce)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();
    const QByteArray digest =
        QCryptographicHash::hash(nonce + created + password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(QLatin1String(kSoap), QStringLiteral("s"));
    xml.writeNamespace(QLatin1String(kSearch), QStringLiteral("tse"));
    xml.writeNamespace(QLatin1String(kDevice), QStringLiteral("tds"));
    xml.writeNamespace(QLatin1String(kMedia), QStringLiteral("trt"));
    xml.writeNamespace(QLatin1String(kSchema), QStringLiteral("tt"));
    xml.writeNamespace(QLatin1String(kSecurity), QStringLiteral("wsse"));
    xml.writeNamespace(QLatin1String(kUtility), QStringLiteral("wsu"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Envelope"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Header"));
    xml.writeStartElement(QLatin1String(kSecurity), QStringLiteral("Security"));
    xml.writeStartElement(QLatin1String(kSecurity), QStringLiteral("UsernameToken"));
    xml.writeTextElement(QLatin1String(kSecurity), QStringLiteral("Username"), user);
    xml.writeStartElement(QLatin1String(kSecurity), QStringLiteral("Password"));
    xml.writeAttribute(QStringLiteral("Type"), QLatin1String(kDigestType));
    xml.writeCharacters(QString::fromLatin1(digest));
    xml.writeEndElement();
    xml.writeStartElement(QLatin1String(kSecurity), QStringLiteral("Nonce"));
    xml.writeAttribute(QStringLiteral("EncodingType"), QLatin1String(kBase64Type));
    xml.writeCharacters(QString::fromLatin1(nonce.toBase64()));
    xml.writeEndElement();
    xml.writeTextElement(QLatin1String(kUtility), QStringLiteral("Created"), QString::fromLatin1(created));
    xml.writeEndElement(); // UsernameToken
    xml.writeEndElement(); // Security
    xml.writeEndElement(); // Header
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Body"));
    body(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

int OnvifClient::Exchange(const char* path, const QByteArray& request, QByteArray* answer, int timeoutMs)
{
    if (m_base.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    QUrl service = m_base;
    service.setPath(QLatin1String(path));
    CJXHTTPSocket socket;
    socket.SetHeader("Content-Type", "application/soap+xml; charset=utf-8");
    socket.SetMaxAnswerBytes(kMaxAnswerBytes);
    QByteArray body = request;
    const int status = socket.Commit("POST", service.toString(QUrl::FullyEncoded), body, timeoutMs);
    if (status < 0)
        return CgiClient::FromSocketCode(status);
    if (status != kHttpOk)
        return body.contains("NotAuthorized") ? ZOZ_ERR_USER_PASSWORD : ZOZ_ERR_HTTP;
    *answer = body;
    return ZOZ_OK;
}

int OnvifClient::GetDeviceInformation(OnvifDeviceInfo* out, int timeoutMs)
{
    if (!out)
        return ZOZ_ERR_ARGUMENT;
    const QByteArray request = Envelope(m_user, m_password, [](QXmlStreamWriter& xml) {
        xml.writeEmptyElement(QLatin1String(kDevice), QStringLiteral("GetDeviceInformation"));
    });
    QByteArray answer;
    const int result = Exchange(kDevicePath, request, &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    return ReadDeviceInformation(answer, out) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

int OnvifClient::GetProfiles(QList<OnvifProfile>* out, int timeoutMs)
{
    if (!out)
        return ZOZ_ERR_ARGUMENT;
    const QByteArray request = Envelope(m_user, m_password, [](QXmlStreamWriter& xml) {
        xml.writeEmptyElement(QLatin1String(kMedia), QStringLiteral("GetProfiles"));
    });
    QByteArray answer;
    const int result = Exchange(kMediaPath, request, &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    return ReadProfiles(answer, out) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

int OnvifClient::GetStreamUri(const QString& profileToken, QString* uri, int timeoutMs)
{
    if (!uri || profileToken.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    const QByteArray request = Envelope(m_user, m_password, [&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetStreamUri"));
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("StreamSetup"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Stream"), QStringLiteral("RTP-Unicast"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Transport"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Protocol"), QStringLiteral("RTSP"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeTextElement(QLatin1String(kMedia), QStringLiteral("ProfileToken"), profileToken);
        xml.writeEndElement();
    });
    QByteArray answer;
    const int result = Exchange(kMediaPath, request, &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    return ReadStreamUri(answer, uri) && !uri->isEmpty() ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

bool OnvifClient::ReadDeviceInformation(const QByteArray& answer, OnvifDeviceInfo* out)
{
    QXmlStreamReader xml(answer);
    bool seen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("GetDeviceInformationResponse"))
            seen = true;
        else if (name == QLatin1String("Manufacturer"))
            out->manufacturer = xml.readElementText().trimmed();
        else if (name == QLatin1String("Model"))
            out->model = xml.readElementText().trimmed();
        else if (name == QLatin1String("FirmwareVersion"))
            out->firmware = xml.readElementText().trimmed();
        else if (name == QLatin1String("SerialNumber"))
            out->serial = xml.readElementText().trimmed();
    }
    return seen && !xml.hasError();
}

bool OnvifClient::ReadProfiles(const QByteArray& answer, QList<OnvifProfile>* out)
{
    QXmlStreamReader xml(answer);
    OnvifProfile current;
    // 0 outside a profile, 1 in a profile, 2 in its video source configuration; other parts of a profile
    // (encoder, PTZ ...) are skipped whole, so that their names do not count.
    int depth = 0;
    bool seen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("GetProfilesResponse")) {
                seen = true;
            } else if (depth == 0 && name == QLatin1String("Profiles")) {
                depth = 1;
                current = OnvifProfile();
                current.token = xml.attributes().value(QStringLiteral("token")).toString().trimmed();
            } else if (depth == 1 && name == QLatin1String("Name")) {
                current.name = xml.readElementText().trimmed();
            } else if (depth == 1 && name == QLatin1String("VideoSourceConfiguration")) {
                depth = 2;
            } else if (depth == 1) {
                xml.skipCurrentElement();
            } else if (depth == 2 && name == QLatin1String("Name")) {
                current.sourceName = xml.readElementText().trimmed();
            } else if (depth == 2 && name == QLatin1String("SourceToken")) {
                current.sourceToken = xml.readElementText().trimmed();
            } else if (depth == 2) {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement()) {
            if (depth == 2 && xml.name() == QLatin1String("VideoSourceConfiguration")) {
                depth = 1;
            } else if (depth == 1 && xml.name() == QLatin1String("Profiles")) {
                depth = 0;
                if (!current.token.isEmpty() && out->size() < kMaxProfiles)
                    out->append(current);
            }
        }
    }
    return seen && !xml.hasError();
}

bool OnvifClient::ReadStreamUri(const QByteArray& answer, QString* uri)
{
    QXmlStreamReader xml(answer);
    bool inMediaUri = false;
    bool seen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("MediaUri"))
                inMediaUri = true;
            else if (inMediaUri && xml.name() == QLatin1String("Uri")) {
                *uri = xml.readElementText().trimmed();
                seen = true;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("MediaUri")) {
            inMediaUri = false;
        }
    }
    return seen && !xml.hasError();
}
