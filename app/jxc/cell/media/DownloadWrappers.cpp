/*
 * Takes a media library download handle from open to close on the calling thread, sleeping between
 * progress polls. Both functions set the keys before the start and stop before they close. They
 * differ in what they answer: the picture one reports a failed download as a null picture with
 * CELL_OK, the record one returns the failing code.
 */
#include "cell/media/DownloadWrappers.h"

#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/JXDownloadFile.h"

#include <QThread>

namespace {
constexpr int kPicturePollMs = 300;
constexpr int kPictureLimitMs = 10000;
constexpr int kFilePollMs = 1000;
constexpr int kLocatorBytes = 256;
} // namespace

int DownloadPicture(const PictureDownloadRequest& request, CPacket** picture)
{
    if (!request.file || !picture)
        return CELL_ERR_ARGUMENT;
    *picture = nullptr;
    const CJXFileDesc file(*request.file);
    CPacket* received = nullptr;
    JXDOWNLOAD download = nullptr;
    if (JXDownloadOpenPicture(&download, &received, &file) != 0)
        return CELL_OK;
    JXDownloadSetKey(download, request.key1.constData(), request.key2.constData(), request.key3.constData());
    bool done = false;
    if (JXDownloadStart(download) == 0) {
        const int64_t started = CJXTime::GetTimeMS();
        int status = 0;
        int error = 0;
        int64_t position = 0;
        while (JXDownloadGetProgress(download, &status, &error, &position) == 0 && error == 0) {
            if (status & JXDOWNLOAD_STATUS_DONE) {
                done = true;
                break;
            }
            // Tested after the progress, so a download that is done by now still counts. Leaving
            // out the calls' own time, polls fall at 0, 300 and so on, and the one at 10200 ms is
            // the last.
            if (CJXTime::GetTimeMS() - started > kPictureLimitMs)
                break;
            QThread::msleep(kPicturePollMs);
        }
    }
    JXDownloadStop(download);
    JXDownloadClose(download);
    // The packet's reference goes to the caller only for a finished download; after an error or
    // the time limit it is given back here.
    if (done)
        *picture = received;
    else if (received)
        received->Release();
    return CELL_OK;
}

int DownloadRecordFile(const RecordDownloadRequest& request, QStringList* written)
{
    if (!request.files)
        return CELL_ERR_ARGUMENT;
    char locator[kLocatorBytes] = {};
    int rc = DAVIrovude::getLocalChar(request.locator, locator, sizeof(locator));
    if (rc != 0)
        return rc;
    JXDOWNLOAD download = nullptr;
    rc = JXDownloadOpenFile(&download, locator, request.files);
    if (rc != 0)
        return rc;
    // the device's download takes its keys in this order
    JXDownloadSetKey(download, request.key2.constData(), request.key1.constData(), request.key3.constData());
    rc = JXDownloadStart(download);
    // No time limit applies here, unlike the picture's. A failed start skips the loop and still
    // reaches the stop and close below.
    while (rc == 0) {
        int status = 0;
        int error = 0;
        int64_t position = 0;
        rc = JXDownloadGetProgress(download, &status, &error, &position);
        if (rc != 0)
            break;
        // a download that ended on an error reports it (it is not a finished download)
        if (error != 0) {
            rc = error;
            break;
        }
        if (status & JXDOWNLOAD_STATUS_DONE)
            break;
        QThread::msleep(kFilePollMs);
    }
    // Asked while the handle is still open, and after an error too, so the return value and not
    // the list tells whether the download finished.
    if (written)
        JXDownloadGetFilePaths(download, written);
    JXDownloadStop(download);
    JXDownloadClose(download);
    return rc;
}
