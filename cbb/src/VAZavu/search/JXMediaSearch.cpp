/*
 * Asks a device over its CGI for recorded files, events and the days of a month that hold
 * recordings. The file and event searches share one paging loop: it parses the address, sends a
 * request for each page and hands each element of the answer to a callback, while
 * RecordSearchCodec builds the content and reads the elements. The month query works through a
 * handle instead, which keeps copies of the address and parameters between create and delete, and
 * makes its own CGI call. Addresses pass the same check in all of them before any request goes
 * out.
 */
#include "VAZavu/JXMediaSearch.h"

#include "../device/DeviceCgiAddress.h"
#include "RecordSearchCodec.h"

#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IFSSearchEvtParam.h"
#include "JXFSBase/IJXEventList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QUrl>

#include <functional>
#include <memory>

// What the month query needs between calls: copies, so that the caller may free or change its own
// address text and parameters after the create call.
struct JXMediaSearchHandle
{
    QByteArray url;
    IJXFSSearchParam param;
};

namespace {

// The device address of a search; record servers ("vmsr") have no search of ours yet.
int ParseSearchAddress(const char* url, MediaAddress* address)
{
    if (!url || !*url)
        return VAZAVU_ERR_ARGUMENT;
    const int rc = ParseMediaAddress(QByteArray(url), address);
    // Another scheme or a record server is well formed but not searchable here, so it is told
    // apart from a malformed address, which ends as an argument error below.
    if (rc == JXPLAYER_ERR_UNSUPPORTED ||
        (rc == 0 && (address->scheme != QLatin1String("tovi") || address->recordServer)))
        return VAZAVU_ERR_UNSUPPORTED;
    return rc == 0 ? VAZAVU_OK : VAZAVU_ERR_ARGUMENT;
}

// Asks the device's CGI for one search page after another: build fills a page's content from its offset,
// read takes one element of the answer's list and says whether it was kept. The number kept, or the first
// failure (negative).
int PagedSearch(const char* url, const QString& command, const QString& element,
                const std::function<int(int offset, CgiNode* content)>& build,
                const std::function<bool(const CgiNode& node, const MediaAddress& device)>& read)
{
    MediaAddress device;
    int rc = ParseSearchAddress(url, &device);
    if (rc != VAZAVU_OK)
        return rc;
    CgiClient client;
    if (SetupDeviceCgi(device, client) != VAZAVU_OK)
        return VAZAVU_ERR_ARGUMENT;
    int found = 0;
    for (qint64 offset = 0;;) {
        CgiNode content(QStringLiteral("content"));
        rc = build(static_cast<int>(offset), &content);
        if (rc != VAZAVU_OK)
            return rc;
        CgiAnswer answer;
        rc = client.Call(command, &content, answer);
        if (rc != ZOZ_OK)
            return rc;
        const std::vector<const CgiNode*> nodes = answer.content.Children(element);
        for (const CgiNode* node : nodes) {
            if (found < kJXMediaSearchMaxFiles && read(*node, device))
                ++found;
        }
        // Rejected elements count too, since the device numbers its results without knowing what
        // was kept. With a total of 700 and pages of 500, offset goes to 500, then to 700, and the
        // loop ends. The empty check stops a device that announces more than it delivers.
        offset += static_cast<qint64>(nodes.size());
        if (nodes.empty() || offset >= answer.content.Number(QStringLiteral("total")) ||
            found >= kJXMediaSearchMaxFiles)
            break;
    }
    return found;
}

} // namespace

int JXMediaSearch(const char* url, const IJXFSSearchParam* param, CJXFileDescList* list, int /*flags*/,
                  const char* /*key1*/, const char* /*key2*/)
{
    if (!param || !list)
        return VAZAVU_ERR_ARGUMENT;
    const int found = PagedSearch(
        url, QString::fromLatin1(kCgiRecordSearch), QStringLiteral("file"),
        [param](int offset, CgiNode* content) {
            return RecordSearchCodec::BuildSearch(*param, offset, content);
        },
        [param, list](const CgiNode& node, const MediaAddress& device) {
            auto desc = std::make_unique<CJXFileDesc>();
            if (!RecordSearchCodec::ReadFile(node, device, param->GetMediaType(), desc.get()))
                return false;
            list->Add(desc.release());
            return true;
        });
    if (found < 0)
        return found;
    // A search that ran but kept nothing is an error code here, whereas JXEventSearch reports it
    // as success.
    return found > 0 ? VAZAVU_OK : VAZAVU_ERR_NO_RECORD;
}

int JXMediaSearchCreate(JXMEDIASEARCH* search, const char* url, const IJXFSSearchParam* param, int /*flags*/,
                        int /*reserved*/)
{
    if (!search)
        return VAZAVU_ERR_ARGUMENT;
    *search = nullptr;
    // The output is null from here on, so a failed create leaves no stale handle. The address is
    // checked now and parsed again by the query.
    MediaAddress device;
    const int rc = ParseSearchAddress(url, &device);
    if (rc != VAZAVU_OK)
        return rc;
    if (!param)
        return VAZAVU_ERR_ARGUMENT;
    *search = new JXMediaSearchHandle{QByteArray(url), *param};
    return VAZAVU_OK;
}

// Sets one bit for each day with recordings in the month of the start time. The end time is not
// read, and of the channels only the first is asked.
int JXMediaSearchAVDays(JXMEDIASEARCH search, uint32_t* mask)
{
    if (!search || !mask)
        return VAZAVU_ERR_ARGUMENT;
    *mask = 0;
    MediaAddress device;
    int rc = ParseSearchAddress(search->url.constData(), &device);
    if (rc != VAZAVU_OK)
        return rc;
    const IJXFSSearchParam& param = search->param;
    const int stream = param.GetStreamType() == 1 ? 1 : 0;
    const std::vector<int> channels = param.GetChannels(stream);
    const CJXTime& month = param.GetTimeS();
    if (channels.empty() || !month.IsValid())
        return VAZAVU_ERR_ARGUMENT;
    QUrl cgi = DeviceWebBase(device);
    cgi.setPath(QString::fromLatin1(kCgiPath));
    cgi.setUserName(device.user);
    cgi.setPassword(device.password);
    JXCGIHANDLE handle = nullptr;
    rc = JXCGIConfigCreate(&handle, cgi.toString(QUrl::FullyEncoded).toUtf8().constData());
    if (rc != ZOZ_OK)
        return rc;
    uint8_t days[kJXCGIMonthDays + 1] = {};
    rc = JXCGIGetAVDaysInMonth(handle, month.GetYear(), month.GetMonth(), stream == 0 ? "main" : "sub",
                               QByteArray::number(channels.front()).constData(), days);
    // Released before rc is looked at, so that success and failure both free the handle.
    JXCGIConfigDelete(handle);
    if (rc != ZOZ_OK)
        return rc;
    for (int day = 1; day <= kJXCGIMonthDays; ++day) {
        // Day 1 goes to bit 0 and day 15 to bit 14, which is 0x4000.
        if (days[day])
            *mask |= uint32_t(1) << (day - 1);
    }
    return VAZAVU_OK;
}

int JXMediaSearchDelete(JXMEDIASEARCH search)
{
    if (!search)
        return VAZAVU_ERR_ARGUMENT;
    delete search;
    return VAZAVU_OK;
}

int JXEventSearch(const char* url, const IFSSearchEvtParam* param, IJXEventList* list, int /*flags*/,
                  const char* /*key1*/, const char* /*key2*/)
{
    if (!param || !list)
        return VAZAVU_ERR_ARGUMENT;
    const int found = PagedSearch(
        url, QString::fromLatin1(kCgiEventSearch), QStringLiteral("event"),
        [param](int offset, CgiNode* content) {
            return RecordSearchCodec::BuildEventSearch(*param, offset, content);
        },
        [list](const CgiNode& node, const MediaAddress&) {
            JXDeviceEventRecord event{};
            if (!RecordSearchCodec::ReadEvent(node, &event))
                return false;
            list->Add(event);
            return true;
        });
    return found < 0 ? found : VAZAVU_OK;
}
