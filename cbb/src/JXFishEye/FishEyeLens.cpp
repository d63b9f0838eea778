/*
 * Models a fisheye lens whose image radius grows linearly with the angle from the optical axis
 * (+z), converting between picture points and rays. The constructor derives the half field of view
 * and the pixels per radian, which the projection methods share. Project rejects rays outside the
 * field, then hands over to ProjectClamped, which on its own pulls such rays to the rim.
 */
#include "JXFishEye/FishEyeLens.h"

#include <algorithm>
#include <cmath>

double FishEyeVec3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

FishEyeVec3 FishEyeVec3::Normalized() const
{
    const double length = Length();
    // A zero vector becomes the lens axis instead of causing a division by zero.
    return length > 0.0 ? *this * (1.0 / length) : FishEyeVec3{0.0, 0.0, 1.0};
}

FishEyeLens::FishEyeLens(double centerX, double centerY, double radius, double fovDegrees)
    : m_cx(centerX), m_cy(centerY), m_radius(radius)
{
    // Half the field, in radians: 180 degrees gives pi/2, so a radius of 900 yields about 573
    // pixels per radian.
    m_maxTheta = fovDegrees * M_PI / 360.0;
    m_focal = m_maxTheta > 0.0 ? radius / m_maxTheta : 0.0;
}

FishEyeLens FishEyeLens::ForPicture(int width, int height)
{
    return FishEyeLens(width / 2.0, height / 2.0, std::min(width, height) / 2.0);
}

bool FishEyeLens::Project(const FishEyeVec3& direction, double* px, double* py) const
{
    const FishEyeVec3 d = direction.Normalized();
    const double theta = std::acos(std::clamp(d.z, -1.0, 1.0));
    // The tolerance keeps rays on the rim from being lost to rounding.
    if (theta > m_maxTheta + 1e-9)
        return false;
    ProjectClamped(d, px, py);
    return true;
}

void FishEyeLens::ProjectClamped(const FishEyeVec3& direction, double* px, double* py) const
{
    const FishEyeVec3 d = direction.Normalized();
    const double theta = std::min(std::acos(std::clamp(d.z, -1.0, 1.0)), m_maxTheta);
    const double planar = std::hypot(d.x, d.y);
    const double r = m_focal * theta;
    // On the axis the azimuth is undefined; r is about 0 there, so a fixed one does no harm.
    const double cosPhi = planar > 1e-12 ? d.x / planar : 1.0;
    const double sinPhi = planar > 1e-12 ? d.y / planar : 0.0;
    *px = m_cx + r * cosPhi;
    *py = m_cy + r * sinPhi;
}

bool FishEyeLens::Unproject(double px, double py, FishEyeVec3* direction) const
{
    const double dx = px - m_cx;
    const double dy = py - m_cy;
    const double r = std::hypot(dx, dy);
    if (r > m_radius || m_focal <= 0.0)
        return false;
    const double theta = r / m_focal;
    const double s = std::sin(theta);
    const double cosPhi = r > 1e-12 ? dx / r : 1.0;
    const double sinPhi = r > 1e-12 ? dy / r : 0.0;
    *direction = {s * cosPhi, s * sinPhi, std::cos(theta)};
    return true;
}
