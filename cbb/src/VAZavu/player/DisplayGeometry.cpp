/*
 * Works out how large a picture is drawn in a window: the source size and sample aspect give a
 * display aspect, and the scale mode picks which aspect is fitted into the window, or none.
 */
#include "DisplayGeometry.h"

#include "VAZavu/JXPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest size of the given aspect ratio inside the window.
QSize FitAspect(double aspect, QSize window)
{
    if (aspect <= 0.0 || window.isEmpty())
        return window;
    // The full width is tried first, and the height limits only when it overflows: 4:3 in 1000x600
    // gives 1000x750, then 800x600.
    int width = window.width();
    int height = int(std::lround(width / aspect));
    if (height > window.height()) {
        height = window.height();
        width = int(std::lround(height * aspect));
    }
    // even sizes keep chroma planes whole for the scaler
    return QSize(std::max(2, width & ~1), std::max(2, height & ~1));
}

} // namespace

QSize DisplayPictureSize(QSize source, double sampleAspect, QSize window, int mode, float ratio)
{
    if (source.isEmpty())
        return QSize();
    if (window.isEmpty())
        return source;
    const double sar = sampleAspect > 0.0 ? sampleAspect : 1.0;
    // Non-square samples widen or narrow the picture: 720x576 at 16:15 counts as 768x576, so 4:3.
    const double sourceAspect = double(source.width()) * sar / double(source.height());
    switch (mode) {
    case JXPLAYER_SCALE_RATIO:
        return FitAspect(ratio > 0.0f ? double(ratio) : sourceAspect, window);
    case JXPLAYER_SCALE_NATIVE:
        if (source.width() <= window.width() && source.height() <= window.height())
            return source;
        return FitAspect(sourceAspect, window);
    case JXPLAYER_SCALE_STRETCH:
        return QSize(std::max(2, window.width() & ~1), std::max(2, window.height() & ~1));
    default:
        return FitAspect(sourceAspect, window);
    }
}
