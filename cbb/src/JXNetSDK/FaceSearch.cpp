/*
 * Runs face searches on a device and reads and fills its face databases, all through named CGI
 * calls. A search entry point builds the condition on the caller's thread and passes it to Start,
 * which ends the previous search and launches a thread that fetches pages and delivers each face,
 * then an end event, to the one attached callback. The callback should be attached before a search
 * starts, since records are dropped while there is none. Database calls use the handle's own
 * client instead, block the caller and return their result directly.
 */
#include "JXNetSDK/JXFaceSearch.h"

#include "JXNetSDK/JXNetSDKError.h"
#include "ZOZizIRI/CgiClient.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {
// The layout expected in device answers; TimeText builds the same layout by hand for requests, so
// the two have to change together.
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Used for each call of a search; the database calls pass no timeout and take the default of Call.
constexpr int kSearchTimeoutMs = 30000;
constexpr int kMaxDatabasePictures = 10000;

// Pads with zeros to a fixed width: 2024, 3, 7, 9, 5, 0 becomes "2024-03-07 09:05:00". The fields
// are not range-checked.
QString TimeText(const FaceSearchTime& time)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(time.year, 4, 10, QLatin1Char('0'))
        .arg(time.month, 2, 10, QLatin1Char('0'))
        .arg(time.day, 2, 10, QLatin1Char('0'))
        .arg(time.hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute, 2, 10, QLatin1Char('0'))
        .arg(time.second, 2, 10, QLatin1Char('0'));
}

// Text that does not match the format or is no real date, such as month 13, gives a time with all
// fields zero.
FaceSearchTime ParseTime(const QString& text)
{
    FaceSearchTime time{};
    const QDateTime parsed = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    if (!parsed.isValid())
        return time;
    time.year = parsed.date().year();
    time.month = parsed.date().month();
    time.day = parsed.date().day();
    time.hour = parsed.time().hour();
    time.minute = parsed.time().minute();
    time.second = parsed.time().second();
    return time;
}

// Copies UTF-8 into a fixed field, cut on a character boundary and always terminated.
template <size_t N> void CopyText(char (&field)[N], const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > static_cast<int>(N) - 1) {
        // The byte at cut is the first one dropped. If it is a continuation byte (10xxxxxx), its
        // character began earlier, so cut moves back to the lead byte and the whole character
        // goes. With N = 8, "abcdef" plus a two-byte letter has 8 bytes: cut starts at 7, finds a
        // continuation byte, moves to 6 and leaves "abcdef".
        int cut = static_cast<int>(N) - 1;
        while (cut > 0 && (static_cast<uchar>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    // Zeroing the whole field supplies the terminator, as at most N - 1 bytes are copied, and
    // leaves no old bytes behind the text.
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Reads a fixed field that may be filled to its last byte without a terminator; strnlen never
// looks past size.
QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

// Every nonzero result of a call becomes the same refusal, so callers cannot tell a device error
// from a failed connection.
int FromCgi(int code)
{
    return code == 0 ? JXNETSDK_OK : JXNETSDK_ERR_REFUSED;
}
} // namespace

// State of one handle, which runs at most one search at a time. The callback and its user pointer
// are guarded by callbackMutex, because the search thread reads them while the caller may change
// them; stop is atomic for the same reason.
struct JXFaceSearchHandle
{
    QString url;
    CgiClient client; // database reads, on the caller's thread
    std::mutex callbackMutex;
    void* user = nullptr;
    JXFaceSearchCallback callback = nullptr;
    std::thread search;
    std::atomic<bool> stop{false};

    // The callback runs with the mutex held, so attach and detach wait for it to return, and after
    // a detach the old user is not called again. For that reason the callback must not attach,
    // detach, start a search or delete on the same handle: it would wait for itself.
    void Deliver(int32_t event, int32_t kind, const void* record)
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        if (callback)
            callback(user, 0, event, kind, record);
    }

    // Asks the search thread to stop and waits for it. The flag is looked at between pages and
    // between faces, so a device call already under way is finished first and this can block that
    // long.
    void EndSearch()
    {
        stop = true;
        if (search.joinable())
            search.join();
        // Reset only after the join; done earlier, the old thread could miss the request, and left
        // set, the next search would end at once.
        stop = false;
    }

    // The search's thread: starts it on the device, then fetches its answers page by page, no more than
    // wanted faces, the device's total or the pages that hold them.
    void Run(CgiNode condition, int kind, int wanted)
    {
        // A client of its own, so that database calls can use the handle's client on another
        // thread while a search runs.
        CgiClient cgi;
        cgi.Setup(url);
        CgiAnswer started;
        if (cgi.Call(QStringLiteral("facesearch.start"), &condition, started, kSearchTimeoutMs) == 0) {
            const qint64 id = started.content.Number(QStringLiteral("search"));
            const qint64 total = started.content.Number(QStringLiteral("total"));
            // A negative total counts as zero, and a total above wanted is cut to it, so the
            // result always fits an int.
            const int limit = static_cast<int>(std::clamp<qint64>(total, 0, wanted));
            // Rounds up to whole pages. With a page size of 20, for example, a limit of 45 gives
            // 64 / 20 = 3 pages, at offsets 0, 20 and 40.
            const int pages = (limit + kJXFaceSearchPage - 1) / kJXFaceSearchPage;
            int delivered = 0;
            for (int page = 0; page < pages && delivered < limit && !stop; ++page) {
                CgiNode asked(QStringLiteral("content"));
                asked.Add(QStringLiteral("search"), id);
                asked.Add(QStringLiteral("offset"), page * kJXFaceSearchPage);
                asked.Add(QStringLiteral("count"), kJXFaceSearchPage);
                CgiAnswer answer;
                if (cgi.Call(QStringLiteral("facesearch.page"), &asked, answer, kSearchTimeoutMs) != 0)
                    break;
                const auto faces = answer.content.Children(QStringLiteral("face"));
                // A device that announced more faces than it hands out ends the search here,
                // rather than being asked for every remaining page.
                if (faces.empty())
                    break;
                // a page holds no more than was asked for
                for (size_t i = 0; i < faces.size() && i < size_t(kJXFaceSearchPage) && delivered < limit;
                     ++i) {
                    if (stop)
                        break;
                    DeliverFace(*faces[i], kind);
                    ++delivered;
                }
            }
        }
        // Sent however the search ended: completed, refused at the start, broken off by a failed
        // page or stopped. It carries no reason, so a failed search looks like one with fewer or
        // no faces.
        Deliver(kJXFaceSearchEnd, kind, nullptr);
    }

    void DeliverFace(const CgiNode& face, int kind)
    {
        // The record points into this local array, so the picture is valid only while the callback
        // runs; a listener that wants to keep it has to copy it.
        QByteArray picture = QByteArray::fromBase64(face.Text(QStringLiteral("picture")).toLatin1());
        const int channel = static_cast<int>(face.Number(QStringLiteral("channel")));
        const FaceSearchTime time = ParseTime(face.Text(QStringLiteral("time")));
        const QString name = face.Text(QStringLiteral("name"));
        if (kind == kJXFaceKindAttr) {
            FaceAttrResult record{};
            record.picture = reinterpret_cast<uint8_t*>(picture.data());
            record.pictureSize = static_cast<uint32_t>(picture.size());
            record.channel = channel;
            CopyText(record.name, name);
            record.time = time;
            record.valid = 1;
            record.gender = static_cast<uint8_t>(face.Number(QStringLiteral("gender")));
            // Clamped before narrowing to a byte: 300 becomes 255, where a plain cast would wrap
            // to 44.
            record.age = static_cast<uint8_t>(std::clamp<qint64>(face.Number(QStringLiteral("age")), 0, 255));
            record.glasses = static_cast<uint8_t>(face.Number(QStringLiteral("glasses")));
            Deliver(kJXFaceSearchRecord, kind, &record);
        } else {
            FacePictureResult record{};
            record.picture = reinterpret_cast<uint8_t*>(picture.data());
            record.pictureSize = static_cast<uint32_t>(picture.size());
            // Kept within 0 to 10000 before narrowing to 16 bits, so an out-of-range answer cannot
            // wrap to a plausible value.
            record.similarity = static_cast<uint16_t>(
                std::clamp<qint64>(face.Number(QStringLiteral("similarity")), 0, 10000));
            record.sampleIndex = static_cast<uint16_t>(face.Number(QStringLiteral("sample")));
            record.channel = channel;
            CopyText(record.name, name);
            record.time = time;
            Deliver(kJXFaceSearchRecord, kind, &record);
        }
    }

    // Replaces any running search and returns once the new thread is launched. The end event of
    // the old search is delivered before the new search begins.
    void Start(CgiNode condition, int kind, int maxCount)
    {
        // Must come before the assignment to search: assigning to a std::thread that is still
        // joinable terminates the program.
        EndSearch();
        // Zero or a negative maxCount means the largest number allowed, and a greater one is cut
        // to it. This limit holds whatever the device makes of the "max" value it is sent.
        const int wanted =
            maxCount > 0 ? std::min(maxCount, kJXFaceSearchMaxResults) : kJXFaceSearchMaxResults;
        // The condition is moved into the thread, so nothing in it depends on the caller's
        // structures after the return.
        search = std::thread([this, condition = std::move(condition), kind, wanted]() mutable {
            Run(std::move(condition), kind, wanted);
        });
    }
};

namespace {
// Builds the part of the condition both kinds of search share. The kind here is the number sent to
// the device (0, 1 or 2), not the kJXFaceKind value that Start receives and the callback sees.
CgiNode Common(uint64_t mask, const FaceSearchTime& begin, const FaceSearchTime& end, int kind, int max)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("kind"), kind);
    content.Add(QStringLiteral("begin"), TimeText(begin));
    content.Add(QStringLiteral("end"), TimeText(end));
    // Sent as decimal text, which holds all 64 bits unsigned: channels at bits 0 and 2 give "5",
    // and a set top bit does not turn the number negative.
    content.Add(QStringLiteral("channels"), QString::number(mask));
    content.Add(QStringLiteral("max"), max);
    return content;
}
} // namespace

int JXFaceSearchCreate(JXFACESEARCH* handle, const char* url)
{
    if (!handle || !url)
        return JXNETSDK_ERR_PARAM;
    *handle = nullptr;
    auto* created = new JXFaceSearchHandle;
    created->url = QString::fromUtf8(url);
    // Setup checks the URL here, so a bad one is reported at creation and not first by a search.
    // No thread runs yet, so the handle can simply be deleted.
    if (created->client.Setup(created->url) != 0) {
        delete created;
        return JXNETSDK_ERR_PARAM;
    }
    *handle = created;
    return JXNETSDK_OK;
}

int JXFaceSearchAttach(JXFACESEARCH handle, void* user, JXFaceSearchCallback callback)
{
    if (!handle || !callback)
        return JXNETSDK_ERR_PARAM;
    // There is one callback per handle: attaching again replaces the earlier one, even in the
    // middle of a search, and the remaining records go to the new one.
    std::lock_guard<std::mutex> lock(handle->callbackMutex);
    handle->user = user;
    handle->callback = callback;
    return JXNETSDK_OK;
}

int JXFaceSearchDetach(JXFACESEARCH handle, void* user, JXFaceSearchCallback callback)
{
    if (!handle)
        return JXNETSDK_ERR_PARAM;
    std::lock_guard<std::mutex> lock(handle->callbackMutex);
    // Both values must match, so a former owner cannot remove a callback attached after its own. A
    // running search is not stopped; its records are dropped.
    if (handle->user != user || handle->callback != callback)
        return JXNETSDK_ERR_NOT_FOUND;
    handle->user = nullptr;
    handle->callback = nullptr;
    return JXNETSDK_OK;
}

// Returns as soon as the search thread is launched. A refusal by the device is not in the return
// value; it shows only as an end event without records.
int JXFaceSearchPictureAttr(JXFACESEARCH handle, const FaceAttrCondition* condition)
{
    if (!handle || !condition)
        return JXNETSDK_ERR_PARAM;
    CgiNode content =
        Common(condition->channelMask, condition->begin, condition->end, 2, condition->maxCount);
    content.Add(QStringLiteral("gender"), condition->gender);
    content.Add(QStringLiteral("age"), condition->ageRange);
    content.Add(QStringLiteral("glasses"), condition->glasses);
    handle->Start(std::move(content), kJXFaceKindAttr, condition->maxCount);
    return JXNETSDK_OK;
}

int JXFaceSearchPictureExt(JXFACESEARCH handle, const FacePictureCondition* condition)
{
    if (!handle || !condition)
        return JXNETSDK_ERR_PARAM;
    // Kind 1 searches by sample pictures and kind 0 without them. Similarity, source and samples
    // are sent for kind 1 only.
    CgiNode content = Common(condition->channelMask, condition->begin, condition->end,
                             condition->bySample ? 1 : 0, condition->maxCount);
    if (condition->bySample) {
        content.Add(QStringLiteral("similarity"),
                    QString::number(static_cast<double>(condition->similarity)));
        content.Add(QStringLiteral("source"), condition->source);
        // the bytes are copied here: the caller frees its buffers once this returns
        for (const FaceSampleSlot& slot : condition->samples)
            if (slot.data && slot.size > 0)
                content.Add(QStringLiteral("sample"),
                            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(slot.data),
                                                           static_cast<int>(slot.size))
                                                    .toBase64()));
    }
    handle->Start(std::move(content), kJXFaceKindPicture, condition->maxCount);
    return JXNETSDK_OK;
}

int JXFaceSearchDelete(JXFACESEARCH handle)
{
    if (!handle)
        return JXNETSDK_ERR_PARAM;
    {
        // The callback is removed first, so a search that is still ending delivers nothing more.
        // The lock has to be released before EndSearch: the search thread takes it in Deliver, and
        // joining while holding it would deadlock.
        std::lock_guard<std::mutex> lock(handle->callbackMutex);
        handle->callback = nullptr;
        handle->user = nullptr;
    }
    // The thread uses members of the handle, so it must have ended before the handle is deleted.
    handle->EndSearch();
    delete handle;
    return JXNETSDK_OK;
}

int JXFaceSearchDatabaseSearch(JXFACESEARCH handle, FaceSearchDatabaseList* list)
{
    if (!handle || !list)
        return JXNETSDK_ERR_PARAM;
    // Cleared before the call, so after a failure the caller finds an empty list and unused
    // entries read as zero.
    std::memset(list, 0, sizeof(*list));
    CgiAnswer answer;
    const int rc = handle->client.Call(QStringLiteral("facesearch.databases"), nullptr, answer);
    if (rc != 0)
        return FromCgi(rc);
    const auto databases = answer.content.Children(QStringLiteral("database"));
    list->count = static_cast<uint32_t>(databases.size());
    for (size_t i = 0; i < databases.size() && i < 4; ++i) {
        list->entries[i].id = static_cast<int32_t>(databases[i]->Number(QStringLiteral("id")));
        CopyText(list->entries[i].name, databases[i]->Text(QStringLiteral("name")));
    }
    return JXNETSDK_OK;
}

int JXFaceSearchDatabasePictureListSearch(JXFACESEARCH handle, uint32_t mask,
                                          const FaceSearchDatabaseCondition* condition,
                                          FaceSearchDatabasePicture** list, int* count)
{
    if (!handle || !list || !count)
        return JXNETSDK_ERR_PARAM;
    *list = nullptr;
    *count = 0;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("databases"), QString::number(mask));
    // Without a condition no name is sent. The name is read up to the size of its field, so it
    // need not be terminated.
    if (condition)
        content.Add(QStringLiteral("name"),
                    QString::fromUtf8(condition->name,
                                      static_cast<int>(strnlen(condition->name, sizeof(condition->name)))));
    CgiAnswer answer;
    const int rc = handle->client.Call(QStringLiteral("facesearch.databasepictures"), &content, answer);
    if (rc != 0)
        return FromCgi(rc);
    const auto pictures = answer.content.Children(QStringLiteral("picture"));
    // Caps what one answer can make this allocate. No pictures at all is a success, with a null
    // list and a count of zero.
    const int n = std::min<int>(static_cast<int>(pictures.size()), kMaxDatabasePictures);
    if (n == 0)
        return JXNETSDK_OK;
    // Comes from calloc, so the fields not filled below are zero, and the caller owns the array,
    // which has to be released with free. The outputs are set only once it is complete.
    auto* entries =
        static_cast<FaceSearchDatabasePicture*>(std::calloc(static_cast<size_t>(n), sizeof(**list)));
    if (!entries)
        return JXNETSDK_ERR_PARAM;
    for (int i = 0; i < n; ++i) {
        entries[i].id = static_cast<int32_t>(pictures[static_cast<size_t>(i)]->Number(QStringLiteral("id")));
        CopyText(entries[i].text, pictures[static_cast<size_t>(i)]->Text(QStringLiteral("name")));
    }
    *list = entries;
    *count = n;
    return JXNETSDK_OK;
}

// Fetches one picture into a malloc buffer that the caller owns and has to release with free. On
// failure the size stays zero.
int JXFaceSearchDatabaseGetPicture(JXFACESEARCH handle, int32_t pictureId, uint8_t** bytes, uint32_t* size)
{
    if (!handle || !bytes || !size)
        return JXNETSDK_ERR_PARAM;
    *bytes = nullptr;
    *size = 0;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("id"), pictureId);
    CgiAnswer answer;
    const int rc = handle->client.Call(QStringLiteral("facesearch.databasepicture"), &content, answer);
    if (rc != 0)
        return FromCgi(rc);
    const QByteArray picture =
        QByteArray::fromBase64(answer.content.Text(QStringLiteral("picture")).toLatin1());
    // A successful call whose picture is absent or decodes to nothing is treated as a refusal, so
    // success always means at least one byte.
    if (picture.isEmpty())
        return JXNETSDK_ERR_REFUSED;
    *bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(picture.size())));
    if (!*bytes)
        return JXNETSDK_ERR_PARAM;
    std::memcpy(*bytes, picture.constData(), static_cast<size_t>(picture.size()));
    *size = static_cast<uint32_t>(picture.size());
    return JXNETSDK_OK;
}

int JXFaceSearchDatabaseAdd(JXFACESEARCH handle, const char* name, int32_t)
{
    if (!handle || !name || !*name)
        return JXNETSDK_ERR_PARAM;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("name"), QString::fromUtf8(name));
    CgiAnswer answer;
    return FromCgi(handle->client.Call(QStringLiteral("facesearch.databaseadd"), &content, answer));
}

int JXFaceSearchFacePictureAdd(JXFACESEARCH handle, const FaceSearchPicture* picture, int32_t database,
                               const FaceSearchPersonRecord* person, int32_t)
{
    if (!handle || !picture || !picture->bytes || picture->length == 0 || !person)
        return JXNETSDK_ERR_PARAM;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("database"), database);
    // fromRawData wraps the caller's bytes without copying; they are needed only until toBase64
    // has built its own text.
    content.Add(QStringLiteral("picture"),
                QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char*>(picture->bytes),
                                                            static_cast<int>(picture->length))
                                        .toBase64()));
    content.Add(QStringLiteral("name"), FieldText(person->name, sizeof(person->name)));
    content.Add(QStringLiteral("gender"), qint64(person->gender));
    content.Add(QStringLiteral("idtype"), qint64(person->idType));
    content.Add(QStringLiteral("contact"), FieldText(person->contact, sizeof(person->contact)));
    content.Add(QStringLiteral("province"), FieldText(person->province, sizeof(person->province)));
    content.Add(QStringLiteral("city"), FieldText(person->city, sizeof(person->city)));
    content.Add(QStringLiteral("idnumber"), FieldText(person->idNumber, sizeof(person->idNumber)));
    // Padded to a fixed width, so 1990, 5, 3 becomes "1990-05-03". A date left at zero is sent as
    // "0000-00-00".
    content.Add(QStringLiteral("birthday"), QStringLiteral("%1-%2-%3")
                                                .arg(person->birthYear, 4, 10, QLatin1Char('0'))
                                                .arg(person->birthMonth, 2, 10, QLatin1Char('0'))
                                                .arg(person->birthDay, 2, 10, QLatin1Char('0')));
    CgiAnswer answer;
    return FromCgi(handle->client.Call(QStringLiteral("facesearch.pictureadd"), &content, answer));
}
