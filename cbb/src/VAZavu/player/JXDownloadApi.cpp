// The local recording calls: handles checked against the live set, as for players.
#include "VAZavu/JXDownload.h"

#include "CJXLiveRecorder.h"

#include <mutex>
#include <memory>
#include <unordered_set>

struct JXDownloadHandle
{
    CJXLiveRecorder recorder;
};

namespace {

std::mutex g_handlesMutex;
std::unordered_set<JXDOWNLOAD> g_handles;

bool Known(JXDOWNLOAD download)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return download && g_handles.count(download) > 0;
}

} // namespace

int JXDownloadOpenLive(JXDOWNLOAD* download, const char* locator, const char* url)
{
    if (!download || !locator || !url)
        return JXPLAYER_ERR_ARGUMENT;
    *download = nullptr;
    auto handle = std::make_unique<JXDownloadHandle>();
    const int rc = handle->recorder.Open(QByteArray(locator), QByteArray(url));
    if (rc != 0)
        return rc;
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    *download = handle.release();
    g_handles.insert(*download);
    return JXPLAYER_OK;
}

int JXDownloadSetKey(JXDOWNLOAD download, const char* /*key1*/, const char* /*key2*/, const char* /*key3*/)
{
    return Known(download) ? JXPLAYER_OK : JXPLAYER_ERR_ARGUMENT;
}

int JXDownloadStart(JXDOWNLOAD download)
{
    return Known(download) ? download->recorder.Start() : JXPLAYER_ERR_ARGUMENT;
}

int JXDownloadStop(JXDOWNLOAD download)
{
    return Known(download) ? download->recorder.Stop() : JXPLAYER_ERR_ARGUMENT;
}

int JXDownloadClose(JXDOWNLOAD download)
{
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        if (!download || g_handles.erase(download) == 0)
            return JXPLAYER_ERR_ARGUMENT;
    }
    delete download;
    return JXPLAYER_OK;
}

int JXDownloadAttachStream(JXDOWNLOAD download, IJXCallback* observer, JXStreamFunc function)
{
    return Known(download) ? download->recorder.Observers().Attach(observer, function)
                           : JXPLAYER_ERR_ARGUMENT;
}

int JXDownloadDetachStream(JXDOWNLOAD download, IJXCallback* observer, JXStreamFunc function)
{
    return Known(download) ? download->recorder.Observers().Detach(observer, function)
                           : JXPLAYER_ERR_ARGUMENT;
}

int JXDownloadGetProgress(JXDOWNLOAD download, int* status, int64_t* value)
{
    if (!Known(download) || !status || !value)
        return JXPLAYER_ERR_ARGUMENT;
    download->recorder.Progress(status, value);
    return JXPLAYER_OK;
}

int JXDownloadGetFilePath(JXDOWNLOAD download, QString* path)
{
    if (!Known(download) || !path)
        return JXPLAYER_ERR_ARGUMENT;
    *path = download->recorder.FirstFilePath();
    return JXPLAYER_OK;
}
