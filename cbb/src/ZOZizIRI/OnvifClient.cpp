/*
 * Talks ONVIF to one device: builds signed SOAP requests, posts them over HTTP and picks the
 * wanted values out of the XML answers. Setup has to come first, as it fixes the base address and
 * the default service addresses. SetCredentials belongs before Connect, which measures the
 * device's clock and replaces those defaults with the addresses the device names. Requests after
 * the clock question run through Call, which wraps a body with Envelope and hands it to Exchange;
 * a Read function then parses the answer. Sources groups the parsed profiles by video source, and
 * UsableStreamUri vets a stream address before it is used.
 */
#include "ZOZizIRI/OnvifClient.h"

#include "JXBase/CJXHTTPSocket.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {
// These strings are identifiers, not addresses to fetch. The writer puts them into requests, and
// ReadServices compares the device, media and search ones character by character with what a
// device lists, so a changed letter makes that service go unrecognised.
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

// Keeps only scheme, host and port of the address: a log-in typed into it is dropped, since
// credentials come through SetCredentials alone. The three services start at default paths, which
// stay in force unless Connect learns better ones. The clock offset goes back to 0, as it belonged
// to the device set before. A refused address leaves the former state untouched.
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
    m_device = url;
    m_device.setPath(QLatin1String(kDevicePath));
    m_media = url;
    m_media.setPath(QLatin1String(kMediaPath));
    m_search = url;
    m_search.setPath(QLatin1String(kSearchPath));
    m_clockOffsetMs = 0;
    return ZOZ_OK;
}

QUrl OnvifClient::OnDeviceHost(const QString& address, const QUrl& base)
{
    const QUrl named(address.trimmed(), QUrl::StrictMode);
    const QString scheme = named.scheme().toLower();
    if (!named.isValid() || named.path().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    QUrl service = base;
    if (named.host().compare(base.host(), Qt::CaseInsensitive) == 0) {
        // the device's own host: its port and scheme as named
        service.setScheme(scheme);
        // Without a port in the named address this is -1, which clears the port of the base, so
        // the default of the scheme applies.
        service.setPort(named.port());
    }
    service.setPath(named.path());
    service.setQuery(named.query());
    return service;
}

// Replaces a service address only where the device named a usable one; an empty or malformed entry
// leaves the present address in place, so a partial list from the device is enough.
void OnvifClient::TakeServices(const OnvifServices& named)
{
    for (const auto& [address, target] :
         {std::make_pair(named.device, &m_device), std::make_pair(named.media, &m_media),
          std::make_pair(named.search, &m_search)}) {
        const QUrl service = OnDeviceHost(address, m_base);
        if (!service.isEmpty())
            *target = service;
    }
}

// Runs up to four exchanges in turn, each with the full timeoutMs: the clock unsigned, the clock
// signed, GetServices, then GetCapabilities. The clock has to come before the other two, because
// their signatures carry the device's time and a device may refuse one that is too far off.
int OnvifClient::Connect(int timeoutMs)
{
    if (m_base.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    // the clock, asked without a log-in as the standard allows
    const auto clock = [](QXmlStreamWriter& xml) {
        xml.writeEmptyElement(QLatin1String(kDevice), QStringLiteral("GetSystemDateAndTime"));
    };
    QByteArray request;
    {
        QXmlStreamWriter xml(&request);
        xml.writeStartDocument();
        xml.writeNamespace(QLatin1String(kSoap), QStringLiteral("s"));
        xml.writeNamespace(QLatin1String(kDevice), QStringLiteral("tds"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Envelope"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Body"));
        clock(xml);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    }
    const qint64 askedAt = QDateTime::currentMSecsSinceEpoch();
    QByteArray answer;
    // Exchange reports ZOZ_ERR_USER_PASSWORD only if the answer's text says NotAuthorized; a
    // refusal without that word arrives as ZOZ_ERR_HTTP, which is why both codes lead to the
    // signed second try.
    int result = Exchange(m_device, request, &answer, timeoutMs);
    // a device that wants a log-in even for its clock is signed for with the host's
    if (result == ZOZ_ERR_USER_PASSWORD || result == ZOZ_ERR_HTTP)
        result = Call(m_device, clock, &answer, timeoutMs);
    // These failures concern the connection itself, so further questions would only spend more
    // time-outs. Other failures mean the clock stays unknown, and the offset keeps its earlier
    // value, 0 after Setup.
    if (result == ZOZ_ERR_TIMEOUT || result == ZOZ_ERR_CONNECT || result == ZOZ_ERR_TLS ||
        result == ZOZ_ERR_CERT_CHANGED)
        return result;
    QDateTime deviceUtc;
    if (result == ZOZ_OK && ReadSystemDateAndTime(answer, &deviceUtc)) {
        // the device read its clock about halfway through the exchange
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Asked at 1000 and answered at 1400, the midpoint is 1200; a device clock of 61200 then
        // gives an offset of 60000, so later signatures are dated one minute ahead of this PC.
        m_clockOffsetMs = deviceUtc.toMSecsSinceEpoch() - (askedAt + now) / 2;
    }

    OnvifServices named;
    result = Call(
        m_device,
        [](QXmlStreamWriter& xml) {
            xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetServices"));
            xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("IncludeCapability"),
                                 QStringLiteral("false"));
            xml.writeEndElement();
        },
        &answer, timeoutMs);
    if (result == ZOZ_OK && ReadServices(answer, &named)) {
        TakeServices(named);
        return ZOZ_OK;
    }
    // devices of the standard's first versions know only GetCapabilities
    result = Call(
        m_device,
        [](QXmlStreamWriter& xml) {
            xml.writeStartElement(QLatin1String(kDevice), QStringLiteral("GetCapabilities"));
            xml.writeTextElement(QLatin1String(kDevice), QStringLiteral("Category"), QStringLiteral("All"));
            xml.writeEndElement();
        },
        &answer, timeoutMs);
    if (result == ZOZ_OK && ReadCapabilities(answer, &named))
        TakeServices(named);
    // Neither list is required: without one the addresses already set stay in use. ZOZ_OK
    // therefore does not prove that the log-in was accepted; the calls that follow report that.
    return ZOZ_OK;
}

// Builds a new envelope for each request, so that nonce and creation time are fresh every time and
// the latest credentials and clock offset are used.
int OnvifClient::Call(const QUrl& service, const std::function<void(QXmlStreamWriter&)>& body,
                      QByteArray* answer, int timeoutMs)
{
    return Exchange(service, Envelope(m_user, m_password, body, m_clockOffsetMs), answer, timeoutMs);
}

void OnvifClient::SetCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

// Writes a WS-Security UsernameToken, whose digest is Base64(SHA-1(nonce + created + password)).
// The password itself never enters the message; the device repeats the sum from the nonce and time
// sent along. The body callback must close every element it opens, since the end tags after it are
// matched by count.
QByteArray OnvifClient::Envelope(const QString& user, const QString& password,
                                 const std::function<void(QXmlStreamWriter&)>& body, qint64 clockOffsetMs)
{
    QByteArray nonce(kNonceBytes, 0);
    for (char& byte : nonce)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // The text is made once and used twice, in the digest and in the Created element. Both must be
    // the same bytes, or the device works out another digest. A UTC time in ISO format ends in Z.
    const QByteArray created =
        QDateTime::currentDateTimeUtc().addMSecs(clockOffsetMs).toString(Qt::ISODate).toLatin1();
    // The nonce is hashed as raw bytes but sent as Base64 further down; hashing the encoded form
    // would not match what the device computes.
    const QByteArray digest =
        QCryptographicHash::hash(nonce + created + password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Namespaces written before the first start element are declared on it, so the Envelope
    // carries all the prefixes and the body callbacks can use any of them without declarations of
    // their own.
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

// Sends one request and sorts the outcome: a negative status is a socket failure and is translated
// by CgiClient, any HTTP status but 200 is a refusal, and only 200 fills the answer. On failure
// the caller's answer keeps its former content.
int OnvifClient::Exchange(const QUrl& service, const QByteArray& request, QByteArray* answer, int timeoutMs)
{
    if (m_base.isEmpty() || service.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    CJXHTTPSocket socket;
    socket.SetHeader("Content-Type", "application/soap+xml; charset=utf-8");
    socket.SetMaxAnswerBytes(kMaxAnswerBytes);
    // Commit takes the request from this buffer and leaves the reply in it, hence the copy of the
    // const request; after the call the body is what the device said.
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
    QByteArray answer;
    const int result = Call(
        m_device,
        [](QXmlStreamWriter& xml) {
            xml.writeEmptyElement(QLatin1String(kDevice), QStringLiteral("GetDeviceInformation"));
        },
        &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    return ReadDeviceInformation(answer, out) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

// Entries are appended to the list, which is not cleared first. When the answer proves malformed
// halfway, the profiles read up to then remain in it although the result is ZOZ_ERR_BAD_ANSWER.
int OnvifClient::GetProfiles(QList<OnvifProfile>* out, int timeoutMs)
{
    if (!out)
        return ZOZ_ERR_ARGUMENT;
    QByteArray answer;
    const int result = Call(
        m_media,
        [](QXmlStreamWriter& xml) {
            xml.writeEmptyElement(QLatin1String(kMedia), QStringLiteral("GetProfiles"));
        },
        &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    return ReadProfiles(answer, out) ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

int OnvifClient::GetStreamUri(const QString& profileToken, QString* uri, int timeoutMs)
{
    if (!uri || profileToken.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    // StreamSetup belongs to the media namespace but its content to the schema namespace, and
    // Stream has to precede Transport as the ONVIF schema orders them.
    const auto request = [&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("GetStreamUri"));
        xml.writeStartElement(QLatin1String(kMedia), QStringLiteral("StreamSetup"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Stream"), QStringLiteral("RTP-Unicast"));
        xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("Transport"));
        xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Protocol"), QStringLiteral("RTSP"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeTextElement(QLatin1String(kMedia), QStringLiteral("ProfileToken"), profileToken);
        xml.writeEndElement();
    };
    QByteArray answer;
    const int result = Call(m_media, request, &answer, timeoutMs);
    if (result != ZOZ_OK)
        return result;
    // A well-formed answer with an empty Uri is of no use to a player, so it counts as a bad
    // answer too.
    return ReadStreamUri(answer, uri) && !uri->isEmpty() ? ZOZ_OK : ZOZ_ERR_BAD_ANSWER;
}

// Matches local names only, so the prefixes a device chooses don't matter. The loop also ends on a
// parse error, such as a cut-off document; hasError then turns the result to false, though fields
// already read stay filled. The response element must be seen, or a different well-formed answer
// would pass as an empty success.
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

// Walks the profiles with a small state number, because Name occurs both in a profile and in its
// video source configuration and must land in different fields. Skipped elements are consumed up
// to their end tag, so the end tags tested below belong to the level the state stands for.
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
                // Starts from an empty record, so that a profile without a name or video source
                // doesn't inherit those of the one before.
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
                // A profile without a token can't be asked for its stream, so it is left out. The
                // bound counts what the list held before as well.
                if (!current.token.isEmpty() && out->size() < kMaxProfiles)
                    out->append(current);
            }
        }
    }
    return seen && !xml.hasError();
}

// Takes a Uri only inside MediaUri. If several occur, the last one wins.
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

// Reads only the part under UTCDateTime, since the answer may hold a local time with the same
// element names. Date and Time are mere containers and are passed over; their children are numbers
// gathered by name.
bool OnvifClient::ReadSystemDateAndTime(const QByteArray& answer, QDateTime* utc)
{
    QXmlStreamReader xml(answer);
    bool inUtc = false;
    bool seen = false;
    QHash<QString, int> parts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("GetSystemDateAndTimeResponse"))
                seen = true;
            else if (name == QLatin1String("UTCDateTime"))
                inUtc = true;
            else if (inUtc && name != QLatin1String("Time") && name != QLatin1String("Date"))
                parts.insert(name.toString(), xml.readElementText().trimmed().toInt());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("UTCDateTime")) {
            inUtc = false;
        }
    }
    const QDate date(parts.value(QStringLiteral("Year")), parts.value(QStringLiteral("Month")),
                     parts.value(QStringLiteral("Day")));
    // A missing part defaults to -1 here because 0 is a valid hour, minute or second; with 0 an
    // answer lacking its time would pass as midnight. For the date the plain default 0 is already
    // invalid.
    const QTime time(parts.value(QStringLiteral("Hour"), -1), parts.value(QStringLiteral("Minute"), -1),
                     parts.value(QStringLiteral("Second"), -1));
    if (!seen || xml.hasError() || !date.isValid() || !time.isValid())
        return false;
    *utc = QDateTime(date, time, Qt::UTC);
    return true;
}

// Collects namespace and address of each Service and assigns them only at its end tag, so the two
// may come in either order. A service of any other namespace is ignored.
bool OnvifClient::ReadServices(const QByteArray& answer, OnvifServices* out)
{
    QXmlStreamReader xml(answer);
    bool seen = false;
    int depth = 0; // in a Service: 1, deeper parts (its version, capabilities) skipped
    QString ns;
    QString address;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("GetServicesResponse")) {
                seen = true;
            } else if (depth == 0 && name == QLatin1String("Service")) {
                depth = 1;
                ns.clear();
                address.clear();
            } else if (depth == 1 && name == QLatin1String("Namespace")) {
                ns = xml.readElementText().trimmed();
            } else if (depth == 1 && name == QLatin1String("XAddr")) {
                address = xml.readElementText().trimmed();
            } else if (depth == 1) {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && depth == 1 && xml.name() == QLatin1String("Service")) {
            depth = 0;
            if (ns == QLatin1String(kDevice))
                out->device = address;
            else if (ns == QLatin1String(kMedia))
                out->media = address;
            else if (ns == QLatin1String(kSearch))
                out->search = address;
        }
    }
    return seen && !xml.hasError();
}

// Here services are told apart by the element around XAddr, not by namespace. The stack of open
// elements provides that parent at any nesting depth, which lets Search be found inside an
// extension block as well.
bool OnvifClient::ReadCapabilities(const QByteArray& answer, OnvifServices* out)
{
    QXmlStreamReader xml(answer);
    bool seen = false;
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("GetCapabilitiesResponse"))
                seen = true;
            if (name == QLatin1String("XAddr") && !open.isEmpty()) {
                // readElementText also consumes the end tag of XAddr. The name must therefore not
                // be pushed, or the stack would hold one entry too many and later parents would be
                // wrong.
                const QString address = xml.readElementText().trimmed();
                if (open.last() == QLatin1String("Device"))
                    out->device = address;
                else if (open.last() == QLatin1String("Media"))
                    out->media = address;
                else if (open.last() == QLatin1String("Search"))
                    out->search = address;
                continue;
            }
            open.append(name);
        } else if (xml.isEndElement() && !open.isEmpty()) {
            open.removeLast();
        }
    }
    return seen && !xml.hasError();
}

// Groups profiles by video source, in the order the device lists them; the first two of a source
// become its streams. With maxSources 1 and profiles A, B, C on source 1 and D on source 2, the
// result is source 1 with A and B: C exceeds the two streams, D the number of sources.
QList<OnvifSource> OnvifClient::Sources(const QList<OnvifProfile>& profiles, int maxSources)
{
    constexpr int kStreamsPerSource = 2; // main and sub
    QList<OnvifSource> sources;
    for (const OnvifProfile& profile : profiles) {
        if (profile.sourceToken.isEmpty() || profile.token.isEmpty())
            continue;
        auto it = std::find_if(sources.begin(), sources.end(), [&](const OnvifSource& source) {
            return source.token == profile.sourceToken;
        });
        if (it == sources.end()) {
            // Skips just this profile instead of ending the loop, since a later one may still be
            // the second stream of a source already taken.
            if (sources.size() >= maxSources)
                continue;
            sources.append(OnvifSource{profile.sourceToken, profile.sourceName, {}});
            // Appending may move the list's storage, so the iterator is taken anew.
            it = sources.end() - 1;
        }
        if (it->profiles.size() < kStreamsPerSource)
            it->profiles.append(profile.token);
    }
    return sources;
}

// Returns the address to keep, or an empty string if it can't be used. Port, path and query stay
// as the device gave them, while the host must equal deviceHost apart from letter case.
QString OnvifClient::UsableStreamUri(const QString& uri, const QString& deviceHost)
{
    QUrl url(uri.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("rtsp") && scheme != QLatin1String("tovi")))
        return QString();
    // the device's password goes with the address when it plays: never to another host
    if (url.host().compare(deviceHost, Qt::CaseInsensitive) != 0)
        return QString();
    // the address is kept without the credentials; the device's are added when it plays
    url.setUserInfo(QString());
    return url.toString(QUrl::FullyEncoded);
}
