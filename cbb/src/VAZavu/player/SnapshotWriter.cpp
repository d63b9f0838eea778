/*
 * Turns a decoded frame into a picture file. The locator entry point checks the target and picks a
 * free name, then takes its own reference to the last frame under the mutex. Converting, encoding
 * and saving follow after the lock is released, so nobody waits on that mutex for disk work.
 */
#include "SnapshotWriter.h"

#include "AvPointers.h"
#include "FrameScaler.h"

#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int kJpegQuality = 90;
} // namespace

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
    // A quality of -1 leaves the choice to Qt.
    if (!image.save(path, bmp ? "BMP" : "JPG", bmp ? -1 : kJpegQuality))
        return JXPLAYER_ERR_WRITE;
    return JXPLAYER_OK;
}

int SnapshotToLocator(std::mutex& mutex, AVFrame* const& lastFrame, const QByteArray& locator,
                      QString* savedPath)
{
    LocalLocator target;
    if (ParseLocalLocator(locator, &target) != 0 || !target.write || target.type != QLatin1String("pic"))
        return JXPLAYER_ERR_ARGUMENT;
    const QString wanted = LocalLocatorFilePath(target);
    if (wanted.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    // a picture already there stays: the new one takes the next free name
    const QString path = UnusedFilePath(wanted, nullptr);
    FramePtr copy(av_frame_alloc());
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A zero width means the frame object exists but holds no picture. The new reference
        // shares the pixel buffers and keeps them alive when the player moves on.
        if (!lastFrame || !lastFrame->width || av_frame_ref(copy.get(), lastFrame) < 0)
            return JXPLAYER_ERR_NO_FRAME;
    }
    const int rc = WriteSnapshot(copy.get(), path, target.format);
    if (rc == 0 && savedPath)
        *savedPath = path;
    return rc;
}
