// Recording search of an ONVIF recorder: FindRecordings and GetRecordingSearchResults of the search service
// as SOAP 1.2 over HTTP, authenticated with a WS-Security UsernameToken digest.
#include "JXDeviceContext.h"

#include "JXBase/CJXHTTPSocket.h"
#include "JXConfig/CJXOnvifRecordSearch.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDeviceRecordControl.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/OnvifClient.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr char kSearch[] = "http://www.onvif.org/ver10/search/wsdl";
constexpr char kSchema[] = "http://www.onvif.org/ver10/schema";
constexpr int kMaxResults = 500;
// Ends the fetching when a recorder never reports Completed; the records gathered by then are
// still delivered.
constexpr int kMaxRounds = 200;

// Pads the fields with leading zeros, the year to four digits and the rest to two, so month 3
// becomes 03. No zone is converted: the fields are written as they stand and marked Z.
QString Utc(const CJXTime& time)
{
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(time.GetYear(), 4, 10, QLatin1Char('0'))
        .arg(time.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(time.GetDay(), 2, 10, QLatin1Char('0'))
        .arg(time.GetHour(), 2, 10, QLatin1Char('0'))
        .arg(time.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(time.GetSecond(), 2, 10, QLatin1Char('0'));
}

// What an answer of the search service says: its search token, its recordings and whether the search is
// complete. Elements are matched by their local names in the ONVIF namespaces.
struct SearchAnswer
{
    QString searchToken;
    QList<CJXOnvifRecordResult> records;
    bool completed = false;
};

// Walks the XML once and fills out as the elements come. Only local names are compared, so the
// prefix a recorder uses makes no difference. False means XML that is broken or cut short; out may
// then be partly filled.
bool ReadAnswer(const QByteArray& body, SearchAnswer* out)
{
    QXmlStreamReader xml(body);
    CJXOnvifRecordResult current;
    bool inRecord = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("RecordingInformation")) {
                inRecord = true;
                current = CJXOnvifRecordResult();
            } else if (name == QLatin1String("SearchToken")) {
                // readElementText moves on to the element's end tag. A child element inside is an
                // error to it, which makes ReadAnswer return false.
                out->searchToken = xml.readElementText().trimmed();
            } else if (name == QLatin1String("SearchState")) {
                out->completed = xml.readElementText().trimmed() == QLatin1String("Completed");
            } else if (inRecord && name == QLatin1String("RecordingToken")) {
                current.token = xml.readElementText().trimmed();
            } else if (inRecord && name == QLatin1String("EarliestRecording")) {
                current.start = xml.readElementText().trimmed();
            } else if (inRecord && name == QLatin1String("LatestRecording")) {
                current.end = xml.readElementText().trimmed();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("RecordingInformation")) {
            // Added at the end tag, once the fields have been read; a field the recorder left out
            // stays as constructed.
            inRecord = false;
            out->records.append(current);
        }
    }
    return !xml.hasError();
}
} // namespace

// Has the recorder start a search, then fetches the results page by page with the token it gave.
// Its exchanges do not pass through Call, so observers hear nothing of their failures. The record
// is written only at the end: a failure on the way leaves it unchanged.
int JXDeviceContext::OnvifRecordSearch(CJXConfigBase* record, int timeoutMs)
{
    auto* search = dynamic_cast<CJXOnvifRecordSearch*>(record);
    if (!search || !search->GetTimeS().IsValid() || !search->GetTimeE().IsValid())
        return VAZAVU_ERR_ARGUMENT;
    QUrl service = uploadUrl;
    const QString user = service.userName();
    const QString password = service.password();
    // The credentials go into the envelopes instead, so the address handed to OnvifClient carries
    // none.
    service.setUserInfo(QString());
    // the recorder's clock and where it keeps its search service, as it says
    OnvifClient client;
    // This client is a local one that hides the CGI client member of the same name.
    if (client.Setup(service.toString()) != 0)
        return VAZAVU_ERR_ARGUMENT;
    client.SetCredentials(user, password);
    const int connected = client.Connect(timeoutMs);
    if (connected != 0)
        return connected == ZOZ_ERR_TIMEOUT ? VAZAVU_ERR_TIMEOUT : VAZAVU_ERR_CONNECT;
    const QString serviceUrl = client.SearchService().toString();
    // A UsernameToken carries its creation time, and a device may refuse one that is off from its
    // own clock, so the offset goes into both kinds of envelope.
    const qint64 clockOffsetMs = client.ClockOffsetMs();

    // one exchange: the answer's body element, or a negative code
    auto exchange = [&](const QByteArray& request, SearchAnswer& answer) -> int {
        CJXHTTPSocket socket;
        socket.SetHeader("Content-Type", "application/soap+xml; charset=utf-8");
        // Commit takes the request from body and leaves the answer there, hence the copy of the
        // const request.
        QByteArray body = request;
        const int status = socket.Commit("POST", serviceUrl, body, timeoutMs);
        if (status < 0)
            return status == -2 ? VAZAVU_ERR_TIMEOUT : VAZAVU_ERR_CONNECT;
        if (status != 200) {
            lastError = "the recorder refused the search";
            // The answer's text decides: with NotAuthorized in it the user or password is blamed,
            // otherwise the device.
            return body.contains("NotAuthorized") ? VAZAVU_ERR_USER_PASSWORD : VAZAVU_ERR_DEVICE;
        }
        if (!ReadAnswer(body, &answer))
            return VAZAVU_ERR_BAD_ANSWER;
        return VAZAVU_OK;
    };

    const QByteArray find = OnvifClient::Envelope(
        user, password,
        [&](QXmlStreamWriter& xml) {
            xml.writeStartElement(QLatin1String(kSearch), QStringLiteral("FindRecordings"));
            xml.writeStartElement(QLatin1String(kSearch), QStringLiteral("Scope"));
            xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("IncludedSources"));
            // Channel 2 gives the token VideoSource_2; the number is used as the record holds it.
            xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("Token"),
                                 QStringLiteral("VideoSource_%1").arg(search->GetChannel()));
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("StartPoint"),
                                 Utc(search->GetTimeS()));
            xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("EndPoint"), Utc(search->GetTimeE()));
            xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("KeepAliveTime"),
                                 QStringLiteral("PT60S"));
            xml.writeEndElement();
        },
        clockOffsetMs);
    SearchAnswer answer;
    int result = exchange(find, answer);
    if (result != VAZAVU_OK)
        return result;
    const QString token = answer.searchToken;
    if (token.isEmpty())
        return VAZAVU_ERR_BAD_ANSWER;

    QList<CJXOnvifRecordResult> records;
    for (int round = 0; round < kMaxRounds; ++round) {
        const QByteArray get = OnvifClient::Envelope(
            user, password,
            [&](QXmlStreamWriter& xml) {
                xml.writeStartElement(QLatin1String(kSearch), QStringLiteral("GetRecordingSearchResults"));
                xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("SearchToken"), token);
                xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("MaxResults"),
                                     QString::number(kMaxResults));
                xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("WaitTime"),
                                     QStringLiteral("PT5S"));
                xml.writeEndElement();
            },
            clockOffsetMs);
        // New in each round, so that records of the page before are not appended twice and
        // completed starts as false.
        SearchAnswer page;
        result = exchange(get, page);
        if (result != VAZAVU_OK)
            return result;
        records.append(page.records);
        // An empty page is not the end, only Completed is. For example, 1200 recordings in full
        // pages take three rounds of 500, 500 and 200.
        if (page.completed)
            break;
    }
    search->SetRecords(records);
    // Built from host and port only, without user and password. With https on port 443 it ends in
    // :443/tls=1; other schemes get no such ending.
    QString base = QStringLiteral("tovi://%1:%2").arg(uploadUrl.host()).arg(uploadUrl.port());
    if (uploadUrl.scheme() == QLatin1String("https"))
        base += QStringLiteral("/tls=1");
    search->SetUrl(base);
    return VAZAVU_OK;
}
