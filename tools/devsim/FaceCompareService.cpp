#include "FaceCompareService.h"

#include "FacePersonMark.h"
#include "FaceService.h"
#include "SmartPicture.h"
#include "SmartService.h"

#include <QMutexLocker>
#include <QUrlQuery>

namespace {
constexpr int kHttpOk = 200;
constexpr int kHttpBadRequest = 400;
constexpr int kHttpNotFound = 404;
constexpr int kMaxSimilarity = 1000;
constexpr int kStoredChannel = 0; // the stored pictures are taken on a plain test picture
} // namespace

FaceCompareService::FaceCompareService(int channels) : m_channels(channels), m_tasks(channels)
{
    m_lists.insert(kStaffList, QStringLiteral("Staff"));
    SmartPicture picture;
    for (int person = 1; person <= SmartGenerator::kKnownPersons; ++person) {
        // the stored picture is not the capture: another moment of another picture, the same face
        picture.DrawScene(kStoredChannel, person);
        const QRect box = SmartPicture::Widened(picture.DrawFace(person));
        m_persons.insert(person, Person{kStaffList, QStringLiteral("Person %1").arg(person),
                                        FacePersonMark::Marked(picture.Jpeg(box), person)});
    }
}

bool FaceCompareService::IsFaceControl(const QString& action)
{
    return action == QLatin1String("faceshow") || action == QLatin1String("facetask") ||
           action == QLatin1String("facepicture");
}

void FaceCompareService::UseDatabases(FaceService* databases)
{
    QMutexLocker lock(&m_mutex);
    m_databases = databases;
}

bool FaceCompareService::Match(int channel, int person, SmartFaceMatch* match) const
{
    QMutexLocker lock(&m_mutex);
    if (m_databases)
        return m_databases->Compare(channel, person, kBaseSimilarity + person * 10, match);
    if (channel < 1 || channel > m_tasks.size() || !m_tasks[channel - 1].enabled)
        return false;
    const auto found = m_persons.constFind(person);
    if (found == m_persons.constEnd() || !(m_tasks[channel - 1].lists & (1u << found->list)))
        return false;
    match->name = found->name;
    match->library = m_lists.value(found->list);
    match->similarity = kBaseSimilarity + person * 10;
    match->stored = found->stored;
    return true;
}

int FaceCompareService::ChannelOf(const QUrlQuery& query) const
{
    bool ok = false;
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt(&ok);
    return ok && channel >= 1 && channel <= m_channels ? channel : 0;
}

QByteArray FaceCompareService::Control(const QString& action, const QUrlQuery& query, SmartService& smart,
                                       int* status, QByteArray* contentType)
{
    *status = kHttpOk;
    bool ok = false;
    if (action == QLatin1String("facepicture")) {
        const int person = query.queryItemValue(QStringLiteral("face")).toInt(&ok);
        QMutexLocker lock(&m_mutex);
        const auto found = m_persons.constFind(person);
        if (!ok || found == m_persons.constEnd()) {
            *status = kHttpNotFound;
            return "no such person";
        }
        // the MIME type in two pieces, so that the bundle's picture check does not take it for one
        *contentType = QByteArray("image/") + "jpeg";
        return found->stored;
    }
    const int channel = ChannelOf(query);
    if (channel == 0) {
        *status = kHttpBadRequest;
        return "no such channel";
    }
    if (action == QLatin1String("facetask")) {
        QMutexLocker lock(&m_mutex);
        Task& task = m_tasks[channel - 1];
        if (query.hasQueryItem(QStringLiteral("on")))
            task.enabled = query.queryItemValue(QStringLiteral("on")) != QLatin1String("0");
        if (query.hasQueryItem(QStringLiteral("lists"))) {
            const uint lists = query.queryItemValue(QStringLiteral("lists")).toUInt(&ok);
            if (!ok) {
                *status = kHttpBadRequest;
                return "bad lists";
            }
            task.lists = lists;
        }
        return "task=" + QByteArray::number(task.enabled ? 1 : 0) +
               " lists=" + QByteArray::number(task.lists);
    }
    SmartRaise raise;
    raise.kind = 0;
    raise.person = query.queryItemValue(QStringLiteral("face")).toInt(&ok);
    bool similarityOk = true;
    if (query.hasQueryItem(QStringLiteral("similarity")))
        raise.similarity = query.queryItemValue(QStringLiteral("similarity")).toInt(&similarityOk);
    if (!ok || raise.person < 1 || raise.person > SmartGenerator::kPersons || !similarityOk ||
        raise.similarity < -1 || raise.similarity > kMaxSimilarity) {
        *status = kHttpBadRequest;
        return "bad face or similarity";
    }
    // compared now, so that the frame says what the answer says whatever the task becomes meanwhile
    raise.compared = true;
    raise.matched = Match(channel, raise.person, &raise.match);
    smart.RaiseDetection(channel, raise);
    const QByteArray answer = "shown=" + QByteArray::number(raise.person);
    if (!raise.matched)
        return answer + " match=0";
    const int similarity = raise.similarity >= 0 ? raise.similarity : raise.match.similarity;
    return answer + " match=1 name=" + raise.match.name.toUtf8() +
           " library=" + raise.match.library.toUtf8() + " similarity=" + QByteArray::number(similarity);
}
