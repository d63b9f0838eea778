/*
 * Checks that a frame's size, planes and strides are enough for the pixel reads made from it, and
 * wraps a QImage as such a frame.
 */
#include "JXFishEye/FishEyeTypes.h"

bool FishEyeFrame::IsValid() const
{
    if (width < 2 || height < 2 || !planes[0] || strides[0] <= 0)
        return false;
    if (format == Rgb32)
        return strides[0] >= width * 4;
    // Chroma rows hold half the luma width rounded up: a width of 5 needs 3 bytes.
    return planes[1] && planes[2] && strides[0] >= width && strides[1] >= (width + 1) / 2 &&
           strides[2] >= (width + 1) / 2;
}

FishEyeFrame FishEyeFrame::FromImage(const QImage& image)
{
    FishEyeFrame frame;
    if (image.isNull())
        return frame;
    auto copy = std::make_shared<QImage>(image.convertToFormat(QImage::Format_RGB32));
    frame.format = Rgb32;
    frame.width = copy->width();
    frame.height = copy->height();
    frame.planes[0] = copy->constBits();
    frame.strides[0] = static_cast<int>(copy->bytesPerLine());
    // planes[0] points into this copy's pixels, so the frame must hold the copy for as long as it
    // is read.
    frame.keep = copy;
    return frame;
}
