/*
 * Does the map's coordinate and angle arithmetic as free functions without state, so the results
 * depend on the arguments alone. Widget placement and its inverse meet in the widget's centre,
 * which is what stays fixed on the picture when the zoom changes. Angles follow the mathematical
 * direction while screen y grows downwards, hence the flipped signs for y.
 */
#include "emap/EMapGeometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace EMapGeometry {
float ClampFactor(float factor)
{
    return std::clamp(factor, kMinFactor, kMaxFactor);
}

int SliderValue(float factor)
{
    return static_cast<int>(factor * 8 * 0.5F);
}

float WheelFactor(float factor, int delta)
{
    // The integer division drops partial notches before scaling: at factor 1.0 a delta of 240
    // gives 1.5, while 60 gives no change.
    return ClampFactor(factor + static_cast<float>(delta / 120) * kFactorStep);
}

QPoint TopLeftAt(const QPoint& picturePoint, float factor, const QSize& size)
{
    // Picture point (100, 100) at factor 0.5 with a 60 x 66 widget gives (20, 17); PicturePointOf
    // turns that back into (100, 100).
    return QPoint(static_cast<int>(picturePoint.x() * double(factor) - size.width() / 2),
                  static_cast<int>(picturePoint.y() * double(factor) - size.height() / 2));
}

QPoint PicturePointOf(const QPoint& topLeft, const QSize& size, float factor)
{
    return QPoint(static_cast<int>((topLeft.x() + size.width() / 2) / double(factor)),
                  static_cast<int>((topLeft.y() + size.height() / 2) / double(factor)));
}

QPoint ClampDrag(const QPoint& target, const QPoint& delta, const QPoint& iconCentre, const QSize& itemSize,
                 const QSize& parentSize)
{
    QPoint n = target;
    // An axis is held only when the centre is already on or past an edge and the move does not
    // lead inwards, so an item can be dragged off the edge again. Vertically the offset is a fixed
    // 20 pixels, not half the height.
    if (iconCentre.x() <= 0 && delta.x() <= 0)
        n.setX(-(itemSize.width() / 2));
    if (iconCentre.y() <= 0 && delta.y() <= 0)
        n.setY(-20);
    if (iconCentre.x() >= parentSize.width() && delta.x() >= 0)
        n.setX(parentSize.width() - itemSize.width() / 2);
    if (iconCentre.y() >= parentSize.height() && delta.y() >= 0)
        n.setY(parentSize.height() - 20);
    return n;
}

double AngleAt(const QPoint& p, const QPoint& c)
{
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    // straight up or down: atan of an infinite slope
    const double d = dx == 0 ? 90.0 : std::fabs(qRadiansToDegrees(std::atan(dy / dx)));
    // d is the acute angle to the horizontal, and the quadrant turns it into a full angle: 10 left
    // and 10 up gives 180 - 45 = 135, 10 left and 10 down gives 225.
    if (p.x() >= c.x() && p.y() <= c.y())
        return d;
    if (p.x() <= c.x() && p.y() <= c.y())
        return 180 - d;
    if (p.x() <= c.x() && p.y() >= c.y())
        return 180 + d;
    return 360 - d;
}

double EndAngleFor(double a, double s)
{
    if (s == 0)
        return a;
    if (s > 0)
        return a > s ? a - 360 : a;
    return a > s + 360 ? a - 360 : a;
}

void TurnSector(double a, double* start, double* end)
{
    // Both angles shift by the same amount, which preserves the span. For 0 to 120 turned to 340
    // the shift is 280, giving 280 and 400; the wrap below makes that -80 and 40, so a start can
    // be negative.
    const double c = a - (*end + *start) * 0.5;
    *start += c;
    *end += c;
    if (*start >= 360 || *end >= 360) {
        *start -= 360;
        *end -= 360;
    }
    if (*start < -360 || *end < -360) {
        *start += 360;
        *end += 360;
    }
}

int ClampRadius(int radius)
{
    return std::clamp(radius, kMinRadius, kMaxRadius);
}

QPoint HandlePoint(const QPoint& centre, int r, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return QPoint(static_cast<int>(centre.x() + std::cos(a) * r),
                  static_cast<int>(centre.y() - std::sin(a) * r));
}

QRect GuiderRect(const QSize& canvas, const QSize& label, const QSize& guider, const QPoint& scroll)
{
    if (label.width() <= 0 || label.height() <= 0)
        return QRect();
    const float rw = float(canvas.width()) / float(label.width());
    const float rh = float(canvas.height()) / float(label.height());
    // A canvas larger than the label shows the whole map, so the rectangle fills the guider.
    // Otherwise, with canvas 400, label 1600 and guider 200, it is 50 wide, and a scroll value of
    // 800 puts it at 100.
    const int w = rw > 1 ? guider.width() : static_cast<int>(guider.width() * rw);
    const int h = rh > 1 ? guider.height() : static_cast<int>(guider.height() * rh);
    return QRect(guider.width() * scroll.x() / label.width(), guider.height() * scroll.y() / label.height(),
                 w, h);
}

QPoint GuiderRectAt(const QPoint& p, const QSize& rect, const QSize& guider)
{
    // std::clamp needs its lower bound not above its upper one, so the upper is kept at 0 or more;
    // a rectangle wider than the guider then sits at 0.
    const int x = std::clamp(p.x() - rect.width() / 2, 0, std::max(0, guider.width() - rect.width()));
    const int y = std::clamp(p.y() - rect.height() / 2, 0, std::max(0, guider.height() - rect.height()));
    return QPoint(x, y);
}
} // namespace EMapGeometry
