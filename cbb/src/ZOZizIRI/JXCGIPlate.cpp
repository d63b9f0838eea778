/*
 * Carries plate libraries, plate lists, record searches, pictures and monitor tasks between
 * fixed-size structs and CGI content trees. A call checks its pointers, builds a content node,
 * runs it through handle->Call and copies the answer's children into the result, cut to the size
 * of the array there. Long plate lists are split into pages, so one call may make several
 * exchanges and can fail after some of them took effect. Fetching pictures needs the result of an
 * earlier record search, and the pictures are heap copies that the caller releases with
 * JXCGIFreePlatePictures.
 */
#include "ZOZizIRI/JXCGIPlate.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Plates go to and come from the device in pages, so that no exchange passes the CGI's size caps.
constexpr int kPlatesPerExchange = 500;

// The array reference lets the compiler deduce the field's size, so a plain pointer does not
// compile here. Set is the counterpart; both sides use UTF-8, so text outside Latin-1 survives the
// round trip.
template <size_t N> QString Text(const char (&field)[N])
{
    return QString::fromUtf8(JXCGIFieldText(field));
}

template <size_t N> void Set(char (&field)[N], const QString& text)
{
    JXCGISetField(field, text.toUtf8());
}

// Shared by adding and updating, so both send the same child names. The entry's status is not
// sent; only ReadPlate fills it.
void WritePlate(CgiNode& node, const PlateEntry& entry)
{
    node.Add(QStringLiteral("key"), entry.key);
    node.Add(QStringLiteral("sequence"), entry.sequence);
    node.Add(QStringLiteral("timelimit"), Text(entry.timeLimit));
    node.Add(QStringLiteral("begin"), Text(entry.begin));
    node.Add(QStringLiteral("end"), Text(entry.end));
    node.Add(QStringLiteral("number"), Text(entry.number));
    node.Add(QStringLiteral("owner"), Text(entry.owner));
}

void ReadPlate(const CgiNode& node, PlateEntry& entry)
{
    // Clears the whole entry first, because the caller's result array is not zeroed before paging
    // starts.
    std::memset(&entry, 0, sizeof(entry));
    entry.key = static_cast<int32_t>(node.Number(QStringLiteral("key")));
    entry.sequence = static_cast<int32_t>(node.Number(QStringLiteral("sequence")));
    Set(entry.timeLimit, node.Text(QStringLiteral("timelimit")));
    Set(entry.status, node.Text(QStringLiteral("status")));
    Set(entry.begin, node.Text(QStringLiteral("begin")));
    Set(entry.end, node.Text(QStringLiteral("end")));
    Set(entry.number, node.Text(QStringLiteral("number")));
    Set(entry.owner, node.Text(QStringLiteral("owner")));
}

// Brings a caller's count into 0..room before it bounds an array index: with room 100, -3 gives 0
// and 250 gives 100.
int Clamp(int32_t count, int room)
{
    return std::max(0, std::min(static_cast<int>(count), room));
}
} // namespace

// Runs one library operation. The result is written only for kPlateLibList, yet the pointer must
// be non-null for the other operations too.
int JXCGIOptPlateLib(JXCGIHANDLE handle, const PlateLibRequest* request, PlateLibResult* result)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("operation"), request->operation);
    content.Add(QStringLiteral("id"), request->id);
    const QString enabled = Text(request->enabled);
    // An empty field is left out of the request rather than sent as empty text; the same holds for
    // the name below.
    if (!enabled.isEmpty())
        content.Add(QStringLiteral("enabled"), enabled);
    const QString name = Text(request->name);
    if (!name.isEmpty())
        content.Add(QStringLiteral("name"), name);
    CgiAnswer answer;
    const int code = handle->Call(kCgiPlateLib, &content, answer);
    if (code != ZOZ_OK)
        return code;
    if (request->operation != kPlateLibList)
        return ZOZ_OK;
    // Cleared only after a successful exchange, so a failed list call leaves the caller's previous
    // entries in place.
    std::memset(result, 0, sizeof(*result));
    const std::vector<const CgiNode*> libraries = answer.content.Children(QStringLiteral("library"));
    const int count = std::min(static_cast<int>(libraries.size()), kPlateLibMax);
    for (int i = 0; i < count; ++i) {
        PlateLibEntry& entry = result->entries[i];
        entry.id = static_cast<int32_t>(libraries[i]->Number(QStringLiteral("id")));
        entry.plates = static_cast<int32_t>(libraries[i]->Number(QStringLiteral("plates")));
        Set(entry.enabled, libraries[i]->Text(QStringLiteral("enabled")));
        Set(entry.name, libraries[i]->Text(QStringLiteral("name")));
    }
    result->count = count;
    return ZOZ_OK;
}

// Reads a library page by page, with the number of plates already stored as the next start. With
// 1200 plates and room for them, the requests start at 0, 500 and 1000, and the loop ends once
// count reaches the answered total. Entries past the final count are not cleared.
int JXCGIGetPlate(JXCGIHANDLE handle, const PlateQueryRequest* request, PlateQueryResult* result,
                  int timeoutMs)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    int count = 0;
    result->count = 0;
    while (count < kPlateMax) {
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("library"), request->library);
        content.Add(QStringLiteral("start"), count);
        // The last request asks only for the room left, so the answer is not asked to exceed the
        // result array.
        content.Add(QStringLiteral("count"), std::min(kPlatesPerExchange, kPlateMax - count));
        CgiAnswer answer;
        const int code = handle->Call(kCgiPlateGet, &content, answer, timeoutMs);
        if (code != ZOZ_OK)
            return code;
        const std::vector<const CgiNode*> plates = answer.content.Children(QStringLiteral("plate"));
        // Capped again on receipt, because the device may answer more plates than were asked for.
        const int page = std::min(static_cast<int>(plates.size()), kPlateMax - count);
        for (int i = 0; i < page; ++i)
            ReadPlate(*plates[static_cast<size_t>(i)], result->entries[count + i]);
        count += page;
        // Updated after each page, so if a later exchange fails the caller still has a valid count
        // for the plates read so far.
        result->count = count;
        // An empty page ends the loop even when the total promises more; otherwise the same start
        // would be requested forever.
        if (page == 0 || count >= answer.content.Number(QStringLiteral("total")))
            break;
    }
    return ZOZ_OK;
}

// Adds plates in batches and gathers the refused ones of all batches in one list. A return of
// ZOZ_OK means the exchanges worked, not that every plate was accepted, so callers must also look
// at failed. After an error code, batches already sent are not taken back. A count of zero or less
// makes no exchange.
int JXCGIAddPlate(JXCGIHANDLE handle, const PlateAddRequest* request, PlateAddResult* result, int timeoutMs)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    const int count = Clamp(request->count, kPlateMax);
    int failed = 0;
    result->failed = 0;
    for (int first = 0; first < count; first += kPlatesPerExchange) {
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("library"), request->library);
        // The end of this batch, exclusive: 1200 plates go out as 0-499, 500-999 and 1000-1199.
        const int last = std::min(count, first + kPlatesPerExchange);
        for (int i = first; i < last; ++i)
            WritePlate(content.Add(QStringLiteral("plate")), request->entries[i]);
        CgiAnswer answer;
        const int code = handle->Call(kCgiPlateAdd, &content, answer, timeoutMs);
        if (code != ZOZ_OK)
            return code;
        for (const CgiNode* failure : answer.content.Children(QStringLiteral("failure"))) {
            // Leaves only the loop over failures; the remaining batches are still sent, but
            // further failures go unrecorded.
            if (failed >= kPlateMax)
                break;
            result->failures[failed].sequence =
                static_cast<int32_t>(failure->Number(QStringLiteral("sequence")));
            result->failures[failed].code = static_cast<int32_t>(failure->Number(QStringLiteral("code")));
            ++failed;
        }
        // Published per batch, so an error in a later exchange keeps the failures already
        // reported.
        result->failed = failed;
    }
    return ZOZ_OK;
}

// Deletes the listed plates in batches. The library, key and expired flag are repeated in each
// batch, since each exchange stands on its own. A failure part way leaves the earlier batches
// carried out.
int JXCGIDelPlate(JXCGIHANDLE handle, const PlateDeleteRequest* request, int timeoutMs)
{
    if (!handle || !request)
        return ZOZ_ERR_ARGUMENT;
    const int count = Clamp(request->count, kPlateMax);
    // Only the exact text "true" counts; "True" or "1" leaves the flag out of the request.
    const bool expired = Text(request->expired) == QLatin1String("true");
    int first = 0;
    // The test comes last so that a request without listed plates still makes one exchange,
    // carrying just the library, key and expired flag.
    do {
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("library"), request->library);
        content.Add(QStringLiteral("key"), request->key);
        if (expired)
            content.Add(QStringLiteral("expired"), QStringLiteral("true"));
        const int last = std::min(count, first + kPlatesPerExchange);
        for (int i = first; i < last; ++i) {
            const PlateDeleteItem& item = request->items[i];
            CgiNode& node = content.Add(QStringLiteral("plate"));
            node.Add(QStringLiteral("key"), item.key);
            node.Add(QStringLiteral("sequence"), item.sequence);
            node.Add(QStringLiteral("number"), Text(item.number));
        }
        CgiAnswer answer;
        const int code = handle->Call(kCgiPlateDelete, &content, answer, timeoutMs);
        if (code != ZOZ_OK)
            return code;
        first = last;
    } while (first < count);
    return ZOZ_OK;
}

int JXCGIUptPlate(JXCGIHANDLE handle, const PlateUpdateRequest* request, int timeoutMs)
{
    if (!handle || !request)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("key"), request->key);
    content.Add(QStringLiteral("library"), request->library);
    // The former number travels beside the plate node, whose own number is the new one, so an
    // update can change the number itself.
    content.Add(QStringLiteral("oldnumber"), Text(request->oldNumber));
    WritePlate(content.Add(QStringLiteral("plate")), request->entry);
    CgiAnswer answer;
    return handle->Call(kCgiPlateUpdate, &content, answer, timeoutMs);
}

// Searches plate records and fills items in the order of the answer. JXCGIGetPlatePic later takes
// the record ids stored here, so the result must be kept unchanged until the pictures have been
// fetched.
int JXCGIGetPlateInfo(JXCGIHANDLE handle, const PlateInfoRequest* request, PlateInfoResult* result,
                      int timeoutMs)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("wanted"), request->wanted);
    content.Add(QStringLiteral("channel"), request->channel);
    content.Add(QStringLiteral("begin"), Text(request->begin));
    content.Add(QStringLiteral("end"), Text(request->end));
    content.Add(QStringLiteral("number"), Text(request->number));
    content.Add(QStringLiteral("listtype"), Text(request->listType));
    CgiAnswer answer;
    const int code = handle->Call(kCgiPlateRecordSearch, &content, answer, timeoutMs);
    if (code != ZOZ_OK)
        return code;
    // Comes after the error check, so a failed search keeps the result of the one before it.
    std::memset(result, 0, sizeof(*result));
    const std::vector<const CgiNode*> records = answer.content.Children(QStringLiteral("record"));
    const int count = std::min(static_cast<int>(records.size()), kPlateInfoMax);
    for (int i = 0; i < count; ++i) {
        PlateInfoItem& item = result->items[i];
        item.record = static_cast<int32_t>(records[i]->Number(QStringLiteral("id")));
        item.channel = static_cast<int32_t>(records[i]->Number(QStringLiteral("channel")));
        Set(item.time, records[i]->Text(QStringLiteral("time")));
        Set(item.number, records[i]->Text(QStringLiteral("number")));
        Set(item.text, records[i]->Text(QStringLiteral("list")));
    }
    result->count = count;
    return ZOZ_OK;
}

// Frees the pictures in every slot, not just the range last fetched. The slots must hold null or
// malloc memory, so a new set has to be zeroed before its first use. Setting them to null makes a
// repeated call harmless.
void JXCGIFreePlatePictures(PlatePictureSet* pictures)
{
    if (!pictures)
        return;
    for (int i = 0; i < kPlateInfoMax; ++i) {
        for (char** slot : {&pictures->scene[i], &pictures->vehicle[i], &pictures->plate[i]}) {
            std::free(*slot);
            *slot = nullptr;
        }
    }
}

namespace {
// Returns a malloc copy with its terminating zero, to match the std::free in
// JXCGIFreePlatePictures. Empty text and a failed allocation both give null, so a null slot means
// that there is no picture to use.
char* CopyOut(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray bytes = text.toLatin1();
    auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(bytes.size()) + 1));
    if (copy)
        std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return copy;
}
} // namespace

// Fetches pictures for the records first to first + count - 1 of an earlier search. Pictures are
// stored at the record's own index, so scene[j] belongs to items[j]. It is all or nothing for
// exchange errors: if one fails, the pictures already copied are freed.
int JXCGIGetPlatePic(JXCGIHANDLE handle, const PlateInfoResult* result, PlatePictureSet* pictures)
{
    if (!handle || !result || !pictures)
        return ZOZ_ERR_ARGUMENT;
    // Runs before the range check, so even a rejected range drops the pictures of the previous
    // fetch.
    JXCGIFreePlatePictures(pictures);
    const int found = Clamp(result->count, kPlateInfoMax);
    // A first equal to found is accepted and simply fetches nothing.
    if (pictures->first < 0 || pictures->count < 0 || pictures->first > found)
        return ZOZ_ERR_ARGUMENT;
    // Cuts the range at the end of the records: with 10 found, first 8 and count 5, two records
    // are fetched, 8 and 9. Subtracting also avoids the overflow that first + count could cause.
    const int count = std::min(pictures->count, found - pictures->first);
    // one exchange a record: three pictures stay far below the answer cap
    for (int j = pictures->first; j < pictures->first + count; ++j) {
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("id"), result->items[j].record);
        CgiAnswer answer;
        const int code = handle->Call(kCgiPlateRecordPicture, &content, answer);
        if (code != ZOZ_OK) {
            JXCGIFreePlatePictures(pictures);
            return code;
        }
        pictures->scene[j] = CopyOut(answer.content.Text(QStringLiteral("scene")));
        pictures->vehicle[j] = CopyOut(answer.content.Text(QStringLiteral("vehicle")));
        pictures->plate[j] = CopyOut(answer.content.Text(QStringLiteral("plate")));
    }
    return ZOZ_OK;
}

int JXCGIOptMonitorTask(JXCGIHANDLE handle, const MonitorTaskRequest* request, MonitorTaskResult* result)
{
    if (!handle || !request || !result)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), request->channel);
    content.Add(QStringLiteral("operation"), request->operation);
    content.Add(QStringLiteral("task"), request->task);
    content.Add(QStringLiteral("enabled"), Text(request->enabled));
    content.Add(QStringLiteral("libraries"), Text(request->libraries));
    CgiAnswer answer;
    const int code = handle->Call(kCgiMonitorTask, &content, answer);
    if (code != ZOZ_OK)
        return code;
    // Unlike JXCGIOptPlateLib, this reads a task list from the answer whatever the operation was;
    // an answer without tasks gives count 0.
    std::memset(result, 0, sizeof(*result));
    const std::vector<const CgiNode*> tasks = answer.content.Children(QStringLiteral("task"));
    const int count = std::min(static_cast<int>(tasks.size()), kMonitorTaskMax);
    for (int i = 0; i < count; ++i) {
        result->items[i].task = static_cast<int32_t>(tasks[i]->Number(QStringLiteral("id")));
        Set(result->items[i].enabled, tasks[i]->Text(QStringLiteral("enabled")));
        Set(result->items[i].libraries, tasks[i]->Text(QStringLiteral("libraries")));
    }
    result->count = count;
    return ZOZ_OK;
}
