/*
 * Computes the captured faces on demand instead of storing them: Faces derives them from the
 * recording schedule, the clock and a hash, so equal inputs give equal faces. Start runs a search
 * and keeps its result under a number; Page then reads slices of that kept result, so Start comes
 * first and an old search may already be gone. The database commands join the clients' pictures in
 * FaceSearchLibrary with sample pictures drawn here. FacePicture and Scene share one SmartPicture,
 * made on first use, and redraw it before they take a JPEG from it.
 */
#include "FaceSearchService.h"

#include "CgiReplies.h"
#include "FaceSearchLibrary.h"
#include "FacePersonMark.h"
#include "LyingJpeg.h"

#include "RecordSchedule.h"
#include "SmartPicture.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QStringList>
#include <QUrlQuery>

#include <algorithm>

namespace {
constexpr int kHttpBadRequest = 400;
constexpr qint64 kDayMs = 86400000;
constexpr int kTickMs = 40;
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr char kCommandStart[] = "facesearch.start";
constexpr char kCommandPage[] = "facesearch.page";
constexpr char kCommandScene[] = "facesearch.scene";
constexpr char kCommandDatabases[] = "facesearch.databases";
constexpr char kCommandDatabasePictures[] = "facesearch.databasepictures";
constexpr char kCommandDatabasePicture[] = "facesearch.databasepicture";
constexpr char kCommandDatabaseAdd[] = "facesearch.databaseadd";
constexpr char kCommandPictureAdd[] = "facesearch.pictureadd";
// In hundredths of a percent: the sample's own person scores 9000 to 9989 and anyone else 1000 to
// 4999. The bands do not overlap, so a threshold between 50 and 90 percent tells them apart.
constexpr int kKnownSimilarityBase = 9000;
constexpr int kKnownSimilaritySpread = 990;
constexpr int kOtherSimilarityBase = 1000;
constexpr int kOtherSimilaritySpread = 4000;
// Highest age of each range. AgeRange walks them in order, so they must stay ascending.
constexpr int kAgeBounds[] = {6, 12, 17, 25, 35, 45, 55, 65, 75, 85, 95};

// Reads the blank-separated form first and ISO with a "T" second. A failed parse returns 0, which
// is also a valid time, so callers must look at ok.
qint64 ParseTime(const QString& text, bool* ok)
{
    QDateTime time = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    *ok = time.isValid();
    // Relabels the date and time as UTC without converting them: 08:00 stays 08:00 whatever zone
    // the host is in.
    time.setTimeSpec(Qt::UTC);
    return *ok ? NaiveMs(time) : 0;
}

QString TimeText(qint64 ms)
{
    return NaiveToDateTime(ms).toString(QLatin1String(kTimeFormat));
}

// Bit 0 stands for channel 1, so mask 5 gives channels 1 and 3. The cap at 64 keeps the shift
// inside the mask's width.
std::vector<int> MaskChannels(quint64 mask, int channels)
{
    std::vector<int> list;
    for (int channel = 1; channel <= channels && channel <= 64; ++channel)
        if (mask & (quint64(1) << (channel - 1)))
            list.push_back(channel);
    return list;
}
} // namespace

// The schedule is held by reference and must outlive the service.
FaceSearchService::FaceSearchService(const RecordSchedule& schedule, std::function<qint64()> nowMs,
                                     int everySec, int recordDays, int claimTotal, bool lyingPictures)
    : m_schedule(schedule), m_nowMs(std::move(nowMs)), m_everySec(everySec), m_recordDays(recordDays),
      m_claimTotal(claimTotal), m_lyingPictures(lyingPictures),
      m_library(std::make_unique<FaceSearchLibrary>())
{
}

// Defined here, where SmartPicture and FaceSearchLibrary are complete types; the header only
// declares them, and unique_ptr needs the full type to delete.
FaceSearchService::~FaceSearchService() = default;

bool FaceSearchService::IsFaceSearchCommand(const QString& command)
{
    return command.startsWith(QLatin1String("facesearch."));
}

FaceSearchService::Attributes FaceSearchService::PersonAttributes(int person)
{
    // ages cover the ranges' borders: 6, 12, 13, 55, 56 and 96
    static const Attributes kTable[kPersons] = {{34, 1, 2}, {27, 2, 1}, {56, 1, 1}, {55, 2, 2},
                                                {6, 1, 2},  {13, 2, 2}, {96, 1, 1}, {12, 2, 2}};
    if (person < 1 || person > kPersons)
        return {};
    return kTable[person - 1];
}

// Persons 5 to 8 are captured but are not in the library, so they get an empty name.
QString FaceSearchService::PersonName(int person)
{
    return person >= 1 && person <= kLibraryPersons ? QStringLiteral("Person %1").arg(person) : QString();
}

// The noise depends on the face's second, its channel and the sample's person alone, so repeating
// a search gives the same scores.
int FaceSearchService::Similarity(const Face& face, int samplePerson)
{
    if (samplePerson < 1)
        return 0;
    const uint32_t noise =
        MixBits(static_cast<uint32_t>(face.ms / 1000) * 31U + static_cast<uint32_t>(face.channel) * 7919U +
                static_cast<uint32_t>(samplePerson));
    if (face.person == samplePerson)
        return kKnownSimilarityBase + static_cast<int>(noise % kKnownSimilaritySpread);
    return kOtherSimilarityBase + static_cast<int>(noise % kOtherSimilaritySpread);
}

int FaceSearchService::PersonOf(const QByteArray& jpeg)
{
    return FacePersonMark::PersonOf(jpeg);
}

// Counts the bounds the age exceeds: 12 stops at the second bound and gives 2, 13 goes on to the
// third and gives 3, and 96 passes all eleven and gives 12.
int FaceSearchService::AgeRange(int age)
{
    if (age < 0)
        return 0;
    int range = 1;
    for (int bound : kAgeBounds) {
        if (age <= bound)
            return range;
        ++range;
    }
    return range;
}

// Walks channel by channel and day by day through the recordings and puts a face on each grid
// point that lies far enough inside a recording. The grid is counted from time zero, not from the
// start of a recording or of the asked range, so a narrower range finds the same faces as a wide
// one.
std::vector<FaceSearchService::Face> FaceSearchService::Faces(const std::vector<int>& channels, qint64 fromMs,
                                                              qint64 toMs) const
{
    std::vector<Face> faces;
    if (m_everySec <= 0 || fromMs > toMs)
        return faces;
    const qint64 now = m_nowMs();
    const qint64 everyMs = m_everySec * 1000LL;
    // Limits the scan to the kept days and to the present, by whole dates; the exact limits follow
    // per segment.
    const QDate first = NaiveToDateTime(std::max(fromMs, now - m_recordDays * kDayMs)).date();
    const QDate last = NaiveToDateTime(std::min(toMs, now)).date();
    for (int channel : channels) {
        for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
            for (const RecordSegment& segment : m_schedule.Day(channel, 1, day, now)) {
                // A recording from 08:00:00 to 08:01:00 can hold faces from 08:00:10 to 08:00:50.
                // The margin to now does the same for a recording that is still running.
                const qint64 begin = std::max(segment.beginMs + kMarginMs, fromMs);
                const qint64 end = std::min({segment.endMs - kMarginMs, toMs, now - kMarginMs});
                // Rounds begin up to the grid: with everyMs 30000 a begin of 70000 becomes 90000,
                // while 90000 stays as it is. If the margins leave nothing, begin lies after end
                // and the loop does not run.
                for (qint64 ms = (begin + everyMs - 1) / everyMs * everyMs; ms <= end; ms += everyMs) {
                    Face face;
                    face.channel = channel;
                    face.ms = ms;
                    // The remainder is 0 to 7, and adding 1 gives persons 1 to 8. The 0 stays free
                    // for "nobody".
                    face.person = static_cast<int>(MixBits(static_cast<uint32_t>(ms / 1000) * 131U +
                                                           static_cast<uint32_t>(channel)) %
                                                   kPersons) +
                                  1;
                    faces.push_back(face);
                }
            }
        }
    }
    // Faces were gathered channel by channel; callers rely on time order. The channel breaks ties,
    // so faces of the same moment come in a fixed order.
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.channel < b.channel;
    });
    return faces;
}

CgiAnswer FaceSearchService::HandleCgi(const CgiRequest& request)
{
    // With everySec at 0 the database commands are refused too, not only the searches.
    if (!Enabled())
        return CgiRefused(QStringLiteral("no face search on this device"), ZOZ_ERR_UNSUPPORTED);
    const QByteArray command = request.command.toLatin1();
    if (command == kCommandStart)
        return Start(request.content);
    if (command == kCommandPage)
        return Page(request.content);
    if (command == kCommandScene)
        return Scene(request.content);
    if (command == kCommandDatabases)
        return Databases();
    if (command == kCommandDatabasePictures)
        return DatabasePictures(request.content);
    if (command == kCommandDatabasePicture)
        return DatabasePicture(request.content);
    if (command == kCommandDatabaseAdd)
        return m_library->DatabaseAdd(request.content);
    if (command == kCommandPictureAdd)
        return m_library->PictureAdd(request.content);
    return CgiRefused(QStringLiteral("unknown face search command"), ZOZ_ERR_UNSUPPORTED);
}

CgiAnswer FaceSearchService::Start(const CgiNode& content)
{
    bool beginOk = false;
    bool endOk = false;
    const qint64 from = ParseTime(content.Text(QStringLiteral("begin")), &beginOk);
    const qint64 to = ParseTime(content.Text(QStringLiteral("end")), &endOk);
    bool maskOk = false;
    const quint64 mask = content.Text(QStringLiteral("channels")).toULongLong(&maskOk);
    const int kind = static_cast<int>(content.Number(QStringLiteral("kind"), -1));
    const int max = static_cast<int>(content.Number(QStringLiteral("max"), 0));
    // The maximum is checked only when no total is claimed, because a claimed total ignores it. An
    // empty range (begin equal to end) is refused.
    if (!beginOk || !endOk || from >= to || !maskOk || kind < 0 || kind > 2 ||
        ((max < 1 || max > kMaxResults) && m_claimTotal < 0))
        return CgiRefused(QStringLiteral("bad search condition"));
    Search search;
    search.kind = kind;
    std::vector<Face> faces = Faces(MaskChannels(mask, m_schedule.Channels()), from, to);
    // For each attribute 0 means "any". The age is a range number, not years: 3 covers 13 to 17
    // and finds person 6, who is 13.
    if (kind == 2) {
        const int gender = static_cast<int>(content.Number(QStringLiteral("gender")));
        const int age = static_cast<int>(content.Number(QStringLiteral("age")));
        const int glasses = static_cast<int>(content.Number(QStringLiteral("glasses")));
        for (const Face& face : faces) {
            const Attributes attributes = PersonAttributes(face.person);
            if ((gender == 0 || gender == attributes.gender) &&
                (age == 0 || age == AgeRange(attributes.age)) &&
                (glasses == 0 || glasses == attributes.glasses))
                search.faces.push_back(face);
        }
    } else if (kind == 1) {
        // Percent to the hundredths that Similarity returns: "85.5" becomes 8550.
        const int threshold = qRound(content.Text(QStringLiteral("similarity")).toDouble() * 100);
        std::vector<int> persons;
        // A picture without a mark still adds its 0, so an index in persons stays the sample's
        // index in the request. Samples after the fifth are ignored, but one that is too large
        // still refuses the search.
        for (const CgiNode* sample : content.Children(QStringLiteral("sample"))) {
            const QByteArray jpeg = QByteArray::fromBase64(sample->value.toLatin1());
            if (jpeg.size() > kMaxSampleBytes)
                return CgiRefused(QStringLiteral("sample too large"));
            if (static_cast<int>(persons.size()) < kMaxSamples)
                persons.push_back(PersonOf(jpeg));
        }
        // Works on a copy of the face, which takes the best score and the sample that gave it. On
        // equal scores the earlier sample stays. If no sample shows a known person, best stays -1
        // and the face is left out even at threshold 0.
        for (Face face : faces) {
            int best = -1;
            for (int i = 0; i < static_cast<int>(persons.size()); ++i) {
                const int similarity = Similarity(face, persons[static_cast<size_t>(i)]);
                if (persons[static_cast<size_t>(i)] > 0 && similarity > best) {
                    best = similarity;
                    face.sample = i;
                }
            }
            face.similarity = best;
            if (best >= 0 && best >= threshold)
                search.faces.push_back(face);
        }
        // Best match first; the stable sort keeps time order among equal scores.
        std::stable_sort(search.faces.begin(), search.faces.end(),
                         [](const Face& a, const Face& b) { return a.similarity > b.similarity; });
    } else {
        search.faces = std::move(faces);
    }
    // Cutting comes after sorting, so a sample search keeps its best matches and the other kinds
    // keep the earliest faces.
    if (static_cast<int>(search.faces.size()) > max && m_claimTotal < 0)
        search.faces.resize(static_cast<size_t>(max));
    // Page takes its index modulo the number of faces, so a claimed total needs at least one face
    // to repeat.
    if (m_claimTotal >= 0 && search.faces.empty())
        search.faces.push_back(Face{1, from, 1, 0, 0});
    const int id = m_nextSearch++;
    const qint64 total = m_claimTotal >= 0 ? m_claimTotal : static_cast<qint64>(search.faces.size());
    m_searches.insert(id, std::move(search));
    // Ids only grow and the map is ordered by id, so begin() is the oldest search. The ninth
    // search drops the first.
    while (m_searches.size() > kKeptSearches)
        m_searches.erase(m_searches.begin());
    CgiAnswer answer;
    answer.content.Add(QStringLiteral("search"), id);
    answer.content.Add(QStringLiteral("total"), total);
    return answer;
}

// Reading does not use up the search, so pages can be asked for in any order and again. An offset
// past the end gives no faces but still the total.
CgiAnswer FaceSearchService::Page(const CgiNode& content)
{
    const auto found = m_searches.constFind(static_cast<int>(content.Number(QStringLiteral("search"))));
    const int offset = static_cast<int>(content.Number(QStringLiteral("offset"), -1));
    const int count = static_cast<int>(content.Number(QStringLiteral("count"), 0));
    if (found == m_searches.constEnd())
        return CgiRefused(QStringLiteral("no such search"));
    if (offset < 0 || count < 1 || count > kMaxPage)
        return CgiRefused(QStringLiteral("bad page"));
    CgiAnswer answer;
    const std::vector<Face>& faces = found->faces;
    // a hostile device fills every page, going round its faces again
    const qint64 end = m_claimTotal >= 0 ? qint64(offset) + count
                                         : std::min<qint64>(qint64(offset) + count, qint64(faces.size()));
    // The sum is taken in 64 bits, so an offset near the int limit cannot overflow. The remainder
    // matters only for a claimed total: with 3 faces, index 7 shows face 1.
    for (qint64 i = offset; i < end; ++i) {
        const Face& face = faces[static_cast<size_t>(i) % faces.size()];
        const Attributes attributes = PersonAttributes(face.person);
        CgiNode& node = answer.content.Add(QStringLiteral("face"));
        // Channels count from 0 in the protocol and from 1 in here; Scene adds the 1 back.
        node.Add(QStringLiteral("channel"), face.channel - 1);
        node.Add(QStringLiteral("time"), TimeText(face.ms));
        node.Add(QStringLiteral("name"), PersonName(face.person));
        node.Add(QStringLiteral("similarity"), found->kind == 1 ? face.similarity : 0);
        node.Add(QStringLiteral("sample"), face.sample);
        node.Add(QStringLiteral("gender"), attributes.gender);
        node.Add(QStringLiteral("age"), attributes.age);
        node.Add(QStringLiteral("glasses"), attributes.glasses);
        node.Add(QStringLiteral("picture"), QString::fromLatin1(FacePicture(face.person, 0).toBase64()));
    }
    answer.content.Add(QStringLiteral("total"),
                       m_claimTotal >= 0 ? qint64(m_claimTotal) : static_cast<qint64>(faces.size()));
    return answer;
}

// Asks Faces for a range of a single moment, so the time must hit a face exactly. Faces lie on
// whole seconds, so a time text from Page finds its face again.
CgiAnswer FaceSearchService::Scene(const CgiNode& content)
{
    bool ok = false;
    const qint64 ms = ParseTime(content.Text(QStringLiteral("time")), &ok);
    const int channel = static_cast<int>(content.Number(QStringLiteral("channel"), -1)) + 1;
    const auto faces = ok ? Faces({channel}, ms, ms) : std::vector<Face>();
    if (faces.empty())
        return CgiRefused(QStringLiteral("no face at that moment"));
    if (!m_picture)
        m_picture = std::make_unique<SmartPicture>();
    // The scene's position is the time of day in steps of 40 ms: one second after midnight is step
    // 25.
    m_picture->DrawScene(channel, (ms % kDayMs) / kTickMs);
    m_picture->DrawFace(faces.front().person);
    CgiAnswer answer;
    answer.content.Add(
        QStringLiteral("picture"),
        QString::fromLatin1(FacePersonMark::Marked(m_picture->Jpeg(), faces.front().person).toBase64()));
    return answer;
}

CgiAnswer FaceSearchService::Databases() const
{
    CgiAnswer answer;
    const QMap<int32_t, QString> databases = m_library->Databases();
    for (auto it = databases.constBegin(); it != databases.constEnd(); ++it) {
        CgiNode& database = answer.content.Add(QStringLiteral("database"));
        database.Add(QStringLiteral("id"), it.key());
        database.Add(QStringLiteral("name"), it.value());
    }
    return answer;
}

// Lists the clients' pictures first and then the samples, both under the same mask and name
// filter. An empty name matches everything.
CgiAnswer FaceSearchService::DatabasePictures(const CgiNode& content) const
{
    bool ok = false;
    const quint32 mask = content.Text(QStringLiteral("databases")).toUInt(&ok);
    if (!ok)
        return CgiRefused(QStringLiteral("bad database mask"));
    const QString name = content.Text(QStringLiteral("name"));
    CgiAnswer answer;
    for (const FaceSearchLibrary::Picture& stored : m_library->Pictures()) {
        const QString text = stored.person.value(QStringLiteral("name"));
        if (!(mask & (1U << stored.database)) ||
            (!name.isEmpty() && !text.contains(name, Qt::CaseInsensitive)))
            continue;
        CgiNode& picture = answer.content.Add(QStringLiteral("picture"));
        picture.Add(QStringLiteral("id"), stored.id);
        picture.Add(QStringLiteral("name"), text);
    }
    if (!(mask & (1U << kLibraryId)) || !m_library->HasDatabase(kLibraryId))
        return answer;
    // Sample ids run from 1 to 12, three to a person: id 5 gives person 2 and picture 2, named
    // "Person 2 (2)". DatabasePicture splits an id the same way, so change both together.
    for (int id = 1; id <= kLibraryPersons * kPicturesPerPerson; ++id) {
        const int person = (id - 1) / kPicturesPerPerson + 1;
        const QString text =
            QStringLiteral("%1 (%2)").arg(PersonName(person)).arg((id - 1) % kPicturesPerPerson + 1);
        if (!name.isEmpty() && !text.contains(name, Qt::CaseInsensitive))
            continue;
        CgiNode& picture = answer.content.Add(QStringLiteral("picture"));
        picture.Add(QStringLiteral("id"), id);
        picture.Add(QStringLiteral("name"), text);
    }
    return answer;
}

// Client ids start at 1000 and sample ids end at 12, so the two lookups cannot claim the same id.
CgiAnswer FaceSearchService::DatabasePicture(const CgiNode& content)
{
    const int id = static_cast<int>(content.Number(QStringLiteral("id"), 0));
    if (const FaceSearchLibrary::Picture* stored = m_library->Find(id)) {
        CgiAnswer answer;
        answer.content.Add(QStringLiteral("picture"), QString::fromLatin1(stored->jpeg.toBase64()));
        return answer;
    }
    if (id < 1 || id > kLibraryPersons * kPicturesPerPerson || !m_library->HasDatabase(kLibraryId))
        return CgiRefused(QStringLiteral("no such picture"));
    CgiAnswer answer;
    answer.content.Add(
        QStringLiteral("picture"),
        QString::fromLatin1(
            FacePicture((id - 1) / kPicturesPerPerson + 1, (id - 1) % kPicturesPerPerson + 1).toBase64()));
    return answer;
}

// Draws a picture once and then serves it from the cache. Variant 0 is used for captured faces and
// 1 to 3 for the samples.
QByteArray FaceSearchService::FacePicture(int person, int variant)
{
    // Unique as long as the variant stays below 16: person 2 with variant 3 gives 35.
    const int key = person * 16 + variant;
    const auto cached = m_pictures.constFind(key);
    if (cached != m_pictures.constEnd())
        return *cached;
    if (!m_picture)
        m_picture = std::make_unique<SmartPicture>();
    // each picture of a person shows a different moment of the pattern around the face
    m_picture->DrawScene(1, variant * 1000);
    // DrawFace reports where the face lies, and the JPEG is cut out around that box, so it must
    // run before Jpeg.
    const QRect box = m_picture->DrawFace(person);
    QByteArray jpeg = FacePersonMark::Marked(m_picture->Jpeg(SmartPicture::Widened(box)), person);
    // Replaces the picture by a 16 x 16 cut-out whose header claims the huge size. It is made
    // without the person mark, so PersonOf gives 0 for it.
    if (m_lyingPictures) {
        jpeg = m_picture->Jpeg(QRect(0, 0, 16, 16));
        ClaimJpegSize(&jpeg, kLyingJpegSide, kLyingJpegSide);
    }
    m_pictures.insert(key, jpeg);
    return jpeg;
}

QByteArray FaceSearchService::Control(const QUrlQuery& query, int* status)
{
    if (query.hasQueryItem(QStringLiteral("databases")))
        return m_library->Control(query, status);
    bool ok = false;
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&ok);
    bool fromOk = false;
    bool toOk = false;
    const qint64 from = ParseTime(query.queryItemValue(QStringLiteral("from")), &fromOk);
    const qint64 to = ParseTime(query.queryItemValue(QStringLiteral("to")), &toOk);
    // A missing person reads as 0, which turns the filter below off.
    const int person = query.queryItemValue(QStringLiteral("person")).toInt();
    if (!ok || channel < 1 || channel > m_schedule.Channels() || !fromOk || !toOk) {
        *status = kHttpBadRequest;
        return "no such channel or bad times";
    }
    QByteArray text;
    for (const Face& face : Faces({channel}, from, to)) {
        if (person != 0 && face.person != person)
            continue;
        text += TimeText(face.ms).toLatin1() + ' ' + QByteArray::number(face.person) + '\n';
    }
    *status = 200;
    return text;
}
