/*
 * Asks a record server about its disks, channels, cuids, blocks and files, and sends it disk
 * format and channel sync commands. Each request takes the server's vmsr address, which Call
 * parses and turns into an HTTP or HTTPS command on a client of its own, so nothing is kept here
 * between requests. The queries turn the nodes of the answer into reference-counted objects in an
 * IVMSList and deliver none when the request fails. A separate conversion fills the same kind of
 * file record from a CJXFileDesc.
 */
#include "JXSRecord/JXSRecord.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "JXSRecord/RecorderCommands.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <cstring>

// Gives back the reference AddStream took on each stream.
IJXRChanInfo::~IJXRChanInfo()
{
    for (IJXRStreamInfo*& stream : m_streams) {
        if (stream)
            stream->Release();
        stream = nullptr;
    }
}

// The pointer is borrowed: no reference is added, so a caller that keeps it beyond the channel's
// life needs its own AddRef.
IJXRStreamInfo* IJXRChanInfo::GetStreamInfo(int index) const
{
    return index >= 0 && index < m_streamCount ? m_streams[index] : nullptr;
}

// Takes a reference of its own, so the caller still has to release the one it holds. With a null
// stream or a full channel it returns false and takes none.
bool IJXRChanInfo::AddStream(IJXRStreamInfo* stream)
{
    if (!stream || m_streamCount >= kMaxStreams)
        return false;
    stream->AddRef();
    m_streams[m_streamCount++] = stream;
    return true;
}

namespace {
// Used for writing requests and for reading answers, so a change here affects both directions.
constexpr char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr int kPageSize = 500;
// Tested after a whole page, so with full pages of 500 a search ends after 40 of them and still
// returns ZOZ_OK with what it has.
constexpr int kMaxFiles = 20000;

// The parts of a record server's address.
struct ServerAddress
{
    QString host;
    int port = 0;
    bool tls = false;
    QString user;
    QString password;
};

// Writes to out only when the address passes; on false it is left as it was. The port must be
// written out, since QUrl gives -1 for a missing one and no default is put in its place.
bool ParseServer(const char* url, ServerAddress* out)
{
    if (!url || !*url)
        return false;
    const QUrl address(QString::fromUtf8(url), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().compare(QLatin1String("vmsr"), Qt::CaseInsensitive) != 0 ||
        address.host().isEmpty() || address.port() <= 0)
        return false;
    out->host = address.host();
    out->port = address.port();
    // TLS is chosen by this mark in the path, not by the scheme, and FileUri writes the same mark
    // into the addresses it builds.
    out->tls = address.path().contains(QLatin1String("/tls=1"));
    // Decoded, because the client gets the credentials separately and not as part of a URL; a
    // password written as p%3A1 becomes p:1.
    out->user = address.userName(QUrl::FullyDecoded);
    out->password = address.password(QUrl::FullyDecoded);
    return true;
}

// The one way to the server for all requests here. An address that does not parse, or that the
// client does not accept, gives ZOZ_ERR_ARGUMENT before the command is called; after that the code
// is the client's own.
int Call(const char* url, const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs,
         ServerAddress* server = nullptr)
{
    ServerAddress address;
    if (!ParseServer(url, &address))
        return ZOZ_ERR_ARGUMENT;
    QUrl cgi;
    cgi.setScheme(address.tls ? QStringLiteral("https") : QStringLiteral("http"));
    cgi.setHost(address.host);
    cgi.setPort(address.port);
    cgi.setPath(QStringLiteral("/wmkcgi/"));
    CgiClient client;
    if (client.Setup(cgi.toString()) != ZOZ_OK)
        return ZOZ_ERR_ARGUMENT;
    client.SetCredentials(address.user, address.password);
    // Copied before the call, so it is filled even when the call then fails.
    if (server)
        *server = address;
    // Zero or a negative timeout selects kJXSRTimeoutMs.
    return client.Call(QString::fromLatin1(command), content, answer,
                       timeoutMs > 0 ? timeoutMs : kJXSRTimeoutMs);
}

// Empty text or text in another form gives a default CJXTime and no error, so one unreadable time
// does not fail a whole list.
CJXTime ParseTime(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    return time.isValid() ? CJXTime::FromQDateTime(time) : CJXTime();
}

// Only whole seconds are passed on: 10:20:30.900 is written as 10:20:30.
QString TimeText(const CJXTime& time)
{
    return QDateTime(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                     QTime(time.GetHour(), time.GetMinute(), time.GetSecond()))
        .toString(QLatin1String(kTimeFormat));
}

template <class T> uint16_t U16(const CgiNode& node, const char* name)
{
    return static_cast<T>(node.Number(QString::fromLatin1(name)));
}

// The address of a record file: the server's address with the file's name, credentials in "/authen=".
QByteArray FileUri(const ServerAddress& server, const QString& name)
{
    QString hostPort;
    VMSUrlText::HostPort(hostPort, server.host, server.port);
    QString uri = QStringLiteral("vmsr://") + hostPort + (server.tls ? QStringLiteral("/tls=1") : QString()) +
                  QStringLiteral("/mode=file&type=rec&filename=") + name +
                  VMSUrlText::AuthenSegment(server.user, server.password, true);
    return uri.toUtf8();
}
} // namespace

// *list is cleared first and set only at the end. It is null after a failed request and a list,
// perhaps an empty one, after a good one; that reference then belongs to the caller. The unnamed
// int has no effect.
int JXSRGetDiskInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    if (!list)
        return ZOZ_ERR_ARGUMENT;
    *list = nullptr;
    CgiAnswer answer;
    const int rc = Call(url, kRecDiskGet, nullptr, answer, timeoutMs);
    if (rc != ZOZ_OK)
        return rc;
    RefPtr<IVMSList> disks(IVMSList::CreateObject());
    for (const CgiNode* node : answer.content.Children(QStringLiteral("disk"))) {
        RefPtr<IJXRDiskInfo> disk(IJXRDiskInfo::CreateObject());
        disk->SetID(static_cast<uint32_t>(node->Number(QStringLiteral("number"))));
        CJXFSDiskInfo& info = disk->GetInfo();
        info.SetShortName(node->Text(QStringLiteral("shortname")));
        info.SetName(node->Text(QStringLiteral("path")));
        // Used space goes first, then the total. Both are uint32_t, so swapping them would compile
        // without a warning.
        info.SetSpace(static_cast<uint32_t>(node->Number(QStringLiteral("used"))),
                      static_cast<uint32_t>(node->Number(QStringLiteral("total"))));
        info.SetState(static_cast<uint32_t>(node->Number(QStringLiteral("state"))));
        info.SetType(static_cast<uint32_t>(node->Number(QStringLiteral("type"))));
        disks->Add(disk.get());
    }
    *list = disks.detach();
    return ZOZ_OK;
}

// Follows the same rules for *list as JXSRGetDiskInfo. The answer is nested: the stream nodes
// inside a channel node are added to that channel before it goes into the list.
int JXSRGetChanInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    if (!list)
        return ZOZ_ERR_ARGUMENT;
    *list = nullptr;
    CgiAnswer answer;
    const int rc = Call(url, kRecChannelGet, nullptr, answer, timeoutMs);
    if (rc != ZOZ_OK)
        return rc;
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (const CgiNode* node : answer.content.Children(QStringLiteral("channel"))) {
        RefPtr<IJXRChanInfo> channel(IJXRChanInfo::CreateObject());
        channel->SetID(static_cast<uint32_t>(node->Number(QStringLiteral("index"))));
        channel->SetCUID(node->Text(QStringLiteral("cuid")));
        channel->SetName(node->Text(QStringLiteral("name")));
        for (const CgiNode* item : node->Children(QStringLiteral("stream"))) {
            RefPtr<IJXRStreamInfo> stream(IJXRStreamInfo::CreateObject());
            stream->SetID(static_cast<uint32_t>(item->Number(QStringLiteral("number"))));
            tag_STMDATA& data = stream->GetData();
            data.recordType = U16<uint16_t>(*item, "recordtype");
            data.video = static_cast<uint8_t>(item->Number(QStringLiteral("video")));
            data.audio = static_cast<uint8_t>(item->Number(QStringLiteral("audio")));
            data.width = U16<uint16_t>(*item, "width");
            data.height = U16<uint16_t>(*item, "height");
            data.fps = U16<uint16_t>(*item, "fps");
            data.bitrate = static_cast<uint32_t>(item->Number(QStringLiteral("bitrate")));
            // The channel takes its own reference, so the local one may end with this round. The
            // result is not looked at: streams beyond kMaxStreams are left out and the channel is
            // still listed.
            channel->AddStream(stream.get());
        }
        channels->Add(channel.get());
    }
    *list = channels.detach();
    return ZOZ_OK;
}

int JXSRGetCUIDInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    if (!list)
        return ZOZ_ERR_ARGUMENT;
    *list = nullptr;
    CgiAnswer answer;
    const int rc = Call(url, kRecCuidGet, nullptr, answer, timeoutMs);
    if (rc != ZOZ_OK)
        return rc;
    RefPtr<IVMSList> texts(IVMSList::CreateObject());
    for (const CgiNode* node : answer.content.Children(QStringLiteral("cuid"))) {
        // A cuid node carries its text as its own value and not in a child node, unlike the nodes
        // of the other queries.
        RefPtr<IVMSText> text(IVMSText::CreateObject(node->value));
        texts->Add(text.get());
    }
    *list = texts.detach();
    return ZOZ_OK;
}

// Appends to a list the caller already owns and does not clear it, so a second call on the same
// list puts its blocks after the first ones. A failed request leaves the list unchanged.
int JXSRGetBlockInfo(const char* url, uint32_t disk, int, IVMSList* list, int timeoutMs)
{
    if (!list)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("disk"), static_cast<qint64>(disk));
    CgiAnswer answer;
    const int rc = Call(url, kRecBlockGet, &content, answer, timeoutMs);
    if (rc != ZOZ_OK)
        return rc;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("block"))) {
        RefPtr<IJXRBlockInfo> block(IJXRBlockInfo::CreateObject());
        CJXFSBlockInfo& info = block->GetInfo();
        info.m_block = static_cast<uint32_t>(node->Number(QStringLiteral("index")));
        info.m_disk = static_cast<uint32_t>(node->Number(QStringLiteral("disk")));
        info.m_state = static_cast<uint32_t>(node->Number(QStringLiteral("state")));
        info.m_clusters = static_cast<int32_t>(node->Number(QStringLiteral("clusters")));
        info.m_cuid = node->Text(QStringLiteral("cuid"));
        info.m_media = static_cast<uint32_t>(node->Number(QStringLiteral("media")));
        info.m_stream = static_cast<uint8_t>(node->Number(QStringLiteral("stream")));
        info.m_begin = ParseTime(node->Text(QStringLiteral("begin")));
        info.m_end = ParseTime(node->Text(QStringLiteral("end")));
        info.m_recType = static_cast<uint16_t>(node->Number(QStringLiteral("rectype")));
        info.m_usedTime = static_cast<uint32_t>(node->Number(QStringLiteral("usedtime")));
        info.m_files = static_cast<int32_t>(node->Number(QStringLiteral("files")));
        info.m_frames = static_cast<uint32_t>(node->Number(QStringLiteral("frames")));
        // The ID is one above the index the server sent, so block 0 gets ID 1. Use m_block when
        // talking about the server's index.
        block->SetID(info.m_block + 1);
        list->Add(block.get());
    }
    return ZOZ_OK;
}

// Collects the matches page by page into one list. An error on a later page drops the pages
// already read and leaves *list null, because the RefPtr still owns the list at that point.
int JXSRGetFileInfo(const char* url, const IJXFSSearchParam* param, IVMSList** list, int timeoutMs)
{
    if (!list || !param)
        return ZOZ_ERR_ARGUMENT;
    *list = nullptr;
    RefPtr<IVMSList> files(IVMSList::CreateObject());
    for (qint64 offset = 0;;) {
        // The whole filter goes out again with each page; only the offset differs.
        CgiNode content(QStringLiteral("content"));
        content.Add(QStringLiteral("begin"), TimeText(param->GetTimeS()));
        content.Add(QStringLiteral("end"), TimeText(param->GetTimeE()));
        content.Add(QStringLiteral("stream"), param->GetStreamType());
        content.Add(QStringLiteral("recordtype"), param->GetRecordType());
        for (const QString& cuid : param->GetCUIDs())
            content.Add(QStringLiteral("cuid"), cuid);
        content.Add(QStringLiteral("offset"), offset);
        content.Add(QStringLiteral("limit"), kPageSize);
        CgiAnswer answer;
        ServerAddress server;
        const int rc = Call(url, kRecFileSearch, &content, answer, timeoutMs, &server);
        if (rc != ZOZ_OK)
            return rc;
        const std::vector<const CgiNode*> nodes = answer.content.Children(QStringLiteral("file"));
        for (const CgiNode* node : nodes) {
            RefPtr<IJXRFileInfoAV> file(IJXRFileInfoAV::CreateObject());
            file->SetID(static_cast<uint32_t>(node->Number(QStringLiteral("id"))));
            const QString name = node->Text(QStringLiteral("name"));
            file->SetFileName(name);
            file->SetURI(FileUri(server, name));
            tag_JXFILEAVINFO& info = file->GetInfo();
            // Streams count from 1 in the answer and from 0 in byte3, so stream 2 is stored as 1.
            // A node without a stream counts as stream 1 and is stored as 0.
            const int stream = static_cast<int>(node->Number(QStringLiteral("stream"), 1));
            // Only the low 16 bits fit here: ID 70000 is stored as 4464. The ID set on the file
            // object above is the full one.
            info.word0 = static_cast<uint16_t>(file->GetID());
            info.byte2 = 0;
            info.byte3 = static_cast<uint8_t>(stream - 1);
            info.kind = static_cast<uint8_t>(node->Number(QStringLiteral("video")));
            info.audioCodec = static_cast<uint8_t>(node->Number(QStringLiteral("audio")));
            info.width = static_cast<uint16_t>(node->Number(QStringLiteral("width")));
            info.height = static_cast<uint16_t>(node->Number(QStringLiteral("height")));
            info.begin = ParseTime(node->Text(QStringLiteral("begin"))).GetRADEVI();
            info.end = ParseTime(node->Text(QStringLiteral("end"))).GetRADEVI();
            info.size = static_cast<uint32_t>(node->Number(QStringLiteral("size")));
            info.recordType = static_cast<uint16_t>(node->Number(QStringLiteral("type")));
            // Taken from the search, not from the answer.
            info.media = static_cast<uint16_t>(param->GetMediaType());
            // Cut after the conversion, so the limit counts bytes and not characters. The last
            // byte of info.cuid is not written.
            const QByteArray cuid = node->Text(QStringLiteral("cuid")).toUtf8().left(sizeof(info.cuid) - 1);
            std::memcpy(info.cuid, cuid.constData(), static_cast<size_t>(cuid.size()));
            files->Add(file.get());
        }
        // Advances by the number of files received and not by kPageSize, so a shorter page skips
        // nothing. With 1200 matches the offsets are 0, 500 and 1000; the third page brings 200,
        // the offset reaches the total and the loop ends. The test for an empty page ends it when
        // the total promises more than arrives.
        offset += static_cast<qint64>(nodes.size());
        if (nodes.empty() || offset >= answer.content.Number(QStringLiteral("total")) ||
            files->GetCount() >= kMaxFiles)
            break;
    }
    *list = files.detach();
    return ZOZ_OK;
}

// The reply is optional and is cleared before the other checks. On success it is a new
// IJXRDiskFormat that takes nothing from the answer, so the return code is what tells the outcome.
int JXSRFormatDisk(const char* url, IJXRDiskFormat* format, IJXRef** reply, int timeoutMs)
{
    if (reply)
        *reply = nullptr;
    if (!format)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("disk"), static_cast<qint64>(format->GetID()));
    content.Add(QStringLiteral("access"), format->GetAccess());
    CgiAnswer answer;
    const int rc = Call(url, kRecDiskFormat, &content, answer, timeoutMs);
    if (rc == ZOZ_OK && reply)
        *reply = IJXRDiskFormat::CreateObject();
    return rc;
}

// Sends all usable entries in one command. With null settings, or when each entry is skipped, the
// command still goes out, without channel nodes.
int JXSRSyncChannels(const char* url, IVMSList* settings, int timeoutMs)
{
    CgiNode content(QStringLiteral("content"));
    for (int i = 0; settings && i < settings->GetCount(); ++i) {
        const auto* setting = dynamic_cast<const IVMSDataCHNRec*>(settings->At(i));
        // An entry of another type fails the cast and is passed over, as is a channel without a
        // cuid or a schedule. The caller gets no sign of it.
        if (!setting || setting->GetCUID().isEmpty() || setting->IsScheduleEmpty())
            continue;
        CgiNode& node = content.Add(QStringLiteral("channel"));
        node.Add(QStringLiteral("cuid"), setting->GetCUID().left(IJXFSSearchParam::kMaxCuidLength));
        node.Add(QStringLiteral("name"), setting->GetName());
        // The user and password go in nodes of their own, next to the address that WithoutUser
        // returns.
        node.Add(QStringLiteral("source"), VMSUrlText::WithoutUser(setting->GetURL(0)));
        node.Add(QStringLiteral("user"), setting->GetUsername());
        node.Add(QStringLiteral("password"), setting->GetPassword());
        node.Add(QStringLiteral("stream"), setting->GetRecSTM(IVMSDataCHNRec::REC_SCHEDULE));
        // the schedule the record-server tab edits
        const IVMSDataSCH* schedule = setting->GetSchedule(IVMSDataCHNRec::REC_EVENT);
        // With a schedule the channel gets seven day nodes, indexes 0 to 6, even for days without
        // spans. Without one it gets none.
        for (int day = 0; schedule && day < 7; ++day) {
            CgiNode& dayNode = node.Add(QStringLiteral("day"));
            dayNode.Add(QStringLiteral("index"), day);
            for (const IVMSDataSCH::tag_ITEMSCH& span : schedule->GetSchedule(day)) {
                CgiNode& period = dayNode.Add(QStringLiteral("period"));
                period.Add(QStringLiteral("begin"), static_cast<qint64>(span.start));
                period.Add(QStringLiteral("end"), static_cast<qint64>(span.end));
            }
        }
    }
    CgiAnswer answer;
    return Call(url, kRecChannelSync, &content, answer, timeoutMs);
}

// Works on local data only and sends no request. It returns 0 or -1, not the ZOZ codes.
int JXSRFileDesc2JXRFileInfo(const CJXFileDesc* file, IJXRFileInfoAV* info)
{
    if (!file || !info)
        return -1;
    JXFILEAVINFO& av = info->GetInfo();
    // Copies the whole record, so it has to come before the lines that replace its times and size.
    av = file->GetInfo();
    av.begin = file->GetTimeS().GetRADEVI();
    av.end = file->GetTimeE().GetRADEVI();
    av.beginMs = static_cast<uint16_t>(file->GetTimeS().GetMS());
    av.endMs = static_cast<uint16_t>(file->GetTimeE().GetMS());
    // A size already in the record is kept. Otherwise the length is capped and not wrapped: 5 GiB
    // becomes 4294967295, where a plain cast would leave 1 GiB.
    if (av.size == 0)
        av.size = static_cast<uint32_t>(std::min<uint64_t>(file->GetLength(), 0xFFFFFFFFu));
    info->SetFileName(file->GetFileName().ToQString());
    info->SetURI(QByteArray(file->GetUri().c_str()));
    return 0;
}
