#pragma once

#include "JXFishEye/FishEyeLens.h"
#include "JXFishEye/FishEyeTypes.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <utility>
#include <vector>

// Fisheye pictures drawn through the model for the tests, and measures on dewarped pictures.
namespace FishEyePictures {

FishEyeVec3 Polar(double thetaDeg, double phiDeg);
// Black picture with a coloured disc at the model's point of each direction.
QImage Markers(int size, const std::vector<std::pair<FishEyeVec3, QColor>>& markers, int radius = 6);
// Black picture with the great circle through two directions drawn in white.
QImage GreatCircle(int size, const FishEyeVec3& a, const FishEyeVec3& b);
// Pixels brighter than threshold (any channel).
std::vector<QPointF> BrightPixels(const QImage& picture, int threshold = 128);
// How far the bright pixels stray from a straight line: the largest offset of the mean of pixels along
// short stretches of the best-fitting line. Near zero for a straight line, whatever its thickness.
double LineBend(const std::vector<QPointF>& pixels, double stretch = 6.0);
bool CloseColour(QRgb a, const QColor& b, int tolerance = 40);
// The picture as a decoder gives it: planar YUV 4:2:0, limited range (BT.601).
FishEyeFrame ToYuv(const QImage& picture);

} // namespace FishEyePictures
