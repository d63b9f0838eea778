/*
 * Manages plate libraries, named lists of number plates, and keeps them in plates.json when a
 * folder is given. HandleCgi locks, picks the handler for the command and, if the result is 0,
 * calls Save to write the full state; Load reads it back at construction. Added and edited plates
 * pass through ReadPlate, which parses, and CheckPlate, which judges. ListsOf tells which kinds of
 * list hold a number, and Control shows the contents and can force refusals. Libraries and plates
 * are addressed by numbers from two rising counters that are saved with them.
 */
#include "PlateService.h"

#include "CgiReplies.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrlQuery>

namespace {
constexpr int kHttpBadRequest = 400;
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Plate answer codes (the client's texts name them).
constexpr int kNoNumber = -1;
constexpr int kBadTime = -2;
constexpr int kExists = -10;
constexpr int kSpecial = -11;
constexpr int kBadPeriod = -13;
constexpr int kFull = -14;
constexpr int kNameTooLong = -1000;
constexpr int kNameUsed = -2000;

} // namespace

PlateService::PlateService(int, bool enabled, const QString& folder) : m_enabled(enabled), m_folder(folder)
{
    if (!enabled)
        return;
    // a camera comes with the two lists the client colours
    for (const QString& name : {QStringLiteral("Allowlist"), QStringLiteral("Blocklist")}) {
        // Created before Load runs, so these two remain when there is no usable file; a stored
        // state replaces them entirely.
        Library library;
        library.id = m_nextLibrary++;
        library.name = name;
        m_libraries.append(library);
    }
    Load();
}

bool PlateService::IsPlateCommand(const QString& command)
{
    // Built once, on the first call, and shared by later ones.
    static const QStringList commands{kCgiPlateLib, kCgiPlateGet, kCgiPlateAdd, kCgiPlateDelete,
                                      kCgiPlateUpdate};
    return commands.contains(command);
}

CgiAnswer PlateService::HandleCgi(const CgiRequest& request)
{
    if (!m_enabled)
        return CgiRefused(QStringLiteral("no plate recognition"), ZOZ_ERR_UNSUPPORTED);
    // Held through the handler and Save, so the file matches the state the answer describes. The
    // handlers and FindLibrary do not lock themselves.
    QMutexLocker lock(&m_mutex);
    const QByteArray command = request.command.toLatin1();
    // Reading plates changes nothing and returns before the Save below.
    if (command == kCgiPlateGet)
        return Plates(request.content);
    if (command == kCgiPlateLib || command == kCgiPlateAdd || command == kCgiPlateDelete ||
        command == kCgiPlateUpdate) {
        const CgiAnswer answer = command == kCgiPlateLib      ? Libraries(request.content)
                                 : command == kCgiPlateAdd    ? AddPlates(request.content)
                                 : command == kCgiPlateDelete ? DeletePlates(request.content)
                                                              : UpdatePlate(request.content);
        // A refused request leaves the file alone. AddPlates reports single refused plates inside
        // its answer, so the accepted ones of the same request are still saved.
        if (answer.result == 0)
            Save();
        return answer;
    }
    return CgiRefused(QStringLiteral("unknown command"), ZOZ_ERR_DEVICE);
}

// The pointer leads into m_libraries and is good until that list is changed, so handlers use it
// within one locked request and do not keep it.
PlateService::Library* PlateService::FindLibrary(int id)
{
    for (Library& library : m_libraries)
        if (library.id == id)
            return &library;
    return nullptr;
}

const PlateService::Library* PlateService::FindLibrary(int id) const
{
    for (const Library& library : m_libraries)
        if (library.id == id)
            return &library;
    return nullptr;
}

// Compares with case, so "Guests" and "guests" may stand side by side. A rename passes its own id
// as except, so that keeping the old name is no clash; a new library passes 0, as numbering starts
// at 1.
bool PlateService::NameUsed(const QString& name, int except) const
{
    for (const Library& library : m_libraries)
        if (library.id != except && library.name == name)
            return true;
    return false;
}

CgiAnswer PlateService::Libraries(const CgiNode& in)
{
    // A missing operation becomes -1 and ends in the default branch instead of being taken for 0,
    // the listing.
    const int operation = static_cast<int>(in.Number(QStringLiteral("operation"), -1));
    const int id = static_cast<int>(in.Number(QStringLiteral("id")));
    const QString name = in.Text(QStringLiteral("name"));
    switch (operation) {
    case 0: {
        CgiAnswer answer = CgiDone();
        for (const Library& library : m_libraries) {
            CgiNode& node = answer.content.Add(QStringLiteral("library"));
            node.Add(QStringLiteral("id"), library.id);
            node.Add(QStringLiteral("plates"), library.plates.size());
            node.Add(QStringLiteral("enabled"), CgiFlag(library.enabled));
            node.Add(QStringLiteral("name"), library.name);
        }
        return answer;
    }
    case 1: {
        // Trimming serves this test alone: a name of blanks is refused, but an accepted name is
        // stored with the blanks it came with.
        if (name.trimmed().isEmpty())
            return CgiRefused(QStringLiteral("no name"), ZOZ_ERR_DEVICE);
        // Measured in UTF-8 bytes, so a name in a non-Latin script reaches the limit with fewer
        // characters.
        if (name.toUtf8().size() > kNameBytes)
            return CgiRefused(QStringLiteral("name too long"), kNameTooLong);
        if (NameUsed(name, 0))
            return CgiRefused(QStringLiteral("name used"), kNameUsed);
        if (m_libraries.size() >= kMaxLibraries)
            return CgiRefused(QStringLiteral("too many libraries"), ZOZ_ERR_DEVICE);
        Library library;
        // The counter is not turned back when a library is deleted, so an old id held by a client
        // cannot come to mean a new library.
        library.id = m_nextLibrary++;
        library.name = name;
        m_libraries.append(library);
        CgiAnswer answer = CgiDone();
        answer.content.Add(QStringLiteral("id"), library.id);
        return answer;
    }
    case 2:
        for (int i = 0; i < m_libraries.size(); ++i) {
            if (m_libraries[i].id == id) {
                // The plates go with their library. Returning at once means the shifted indexes
                // are not used again.
                m_libraries.removeAt(i);
                return CgiDone();
            }
        }
        return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
    case 3: {
        Library* library = FindLibrary(id);
        if (!library)
            return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
        const QString enabled = in.Text(QStringLiteral("enabled"));
        // An empty name or enabled text means leave it as it is. The name checks come before both
        // changes, so a refused edit alters neither.
        if (!name.isEmpty()) {
            if (name.toUtf8().size() > kNameBytes)
                return CgiRefused(QStringLiteral("name too long"), kNameTooLong);
            if (NameUsed(name, id))
                return CgiRefused(QStringLiteral("name used"), kNameUsed);
            library->name = name;
        }
        // Any text other than true turns the library off.
        if (!enabled.isEmpty())
            library->enabled = enabled == QLatin1String("true");
        return CgiDone();
    }
    default:
        return CgiRefused(QStringLiteral("unknown operation"), ZOZ_ERR_DEVICE);
    }
}

// Worked out from the clock at each call and not stored. Both ends belong to the period: from
// 08:00:00 to 10:00:00 a plate is inactive before eight, active at exactly 08:00:00 and 10:00:00,
// and expired after that.
QString PlateService::Status(const Plate& plate)
{
    if (!plate.timeLimit)
        return QStringLiteral("active");
    const QDateTime now = QDateTime::currentDateTime();
    if (now > plate.end)
        return QStringLiteral("expired");
    return now < plate.begin ? QStringLiteral("inactive") : QStringLiteral("active");
}

CgiAnswer PlateService::Plates(const CgiNode& in) const
{
    const Library* library = FindLibrary(static_cast<int>(in.Number(QStringLiteral("library"))));
    if (!library)
        return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
    const int start = static_cast<int>(in.Number(QStringLiteral("start")));
    // Without a count the largest page is returned.
    const int count = static_cast<int>(in.Number(QStringLiteral("count"), kMaxPlatesPerExchange));
    if (start < 0 || count < 0 || count > kMaxPlatesPerExchange)
        return CgiRefused(QStringLiteral("bad range"), ZOZ_ERR_DEVICE);
    CgiAnswer answer = CgiDone();
    // The size of the whole library, not of this page, so a client can tell when it has read
    // everything.
    answer.content.Add(QStringLiteral("total"), library->plates.size());
    // In a library of 25 plates, start 20 and count 10 give the five plates with sequences 21 to
    // 25. A start past the end gives no plates but still the total.
    for (int i = start; i < library->plates.size() && i < start + count; ++i) {
        const Plate& plate = library->plates[i];
        CgiNode& node = answer.content.Add(QStringLiteral("plate"));
        node.Add(QStringLiteral("key"), plate.key);
        // The sequence is the present position and moves up when an earlier plate is deleted; the
        // key stays with the plate, so edits and deletions go by key.
        node.Add(QStringLiteral("sequence"), i + 1);
        node.Add(QStringLiteral("timelimit"), CgiFlag(plate.timeLimit));
        node.Add(QStringLiteral("status"), Status(plate));
        node.Add(QStringLiteral("begin"),
                 plate.timeLimit ? plate.begin.toString(QLatin1String(kTimeFormat)) : QString());
        node.Add(QStringLiteral("end"),
                 plate.timeLimit ? plate.end.toString(QLatin1String(kTimeFormat)) : QString());
        node.Add(QStringLiteral("number"), plate.number);
        node.Add(QStringLiteral("owner"), plate.owner);
    }
    return answer;
}

// False means a time could not be read, which callers report as kBadTime. The key is not set here,
// and begin and end stay unset for a plate without a limit, so later code must look at timeLimit
// first.
bool PlateService::ReadPlate(const CgiNode& node, Plate& plate)
{
    plate.number = node.Text(QStringLiteral("number")).trimmed();
    plate.owner = node.Text(QStringLiteral("owner"));
    plate.timeLimit = node.Text(QStringLiteral("timelimit")) == QLatin1String("true");
    if (!plate.timeLimit)
        return true;
    plate.begin = QDateTime::fromString(node.Text(QStringLiteral("begin")), QLatin1String(kTimeFormat));
    plate.end = QDateTime::fromString(node.Text(QStringLiteral("end")), QLatin1String(kTimeFormat));
    return plate.begin.isValid() && plate.end.isValid();
}

// Returns 0 for a good plate, otherwise the code of the first rule broken. It expects a number
// already trimmed by ReadPlate, so one of blanks alone counts as missing.
int PlateService::CheckPlate(const Plate& plate)
{
    if (plate.number.isEmpty())
        return kNoNumber;
    // letters of any script, digits, blank and hyphen
    static const QRegularExpression allowed(QStringLiteral("^[\\p{L}\\p{N} -]+$"));
    // One code covers a number that is too long, one with other characters and, below, an owner
    // text that is too long. Both lengths are in UTF-8 bytes.
    if (plate.number.toUtf8().size() > kNumberBytes || !allowed.match(plate.number).hasMatch())
        return kSpecial;
    if (plate.owner.toUtf8().size() > kOwnerBytes)
        return kSpecial;
    // A period must have some length: equal begin and end are refused too.
    if (plate.timeLimit && plate.begin >= plate.end)
        return kBadPeriod;
    return 0;
}

CgiAnswer PlateService::AddPlates(const CgiNode& in)
{
    Library* library = FindLibrary(static_cast<int>(in.Number(QStringLiteral("library"))));
    if (!library)
        return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
    CgiAnswer answer = CgiDone();
    // a library of 20,000 plates is looked up once per request, not once per plate
    QSet<QString> numbers;
    numbers.reserve(library->plates.size());
    // Folding the case makes "ab 12" and "AB 12" the same plate, in line with the case-blind
    // comparisons in UpdatePlate and ListsOf.
    for (const Plate& kept : library->plates)
        numbers.insert(kept.number.toCaseFolded());
    for (const CgiNode* node : in.Children(QStringLiteral("plate"))) {
        Plate plate;
        // A forced code from Control wins and the plate is not even read. Otherwise an unreadable
        // time gives kBadTime, and a readable plate gets the verdict of CheckPlate.
        int code = m_refuseCode != 0 ? m_refuseCode : ReadPlate(*node, plate) ? CheckPlate(plate) : kBadTime;
        if (code == 0 && numbers.contains(plate.number.toCaseFolded()))
            code = kExists;
        // Tested for each plate, so a request that overfills the library gets its first plates in
        // and kFull for the rest. A duplicate keeps kExists even when the library is full.
        if (code == 0 && library->plates.size() >= kMaxPlates)
            code = kFull;
        if (code != 0) {
            CgiNode& failure = answer.content.Add(QStringLiteral("failure"));
            // Hands back the sequence the client sent, so it can match the failure to its own row.
            failure.Add(QStringLiteral("sequence"), node->Number(QStringLiteral("sequence")));
            failure.Add(QStringLiteral("code"), code);
            continue;
        }
        plate.key = m_nextKey++;
        // Added at once, so a second copy of the number within this request is refused as well.
        numbers.insert(plate.number.toCaseFolded());
        library->plates.append(plate);
    }
    return answer;
}

CgiAnswer PlateService::DeletePlates(const CgiNode& in)
{
    Library* library = FindLibrary(static_cast<int>(in.Number(QStringLiteral("library"))));
    if (!library)
        return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
    // Key 0 means none given; m_nextKey starts at 1. The single key, the listed plates and the
    // expired flag add up: a plate goes if one of them fits.
    const int single = static_cast<int>(in.Number(QStringLiteral("key")));
    const bool expired = in.Text(QStringLiteral("expired")) == QLatin1String("true");
    QList<int> keys;
    QStringList numbers;
    if (single != 0)
        keys.append(single);
    for (const CgiNode* node : in.Children(QStringLiteral("plate"))) {
        const int key = static_cast<int>(node->Number(QStringLiteral("key")));
        if (key != 0)
            keys.append(key);
        else
            numbers.append(node->Text(QStringLiteral("number")));
    }
    // Runs backwards because removeAt shifts the later plates down; going forwards would skip the
    // plate after each removed one.
    for (int i = library->plates.size() - 1; i >= 0; --i) {
        const Plate& plate = library->plates[i];
        if (keys.contains(plate.key) || numbers.contains(plate.number, Qt::CaseInsensitive) ||
            (expired && Status(plate) == QLatin1String("expired")))
            library->plates.removeAt(i);
    }
    // Keys or numbers that match no plate are passed over without an error.
    return CgiDone();
}

CgiAnswer PlateService::UpdatePlate(const CgiNode& in)
{
    Library* library = FindLibrary(static_cast<int>(in.Number(QStringLiteral("library"))));
    const CgiNode* node = in.Child(QStringLiteral("plate"));
    if (!library || !node)
        return CgiRefused(QStringLiteral("no such library"), ZOZ_ERR_DEVICE);
    const int key = static_cast<int>(in.Number(QStringLiteral("key")));
    Plate edited;
    // The new values are read and checked in full before the stored plate is looked up, so a
    // refusal leaves it unchanged.
    if (!ReadPlate(*node, edited))
        return CgiRefused(QStringLiteral("bad time"), kBadTime);
    const int code = CheckPlate(edited);
    if (code != 0)
        return CgiRefused(QStringLiteral("plate refused"), code);
    Plate* target = nullptr;
    // Finds the plate and looks for a clash in one pass. The edited plate is not compared with
    // itself, so its number may stay or change in case. The pointer stays good because the loop
    // does not change the list.
    for (Plate& plate : library->plates) {
        if (plate.key == key)
            target = &plate;
        else if (plate.number.compare(edited.number, Qt::CaseInsensitive) == 0)
            return CgiRefused(QStringLiteral("plate exists"), kExists);
    }
    if (!target)
        return CgiRefused(QStringLiteral("no such plate"), ZOZ_ERR_DEVICE);
    // ReadPlate leaves the key unset, and the assignment below replaces the whole plate, so
    // without this line the plate would lose its key.
    edited.key = key;
    *target = edited;
    return CgiDone();
}

QStringList PlateService::ListsOf(const QString& number) const
{
    // Takes the lock itself, so it must not be called from a handler that runs under HandleCgi's
    // lock.
    QMutexLocker lock(&m_mutex);
    QStringList lists;
    for (const Library& library : m_libraries) {
        if (!library.enabled)
            continue;
        // The kind comes from the name alone: one containing "allow" in either case counts as
        // Allowlist, and a library with another name, say "Guests", as Blocklist.
        const QString list = library.name.contains(QLatin1String("allow"), Qt::CaseInsensitive)
                                 ? QStringLiteral("Allowlist")
                                 : QStringLiteral("Blocklist");
        // Each kind is reported once, so further libraries of a kind already found need no scan.
        // The result follows the order of the libraries.
        if (lists.contains(list))
            continue;
        for (const Plate& plate : library.plates) {
            if (plate.number.compare(number, Qt::CaseInsensitive) == 0) {
                lists.append(list);
                break;
            }
        }
    }
    return lists;
}

QByteArray PlateService::Control(const QUrlQuery& query, int* status)
{
    if (!m_enabled) {
        *status = kHttpBadRequest;
        return "no plate recognition";
    }
    QMutexLocker lock(&m_mutex);
    // Stays in force for later AddPlates requests until set again; 0 or text that is no number
    // ends it. It is not written to the file.
    if (query.hasQueryItem(QStringLiteral("refuse")))
        m_refuseCode = query.queryItemValue(QStringLiteral("refuse")).toInt();
    QByteArray text;
    // One line for each library: id, name, enabled flag, number of plates, then the plate numbers
    // after the colon.
    for (const Library& library : m_libraries) {
        QStringList numbers;
        for (const Plate& plate : library.plates)
            numbers.append(plate.number);
        text += QStringLiteral("%1 %2 %3 %4: %5\n")
                    .arg(library.id)
                    .arg(library.name, CgiFlag(library.enabled))
                    .arg(library.plates.size())
                    .arg(numbers.join(QLatin1Char(',')))
                    .toUtf8();
    }
    return text;
}

// Called from the constructor, before other threads can know the object, so it takes no lock.
void PlateService::Load()
{
    if (m_folder.isEmpty())
        return;
    QFile file(m_folder + QStringLiteral("/plates.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // A file that is not valid JSON yields an empty object and also returns here, leaving the two
    // built-in lists in place.
    if (!root.contains(QStringLiteral("libraries")))
        return;
    m_libraries.clear();
    // The counters come back with the data, so numbers used before a restart are not given to new
    // libraries or plates.
    m_nextLibrary = root.value(QStringLiteral("nextLibrary")).toInt(1);
    m_nextKey = root.value(QStringLiteral("nextKey")).toInt(1);
    for (const QJsonValue& value : root.value(QStringLiteral("libraries")).toArray()) {
        const QJsonObject kept = value.toObject();
        Library library;
        library.id = kept.value(QStringLiteral("id")).toInt();
        library.name = kept.value(QStringLiteral("name")).toString();
        library.enabled = kept.value(QStringLiteral("enabled")).toBool(true);
        // each plate as [key, number, owner, begin, end]; empty times: no limit
        for (const QJsonValue& row : kept.value(QStringLiteral("plates")).toArray()) {
            const QJsonArray cells = row.toArray();
            Plate plate;
            // The cells are told apart by position, so this order and the one in Save must change
            // together. A cell missing from a short row reads as 0 or empty text.
            plate.key = cells.at(0).toInt();
            plate.number = cells.at(1).toString();
            plate.owner = cells.at(2).toString();
            plate.begin = QDateTime::fromString(cells.at(3).toString(), QLatin1String(kTimeFormat));
            plate.end = QDateTime::fromString(cells.at(4).toString(), QLatin1String(kTimeFormat));
            // The flag is not stored by itself: Save writes empty times for a plate without a
            // limit, and those parse as invalid here.
            plate.timeLimit = plate.begin.isValid() && plate.end.isValid();
            library.plates.append(plate);
        }
        // Libraries beyond the limit are left out, so a file cannot bring in more than the create
        // operation allows.
        if (m_libraries.size() < kMaxLibraries)
            m_libraries.append(library);
    }
}

// Writes everything anew on each call, so the cost grows with the total number of plates. The
// caller holds m_mutex. Without a folder the libraries live in memory alone.
void PlateService::Save() const
{
    if (m_folder.isEmpty())
        return;
    QJsonArray libraries;
    for (const Library& library : m_libraries) {
        QJsonArray plates;
        for (const Plate& plate : library.plates) {
            plates.append(
                QJsonArray{plate.key, plate.number, plate.owner,
                           plate.timeLimit ? plate.begin.toString(QLatin1String(kTimeFormat)) : QString(),
                           plate.timeLimit ? plate.end.toString(QLatin1String(kTimeFormat)) : QString()});
        }
        libraries.append(QJsonObject{{QStringLiteral("id"), library.id},
                                     {QStringLiteral("name"), library.name},
                                     {QStringLiteral("enabled"), library.enabled},
                                     {QStringLiteral("plates"), plates}});
    }
    const QJsonObject root{{QStringLiteral("nextLibrary"), m_nextLibrary},
                           {QStringLiteral("nextKey"), m_nextKey},
                           {QStringLiteral("libraries"), libraries}};
    // QSaveFile does not create missing folders, so the path has to exist before the file is
    // opened.
    QDir().mkpath(m_folder);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a write broken off
    // halfway leaves the previous plates.json intact. If opening fails, the change remains in
    // memory.
    QSaveFile file(m_folder + QStringLiteral("/plates.json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        file.commit();
    }
}
