// The local recording calls: handles checked against the live set, as for players.
#include "VAZavu/JXDownload.h"

#include "JXDownloadHandle.h"

#include "record/CJXFileDownload.h"

#include <mutex>
#include <memory>
#include <unordered_set>

// Defined here and not in the header, because destroying the unique_ptr member needs the complete
// CJXFileDownload, which the header only declares.
JXDownloadHandle::JXDownloadHandle() = default;

JXDownloadHandle::~JXDownloadHandle() = default;

namespace {

std::mutex g_handlesMutex;
// Holds bare pointer values, so a lookup compares addresses and never reads through a handle that
// may be gone.
std::unordered_set<JXDOWNLOAD> g_handles;

bool Known(JXDOWNLOAD download)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return download && g_handles.count(download) > 0;
}

} // namespace

void JXDownloadRegister(JXDOWNLOAD download)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    g_handles.insert(download);
}

bool JXDownloadIsKnown(JXDOWNLOAD download)
{
    return Known(download);
}

// Clears the caller's pointer before opening, so a failed open leaves it null. The handle joins
// the live set after the recorder has opened; until then the unique_ptr owns it and an error
// return destroys it.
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
    if (!Known(download))
        return JXPLAYER_ERR_ARGUMENT;
    // A handle with file set works on that download; otherwise the call goes to the recorder.
    return download->file ? download->file->Start() : download->recorder.Start();
}

int JXDownloadStop(JXDOWNLOAD download)
{
    if (!Known(download))
        return JXPLAYER_ERR_ARGUMENT;
    return download->file ? download->file->Stop() : download->recorder.Stop();
}

// Erasing under the lock decides who deletes: of two closes of one handle, the second finds
// nothing to erase and gets the argument error. The delete runs after the lock is released, so
// other handles' calls need not wait for the destructor.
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
    if (download->file) {
        int error = 0;
        int percent = 0;
        download->file->Progress(status, &error, value, &percent);
        // A non-zero error takes the place of the progress value, while the return code stays
        // JXPLAYER_OK; callers must read status to tell the two apart.
        if (error != 0)
            *value = error;
        return JXPLAYER_OK;
    }
    download->recorder.Progress(status, value);
    return JXPLAYER_OK;
}

int JXDownloadGetFilePath(JXDOWNLOAD download, QString* path)
{
    // Of several downloaded files the first is reported; value(0) gives an empty path when there
    // is none yet.
    if (!Known(download) || !path)
        return JXPLAYER_ERR_ARGUMENT;
    *path = download->file ? download->file->FilePaths().value(0) : download->recorder.FirstFilePath();
    return JXPLAYER_OK;
}
