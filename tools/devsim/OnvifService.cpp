#include "OnvifService.h"

#include "RecordSchedule.h"
#include "SimDevice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr char kSoap[] = "http://www.w3.org/2003/05/soap-envelope";
constexpr char kSearch[] = "http://www.onvif.org/ver10/search/wsdl";
constexpr char kSchema[] = "http://www.onvif.org/ver10/schema";
constexpr char kSecurity[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr char kUtility[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr char kError[] = "http://www.onvif.org/ver10/error";
constexpr int kDefaultMaxResults = 100;

// The texts of a request by the local names of its elements (the last one of a name wins), and its
// operation: the first element of the body.
struct Request
{
    QHash<QString, QString> texts;
    QString operation;
    bool wellFormed = false;
};

Request ReadRequest(const QByteArray& body)
{
    Request request;
    QXmlStreamReader xml(body);
    QStringList open;
    bool inBody = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (inBody && request.operation.isEmpty())
                request.operation = name;
            if (name == QLatin1String("Body") && xml.namespaceUri() == QLatin1String(kSoap))
                inBody = true;
            open.append(name);
        } else if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !open.isEmpty()) {
            request.texts[open.last()] += xml.text().toString().trimmed();
        }
    }
    request.wellFormed = !xml.hasError();
    return request;
}

QByteArray Envelope(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(QLatin1String(kSoap), QStringLiteral("s"));
    xml.writeNamespace(QLatin1String(kSearch), QStringLiteral("tse"));
    xml.writeNamespace(QLatin1String(kSchema), QStringLiteral("tt"));
    xml.writeNamespace(QLatin1String(kError), QStringLiteral("ter"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Envelope"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Body"));
    body(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

HttpAnswer Fault(int status, const char* subcode, const QString& reason)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "application/soap+xml; charset=utf-8";
    answer.body = Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Fault"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Code"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Value"), QStringLiteral("s:Sender"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Subcode"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Value"),
                             QStringLiteral("ter:") + QLatin1String(subcode));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Reason"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Text"), reason);
        xml.writeEndElement();
        xml.writeEndElement();
    });
    return answer;
}

HttpAnswer Ok(const QByteArray& body)
{
    HttpAnswer answer;
    answer.contentType = "application/soap+xml; charset=utf-8";
    answer.body = body;
    return answer;
}

// Local naive milliseconds of a UTC ISO 8601 text, -1 when malformed.
qint64 LocalMs(const QString& text)
{
    QDateTime utc = QDateTime::fromString(text, Qt::ISODate);
    if (!utc.isValid())
        return -1;
    utc.setTimeSpec(Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

QString UtcText(qint64 localMs)
{
    const QDateTime naive = QDateTime::fromMSecsSinceEpoch(localMs, Qt::UTC);
    const QDateTime local(naive.date(), naive.time(), Qt::LocalTime);
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
}
} // namespace

OnvifService::OnvifService(const RecordSchedule& schedule, std::function<qint64()> nowMs,
                           std::function<QString()> user, std::function<QString()> password,
                           const QStringList& extraTokens)
    : m_schedule(schedule), m_nowMs(std::move(nowMs)), m_user(std::move(user)),
      m_password(std::move(password)), m_extraTokens(extraTokens)
{
}

bool OnvifService::IsOnvifPath(const QByteArray& path)
{
    return path == kPath;
}

HttpAnswer OnvifService::HandleSoap(const QByteArray& body)
{
    const Request request = ReadRequest(body);
    if (!request.wellFormed)
        return Fault(400, "WellFormed", QStringLiteral("malformed envelope"));
    const QString user = request.texts.value(QStringLiteral("Username"));
    const QByteArray digest = request.texts.value(QStringLiteral("Password")).toLatin1();
    const QByteArray nonce = QByteArray::fromBase64(request.texts.value(QStringLiteral("Nonce")).toLatin1());
    const QByteArray created = request.texts.value(QStringLiteral("Created")).toLatin1();
    const QByteArray expected =
        QCryptographicHash::hash(nonce + created + m_password().toUtf8(), QCryptographicHash::Sha1)
            .toBase64();
    const QDateTime createdAt = QDateTime::fromString(QString::fromLatin1(created), Qt::ISODate);
    if (user.isEmpty() || user != m_user() || digest != expected || !createdAt.isValid() ||
        qAbs(createdAt.secsTo(QDateTime::currentDateTimeUtc())) > kMaxTokenAgeSeconds)
        return Fault(400, "NotAuthorized", QStringLiteral("sender not authorized"));

    if (request.operation == QLatin1String("FindRecordings")) {
        const QString source = request.texts.value(QStringLiteral("Token"));
        bool ok = false;
        const int channel = source.mid(source.indexOf(QLatin1Char('_')) + 1).toInt(&ok);
        const qint64 from = LocalMs(request.texts.value(QStringLiteral("StartPoint")));
        const qint64 to = LocalMs(request.texts.value(QStringLiteral("EndPoint")));
        if (!ok || channel < 1 || from < 0 || to < from)
            return Fault(400, "InvalidArgVal", QStringLiteral("scope or period not understood"));
        Search search;
        for (const RecordSegment& segment : m_schedule.Find({channel}, 1, 0xFFFF, from, to + 1000, m_nowMs()))
            search.results.push_back({RecordSchedule::FileName(segment), {segment.beginMs, segment.endMs}});
        for (const QString& extra : m_extraTokens)
            search.results.push_back({extra, {from, qMin(to, from + 60000)}});
        QMutexLocker guard(&m_lock);
        const QString key = QStringLiteral("search-%1").arg(m_nextToken++);
        m_searches.insert(key, search);
        return Ok(Envelope([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(QLatin1String(kSearch), QStringLiteral("FindRecordingsResponse"));
            xml.writeTextElement(QLatin1String(kSearch), QStringLiteral("SearchToken"), key);
            xml.writeEndElement();
        }));
    }
    if (request.operation == QLatin1String("GetRecordingSearchResults")) {
        const QString key = request.texts.value(QStringLiteral("SearchToken"));
        int max = request.texts.value(QStringLiteral("MaxResults")).toInt();
        if (max <= 0)
            max = kDefaultMaxResults;
        QMutexLocker guard(&m_lock);
        if (!m_searches.contains(key))
            return Fault(400, "InvalidToken", QStringLiteral("no such search"));
        Search& search = m_searches[key];
        const int end = qMin<int>(static_cast<int>(search.results.size()), search.next + max);
        const bool completed = end >= static_cast<int>(search.results.size());
        QByteArray answer = Envelope([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(QLatin1String(kSearch),
                                  QStringLiteral("GetRecordingSearchResultsResponse"));
            xml.writeStartElement(QLatin1String(kSearch), QStringLiteral("ResultList"));
            xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("SearchState"),
                                 completed ? QStringLiteral("Completed") : QStringLiteral("Searching"));
            for (int i = search.next; i < end; ++i) {
                const auto& result = search.results[static_cast<size_t>(i)];
                xml.writeStartElement(QLatin1String(kSchema), QStringLiteral("RecordingInformation"));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("RecordingToken"), result.first);
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("EarliestRecording"),
                                     UtcText(result.second.first));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("LatestRecording"),
                                     UtcText(result.second.second));
                xml.writeTextElement(QLatin1String(kSchema), QStringLiteral("RecordingStatus"),
                                     QStringLiteral("Stopped"));
                xml.writeEndElement();
            }
            xml.writeEndElement();
            xml.writeEndElement();
        });
        search.next = end;
        if (completed)
            m_searches.remove(key);
        return Ok(answer);
    }
    return Fault(400, "ActionNotSupported", QStringLiteral("not a search of this service"));
}
