/*
 * Keeps face databases and the pictures clients store in them, in memory, as two maps linked by
 * the database id inside each picture. The two add methods finish their checks before they touch a
 * map, so a refused request changes nothing, and they answer with the id they gave out. Control
 * resets both maps together or lists them as text.
 */
#include "FaceSearchLibrary.h"

#include "CgiReplies.h"
#include "FacePictureCheck.h"

#include <QUrlQuery>

namespace {
constexpr int kHttpBadRequest = 400;
const char* const kPersonFields[] = {"name",     "gender", "idtype",   "contact",
                                     "province", "city",   "idnumber", "birthday"};
} // namespace

FaceSearchLibrary::FaceSearchLibrary()
{
    m_databases.insert(kStaffId, QStringLiteral("Staff"));
}

// The pointer leads into the map, so use it before the next add or reset.
const FaceSearchLibrary::Picture* FaceSearchLibrary::Find(int32_t id) const
{
    const auto it = m_pictures.constFind(id);
    return it == m_pictures.constEnd() ? nullptr : &*it;
}

CgiAnswer FaceSearchLibrary::DatabaseAdd(const CgiNode& content)
{
    const QString name = content.Text(QStringLiteral("name")).trimmed();
    // The limit counts UTF-8 bytes, not characters: 12 characters of three bytes each make 36 and
    // are refused.
    if (name.isEmpty() || name.toUtf8().size() > kMaxNameBytes)
        return CgiRefused(QStringLiteral("bad database name"));
    for (const QString& held : m_databases) {
        if (held == name)
            return CgiRefused(QStringLiteral("a database of that name exists"));
    }
    // Takes the lowest free id: with 0, 1 and 3 in use the new database gets 2. A fresh library
    // holds id 1 alone, so the first database added gets 0.
    int32_t id = 0;
    while (id < kMaxDatabases && m_databases.contains(id))
        ++id;
    if (id >= kMaxDatabases)
        return CgiRefused(QStringLiteral("no room for another database"));
    m_databases.insert(id, name);
    CgiAnswer answer;
    answer.content.Add(QStringLiteral("id"), id);
    return answer;
}

CgiAnswer FaceSearchLibrary::PictureAdd(const CgiNode& content)
{
    const int32_t database = static_cast<int32_t>(content.Number(QStringLiteral("database"), -1));
    if (!m_databases.contains(database))
        return CgiRefused(QStringLiteral("no such database"));
    if (m_pictures.size() >= kMaxPictures)
        return CgiRefused(QStringLiteral("the databases are full"));
    Picture picture;
    picture.jpeg = QByteArray::fromBase64(content.Text(QStringLiteral("picture")).toLatin1());
    // The size is tested before the decode, so oversized input costs no decoder run. Only decoded
    // is asked for, so a flat picture without a face is accepted.
    if (picture.jpeg.isEmpty() || picture.jpeg.size() > kMaxPictureBytes ||
        !FacePictureCheck::Inspect(picture.jpeg).decoded)
        return CgiRefused(QStringLiteral("the picture is no JPEG of at most 128 KB"));
    for (const char* field : kPersonFields)
        picture.person.insert(QLatin1String(field), content.Text(QLatin1String(field)));
    if (picture.person.value(QStringLiteral("name")).isEmpty())
        return CgiRefused(QStringLiteral("a person needs a name"));
    // The counter starts at kFirstPictureId, above the sample pictures' ids, and Control does not
    // set it back, so ids from before a reset are not given out again.
    picture.id = m_nextPicture++;
    picture.database = database;
    m_pictures.insert(picture.id, picture);
    CgiAnswer answer;
    answer.content.Add(QStringLiteral("id"), picture.id);
    return answer;
}

QByteArray FaceSearchLibrary::Control(const QUrlQuery& query, int* status)
{
    const QString what = query.queryItemValue(QStringLiteral("databases"));
    *status = 200;
    // Both words also drop the stored pictures, since a picture must not outlive its database.
    if (what == QLatin1String("empty") || what == QLatin1String("staff")) {
        m_databases.clear();
        m_pictures.clear();
        if (what == QLatin1String("staff"))
            m_databases.insert(kStaffId, QStringLiteral("Staff"));
        return "ok\n";
    }
    if (what != QLatin1String("list")) {
        *status = kHttpBadRequest;
        return "databases=empty, staff or list\n";
    }
    QByteArray text;
    for (auto it = m_databases.constBegin(); it != m_databases.constEnd(); ++it)
        text += QByteArray::number(it.key()) + ' ' + it.value().toUtf8() + '\n';
    for (const Picture& picture : m_pictures) {
        const QStringList person{
            picture.person.value(QStringLiteral("name")), picture.person.value(QStringLiteral("gender")),
            picture.person.value(QStringLiteral("idtype")), picture.person.value(QStringLiteral("birthday"))};
        text += QByteArray::number(picture.id) + ' ' + QByteArray::number(picture.database) + ' ' +
                person.join(QLatin1Char('|')).toUtf8() + '\n';
    }
    return text;
}
