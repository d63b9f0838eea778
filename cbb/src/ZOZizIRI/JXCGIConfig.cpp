/*
 * Creates and deletes CGI handles and runs device queries through them, such as login, status,
 * disarm settings and record state. A handle is a heap-allocated JXCGIContext, whose Call passes a
 * command to its client and then keeps the client's error text for JXCGIConfigGetLastError.
 * JXCGIConfigCreate has to succeed before the other functions can do their work, and
 * JXCGIConfigDelete ends the handle. Outputs are emptied before a request is sent, and text for
 * fixed char fields goes through CopyText so that it stays terminated. A JXCGIRecordStatusList
 * holds an array that the caller gives back with JXCGIFreeRecordStatus.
 */
#include "ZOZizIRI/JXCGIConfig.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>

// Uses the common limit kJXCGITimeoutMs. The error text is taken over after a success as well as
// after a failure, so lastError reflects the client's state after the latest call.
int JXCGIContext::Call(const char* command, const CgiNode* content, CgiAnswer& answer)
{
    const int result = client.Call(QString::fromLatin1(command), content, answer, kJXCGITimeoutMs);
    lastError = client.GetLastError().toUtf8();
    return result;
}

// Takes the same path with the caller's own time limit in milliseconds.
int JXCGIContext::Call(const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs)
{
    const int result = client.Call(QString::fromLatin1(command), content, answer, timeoutMs);
    lastError = client.GetLastError().toUtf8();
    return result;
}

namespace {
// Copies text into a fixed field, cut to size - 1 bytes and zero-filled.
void CopyText(char* field, int size, const QByteArray& text)
{
    if (!field || size <= 0)
        return;
    // Zeroing the whole field first ends the text and removes old bytes behind it. With size 4 and
    // the text "abcdef", three bytes are copied and the fourth stays zero; an empty text simply
    // clears the field.
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, text.constData(), static_cast<size_t>(std::min(text.size(), size - 1)));
}
} // namespace

// The caller's handle is set to null before the URL is looked at, and the context is deleted again
// if Setup refuses the URL. So a handle comes out only with ZOZ_OK, and the caller then owns it
// until JXCGIConfigDelete.
int JXCGIConfigCreate(JXCGIHANDLE* handle, const char* cgiUrl)
{
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    *handle = nullptr;
    if (!cgiUrl)
        return ZOZ_ERR_ARGUMENT;
    auto* context = new JXCGIContext();
    const int result = context->client.Setup(QString::fromUtf8(cgiUrl));
    if (result != ZOZ_OK) {
        delete context;
        return result;
    }
    *handle = context;
    return ZOZ_OK;
}

int JXCGIConfigDelete(JXCGIHANDLE handle)
{
    // nothing to close after a failed create: a failure, with no effect
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    // This also destroys lastError, so a pointer got from JXCGIConfigGetLastError must not be used
    // afterwards.
    delete handle;
    return ZOZ_OK;
}

// The pointer leads into the handle's own lastError: copy the text if it must outlast the next
// request or the handle. A null handle gives an empty string, not null.
const char* JXCGIConfigGetLastError(JXCGIHANDLE handle)
{
    return handle ? handle->lastError.constData() : "";
}

int JXCGIConfigLogin(JXCGIHANDLE handle, CJXString& mac)
{
    // Emptied even ahead of the handle check, so no failure path leaves an older address in mac.
    mac.Empty();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    const int result = handle->Call(kCgiLoginCommand, nullptr, answer);
    if (result == ZOZ_OK)
        mac = CJXString(answer.content.Text(QStringLiteral("mac")));
    return result;
}

int JXCGIConfigGetIOTQRCode(JXCGIHANDLE handle, char* buffer, int size)
{
    if (!handle || !buffer || size <= 0)
        return ZOZ_ERR_ARGUMENT;
    // Clears the buffer first, so that it holds an empty string if the request fails.
    CopyText(buffer, size, QByteArray());
    CgiAnswer answer;
    const int result = handle->Call(kCgiIotQrCode, nullptr, answer);
    if (result == ZOZ_OK)
        CopyText(buffer, size, answer.content.Text(QStringLiteral("qrcode")).toLatin1());
    return result;
}

int JXCGIConfigGetExistKey(JXCGIHANDLE handle, char* buffer, int size)
{
    if (!handle || !buffer || size <= 0)
        return ZOZ_ERR_ARGUMENT;
    CopyText(buffer, size, QByteArray());
    CgiAnswer answer;
    const int result = handle->Call(kCgiExistKey, nullptr, answer);
    if (result == ZOZ_OK)
        CopyText(buffer, size, answer.content.Text(QStringLiteral("key")).toUtf8());
    return result;
}

int JXCGISetAlmDisarm(JXCGIHANDLE handle, int mode, const char* channels, const char* begin, const char* end)
{
    if (!handle || !begin || !end)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("mode"), mode);
    // A null channel list is allowed and goes out as empty text, while a null begin or end is
    // refused above.
    content.Add(QStringLiteral("channels"), QString::fromUtf8(channels ? channels : ""));
    content.Add(QStringLiteral("begin"), QString::fromUtf8(begin));
    content.Add(QStringLiteral("end"), QString::fromUtf8(end));
    CgiAnswer answer;
    return handle->Call(kCgiAlarmDisarmSet, &content, answer);
}

int JXCGIGetAlmDisarmNumber(JXCGIHANDLE handle, CJXString& channels)
{
    channels.Empty();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    const int result = handle->Call(kCgiAlarmDisarmNumber, nullptr, answer);
    if (result == ZOZ_OK)
        channels = CJXString(answer.content.Text(QStringLiteral("channels")));
    return result;
}

int JXCGIIOTConfigGetDeviceStatus(JXCGIHANDLE handle, JXCGIIOTDeviceStatus* status)
{
    if (!handle || !status)
        return ZOZ_ERR_ARGUMENT;
    // Clearing by bytes requires the struct to stay a plain one, without members such as strings
    // that have constructors.
    std::memset(status, 0, sizeof(*status));
    CgiAnswer answer;
    const int result = handle->Call(kCgiIotStatus, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    const CgiNode& content = answer.content;
    CopyText(status->mac, sizeof(status->mac), content.Text(QStringLiteral("mac")).toUtf8());
    CopyText(status->model, sizeof(status->model), content.Text(QStringLiteral("model")).toUtf8());
    CopyText(status->version, sizeof(status->version), content.Text(QStringLiteral("version")).toUtf8());
    status->totalMB = static_cast<int32_t>(content.Number(QStringLiteral("totalmb")));
    status->freeMB = static_cast<int32_t>(content.Number(QStringLiteral("freemb")));
    return ZOZ_OK;
}

int JXCGIGetRecordStatus(JXCGIHANDLE handle, std::vector<JXCGIRecordStatusEntry>& entries)
{
    entries.clear();
    if (!handle)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    const int result = handle->Call(kCgiRecordStatus, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    for (const CgiNode* channel : answer.content.Children(QStringLiteral("channel"))) {
        JXCGIRecordStatusEntry entry{};
        entry.channel = static_cast<int32_t>(channel->Number(QStringLiteral("index")));
        entry.state = static_cast<int32_t>(channel->Number(QStringLiteral("state")));
        entries.push_back(entry);
    }
    return ZOZ_OK;
}

// Array form of the overload above. It frees what the list holds before filling it, so the list
// must come in zeroed or from an earlier call; an uninitialised entries pointer would reach
// delete[]. An answer without channels returns ZOZ_OK with null entries and a count of 0.
int JXCGIGetRecordStatus(JXCGIHANDLE handle, JXCGIRecordStatusList* list)
{
    if (!list)
        return ZOZ_ERR_ARGUMENT;
    JXCGIFreeRecordStatus(list);
    std::vector<JXCGIRecordStatusEntry> entries;
    const int result = JXCGIGetRecordStatus(handle, entries);
    if (result != ZOZ_OK || entries.empty())
        return result;
    // Allocated with new[] to match the delete[] in JXCGIFreeRecordStatus.
    list->entries = new JXCGIRecordStatusEntry[entries.size()];
    std::copy(entries.begin(), entries.end(), list->entries);
    list->count = static_cast<int32_t>(entries.size());
    return ZOZ_OK;
}

void JXCGIFreeRecordStatus(JXCGIRecordStatusList* list)
{
    if (!list)
        return;
    delete[] list->entries;
    // Resetting both members lets the list be freed twice or filled again, since delete[] on null
    // does nothing.
    list->entries = nullptr;
    list->count = 0;
}

int JXCGIGetSystemGeneral(JXCGIHANDLE handle, JXCGISystemGeneral* general)
{
    if (!handle || !general)
        return ZOZ_ERR_ARGUMENT;
    std::memset(general, 0, sizeof(*general));
    CgiAnswer answer;
    const int result = handle->Call(kCgiSystemGeneral, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    CopyText(general->deviceName, sizeof(general->deviceName),
             answer.content.Text(QStringLiteral("name")).toUtf8());
    CopyText(general->dateTime, sizeof(general->dateTime),
             answer.content.Text(QStringLiteral("devicetime")).toUtf8());
    general->timeZoneMinutes = static_cast<int32_t>(answer.content.Number(QStringLiteral("timezone")));
    return ZOZ_OK;
}
