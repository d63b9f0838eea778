#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Arithmetic of the map canvas, its items, sectors and guider: positions are kept in picture pixels at
// zoom 1 and converted with the current factor when widgets are placed.
namespace EMapGeometry {
constexpr float kMinFactor = 0.25F;
constexpr float kMaxFactor = 2.0F;
constexpr float kFactorStep = 0.25F;
constexpr int kMinRadius = 50;
constexpr int kMaxRadius = 360;

// The factor limited to [0.25, 2.0].
float ClampFactor(float factor);
// The zoom tool's slider value for a factor: 0.25 -> 1, 1.0 -> 4, 2.0 -> 8.
int SliderValue(float factor);
// The factor after a wheel turn of delta (120 a notch; partial notches do nothing), clamped.
float WheelFactor(float factor, int delta);
// Top-left of a widget of the given size centred on a picture point at the factor.
QPoint TopLeftAt(const QPoint& picturePoint, float factor, const QSize& size);
// The picture point of a widget's top-left of the given size at the factor (its centre, unzoomed).
QPoint PicturePointOf(const QPoint& topLeft, const QSize& size, float factor);
// Where an item dragged by delta may go: it stops with its icon's centre on an edge of the parent and no
// further outwards. iconCentre is the centre in the parent before the move.
QPoint ClampDrag(const QPoint& target, const QPoint& delta, const QPoint& iconCentre, const QSize& itemSize,
                 const QSize& parentSize);
// The angle of p about centre, 0 to 360 degrees counter-clockwise from the right.
double AngleAt(const QPoint& p, const QPoint& centre);
// The end angle when the end handle is dragged to angle a with start angle s.
double EndAngleFor(double a, double s);
// Start and end turned so that their middle points at a, keeping the span, kept within one turn.
void TurnSector(double a, double* start, double* end);
int ClampRadius(int radius);
// A handle on the circle of radius r about centre at angle degrees.
QPoint HandlePoint(const QPoint& centre, int r, double degrees);
// The guider's visible-area rectangle (guider coordinates) for a canvas viewing the label at the scroll
// values; empty when the label has no size.
QRect GuiderRect(const QSize& canvas, const QSize& label, const QSize& guider, const QPoint& scroll);
// The guider rectangle's top-left when centred on p, kept inside the guider.
QPoint GuiderRectAt(const QPoint& p, const QSize& rect, const QSize& guider);
} // namespace EMapGeometry
