#pragma once

#include <QSize>

// Size of the picture drawn in a window of the given size, for a source of the given size and sample
// aspect ratio: the picture is centred in the window by its receiver.
QSize DisplayPictureSize(QSize source, double sampleAspect, QSize window, int mode, float ratio);
