/*
 * Maps points of a rendered view to points of the fisheye picture and back, for several view kinds
 * and mounting positions. Apart from the Original kind, a view point first becomes a ray in lens
 * coordinates, which the lens then projects into the picture. DirectionToPoint runs the other way
 * and must mirror PointToDirection case by case, so a change to one formula needs the matching
 * change in the other. Angles are in radians, and image y grows downwards.
 */
#include "JXFishEye/FishEyeProjection.h"

#include "JXFishEye/FishEyeTypes.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 2.0 * M_PI;
constexpr double kMinPanoramaSpan = 20.0 * M_PI / 180.0;
constexpr double kMaxPanoramaSpan = 85.0 * M_PI / 180.0;

double Wrap(double angle)
{
    // fmod keeps the sign of its input, so -90 degrees stays -90 here and is lifted to 270 below.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0 ? angle + kTwoPi : angle;
}

// Desk panoramas run the other way round so that they are not mirrored.
double AzimuthSign(int install)
{
    return install == FISHEYE_INSTALL_DESKTOP ? -1.0 : 1.0;
}

FishEyeVec3 FromPolar(double theta, double phi)
{
    const double s = std::sin(theta);
    return {s * std::cos(phi), s * std::sin(phi), std::cos(theta)};
}

// Angle from the lens axis at a height inside a panorama strip.
double StripTheta(int install, double span, double v, double height)
{
    // On a desk the horizon (pi/2) lies at the bottom edge of the strip, otherwise at the top.
    // With a span of 60 degrees, theta runs from 30 to 90 on a desk and from 90 to 30 elsewhere.
    const double t = v / height;
    return install == FISHEYE_INSTALL_DESKTOP ? M_PI / 2.0 - span + span * t : M_PI / 2.0 - span * t;
}

// Inverse of StripTheta. The height is written even when it falls outside the strip; only the
// return value tells whether it is usable.
bool StripHeight(int install, double span, double theta, double height, double* v)
{
    const double t = install == FISHEYE_INSTALL_DESKTOP ? (theta - (M_PI / 2.0 - span)) / span
                                                        : (M_PI / 2.0 - theta) / span;
    *v = t * height;
    return t >= 0.0 && t < 1.0;
}

double FitScale(const FishEyeLens& lens, int width, int height)
{
    // View pixels per picture pixel when the lens circle fills the shorter side: a radius of 600
    // in an 800x600 view gives 0.5. Zero marks a lens without a radius.
    return lens.Radius() > 0.0 ? std::min(width, height) / (2.0 * lens.Radius()) : 0.0;
}
} // namespace

double FishEyeViewGeometry::PanoramaSpan(int width, int height, double turn)
{
    if (width <= 0 || height <= 0)
        return kMinPanoramaSpan;
    // Uses the same angle per pixel down as across: a full turn at 1600x200 gives 45 degrees. The
    // lower limit keeps StripHeight from dividing by zero, and the upper one keeps the strip short
    // of the lens axis.
    return std::clamp(turn * height / width, kMinPanoramaSpan, kMaxPanoramaSpan);
}

double FishEyeViewGeometry::DefaultWallStart(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0.0;
    // The width covers 180 degrees, so 1600x800 shows 90 degrees of height and starts 45 below the
    // zenith, which centres the horizon. Views taller than wide are capped at 180 degrees and
    // start at 0.
    const double span = std::min(M_PI, M_PI * height / width);
    return std::max(0.0, M_PI / 2.0 - span / 2.0);
}

// Inverse of the forward axis in NormalAxes. A wall view gets yaw and elevation, the others
// azimuth and angle from the lens axis, so the two results are only meaningful together with the
// same install value.
void FishEyeViewGeometry::AimAt(int install, const FishEyeVec3& direction, double* horizontal,
                                double* vertical)
{
    const FishEyeVec3 d = direction.Normalized();
    if (install == FISHEYE_INSTALL_WALL) {
        *horizontal = std::atan2(d.x, d.z);
        *vertical = std::asin(std::clamp(-d.y, -1.0, 1.0));
        return;
    }
    *horizontal = Wrap(std::atan2(d.y, d.x));
    *vertical = std::acos(std::clamp(d.z, -1.0, 1.0));
}

void FishEyeViewGeometry::NormalAxes(int install, double horizontal, double vertical, FishEyeVec3* forward,
                                     FishEyeVec3* right, FishEyeVec3* down)
{
    const double ch = std::cos(horizontal);
    const double sh = std::sin(horizontal);
    const double cv = std::cos(vertical);
    const double sv = std::sin(vertical);
    FishEyeVec3 up;
    if (install == FISHEYE_INSTALL_WALL) {
        *forward = {sh * cv, -sv, ch * cv};
        // Derivative of forward by the vertical angle, hence perpendicular to it and of unit
        // length. It has negative y at the horizon because image y points down.
        up = {-sh * sv, -cv, -ch * sv};
    } else {
        *forward = {sv * ch, sv * sh, cv};
        // Towards the horizon is up under a ceiling and down on a desk.
        const FishEyeVec3 outwards{cv * ch, cv * sh, -sv};
        up = install == FISHEYE_INSTALL_DESKTOP ? outwards * -1.0 : outwards;
    }
    *down = up * -1.0;
    *right = down->Cross(*forward);
}

// Apart from the Original kind, u and v are not checked against the view size, so points beyond
// the edges still give a ray.
bool FishEyeViewGeometry::PointToDirection(const FishEyeLens& lens, double u, double v,
                                           FishEyeVec3* direction) const
{
    if (width <= 0 || height <= 0)
        return false;
    switch (kind) {
    case FishEyeViewKind::Original: {
        double sx = 0.0;
        double sy = 0.0;
        return PointToSource(lens, u, v, &sx, &sy) && lens.Unproject(sx, sy, direction);
    }
    case FishEyeViewKind::Panorama: {
        const double span = PanoramaSpan(width, height, kTwoPi);
        const double phi = groundAngle + AzimuthSign(install) * kTwoPi * u / width;
        *direction = FromPolar(StripTheta(install, span, v, height), phi);
        return true;
    }
    case FishEyeViewKind::DoublePanorama: {
        const double strip = height / 2.0;
        const bool lower = v >= strip;
        // The strip height is truncated to a whole number for the span only. DirectionToPoint does
        // the same, and both must agree or round trips drift on odd heights.
        const double span = PanoramaSpan(width, static_cast<int>(strip), M_PI);
        // The lower strip continues half a turn on. With width 800, ground angle 0 and no desk
        // mounting, u = 200 means 45 degrees above and 225 below.
        const double phi = groundAngle + AzimuthSign(install) * (M_PI * u / width + (lower ? M_PI : 0.0));
        *direction = FromPolar(StripTheta(install, span, lower ? v - strip : v, strip), phi);
        return true;
    }
    case FishEyeViewKind::WallPanorama: {
        const double scale = M_PI / width;
        // The middle column looks straight ahead and the edges 90 degrees to either side. Rows use
        // the same angle per pixel, counted down from wallStart below the zenith.
        const double lambda = -M_PI / 2.0 + u * scale;
        const double elevation = M_PI / 2.0 - wallStart - v * scale;
        const double ce = std::cos(elevation);
        *direction = {std::sin(lambda) * ce, -std::sin(elevation), std::cos(lambda) * ce};
        return true;
    }
    case FishEyeViewKind::Normal: {
        FishEyeVec3 forward;
        FishEyeVec3 right;
        FishEyeVec3 down;
        NormalAxes(install, horizontal, vertical, &forward, &right, &down);
        // Distance to the image plane in pixels, with fov taken across the width: 800 pixels at 90
        // degrees give 400. Rows share it, so the picture is not stretched.
        const double focal = (width / 2.0) / std::tan(fov / 2.0);
        *direction = (forward + right * ((u - width / 2.0) / focal) + down * ((v - height / 2.0) / focal))
                         .Normalized();
        return true;
    }
    }
    return false;
}

bool FishEyeViewGeometry::DirectionToPoint(const FishEyeLens& lens, const FishEyeVec3& direction, double* u,
                                           double* v) const
{
    if (width <= 0 || height <= 0)
        return false;
    const FishEyeVec3 d = direction.Normalized();
    bool inside = false;
    switch (kind) {
    case FishEyeViewKind::Original: {
        double sx = 0.0;
        double sy = 0.0;
        if (!lens.Project(d, &sx, &sy))
            return false;
        const double k = FitScale(lens, width, height);
        *u = width / 2.0 + (sx - lens.CenterX()) * k;
        *v = height / 2.0 + (sy - lens.CenterY()) * k;
        inside = true;
        break;
    }
    case FishEyeViewKind::Panorama: {
        const double span = PanoramaSpan(width, height, kTwoPi);
        // Undoes the azimuth step of PointToDirection; the sign is its own inverse. On a desk with
        // ground angle 0, an azimuth of 270 degrees becomes 90, a quarter of the width.
        const double rel = Wrap((std::atan2(d.y, d.x) - groundAngle) * AzimuthSign(install));
        *u = rel / kTwoPi * width;
        inside = StripHeight(install, span, std::acos(std::clamp(d.z, -1.0, 1.0)), height, v);
        break;
    }
    case FishEyeViewKind::DoublePanorama: {
        const double strip = height / 2.0;
        const double span = PanoramaSpan(width, static_cast<int>(strip), M_PI);
        const double rel = Wrap((std::atan2(d.y, d.x) - groundAngle) * AzimuthSign(install));
        const bool lower = rel >= M_PI;
        *u = (lower ? rel - M_PI : rel) / M_PI * width;
        // Checked against the strip, not the whole view, since a point just below the upper strip
        // would otherwise pass the final test as part of the lower one.
        inside = StripHeight(install, span, std::acos(std::clamp(d.z, -1.0, 1.0)), strip, v);
        if (lower)
            *v += strip;
        break;
    }
    case FishEyeViewKind::WallPanorama: {
        const double scale = M_PI / width;
        *u = (std::atan2(d.x, d.z) + M_PI / 2.0) / scale;
        *v = (M_PI / 2.0 - wallStart - std::asin(std::clamp(-d.y, -1.0, 1.0))) / scale;
        // Rays from behind the wall give a column outside the view, which the final range test
        // rejects.
        inside = true;
        break;
    }
    case FishEyeViewKind::Normal: {
        FishEyeVec3 forward;
        FishEyeVec3 right;
        FishEyeVec3 down;
        NormalAxes(install, horizontal, vertical, &forward, &right, &down);
        const double along = d.Dot(forward);
        // Rays at or behind the plane of the viewer have no image; dividing by along would blow up
        // or flip them to the opposite side.
        if (along <= 1e-9)
            return false;
        const double focal = (width / 2.0) / std::tan(fov / 2.0);
        *u = width / 2.0 + focal * d.Dot(right) / along;
        *v = height / 2.0 + focal * d.Dot(down) / along;
        inside = true;
        break;
    }
    }
    // The right and bottom edges are exclusive. A false result can still leave values in u and v.
    return inside && *u >= 0.0 && *u < width && *v >= 0.0 && *v < height;
}

bool FishEyeViewGeometry::PointToSource(const FishEyeLens& lens, double u, double v, double* sx,
                                        double* sy) const
{
    // The Original view is a plain scaling and must not go through PointToDirection, which calls
    // back here for that kind and would recurse without end.
    if (kind == FishEyeViewKind::Original) {
        const double k = FitScale(lens, width, height);
        if (k <= 0.0)
            return false;
        *sx = lens.CenterX() + (u - width / 2.0) / k;
        *sy = lens.CenterY() + (v - height / 2.0) / k;
        return std::hypot(*sx - lens.CenterX(), *sy - lens.CenterY()) <= lens.Radius();
    }
    FishEyeVec3 direction;
    // Fails for rays outside the lens field, as can happen towards the corners of a Normal view.
    return PointToDirection(lens, u, v, &direction) && lens.Project(direction, sx, sy);
}
