#include "VAZavu/JXRecordFileDesc.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/VAZavuError.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDateTime>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {
// How long the file plays, in milliseconds; 0 when it cannot be read as media.
int64_t PlayingMs(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    int64_t ms = 0;
    // FFmpeg counts the duration in microseconds: 90500000 becomes 90500 ms. An unknown duration
    // is negative and leaves 0.
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration > 0)
        ms = av_rescale(context->duration, 1000, AV_TIME_BASE);
    avformat_close_input(&context);
    return ms;
}
} // namespace

int JXRecordGetFileDesc(CJXFileDescList* list)
{
    if (!list || list->IsEmpty())
        return VAZAVU_ERR_ARGUMENT;
    for (CJXFileDesc* desc : *list) {
        const QByteArray uri = desc->GetUri().ToByteArray();
        if (uri.left(8).toLower() != "filer://")
            continue;
        LocalLocator locator;
        if (ParseLocalLocator(uri, &locator) != 0 || locator.type != QLatin1String("rec"))
            return VAZAVU_ERR_ARGUMENT;
        const QString path = LocalLocatorFilePath(locator);
        const QFileInfo file(path);
        if (path.isEmpty() || !file.isFile())
            return VAZAVU_ERR_FILE;
        const int64_t playing = PlayingMs(path);
        if (playing <= 0)
            return VAZAVU_ERR_FILE;
        // The last write is taken as the end of the recording: a 90000 ms file modified at
        // 12:00:00 begins at 11:58:30.
        CJXTime end = CJXTime::FromQDateTime(file.lastModified());
        CJXTime begin = end;
        begin.Sub(playing);
        desc->SetTimeS(begin);
        desc->SetTimeE(end);
        desc->SetLength(static_cast<uint64_t>(file.size()));
        desc->SetMediaType(1);
        desc->SetFileName(file.fileName());
    }
    return 0;
}
