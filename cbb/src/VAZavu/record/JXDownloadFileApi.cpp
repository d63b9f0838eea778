// Download calls on record files and pictures.
#include "VAZavu/JXDownloadFile.h"

#include "CJXFileDownload.h"

#include "player/JXDownloadHandle.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

// Gives null both for an unknown handle and for a known one that has no file download, so callers
// need a single check.
CJXFileDownload* FileOf(JXDOWNLOAD download)
{
    return JXDownloadIsKnown(download) ? download->file.get() : nullptr;
}

// Shared opening sequence: the caller's handle is cleared first, and is set and registered only
// once the open action has succeeded. On failure the unique_ptr destroys the half-made handle and
// the caller is left with null.
template <class Open> int OpenHandle(JXDOWNLOAD* download, Open open)
{
    if (!download)
        return JXPLAYER_ERR_ARGUMENT;
    *download = nullptr;
    auto handle = std::make_unique<JXDownloadHandle>();
    handle->file = std::make_unique<CJXFileDownload>(handle->recorder.Observers());
    const int rc = open(*handle->file);
    if (rc != JXPLAYER_OK)
        return rc;
    *download = handle.release();
    JXDownloadRegister(*download);
    return JXPLAYER_OK;
}

} // namespace

int JXDownloadOpenFile(JXDOWNLOAD* download, const char* locator, const CJXFileDescList* files)
{
    if (!locator || !files)
        return JXPLAYER_ERR_ARGUMENT;
    return OpenHandle(download,
                      [&](CJXFileDownload& file) { return file.OpenFiles(QByteArray(locator), *files); });
}

int JXDownloadOpenPicture(JXDOWNLOAD* download, CPacket** picture, const CJXFileDesc* desc)
{
    if (!desc)
        return JXPLAYER_ERR_ARGUMENT;
    // Cleared before the open, so the caller does not read an old pointer after an early failure.
    if (picture)
        *picture = nullptr;
    return OpenHandle(download, [&](CJXFileDownload& file) { return file.OpenPicture(*desc, picture); });
}

// The position returned here is the percentage; the byte count is fetched but dropped. The first
// two outputs are the same values that JXDownloadGetProgressEx hands out as flags and status.
int JXDownloadGetProgress(JXDOWNLOAD download, int* status, int* error, int64_t* position)
{
    CJXFileDownload* file = FileOf(download);
    if (!file || !status || !error || !position)
        return JXPLAYER_ERR_ARGUMENT;
    int percent = 0;
    int64_t bytes = 0;
    file->Progress(status, error, &bytes, &percent);
    *position = percent;
    return JXPLAYER_OK;
}

int JXDownloadGetProgressEx(JXDOWNLOAD download, int* flags, int* status, int* percent, int64_t* bytes)
{
    CJXFileDownload* file = FileOf(download);
    if (!file || !flags || !status || !percent || !bytes)
        return JXPLAYER_ERR_ARGUMENT;
    file->Progress(flags, status, bytes, percent);
    return JXPLAYER_OK;
}

int JXDownloadGetBitrate(JXDOWNLOAD download, uint64_t* bitsPerSecond)
{
    CJXFileDownload* file = FileOf(download);
    if (!file || !bitsPerSecond)
        return JXPLAYER_ERR_ARGUMENT;
    *bitsPerSecond = file->Bitrate();
    return JXPLAYER_OK;
}

// Serves both kinds of download, hence the check for a known handle instead of FileOf: without a
// file download the recorder's paths are given.
int JXDownloadGetFilePaths(JXDOWNLOAD download, QStringList* paths)
{
    if (!JXDownloadIsKnown(download) || !paths)
        return JXPLAYER_ERR_ARGUMENT;
    *paths = download->file ? download->file->FilePaths() : download->recorder.FilePaths();
    return JXPLAYER_OK;
}

int JXDownloadRemoveStaleParts(const QString& folder, const QDateTime& before)
{
    // Stricter than the wildcard below: a leading dot, a name, 32 lower-case hex digits and
    // ".part". A file called ".notes.part" passes the wildcard but is kept by this test.
    static const QRegularExpression kPart(QStringLiteral("^\\..+\\.[0-9a-f]{32}\\.part$"));
    // QDir takes an empty path as the current directory, which must not be swept.
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral(".*.part")},
                                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // The tests run left to right, so a file is removed only when both its name and its age
        // fit, and it is counted only if the removal worked.
        if (kPart.match(entry.fileName()).hasMatch() && entry.lastModified() < before &&
            QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}
