/*
 * Routes the ONVIF requests of a simulated device to its device, media and search services, and
 * carries out the recording search itself. A SOAP body is parsed, authenticated unless it asks for
 * one of the device service's open operations, and dispatched by path. A search takes two steps:
 * FindRecordings stores the full result list under a new token, and GetRecordingSearchResults
 * pages through it until it is used up. Inside, times are local wall-clock milliseconds; they are
 * converted from and to UTC where they enter and leave the SOAP messages.
 */
#include "OnvifService.h"

#include "OnvifDeviceService.h"
#include "OnvifMediaService.h"
#include "OnvifSoap.h"
#include "RecordSchedule.h"
#include "SimDevice.h"

#include <QDateTime>
#include <QXmlStreamWriter>

namespace {
using namespace OnvifSoap;
constexpr int kDefaultMaxResults = 100;

// Local naive milliseconds of a UTC ISO 8601 text, -1 when malformed.
qint64 LocalMs(const QString& text)
{
    // The instant is moved to local time, then its date and time are relabelled as UTC so that the
    // count carries no offset. On a machine at UTC+2, 10:00:00Z becomes the count for 12:00:00.
    QDateTime utc = QDateTime::fromString(text, Qt::ISODate);
    if (!utc.isValid())
        return -1;
    utc.setTimeSpec(Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

// Reverses LocalMs: at UTC+2 the count for 12:00:00 is read as local time and gives 10:00:00Z.
// Fractions of a second are dropped.
QString UtcText(qint64 localMs)
{
    const QDateTime naive = QDateTime::fromMSecsSinceEpoch(localMs, Qt::UTC);
    const QDateTime local(naive.date(), naive.time(), Qt::LocalTime);
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ"));
}
} // namespace

// The media service refers to the identity held by the device service, so m_device must stay
// declared before m_media: it is then built first and destroyed last. The schedule is held by
// reference and has to outlive this object.
OnvifService::OnvifService(const RecordSchedule& schedule, std::function<qint64()> nowMs,
                           std::function<QString()> user, std::function<QString()> password,
                           const QStringList& extraTokens, const OnvifIdentity& identity)
    : m_schedule(schedule), m_nowMs(std::move(nowMs)), m_user(std::move(user)),
      m_password(std::move(password)), m_extraTokens(extraTokens),
      m_device(std::make_unique<OnvifDeviceService>(identity)),
      m_media(std::make_unique<OnvifMediaService>(m_device->Identity()))
{
}

// Defined here because unique_ptr needs the complete service types to delete them, and the header
// only declares their names.
OnvifService::~OnvifService() = default;

bool OnvifService::IsOnvifPath(const QByteArray& path) const
{
    return path == kPath || path == OnvifDeviceService::kDevicePath ||
           path == m_device->Identity().mediaPath.toUtf8();
}

HttpAnswer OnvifService::HandleSoap(const QByteArray& path, const QByteArray& body, const QString& host)
{
    const Request request = Read(body);
    if (!request.wellFormed)
        return Fault(400, "WellFormed", QStringLiteral("malformed envelope"));
    const bool devicePath = path == OnvifDeviceService::kDevicePath;
    // Comes before authentication because a client needs the device's clock to create a token of
    // acceptable age.
    if (devicePath && OnvifDeviceService::IsPreAuth(request.operation))
        return m_device->Handle(request, host);
    if (!Authorized(request, m_user(), m_password(), kMaxTokenAgeSeconds, m_device->NowUtc()))
        return Fault(400, "NotAuthorized", QStringLiteral("sender not authorized"));
    if (devicePath)
        return m_device->Handle(request, host);
    // Any path left over goes to the media service, so callers test IsOnvifPath first.
    if (path != kPath)
        return m_media->Handle(request, host);
    return HandleSearch(request);
}

HttpAnswer OnvifService::HandleSnapshot(const QByteArray& query, bool authorized) const
{
    if (authorized)
        return m_media->Snapshot(query);
    HttpAnswer answer;
    answer.status = 401;
    answer.contentType = "text/plain";
    answer.extraHeaders = "WWW-Authenticate: Basic realm=\"onvif\"\r\n";
    answer.body = "unauthorized";
    return answer;
}

HttpAnswer OnvifService::HandleSearch(const Request& request)
{
    if (request.operation == QLatin1String("FindRecordings")) {
        const QString source = request.texts.value(QStringLiteral("Token"));
        bool ok = false;
        // VideoSource_3 gives 3. Without an underscore indexOf returns -1, the cut starts at 0,
        // and a bare 3 is read too.
        const int channel = source.mid(source.indexOf(QLatin1Char('_')) + 1).toInt(&ok);
        const qint64 from = LocalMs(request.texts.value(QStringLiteral("StartPoint")));
        const qint64 to = LocalMs(request.texts.value(QStringLiteral("EndPoint")));
        // A malformed end is -1 and thus lies before any accepted start; an end equal to the start
        // passes.
        if (!ok || channel < 1 || from < 0 || to < from)
            return Fault(400, "InvalidArgVal", QStringLiteral("scope or period not understood"));
        Search search;
        for (const RecordSegment& segment : m_schedule.Find({channel}, 1, 0xFFFF, from, to + 1000, m_nowMs()))
            search.results.push_back({RecordSchedule::FileName(segment), {segment.beginMs, segment.endMs}});
        // Extra tokens join every search whatever its channel, each with a stretch of at most
        // 60000 ms from the start of the period.
        for (const QString& extra : m_extraTokens)
            search.results.push_back({extra, {from, qMin(to, from + 60000)}});
        // Locked only after the schedule has been searched; it covers the token counter and the
        // table of searches.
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
        // With 250 results and the default page of 100, the pages end at 100, 200 and 250, and the
        // last says Completed. An empty search completes at once with an empty list.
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
        // Moved on only now because the loop above starts from search.next. The removal comes
        // last, as it ends the life of the entry search refers to; the token is unknown
        // afterwards.
        search.next = end;
        if (completed)
            m_searches.remove(key);
        return Ok(answer);
    }
    return Fault(400, "ActionNotSupported", QStringLiteral("not a search of this service"));
}
