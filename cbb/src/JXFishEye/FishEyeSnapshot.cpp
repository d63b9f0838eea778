/*
 * Keeps a list of images in memory and edits them by index: swapping, scaling, framing, joining
 * and writing to disk. Start takes the list over and Stop empties it; in between an index keeps
 * its meaning, since edits work in place and Join only appends. Arguments are checked before the
 * list is touched, so a call answered with JXFE_ERR_ARGUMENT changes nothing. The methods do not
 * look at m_running: after Stop they fail because the list is empty. There is no lock here, so
 * callers on several threads must take turns.
 */
#include "FishEyeSnapshot.h"

#include "JXFishEye/JXFishEyeError.h"

#include <QPainter>
#include <QSaveFile>

namespace {
constexpr int kJpegQuality = 90;
constexpr int kMaxSide = 16384;

QImage Blank(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}
} // namespace

void FishEyeSnapshot::Start(std::vector<QImage> pictures)
{
    m_pictures = std::move(pictures);
    m_running = true;
}

void FishEyeSnapshot::Stop()
{
    m_pictures.clear();
    m_running = false;
}

QImage FishEyeSnapshot::Picture(int index) const
{
    return Valid(index) ? m_pictures[static_cast<size_t>(index)] : QImage();
}

int FishEyeSnapshot::Replace(int index, const QImage& picture)
{
    // Valid() would also refuse a slot that holds a null picture; with the plain range test such a
    // slot can still be filled.
    if (index < 0 || index >= Count() || picture.isNull())
        return JXFE_ERR_ARGUMENT;
    m_pictures[static_cast<size_t>(index)] = picture.convertToFormat(QImage::Format_RGB32);
    return JXFE_OK;
}

int FishEyeSnapshot::Resize(int index, int width, int height)
{
    if (!Valid(index) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return JXFE_ERR_ARGUMENT;
    QImage& picture = m_pictures[static_cast<size_t>(index)];
    if (picture.size() != QSize(width, height))
        picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return JXFE_OK;
}

int FishEyeSnapshot::AddBlackBorder(int index, int border)
{
    if (!Valid(index) || border < 0 || border > kMaxSide)
        return JXFE_ERR_ARGUMENT;
    QImage& picture = m_pictures[static_cast<size_t>(index)];
    // Only the width grows: 640x480 with a border of 10 becomes 660x480, the picture drawn from x
    // = 10.
    QImage framed = Blank(picture.width() + 2 * border, picture.height());
    QPainter painter(&framed);
    painter.drawImage(border, 0, picture);
    painter.end();
    picture = framed;
    return JXFE_OK;
}

int FishEyeSnapshot::Join(const std::vector<int>& indexes, bool horizontal)
{
    if (indexes.empty())
        return JXFE_ERR_ARGUMENT;
    // Side by side, 640x480 and 320x240 give along = 960 and across = 480; the second part is
    // drawn at x = 640 with 240 black rows below it.
    int along = 0;
    int across = 0;
    for (int index : indexes) {
        if (!Valid(index))
            return JXFE_ERR_ARGUMENT;
        const QImage& part = m_pictures[static_cast<size_t>(index)];
        along += horizontal ? part.width() : part.height();
        across = qMax(across, horizontal ? part.height() : part.width());
    }
    if (along > kMaxSide || across > kMaxSide)
        return JXFE_ERR_ARGUMENT;
    QImage joined = horizontal ? Blank(along, across) : Blank(across, along);
    QPainter painter(&joined);
    int offset = 0;
    for (int index : indexes) {
        const QImage& part = m_pictures[static_cast<size_t>(index)];
        painter.drawImage(horizontal ? offset : 0, horizontal ? 0 : offset, part);
        offset += horizontal ? part.width() : part.height();
    }
    painter.end();
    // push_back may move the list's storage and leave references to its pictures dangling, so it
    // comes after the drawing.
    m_pictures.push_back(joined);
    return Count() - 1;
}

int FishEyeSnapshot::Save(const QString& path, int index, int format) const
{
    if (!Valid(index) || path.isEmpty() || (format != 0 && format != 1))
        return JXFE_ERR_ARGUMENT;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return JXFE_ERR_WRITE;
    const bool written = format == 0 ? m_pictures[static_cast<size_t>(index)].save(&file, "JPG", kJpegQuality)
                                     : m_pictures[static_cast<size_t>(index)].save(&file, "BMP");
    // QSaveFile puts its temporary file in the place of path only in commit(). When encoding
    // fails, commit() is skipped and a file already at path stays as it was.
    return written && file.commit() ? JXFE_OK : JXFE_ERR_WRITE;
}
