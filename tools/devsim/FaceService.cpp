/*
 * Holds a simulated device's face databases, their pictures and the comparison tasks of each
 * channel, and answers the commands on them. HandleCgi and Compare take the same mutex and call
 * UpdateModelling first, so the handlers run with the lock held and with due modelling settled.
 * Changes are made in memory and then written out: lists and tasks into one JSON file, a picture
 * into a file pair of its own. The constructor reads them back through Load. Compare finds a
 * picture only once it is modelled and an enabled task of the channel links its list.
 */
#include "FaceService.h"

#include "CgiReplies.h"
#include "FacePersonMark.h"
#include "FacePictureCheck.h"
#include "SmartGenerator.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiFaceCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>

namespace {
// These names serve as request fields, answer fields and keys in the saved picture files, so
// renaming one loses its value in files already written.
const QStringList kPersonFields = {QStringLiteral("name"),        QStringLiteral("birthday"),
                                   QStringLiteral("gender"),      QStringLiteral("idtype"),
                                   QStringLiteral("nationality"), QStringLiteral("province"),
                                   QStringLiteral("city"),        QStringLiteral("idnumber")};

// Values that are no number are skipped. If none is left, IdsProblem reports it as if no id had
// been given. Order and duplicates are kept.
QVector<qint64> Numbers(const CgiNode& content, const QString& name)
{
    QVector<qint64> values;
    for (const CgiNode* node : content.Children(name)) {
        bool ok = false;
        const qint64 value = node->value.toLongLong(&ok);
        if (ok)
            values.append(value);
    }
    return values;
}

// Why the ids cannot be acted on: none given, or one that is not a key of known; empty when they can.
template <class Map> QString IdsProblem(const QVector<qint64>& ids, const Map& known, const QString& what)
{
    if (ids.isEmpty())
        return QStringLiteral("no ") + what;
    // Callers run this over the whole request before they change anything, so one unknown id
    // leaves the others untouched too.
    for (const qint64 id : ids) {
        if (!known.contains(static_cast<int32_t>(id)))
            return QStringLiteral("unknown ") + what;
    }
    return QString();
}

// A list's id is also its bit position in a task's 32-bit mask: list 3 is bit value 8. Ids outside
// this range must not get into m_lists.
bool ValidList(qint64 id)
{
    return id >= 0 && id < FaceService::kMaxLists;
}

// The id and the mask are unsigned and are widened to 64 bits, so a mask with bit 31 set goes out
// as 2147483648 and not as a negative number.
void WriteTask(CgiNode& node, const FaceService::Task& task)
{
    node.Add(QStringLiteral("id"), static_cast<qint64>(task.id));
    node.Add(QStringLiteral("name"), task.name);
    node.Add(QStringLiteral("threshold"), task.threshold);
    node.Add(QStringLiteral("type"), task.type);
    node.Add(QStringLiteral("memo"), task.memo);
    node.Add(QStringLiteral("enabled"), task.enabled ? 1 : 0);
    node.Add(QStringLiteral("mask"), static_cast<qint64>(task.mask));
    node.Add(QStringLiteral("settings"), task.settings);
}

// A missing threshold or type becomes -1 and fails the range check at the end. The task is already
// filled by then, so a caller must not use it after false.
bool ReadTask(const CgiNode* node, FaceService::Task& task)
{
    if (!node)
        return false;
    task.id = static_cast<uint32_t>(node->Number(QStringLiteral("id")));
    task.name = node->Text(QStringLiteral("name"));
    task.threshold = static_cast<int32_t>(node->Number(QStringLiteral("threshold"), -1));
    task.type = static_cast<int32_t>(node->Number(QStringLiteral("type"), -1));
    task.memo = node->Text(QStringLiteral("memo"));
    task.enabled = node->Number(QStringLiteral("enabled")) != 0;
    task.mask = static_cast<uint32_t>(node->Number(QStringLiteral("mask")));
    task.settings = node->Text(QStringLiteral("settings"));
    return task.threshold >= 0 && task.threshold <= 100 && task.type >= 0 && task.type <= 2;
}

// Load reads these same keys. JSON numbers are doubles, which hold any 32-bit id or mask exactly.
QJsonObject TaskJson(const FaceService::Task& task)
{
    return QJsonObject{{QStringLiteral("id"), static_cast<qint64>(task.id)},
                       {QStringLiteral("name"), task.name},
                       {QStringLiteral("threshold"), task.threshold},
                       {QStringLiteral("type"), task.type},
                       {QStringLiteral("memo"), task.memo},
                       {QStringLiteral("enabled"), task.enabled},
                       {QStringLiteral("mask"), static_cast<qint64>(task.mask)},
                       {QStringLiteral("settings"), task.settings}};
}
} // namespace

// Loading needs no lock, because no other thread can know the object yet.
FaceService::FaceService(const Options& options, Clock clock) : m_options(options), m_clock(std::move(clock))
{
    Load();
}

bool FaceService::IsFaceCommand(const QString& command)
{
    return command.startsWith(QLatin1String("face."));
}

// The lock covers the whole command, so Compare on another thread sees the state before or after a
// command and not the middle of one. The handlers take no lock themselves.
CgiAnswer FaceService::HandleCgi(const CgiRequest& request)
{
    QMutexLocker lock(&m_mutex);
    UpdateModelling();
    const QByteArray command = request.command.toLatin1();
    const CgiNode& content = request.content;
    if (command == kCgiFaceListGet)
        return ListGet();
    if (command == kCgiFaceListAdd)
        return ListAdd(content);
    if (command == kCgiFaceListModify)
        return ListModify(content);
    if (command == kCgiFaceListDelete)
        return ListDelete(content);
    if (command == kCgiFacePictureQuery)
        return PictureQuery(content);
    if (command == kCgiFacePicturePage)
        return PicturePage(content);
    if (command == kCgiFacePictureGet)
        return PictureGet(content);
    if (command == kCgiFacePictureAdd)
        return PictureAdd(content);
    if (command == kCgiFacePictureModify)
        return PictureModify(content);
    if (command == kCgiFacePictureDelete)
        return PictureDelete(content);
    if (command == kCgiFacePictureModel)
        return PictureModel(content);
    if (command == kCgiFacePictureCopy)
        return PictureCopy(content);
    if (command == kCgiFaceTaskGet)
        return TaskGet(content);
    if (command == kCgiFaceTaskAdd)
        return TaskAdd(content);
    if (command == kCgiFaceTaskModify)
        return TaskModify(content);
    if (command == kCgiFaceTaskDelete)
        return TaskDelete(content);
    if (command == kCgiFaceTaskCopy)
        return TaskCopy(content);
    return CgiRefused(QStringLiteral("unknown command"), ZOZ_ERR_UNSUPPORTED);
}

// Looks for a stored picture of this person in the lists that the channel's tasks link. match is
// written only when the result is true.
bool FaceService::Compare(int channel, int person, int similarity, SmartFaceMatch* match)
{
    if (person < 1 || person > FacePersonMark::kPersons)
        return false;
    QMutexLocker lock(&m_mutex);
    UpdateModelling();
    // Collects the lists of the tasks that are enabled and whose threshold is met; one such task
    // is enough to link a list. Thresholds run from 0 to 100 and the similarity on ten times that
    // scale, so 85 needs at least 850.
    uint32_t linked = 0;
    for (const Task& task : m_tasks.value(channel))
        if (task.enabled && similarity >= task.threshold * 10)
            linked |= task.mask;
    if (linked == 0)
        return false;
    // The first picture that fits ends the search. Reading the mark means looking into the JPEG,
    // so it comes after the cheap tests of state and list.
    for (const Picture& picture : m_pictures) {
        if (picture.state != kModelled || !(linked & (1u << picture.list)) ||
            FacePersonMark::PersonOf(picture.jpeg) != person)
            continue;
        match->name = picture.person.value(QStringLiteral("name"));
        match->library = m_lists.value(picture.list).name;
        match->similarity = similarity;
        match->stored = picture.jpeg;
        return true;
    }
    return false;
}

// No timer finishes the modelling: a due picture changes state at the next command or comparison.
// A due time of 0 means nothing is pending. The new state is not written here; the saved file
// keeps the due time, and after a Load this step settles the picture again.
void FaceService::UpdateModelling()
{
    const qint64 now = m_clock();
    for (Picture& picture : m_pictures) {
        if (picture.modelDueMs > 0 && now >= picture.modelDueMs) {
            picture.state = picture.hasFace ? kModelled : kModelFailed;
            picture.modelDueMs = 0;
        }
    }
}

// Looks at the picture at once but holds the outcome back until the due time. Until then the state
// is 0, so a picture that is modelled again drops out of Compare for that while.
void FaceService::StartModelling(Picture& picture)
{
    const FacePictureCheck check = FacePictureCheck::Inspect(picture.jpeg);
    picture.hasFace = check.decoded && check.hasFace;
    picture.state = 0;
    // At least 1 ms, so that the due time lies after the present even when modelMs is 0.
    picture.modelDueMs = m_clock() + std::max(1, m_options.modelMs);
}

// Counted anew on each call, so there is no stored count to keep in step with adds, copies and
// deletes.
int FaceService::CountIn(int32_t list) const
{
    int count = 0;
    for (const Picture& picture : m_pictures)
        count += picture.list == list ? 1 : 0;
    return count;
}

// Takes the 64-bit value so that the range is tested before a caller narrows it to int; a huge
// number cannot wrap round to a valid channel.
bool FaceService::ValidChannel(qint64 channel) const
{
    return channel >= 1 && channel <= m_options.channels;
}

CgiAnswer FaceService::ListGet() const
{
    CgiAnswer answer = CgiDone();
    for (const List& list : m_lists) {
        CgiNode& node = answer.content.Add(QStringLiteral("list"));
        node.Add(QStringLiteral("id"), list.id);
        node.Add(QStringLiteral("name"), list.name);
        node.Add(QStringLiteral("dynamic"), list.dynamic ? 1 : 0);
        node.Add(QStringLiteral("policy"), list.policy);
        node.Add(QStringLiteral("autoimport"), list.autoImport ? 1 : 0);
        node.Add(QStringLiteral("maxcount"), list.maxCount);
        node.Add(QStringLiteral("count"), CountIn(list.id));
    }
    return answer;
}

// Adds a list after checking its name, its policy and the rule that at most one list is dynamic.
// The id comes back in the answer.
CgiAnswer FaceService::ListAdd(const CgiNode& content)
{
    List list;
    list.name = content.Text(QStringLiteral("name")).trimmed();
    list.dynamic = content.Number(QStringLiteral("dynamic")) != 0;
    list.policy = static_cast<int32_t>(content.Number(QStringLiteral("policy")));
    list.autoImport = content.Number(QStringLiteral("autoimport")) != 0;
    list.maxCount = static_cast<int32_t>(content.Number(QStringLiteral("maxcount")));
    // Counts UTF-8 bytes after trimming: 21 characters of three bytes each make 63 and pass, 22 do
    // not.
    if (list.name.isEmpty() || list.name.toUtf8().size() > 63)
        return CgiRefused(QStringLiteral("bad name"));
    if (list.policy < 0 || list.policy > 1)
        return CgiRefused(QStringLiteral("bad policy"));
    for (const List& other : m_lists) {
        if (other.name == list.name)
            return CgiRefused(QStringLiteral("name in use"));
        if (list.dynamic && other.dynamic)
            return CgiRefused(QStringLiteral("one dynamic library only"));
    }
    // Takes the lowest free id, so the id of a deleted list is used again. That is why ListDelete
    // must clear the old pictures and task bits: a new list would otherwise inherit them.
    int32_t id = 0;
    while (m_lists.contains(id))
        ++id;
    if (!ValidList(id))
        return CgiRefused(QStringLiteral("no more face databases"));
    list.id = id;
    m_lists.insert(id, list);
    Save();
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("id"), id);
    return answer;
}

// The dynamic flag is not read from the request, so the rule of a single dynamic list needs no
// check here.
CgiAnswer FaceService::ListModify(const CgiNode& content)
{
    const int32_t id = static_cast<int32_t>(content.Number(QStringLiteral("id"), -1));
    auto found = m_lists.find(id);
    if (found == m_lists.end())
        return CgiRefused(QStringLiteral("unknown face database"));
    // Changes go into a copy that replaces the list only after the checks, so a refusal leaves the
    // stored list as it was.
    List changed = *found;
    changed.name = content.Text(QStringLiteral("name")).trimmed();
    changed.policy = static_cast<int32_t>(content.Number(QStringLiteral("policy")));
    changed.maxCount = static_cast<int32_t>(content.Number(QStringLiteral("maxcount")));
    changed.autoImport = content.Number(QStringLiteral("autoimport")) != 0;
    if (changed.name.isEmpty() || changed.name.toUtf8().size() > 63 || changed.policy < 0 ||
        changed.policy > 1)
        return CgiRefused(QStringLiteral("bad face database"));
    for (const List& other : m_lists) {
        // Leaves the list itself out of the comparison; without that, a change that keeps the name
        // would be refused.
        if (other.id != id && other.name == changed.name)
            return CgiRefused(QStringLiteral("name in use"));
    }
    *found = changed;
    Save();
    return CgiDone();
}

// Deletes the lists together with their pictures, the pictures' files and their links in the tasks
// of each channel. An id given twice does no harm, as the second round finds nothing left.
CgiAnswer FaceService::ListDelete(const CgiNode& content)
{
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    const QString problem = IdsProblem(ids, m_lists, QStringLiteral("face database"));
    if (!problem.isEmpty())
        return CgiRefused(problem);
    for (const qint64 id : ids) {
        m_lists.remove(static_cast<int32_t>(id));
        // erase invalidates the iterator and returns the next one, so only the other branch
        // advances. The files go first because the id is still read through the iterator.
        for (auto it = m_pictures.begin(); it != m_pictures.end();) {
            if (it->list == id) {
                RemovePictureFiles(it->id);
                it = m_pictures.erase(it);
            } else {
                ++it;
            }
        }
        for (QVector<Task>& tasks : m_tasks) {
            // Clears the list's bit: deleting list 2 turns mask 7 into 3. The task itself stays,
            // even with an empty mask.
            for (Task& task : tasks)
                task.mask &= ~(1U << id);
        }
    }
    Save();
    return CgiDone();
}

// Stores only the filter under a new handle, not the result. PicturePage applies it afresh, so
// pages reflect pictures added or deleted since the query.
CgiAnswer FaceService::PictureQuery(const CgiNode& content)
{
    Query query;
    query.list = static_cast<int32_t>(content.Number(QStringLiteral("list"), -1));
    query.name = content.Text(QStringLiteral("name"));
    query.idNumber = content.Text(QStringLiteral("idnumber"));
    // A state of -1 stands for any state.
    query.state = static_cast<int32_t>(content.Number(QStringLiteral("state"), -1));
    if (!m_lists.contains(query.list))
        return CgiRefused(QStringLiteral("unknown face database"));
    const QString handle = QStringLiteral("q%1").arg(m_nextQuery++);
    m_queries.insert(handle, query);
    // A separate list remembers the age of the handles, because their text does not sort by age:
    // "q10" comes before "q9".
    m_queryOrder.append(handle);
    while (m_queryOrder.size() > kMaxQueries)
        m_queries.remove(m_queryOrder.takeFirst());
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("handle"), handle);
    return answer;
}

// Goes through the pictures, counts those that pass the query's filter and writes out the ones
// inside the asked window.
CgiAnswer FaceService::PicturePage(const CgiNode& content)
{
    const auto query = m_queries.constFind(content.Text(QStringLiteral("handle")));
    if (query == m_queries.constEnd())
        return CgiRefused(QStringLiteral("unknown query"));
    const qint64 first = content.Number(QStringLiteral("first"), -1);
    const qint64 count = content.Number(QStringLiteral("count"), 0);
    // A count of 0 is allowed and gives the total alone.
    if (first < 0 || count < 0 || count > 100)
        return CgiRefused(QStringLiteral("bad page"));
    CgiAnswer answer = CgiDone();
    int total = 0;
    qint64 inlineBytes = 0;
    for (const Picture& picture : m_pictures) {
        if (picture.list != query->list)
            continue;
        if (!query->name.isEmpty() && !picture.person.value(QStringLiteral("name")).contains(query->name))
            continue;
        if (!query->idNumber.isEmpty() &&
            !picture.person.value(QStringLiteral("idnumber")).contains(query->idNumber))
            continue;
        // 7 is the other "not modelled" of some devices
        const int state = picture.state == 7 ? 0 : picture.state;
        // The filter compares the adjusted state, while the answer carries the stored one, so
        // asking for 0 can also return pictures that report 7.
        if (query->state >= 0 && state != query->state)
            continue;
        // total is the zero-based position among the matches here: first 10 with count 5 writes
        // matches 10 to 14. Counting goes on after the window so that the total covers all
        // matches.
        if (total >= first && total < first + count) {
            CgiNode& node = answer.content.Add(QStringLiteral("picture"));
            node.Add(QStringLiteral("id"), picture.id);
            node.Add(QStringLiteral("state"), picture.state);
            for (const QString& field : kPersonFields)
                node.Add(field, picture.person.value(field));
            node.Add(QStringLiteral("resolution"), picture.resolution);
            node.Add(QStringLiteral("size"), picture.jpeg.size());
            // pictures ride along while the answer stays well inside what a client reads at once
            const qint64 encoded = (picture.jpeg.size() + 2) / 3 * 4;
            // Base64 takes 4 characters for each 3 bytes begun: 100 bytes make 34 groups, so 136
            // characters. A picture over the budget is listed without its data, which PictureGet
            // delivers, and a smaller one after it may still fit.
            if (inlineBytes + encoded <= kInlineBudget) {
                node.Add(QStringLiteral("picture"), QString::fromLatin1(picture.jpeg.toBase64()));
                inlineBytes += encoded;
            }
        }
        ++total;
    }
    answer.content.Add(QStringLiteral("total"), total);
    return answer;
}

CgiAnswer FaceService::PictureGet(const CgiNode& content)
{
    const auto found = m_pictures.constFind(static_cast<int32_t>(content.Number(QStringLiteral("id"), -1)));
    if (found == m_pictures.constEnd())
        return CgiRefused(QStringLiteral("unknown picture"));
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("id"), found->id);
    answer.content.Add(QStringLiteral("picture"), QString::fromLatin1(found->jpeg.toBase64()));
    return answer;
}

// Stores a picture with its person and starts its modelling. Whether it decodes or shows a face is
// no ground for refusal here; that shows later in its state.
CgiAnswer FaceService::PictureAdd(const CgiNode& content)
{
    // the add names the database "database" and the birthday "birth"
    const int32_t list = static_cast<int32_t>(
        content.Number(QStringLiteral("database"), content.Number(QStringLiteral("list"), -1)));
    if (!m_lists.contains(list))
        return CgiRefused(QStringLiteral("unknown face database"));
    Picture picture;
    picture.jpeg = QByteArray::fromBase64(content.Text(QStringLiteral("picture")).toLatin1());
    if (picture.jpeg.isEmpty())
        return CgiRefused(QStringLiteral("no picture"));
    if (picture.jpeg.size() > kMaxPictureBytes)
        return CgiRefused(QStringLiteral("picture larger than 128 KB"));
    // The list is known to exist from the check above; on a missing key operator[] would insert an
    // empty list.
    const List& target = m_lists[list];
    const int held = CountIn(list);
    // The fixed limit holds for each list. The list's own maxCount counts only when it is above 0
    // and the policy is 1: with maxCount 100 and 100 held, policy 1 refuses the next picture and
    // policy 0 takes it.
    if (held >= kMaxPicturesPerList || (target.maxCount > 0 && held >= target.maxCount && target.policy == 1))
        return CgiRefused(QStringLiteral("face database full"));
    for (const QString& field : kPersonFields)
        picture.person.insert(field, content.Text(field));
    // Comes after the loop so that "birth", when present, wins over "birthday".
    if (content.Child(QStringLiteral("birth")))
        picture.person.insert(QStringLiteral("birthday"), content.Text(QStringLiteral("birth")));
    picture.resolution = content.Text(QStringLiteral("resolution"));
    picture.list = list;
    picture.id = m_nextPicture++;
    StartModelling(picture);
    m_pictures.insert(picture.id, picture);
    // Save stores the advanced id counter; faces.json holds no pictures, so SavePicture writes the
    // picture itself.
    Save();
    SavePicture(picture);
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("id"), picture.id);
    return answer;
}

// The id and the list must both fit, so an id paired with the wrong list is refused. The person's
// fields are replaced as a set, not merged; the JPEG and its modelling state stay.
CgiAnswer FaceService::PictureModify(const CgiNode& content)
{
    const auto found = m_pictures.find(static_cast<int32_t>(content.Number(QStringLiteral("id"), -1)));
    if (found == m_pictures.end() || found->list != content.Number(QStringLiteral("list"), -1))
        return CgiRefused(QStringLiteral("unknown picture"));
    for (const QString& field : kPersonFields)
        found->person.insert(field, content.Text(field));
    // Save is not needed, since faces.json holds nothing about persons.
    SavePicture(*found);
    return CgiDone();
}

// The ids are checked together first, so either all the named pictures go or none does.
CgiAnswer FaceService::PictureDelete(const CgiNode& content)
{
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    const QString problem = IdsProblem(ids, m_pictures, QStringLiteral("picture"));
    if (!problem.isEmpty())
        return CgiRefused(problem);
    for (const qint64 id : ids) {
        m_pictures.remove(static_cast<int32_t>(id));
        RemovePictureFiles(id);
    }
    Save();
    return CgiDone();
}

// Starts the modelling over for the named pictures, whatever state they are in, including ones
// that failed before.
CgiAnswer FaceService::PictureModel(const CgiNode& content)
{
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    const QString problem = IdsProblem(ids, m_pictures, QStringLiteral("picture"));
    if (!problem.isEmpty())
        return CgiRefused(problem);
    for (const qint64 id : ids) {
        // IdsProblem has confirmed the id, so operator[] finds the picture and does not add an
        // empty one.
        Picture& picture = m_pictures[static_cast<int32_t>(id)];
        StartModelling(picture);
        SavePicture(picture);
    }
    return CgiDone();
}

// Copies pictures from the query's list into other lists. The handle must belong to the source
// list; the query's name and state filters are not applied to the given ids.
CgiAnswer FaceService::PictureCopy(const CgiNode& content)
{
    const auto query = m_queries.constFind(content.Text(QStringLiteral("handle")));
    const int32_t source = static_cast<int32_t>(content.Number(QStringLiteral("source"), -1));
    if (query == m_queries.constEnd() || query->list != source)
        return CgiRefused(QStringLiteral("unknown query"));
    const QVector<qint64> targets = Numbers(content, QStringLiteral("target"));
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    // Targets and ids are both checked before the first copy is made, so a refusal leaves no
    // half-done copy behind.
    for (const qint64 target : targets) {
        if (!m_lists.contains(static_cast<int32_t>(target)))
            return CgiRefused(QStringLiteral("unknown face database"));
    }
    for (const qint64 id : ids) {
        const auto found = m_pictures.constFind(static_cast<int32_t>(id));
        if (found == m_pictures.constEnd() || found->list != source)
            return CgiRefused(QStringLiteral("unknown picture"));
    }
    for (const qint64 target : targets) {
        // a picture is already in its own face database
        if (target == source)
            continue;
        for (const qint64 id : ids) {
            // A copy by value with its own id: from here on it is modelled, changed and deleted
            // apart from the original.
            Picture copy = m_pictures.value(static_cast<int32_t>(id));
            copy.id = m_nextPicture++;
            copy.list = static_cast<int32_t>(target);
            StartModelling(copy);
            m_pictures.insert(copy.id, copy);
            SavePicture(copy);
        }
    }
    Save();
    return CgiDone();
}

CgiAnswer FaceService::TaskGet(const CgiNode& content) const
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    if (!ValidChannel(channel))
        return CgiRefused(QStringLiteral("unknown channel"));
    CgiAnswer answer = CgiDone();
    // value() returns an empty list for a channel without tasks and adds no entry, so such a
    // channel answers with no tasks and not with a refusal.
    for (const Task& task : m_tasks.value(static_cast<int>(channel)))
        WriteTask(answer.content.Add(QStringLiteral("task")), task);
    return answer;
}

// Shared start of TaskAdd and TaskModify: checks the channel and reads the task. It returns the
// channel's tasks, or null with refusal filled in.
QVector<FaceService::Task>* FaceService::TaskRequest(const CgiNode& content, Task* task, CgiAnswer* refusal)
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    if (!ValidChannel(channel)) {
        *refusal = CgiRefused(QStringLiteral("unknown channel"));
        return nullptr;
    }
    if (!ReadTask(content.Child(QStringLiteral("task")), *task)) {
        *refusal = CgiRefused(QStringLiteral("bad task"));
        return nullptr;
    }
    // operator[] creates the channel's entry on first use, which TaskAdd needs, so the channel
    // must have passed its check before this. The pointer leads into m_tasks and is meant for use
    // at once.
    return &m_tasks[static_cast<int>(channel)];
}

CgiAnswer FaceService::TaskAdd(const CgiNode& content)
{
    Task task;
    CgiAnswer refusal;
    QVector<Task>* tasks = TaskRequest(content, &task, &refusal);
    if (!tasks)
        return refusal;
    // The limit holds per channel and has an error code of its own, which sets it apart from the
    // other refusals here.
    if (tasks->size() >= m_options.taskLimit)
        return CgiRefused(QStringLiteral("task limit reached"), kTaskLimitCode);
    // Replaces whatever id the request carried. One counter serves all channels, so a new id does
    // not collide with a task of another channel.
    task.id = m_nextTask++;
    tasks->append(task);
    Save();
    CgiAnswer answer = CgiDone();
    answer.content.Add(QStringLiteral("id"), static_cast<qint64>(task.id));
    return answer;
}

// Replaces the held task as a whole by the one with the same id on that channel. Nothing is merged
// from the old one, so the request must carry each setting that should stay.
CgiAnswer FaceService::TaskModify(const CgiNode& content)
{
    Task task;
    CgiAnswer refusal;
    QVector<Task>* tasks = TaskRequest(content, &task, &refusal);
    if (!tasks)
        return refusal;
    for (Task& held : *tasks) {
        if (held.id == task.id) {
            held = task;
            Save();
            return CgiDone();
        }
    }
    return CgiRefused(QStringLiteral("unknown task"));
}

// An empty id list deletes nothing and still answers with success, unlike ListDelete and
// PictureDelete, which refuse it.
CgiAnswer FaceService::TaskDelete(const CgiNode& content)
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    if (!ValidChannel(channel))
        return CgiRefused(QStringLiteral("unknown channel"));
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    QVector<Task>& tasks = m_tasks[static_cast<int>(channel)];
    for (const qint64 id : ids) {
        // The task's id is widened to 64 bits for the comparison, so 4294967297 does not pass for
        // task 1.
        if (std::none_of(tasks.begin(), tasks.end(), [id](const Task& task) { return task.id == id; }))
            return CgiRefused(QStringLiteral("unknown task"));
    }
    // remove_if moves the tasks that stay to the front in their old order, and erase cuts off the
    // rest.
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(),
                               [&ids](const Task& task) { return ids.contains(task.id); }),
                tasks.end());
    Save();
    return CgiDone();
}

// Works in three passes: collect the tasks by value, check the targets, then append. Because the
// tasks were copied first, appending cannot disturb what is still to be read.
CgiAnswer FaceService::TaskCopy(const CgiNode& content)
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    if (!ValidChannel(channel))
        return CgiRefused(QStringLiteral("unknown channel"));
    const QVector<qint64> targets = Numbers(content, QStringLiteral("target"));
    const QVector<qint64> ids = Numbers(content, QStringLiteral("id"));
    QVector<Task> copied;
    for (const qint64 id : ids) {
        bool found = false;
        for (const Task& task : m_tasks.value(static_cast<int>(channel))) {
            if (task.id == id) {
                copied.append(task);
                found = true;
            }
        }
        if (!found)
            return CgiRefused(QStringLiteral("unknown task"));
    }
    for (const qint64 target : targets) {
        if (!ValidChannel(target))
            return CgiRefused(QStringLiteral("unknown channel"));
        // With a limit of 4, a target that holds 3 tasks has no room for 2 more, and the whole
        // copy is refused. The source channel is exempt because nothing is added to it.
        if (target != channel &&
            m_tasks.value(static_cast<int>(target)).size() + copied.size() > m_options.taskLimit)
            return CgiRefused(QStringLiteral("task limit reached"), kTaskLimitCode);
    }
    for (const qint64 target : targets) {
        // the source channel has them already
        if (target == channel)
            continue;
        for (Task task : copied) {
            // Each target gets a copy with a fresh id, so changing or deleting it later leaves the
            // original alone.
            task.id = m_nextTask++;
            m_tasks[static_cast<int>(target)].append(task);
        }
    }
    Save();
    return CgiDone();
}

// Without a folder the service keeps its state in memory only. Without faces.json it starts empty
// and does not look at the pictures folder either.
void FaceService::Load()
{
    if (m_options.folder.isEmpty())
        return;
    QFile file(m_options.folder + QStringLiteral("/faces.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Ids start at 1; a picture with id 0 or below is turned away further down.
    m_nextPicture = std::max(1, root.value(QStringLiteral("nextpicture")).toInt(1));
    // Read as a double because the counter is unsigned 32-bit and toInt would fall back to its
    // default above the int range.
    m_nextTask = static_cast<uint32_t>(std::max(1.0, root.value(QStringLiteral("nexttask")).toDouble(1)));
    for (const QJsonValue& value : root.value(QStringLiteral("lists")).toArray()) {
        const QJsonObject object = value.toObject();
        List list;
        list.id = object.value(QStringLiteral("id")).toInt();
        list.name = object.value(QStringLiteral("name")).toString();
        list.dynamic = object.value(QStringLiteral("dynamic")).toBool();
        list.policy = object.value(QStringLiteral("policy")).toInt();
        list.autoImport = object.value(QStringLiteral("autoimport")).toBool();
        list.maxCount = object.value(QStringLiteral("maxcount")).toInt();
        // A list with an id outside the valid range is dropped, since its id could not serve as a
        // mask bit.
        if (ValidList(list.id))
            m_lists.insert(list.id, list);
    }
    const QJsonObject channels = root.value(QStringLiteral("tasks")).toObject();
    // The keys are channel numbers written as text, as JSON objects allow only strings for keys.
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        QVector<Task> tasks;
        for (const QJsonValue& value : it.value().toArray()) {
            const QJsonObject object = value.toObject();
            Task task;
            task.id = static_cast<uint32_t>(object.value(QStringLiteral("id")).toDouble());
            task.name = object.value(QStringLiteral("name")).toString();
            task.threshold = object.value(QStringLiteral("threshold")).toInt();
            task.type = object.value(QStringLiteral("type")).toInt();
            task.memo = object.value(QStringLiteral("memo")).toString();
            task.enabled = object.value(QStringLiteral("enabled")).toBool();
            task.mask = static_cast<uint32_t>(object.value(QStringLiteral("mask")).toDouble());
            task.settings = object.value(QStringLiteral("settings")).toString();
            tasks.append(task);
        }
        m_tasks.insert(it.key().toInt(), tasks);
    }
    // Pictures are read after the lists, because a picture is kept only if its list is known.
    const QDir pictures(m_options.folder + QStringLiteral("/pictures"));
    for (const QString& name : pictures.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile meta(pictures.filePath(name));
        QFile jpeg(pictures.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".jpg")));
        // A picture needs both its files; when one is missing or unreadable the other is passed
        // over.
        if (!meta.open(QIODevice::ReadOnly) || !jpeg.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(meta.readAll()).object();
        Picture picture;
        picture.id = object.value(QStringLiteral("id")).toInt();
        picture.list = object.value(QStringLiteral("list")).toInt();
        const QJsonObject person = object.value(QStringLiteral("person")).toObject();
        for (const QString& field : kPersonFields)
            picture.person.insert(field, person.value(field).toString());
        picture.resolution = object.value(QStringLiteral("resolution")).toString();
        picture.state = object.value(QStringLiteral("state")).toInt();
        picture.hasFace = object.value(QStringLiteral("face")).toBool();
        // The due time survives a restart, so modelling that was pending is finished by the first
        // UpdateModelling at or after it.
        picture.modelDueMs = static_cast<qint64>(object.value(QStringLiteral("due")).toDouble());
        picture.jpeg = jpeg.readAll();
        if (m_lists.contains(picture.list) && picture.id > 0) {
            m_pictures.insert(picture.id, picture);
            // Moves the counter past the ids found: with a saved counter of 5 and a picture 7 on
            // disk the next id is 8, so that picture is not overwritten.
            m_nextPicture = std::max(m_nextPicture, picture.id + 1);
        }
    }
}

// Writes lists, tasks and both id counters as a whole on each call. Handlers call it after their
// change in memory is complete.
void FaceService::Save() const
{
    if (m_options.folder.isEmpty())
        return;
    QDir().mkpath(m_options.folder + QStringLiteral("/pictures"));
    QJsonArray lists;
    for (const List& list : m_lists)
        lists.append(QJsonObject{{QStringLiteral("id"), list.id},
                                 {QStringLiteral("name"), list.name},
                                 {QStringLiteral("dynamic"), list.dynamic},
                                 {QStringLiteral("policy"), list.policy},
                                 {QStringLiteral("autoimport"), list.autoImport},
                                 {QStringLiteral("maxcount"), list.maxCount}});
    QJsonObject channels;
    for (auto it = m_tasks.constBegin(); it != m_tasks.constEnd(); ++it) {
        QJsonArray tasks;
        for (const Task& task : it.value())
            tasks.append(TaskJson(task));
        channels.insert(QString::number(it.key()), tasks);
    }
    QJsonObject root{{QStringLiteral("nextpicture"), m_nextPicture},
                     {QStringLiteral("nexttask"), static_cast<qint64>(m_nextTask)},
                     {QStringLiteral("lists"), lists},
                     {QStringLiteral("tasks"), channels}};
    // QSaveFile writes to a temporary file and puts it in place on commit, so an interrupted write
    // leaves the previous faces.json whole.
    QSaveFile file(m_options.folder + QStringLiteral("/faces.json"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

// Removing a file that does not exist just fails quietly, so a picture with only one file needs no
// special case.
void FaceService::RemovePictureFiles(qint64 id) const
{
    if (m_options.folder.isEmpty())
        return;
    QFile::remove(QStringLiteral("%1/pictures/%2.json").arg(m_options.folder).arg(id));
    QFile::remove(QStringLiteral("%1/pictures/%2.jpg").arg(m_options.folder).arg(id));
}

// Writes the details anew on each call, including the modelling state and due time, which Load
// needs to carry on.
void FaceService::SavePicture(const Picture& picture) const
{
    if (m_options.folder.isEmpty())
        return;
    QDir().mkpath(m_options.folder + QStringLiteral("/pictures"));
    const QString base = QStringLiteral("%1/pictures/%2").arg(m_options.folder).arg(picture.id);
    QJsonObject person;
    for (auto it = picture.person.constBegin(); it != picture.person.constEnd(); ++it)
        person.insert(it.key(), it.value());
    QSaveFile meta(base + QStringLiteral(".json"));
    if (meta.open(QIODevice::WriteOnly)) {
        meta.write(QJsonDocument(QJsonObject{{QStringLiteral("id"), picture.id},
                                             {QStringLiteral("list"), picture.list},
                                             {QStringLiteral("person"), person},
                                             {QStringLiteral("resolution"), picture.resolution},
                                             {QStringLiteral("state"), picture.state},
                                             {QStringLiteral("face"), picture.hasFace},
                                             {QStringLiteral("due"), picture.modelDueMs}})
                       .toJson(QJsonDocument::Compact));
        meta.commit();
    }
    // The JPEG is written once: no command changes a stored picture's bytes, and ids are not given
    // out twice, so an existing file already holds the right data.
    if (!QFile::exists(base + QStringLiteral(".jpg"))) {
        QSaveFile jpeg(base + QStringLiteral(".jpg"));
        if (jpeg.open(QIODevice::WriteOnly)) {
            jpeg.write(picture.jpeg);
            jpeg.commit();
        }
    }
}
