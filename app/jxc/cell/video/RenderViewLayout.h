#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

// Where a video cell's render views go: view 0 holds the plain picture, views 1 and up the dewarped
// views of the fisheye layouts 1-6. Pure geometry, apart from the widgets.
namespace RenderViewLayout {

// The aspect ratio a fisheye layout keeps (0 for the plain picture).
float LayoutRatio(int layoutType);
// The rectangles of views 0 ... count - 1 in a cell of this size; view 0 is null in the fisheye layouts
// (hidden), and only view 0 is placed in layout 0.
QVector<QRect> ViewRects(int layoutType, const QSize& cell);
// The dewarped views of a fisheye layout inside its aspect rectangle r (index 0 stays null).
QVector<QRect> FisheyeViewRects(int layoutType, const QRect& r);

} // namespace RenderViewLayout
