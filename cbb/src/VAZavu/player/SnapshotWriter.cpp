#include "SnapshotWriter.h"

#include "FrameScaler.h"

#include "VAZavu/JXPlayerError.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int kJpegQuality = 90;
}

int WriteSnapshot(const AVFrame* frame, const QString& path, const QString& format)
{
    if (!frame || path.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    FrameScaler scaler;
    const QImage image = scaler.Scale(frame, QSize(frame->width, frame->height), true);
    if (image.isNull())
        return JXPLAYER_ERR_NO_FRAME;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return JXPLAYER_ERR_WRITE;
    const bool bmp = format == QLatin1String("bmp");
    if (!image.save(path, bmp ? "BMP" : "JPG", bmp ? -1 : kJpegQuality))
        return JXPLAYER_ERR_WRITE;
    return JXPLAYER_OK;
}
