#pragma once

#include "JXFSBase/CJXFileDesc.h"

#include <QByteArray>
#include <QStringList>

class CJXFileDescList;
class CPacket;

// Downloads of one stored picture into memory and of record files to disk. Both block until the download
// ends (run them in tasks).

struct PictureDownloadRequest
{
    const CJXFileDesc* file = nullptr;
    QByteArray key1;
    QByteArray key2;
    QByteArray key3;
};
// The picture (one reference for the caller), or null when the download failed or took longer than about
// ten seconds. 0, or -4 without a file.
int DownloadPicture(const PictureDownloadRequest& request, CPacket** picture);

struct RecordDownloadRequest
{
    QString locator; // where the files go (BuildDownloadLocator, with a file name for a clip)
    const CJXFileDescList* files = nullptr;
    QByteArray key1;
    QByteArray key2;
    QByteArray key3;
};
// Downloads every file of the list; the paths written, in order, when asked. 0, -4 without a list, or the
// code the download ended with.
int DownloadRecordFile(const RecordDownloadRequest& request, QStringList* written = nullptr);
