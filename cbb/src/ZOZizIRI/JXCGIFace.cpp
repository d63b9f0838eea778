/*
 * Manages a device's face lists, face pictures and the face tasks of a channel over CGI requests.
 * The helpers in the unnamed namespace convert between the caller's structs and request nodes,
 * with matching field names in the Write and Read functions. Requests that need nothing but a
 * result code end in Simple; those that read something back call the handle themselves. Pictures
 * are queried in two steps: JXCGIGetHandleForPictureQuery obtains a query handle, and
 * JXCGIQueryPictureByHandle then fetches pages with it. Task settings without fields of their own
 * travel as one Base64 block, whose layout is set by StreamSettings and PackSettings.
 */
#include "ZOZizIRI/JXCGIFace.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiFaceCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDataStream>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {
// Limits both the count asked for in a page request and the number of answered pictures that are
// taken.
constexpr int kMaxPageCount = 100;

// Reads a field that may fill its array without a closing zero. The search stays within the N
// bytes, and if it finds no zero all N are used: a char[4] holding 'a', 'b', 0, 'x' gives two
// bytes, one holding 'a', 'b', 'c', 'd' gives four.
template <size_t N> QString Field(const char (&field)[N])
{
    const void* zero = std::memchr(field, 0, N);
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - field) : static_cast<int>(N);
    return QString::fromUtf8(field, length);
}

// Counterpart of Field that leaves at least one zero at the end: with N = 8, a text of ten UTF-8
// bytes keeps its first seven. Clearing the rest keeps old bytes from surviving behind a shorter
// text.
template <size_t N> void SetField(char (&field)[N], const QString& text)
{
    std::memset(field, 0, N);
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), std::min<size_t>(static_cast<size_t>(bytes.size()), N - 1));
}

// Passes the length along, so a zero byte inside the string does not end the text early.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The picture count is not sent; it is filled only when JXCGIGetFaceList reads the lists from the
// device.
void WriteList(CgiNode& node, const FaceListInfo& info)
{
    node.Add(QStringLiteral("id"), info.id);
    node.Add(QStringLiteral("name"), Utf8(info.name));
    node.Add(QStringLiteral("dynamic"), info.dynamic ? 1 : 0);
    node.Add(QStringLiteral("policy"), info.fullPolicy);
    node.Add(QStringLiteral("autoimport"), info.autoImport ? 1 : 0);
    node.Add(QStringLiteral("maxcount"), info.maxCount);
}

// Sends the descriptive fields alone, without the model state or the picture bytes. ReadPerson
// uses the same field names, so a name changed here has to change there too.
void WritePerson(CgiNode& node, const FacePictureInfo& info)
{
    node.Add(QStringLiteral("id"), info.id);
    node.Add(QStringLiteral("name"), Field(info.name));
    node.Add(QStringLiteral("birthday"), Field(info.birthday));
    node.Add(QStringLiteral("gender"), Field(info.gender));
    node.Add(QStringLiteral("idtype"), Field(info.idType));
    node.Add(QStringLiteral("nationality"), Field(info.nationality));
    node.Add(QStringLiteral("province"), Field(info.province));
    node.Add(QStringLiteral("city"), Field(info.city));
    node.Add(QStringLiteral("idnumber"), Field(info.idNumber));
    node.Add(QStringLiteral("resolution"), Field(info.resolution));
}

void ReadPerson(const CgiNode& node, FacePictureInfo& info)
{
    // Clearing by bytes also resets the picture pointer and size, which the page query sets later,
    // once the picture bytes have their final place.
    std::memset(&info, 0, sizeof(info));
    info.id = static_cast<int32_t>(node.Number(QStringLiteral("id")));
    info.modelState = static_cast<int32_t>(node.Number(QStringLiteral("state")));
    SetField(info.name, node.Text(QStringLiteral("name")));
    SetField(info.birthday, node.Text(QStringLiteral("birthday")));
    SetField(info.gender, node.Text(QStringLiteral("gender")));
    SetField(info.idType, node.Text(QStringLiteral("idtype")));
    SetField(info.nationality, node.Text(QStringLiteral("nationality")));
    SetField(info.province, node.Text(QStringLiteral("province")));
    SetField(info.city, node.Text(QStringLiteral("city")));
    SetField(info.idNumber, node.Text(QStringLiteral("idnumber")));
    SetField(info.resolution, node.Text(QStringLiteral("resolution")));
}

// Adds one field per id, all under the same name, which is how these requests carry a list; an
// empty vector adds nothing. Widening to qint64 keeps large unsigned task ids positive: 4000000000
// is sent as 4000000000.
template <class Id> void AddIds(CgiNode& content, const QString& name, const std::vector<Id>& ids)
{
    for (const Id id : ids)
        content.Add(name, static_cast<qint64>(id));
}

// The device's further settings of a task travel as one block, in the record's order.
template <class Stream, class Task> void StreamSettings(Stream& stream, Task& task)
{
    // One walk serves both directions: PackSettings passes a callable that writes each value,
    // UnpackSettings one that reads it. The block carries no member names, so the order and the
    // types here are the format itself. Moving, adding or retyping a member changes what existing
    // blocks mean.
    for (auto& period : task.periods) {
        for (auto& value : period.values)
            stream(value);
    }
    auto& device = task.device;
    for (auto* value : {&device.value0, &device.value4, &device.value8, &device.value16, &device.value20,
                        &device.value28, &device.value32, &device.value36, &device.value44, &device.value48,
                        &device.value52, &device.value56, &device.value836, &device.value844,
                        &device.value848, &device.value852, &device.value856})
        stream(*value);
    // The single bytes follow after all the wider values, so the order in the block is not the
    // numeric order of the member names.
    for (auto* byte : {&device.byte12, &device.byte24, &device.byte25, &device.byte26, &device.byte40,
                       &device.byte60, &device.byte832, &device.byte840})
        stream(*byte);
    for (auto& link : device.links) {
        stream(link.value);
        stream(link.text);
        stream(link.extra);
    }
}

// Lays out the block as the settings, then the number of entries, then five values for each entry.
// It holds no marker or version, so UnpackSettings can recognise a foreign block only by its
// length and by failed reads.
QByteArray PackSettings(const FaceTaskInfo& task)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pinning the stream version keeps the encoding the same under a newer Qt. UnpackSettings has
    // to name the same version.
    out.setVersion(QDataStream::Qt_5_12);
    const auto write = [&out](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        // QDataStream has no operator for std::string, so strings go through QByteArray, which is
        // stored as a length followed by the bytes.
        if constexpr (std::is_same_v<Value, std::string>)
            out << QByteArray(value.data(), static_cast<int>(value.size()));
        else
            out << value;
    };
    StreamSettings(write, task);
    // The count comes first because the reader needs it to size its list, and its fixed 32-bit
    // type keeps the layout independent of the platform's size_t.
    out << static_cast<quint32>(task.entries.size());
    for (const FaceTaskEntry& entry : task.entries) {
        write(entry.value);
        write(entry.first);
        write(entry.second);
        write(entry.value72);
        write(entry.value76);
    }
    return bytes;
}

// Settings the device sends in another form leave the task's further settings at zero.
void UnpackSettings(const QByteArray& bytes, FaceTaskInfo& task)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_12);
    const auto read = [&in](auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
            QByteArray text;
            in >> text;
            value = text.toStdString();
        } else {
            in >> value;
        }
    };
    // Reading goes into a separate task, so a block that breaks off halfway leaves the caller's
    // task unchanged.
    FaceTaskInfo carried;
    StreamSettings(read, carried);
    quint32 count = 0;
    in >> count;
    // each entry takes at least 20 bytes: a count beyond what is left is no entry list of ours
    if (in.status() != QDataStream::Ok || count > static_cast<quint32>(bytes.size() / 20))
        return;
    // The check above has bounded count by the length of the whole block, so 100 bytes allow at
    // most 5 entries and a damaged count cannot cause a huge allocation.
    carried.entries.resize(count);
    for (FaceTaskEntry& entry : carried.entries) {
        read(entry.value);
        read(entry.first);
        read(entry.second);
        read(entry.value72);
        read(entry.value76);
    }
    // The block has to be used up exactly. Missing or leftover bytes point to another layout, and
    // then the whole block is dropped instead of being taken in part.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return;
    // Takes over just the parts that travel in the block; the id, name and other members that
    // ReadTask has already set stay as they are.
    std::copy(std::begin(carried.periods), std::end(carried.periods), std::begin(task.periods));
    task.device = std::move(carried.device);
    task.entries = std::move(carried.entries);
}

void WriteTask(CgiNode& node, const FaceTaskInfo& task)
{
    node.Add(QStringLiteral("id"), static_cast<qint64>(task.id));
    node.Add(QStringLiteral("name"), Utf8(task.name));
    node.Add(QStringLiteral("threshold"), task.threshold);
    node.Add(QStringLiteral("type"), task.type);
    node.Add(QStringLiteral("memo"), Utf8(task.memo));
    node.Add(QStringLiteral("enabled"), task.enabled ? 1 : 0);
    // Widened before sending so that the top bit does not turn into a sign: a mask of 0x80000000
    // goes out as 2147483648.
    node.Add(QStringLiteral("mask"), static_cast<qint64>(task.faceListMask));
    // The packed settings are binary and the node carries text, hence Base64. ReadTask undoes this
    // in reverse order.
    node.Add(QStringLiteral("settings"), QString::fromLatin1(PackSettings(task).toBase64()));
}

void ReadTask(const CgiNode& node, FaceTaskInfo& task)
{
    // Starts from a fresh task, because UnpackSettings may return without changing anything and
    // values from an earlier use would otherwise remain.
    task = FaceTaskInfo();
    task.id = static_cast<uint32_t>(node.Number(QStringLiteral("id")));
    task.name = node.Text(QStringLiteral("name")).toStdString();
    task.threshold = static_cast<int32_t>(node.Number(QStringLiteral("threshold")));
    task.type = static_cast<int32_t>(node.Number(QStringLiteral("type")));
    task.memo = node.Text(QStringLiteral("memo")).toStdString();
    task.enabled = node.Number(QStringLiteral("enabled")) != 0;
    task.faceListMask = static_cast<uint32_t>(node.Number(QStringLiteral("mask")));
    UnpackSettings(QByteArray::fromBase64(node.Text(QStringLiteral("settings")).toLatin1()), task);
}

// Checks the handle on behalf of its callers, which can therefore build their content first
// without testing it. The answer's content is dropped and only the result code is returned.
int Simple(JXCGIHANDLE handle, const char* command, const CgiNode& content)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    return handle->Call(command, &content, answer);
}
} // namespace

int JXCGIGetFaceList(JXCGIHANDLE handle, std::vector<FaceListInfo>& lists)
{
    // Cleared ahead of the handle check, so every failure returns an empty list.
    lists.clear();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    const int code = handle->Call(kCgiFaceListGet, nullptr, answer);
    if (code != ZOZ_OK)
        return code;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("list"))) {
        FaceListInfo info;
        info.id = static_cast<int32_t>(node->Number(QStringLiteral("id")));
        info.name = node->Text(QStringLiteral("name")).toStdString();
        info.dynamic = node->Number(QStringLiteral("dynamic")) != 0;
        info.fullPolicy = static_cast<int32_t>(node->Number(QStringLiteral("policy")));
        info.autoImport = node->Number(QStringLiteral("autoimport")) != 0;
        info.maxCount = static_cast<int32_t>(node->Number(QStringLiteral("maxcount")));
        info.pictureCount = static_cast<int32_t>(node->Number(QStringLiteral("count")));
        lists.push_back(info);
    }
    return ZOZ_OK;
}

// The id in info goes out with the request and is replaced by the one the device answers, but only
// on success; after a failure info is unchanged.
int JXCGIAddFaceList(JXCGIHANDLE handle, FaceListInfo& info)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    WriteList(content, info);
    CgiAnswer answer;
    const int code = handle->Call(kCgiFaceListAdd, &content, answer);
    if (code == ZOZ_OK)
        info.id = static_cast<int32_t>(answer.content.Number(QStringLiteral("id")));
    return code;
}

int JXCGIModifyFaceList(JXCGIHANDLE handle, const FaceListInfo& info)
{
    CgiNode content(QStringLiteral("content"));
    WriteList(content, info);
    return Simple(handle, kCgiFaceListModify, content);
}

int JXCGIDelFaceList(JXCGIHANDLE handle, const std::vector<int32_t>& ids)
{
    CgiNode content(QStringLiteral("content"));
    AddIds(content, QStringLiteral("id"), ids);
    return Simple(handle, kCgiFaceListDelete, content);
}

int JXCGIGetHandleForPictureQuery(JXCGIHANDLE handle, FacePicQueryCond& cond)
{
    // The condition is input and output at once. Dropping the old query handle first keeps a
    // failed query from being paged with the handle of an earlier one.
    cond.queryHandle.clear();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("list"), cond.faceListId);
    content.Add(QStringLiteral("name"), Utf8(cond.name));
    content.Add(QStringLiteral("idnumber"), Utf8(cond.idNumber));
    content.Add(QStringLiteral("state"), cond.modelState);
    CgiAnswer answer;
    const int code = handle->Call(kCgiFacePictureQuery, &content, answer);
    if (code == ZOZ_OK)
        cond.queryHandle = answer.content.Text(QStringLiteral("handle")).toStdString();
    return code;
}

// Works in three passes: read the records with any pictures the page carries, fetch the absent
// pictures one by one, then set the picture pointers. If one of those fetches fails, the whole
// result is emptied, so the caller does not get a page with gaps.
int JXCGIQueryPictureByHandle(JXCGIHANDLE handle, const FacePicPageRequest& request,
                              FacePicQueryResult& result)
{
    result = FacePicQueryResult();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("handle"), Utf8(request.queryHandle));
    content.Add(QStringLiteral("first"), request.first);
    // A larger count is lowered without an error: asking for 250 requests 100. Callers should move
    // on by the number of pictures received, not by the number they asked for.
    content.Add(QStringLiteral("count"), std::min(request.count, kMaxPageCount));
    CgiAnswer answer;
    int code = handle->Call(kCgiFacePicturePage, &content, answer);
    if (code != ZOZ_OK)
        return code;
    const std::vector<const CgiNode*> nodes = answer.content.Children(QStringLiteral("picture"));
    // The answer is capped as well, so 120 answered pictures would still give 100.
    const size_t count = std::min<size_t>(nodes.size(), static_cast<size_t>(kMaxPageCount));
    // Both lists are sized together, because pictures[i] and pictureData[i] describe the same
    // picture.
    result.pictures.resize(count);
    result.pictureData.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ReadPerson(*nodes[i], result.pictures[i]);
        if (request.withPictures && nodes[i]->Child(QStringLiteral("picture")))
            result.pictureData[i] =
                QByteArray::fromBase64(nodes[i]->Text(QStringLiteral("picture")).toLatin1()).toStdString();
    }
    // Pictures the page did not carry come by themselves: a page of large ones can outgrow one answer.
    for (size_t i = 0; i < count && request.withPictures; ++i) {
        // The presence of the field decides, not its content: a picture that was carried but is
        // empty is not asked for again.
        if (nodes[i]->Child(QStringLiteral("picture")))
            continue;
        CgiNode ask(QStringLiteral("content"));
        ask.Add(QStringLiteral("id"), result.pictures[i].id);
        CgiAnswer picture;
        code = handle->Call(kCgiFacePictureGet, &ask, picture);
        if (code != ZOZ_OK) {
            result = FacePicQueryResult();
            return code;
        }
        result.pictureData[i] =
            QByteArray::fromBase64(picture.content.Text(QStringLiteral("picture")).toLatin1()).toStdString();
    }
    // The pointers are set last, since assigning to a string can move its bytes. They borrow from
    // result.pictureData and must not be used once those strings are changed or destroyed. A
    // picture without bytes gets a null pointer and size 0.
    for (size_t i = 0; i < count; ++i) {
        const std::string& bytes = result.pictureData[i];
        result.pictures[i].picture = bytes.empty() ? nullptr : reinterpret_cast<const uint8_t*>(bytes.data());
        result.pictures[i].pictureSize = static_cast<int32_t>(bytes.size());
    }
    // This is the total the device reports, which can be larger than the number of pictures in
    // this page.
    result.total = static_cast<int32_t>(answer.content.Number(QStringLiteral("total")));
    return ZOZ_OK;
}

int JXCGIAddFacePicture(JXCGIHANDLE handle, int faceListId, FacePictureInfo* info)
{
    if (!info)
        return ZOZ_ERR_ARGUMENT;
    FacePictureRecord record;
    // Hands the data to the record overload by copying raw bytes, so FacePictureInfo and
    // FacePictureRecord must keep the same layout; a member changed in one has to be changed in
    // the other.
    std::memcpy(&record, info, sizeof(record));
    const int code = JXCGIAddFacePicture(handle, faceListId, &record);
    // Copied back without looking at the code: after a failure record.id still holds the value
    // that came in with info, so nothing changes.
    info->id = record.id;
    return code;
}

// Sends the descriptive fields for the id in info but no picture bytes. A null handle is caught
// later, in Simple.
int ModifyFacePictureInfo(JXCGIHANDLE handle, int faceListId, const FacePictureInfo* info)
{
    if (!info)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("list"), faceListId);
    WritePerson(content, *info);
    return Simple(handle, kCgiFacePictureModify, content);
}

int JXCGIDelFacePicture(JXCGIHANDLE handle, const std::vector<int32_t>& pictureIds)
{
    CgiNode content(QStringLiteral("content"));
    AddIds(content, QStringLiteral("id"), pictureIds);
    return Simple(handle, kCgiFacePictureDelete, content);
}

int JXCGIManualModel(JXCGIHANDLE handle, const std::vector<int32_t>& pictureIds)
{
    CgiNode content(QStringLiteral("content"));
    AddIds(content, QStringLiteral("id"), pictureIds);
    return Simple(handle, kCgiFacePictureModel, content);
}

// Targets and pictures are two separate lists in one request, told apart only by their field
// names.
int JXCGICopytToForPicture(JXCGIHANDLE handle, const std::string& queryHandle, int sourceListId,
                           const std::vector<int32_t>& targetListIds, const std::vector<int32_t>& pictureIds)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("handle"), Utf8(queryHandle));
    content.Add(QStringLiteral("source"), sourceListId);
    AddIds(content, QStringLiteral("target"), targetListIds);
    AddIds(content, QStringLiteral("id"), pictureIds);
    return Simple(handle, kCgiFacePictureCopy, content);
}

// The list is reset before the handle check, and tasks are appended in the order of the answer. A
// task whose settings block cannot be read is still listed, with its named fields filled.
int JXCGIGetFaceTask(JXCGIHANDLE handle, int channel, FaceTaskListInfo& list)
{
    list = FaceTaskListInfo();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    CgiAnswer answer;
    const int code = handle->Call(kCgiFaceTaskGet, &content, answer);
    if (code != ZOZ_OK)
        return code;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("task"))) {
        FaceTaskInfo task;
        ReadTask(*node, task);
        list.tasks.push_back(task);
    }
    return ZOZ_OK;
}

int JXCGIAddFaceTask(JXCGIHANDLE handle, int channel, FaceTaskInfo& task)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    // Adding a name without a value yields the new child node, which WriteTask then fills in
    // place, so the task's fields do not mix with the channel beside them.
    WriteTask(content.Add(QStringLiteral("task")), task);
    CgiAnswer answer;
    const int code = handle->Call(kCgiFaceTaskAdd, &content, answer);
    // The device's id replaces the one in the task only on success.
    if (code == ZOZ_OK)
        task.id = static_cast<uint32_t>(answer.content.Number(QStringLiteral("id")));
    return code;
}

int JXCGIModifyFaceTask(JXCGIHANDLE handle, int channel, const FaceTaskInfo& task)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    WriteTask(content.Add(QStringLiteral("task")), task);
    return Simple(handle, kCgiFaceTaskModify, content);
}

int JXCGIDeleteFaceTask(JXCGIHANDLE handle, int channel, std::vector<uint32_t> taskIds)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    AddIds(content, QStringLiteral("id"), taskIds);
    return Simple(handle, kCgiFaceTaskDelete, content);
}

// One request covers every pairing: two targets and three task ids give five repeated fields, not
// six requests.
int JXCGICopyToForTask(JXCGIHANDLE handle, int channel, std::vector<int32_t> targetChannels,
                       std::vector<uint32_t> taskIds)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    AddIds(content, QStringLiteral("target"), targetChannels);
    AddIds(content, QStringLiteral("id"), taskIds);
    return Simple(handle, kCgiFaceTaskCopy, content);
}
