// The equidistant model and the view maps: known directions land where the model says.
#include "JXFishEye/FishEyeLens.h"
#include "JXFishEye/FishEyeProjection.h"
#include "JXFishEye/FishEyeTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kDeg = M_PI / 180.0;

// Unit direction from the angle to the lens axis (z) and the azimuth, which turns from x towards
// y: Polar(90, 90) is (0, 1, 0). The unit length matters, because the tests read angles from dot
// products and from acos of z.
FishEyeVec3 Polar(double thetaDeg, double phiDeg)
{
    const double t = thetaDeg * kDeg;
    const double p = phiDeg * kDeg;
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

// Angles come in as degrees and are stored as radians. Fields not set here keep the defaults of
// the geometry type, so the result fits only the Normal kind.
FishEyeViewGeometry Normal(int install, double hDeg, double vDeg, int w = 640, int h = 360,
                           double fovDeg = 60)
{
    FishEyeViewGeometry g;
    g.kind = FishEyeViewKind::Normal;
    g.install = install;
    g.width = w;
    g.height = h;
    g.horizontal = hDeg * kDeg;
    g.vertical = vDeg * kDeg;
    g.fov = fovDeg * kDeg;
    return g;
}
} // namespace

TEST(FishEyeLensTest, EquidistantPointsOfAKnownLens)
{
    // 1280x1280 picture: centre (640, 640), radius 640, 180 degrees: 640 px per 90 degrees.
    const FishEyeLens lens = FishEyeLens::ForPicture(1280, 1280);
    // Distance from the centre grows evenly with theta: 45 degrees is 320 pixels, so azimuth 90
    // lands at (640, 960). Picture y grows downwards, which puts azimuth 270 above the centre: 30
    // degrees there is 640 - 213.3 = 426.7.
    struct Case
    {
        double theta;
        double phi;
        double x;
        double y;
    } cases[] = {
        {0, 0, 640, 640},
        {90, 0, 1280, 640},
        {90, 90, 640, 1280},
        {45, 90, 640, 960},
        {45, 180, 320, 640},
        {30, 270, 640, 640 - 640.0 / 3},
        {60, 45, 640 + 640 * (2.0 / 3) * std::cos(M_PI / 4), 640 + 640 * (2.0 / 3) * std::sin(M_PI / 4)},
    };
    for (const Case& c : cases) {
        double x = 0;
        double y = 0;
        ASSERT_TRUE(lens.Project(Polar(c.theta, c.phi), &x, &y)) << c.theta << "," << c.phi;
        EXPECT_NEAR(x, c.x, 1e-6) << c.theta << "," << c.phi;
        EXPECT_NEAR(y, c.y, 1e-6) << c.theta << "," << c.phi;
        FishEyeVec3 back;
        ASSERT_TRUE(lens.Unproject(x, y, &back));
        const FishEyeVec3 want = Polar(c.theta, c.phi);
        // The dot product of two unit vectors is the cosine of the angle between them, so 1e-9
        // short of 1 still means agreement within about 0.003 degrees.
        EXPECT_NEAR(back.Dot(want), 1.0, 1e-9);
    }
    double x = 0;
    double y = 0;
    EXPECT_FALSE(lens.Project(Polar(100, 0), &x, &y)) << "behind the lens' field of view";
    // Beyond the field of view Project refuses, while the clamped form stops at the rim of the
    // circle: 640 + 640 = 1280 at azimuth 0.
    lens.ProjectClamped(Polar(100, 0), &x, &y);
    EXPECT_NEAR(x, 1280, 1e-6);
    FishEyeVec3 d;
    // The corner is about 905 pixels from the centre, well over the radius of 640.
    EXPECT_FALSE(lens.Unproject(1280, 1280, &d)) << "corner outside the image circle";
    // A wide picture keeps its circle centred and as high as the picture.
    const FishEyeLens wide = FishEyeLens::ForPicture(1920, 1080);
    EXPECT_DOUBLE_EQ(wide.CenterX(), 960);
    EXPECT_DOUBLE_EQ(wide.Radius(), 540);
}

TEST(FishEyeProjectionTest, NormalViewCentreLooksWhereItIsAimed)
{
    const FishEyeLens lens = FishEyeLens::ForPicture(1280, 1280);
    // For ceiling and desk mounts h is the azimuth and v the angle from the axis. For a wall mount
    // both are turns away from the axis: positive h goes towards +x and positive v towards -y,
    // which is up in the picture.
    struct Case
    {
        int install;
        double h;
        double v;
        FishEyeVec3 want;
    } cases[] = {
        {FISHEYE_INSTALL_CEILING, 0, 80, Polar(80, 0)},
        {FISHEYE_INSTALL_CEILING, 90, 80, Polar(80, 90)},
        {FISHEYE_INSTALL_CEILING, 270, 40, Polar(40, 270)},
        {FISHEYE_INSTALL_DESKTOP, 180, 60, Polar(60, 180)},
        {FISHEYE_INSTALL_WALL, 0, 0, {0, 0, 1}},
        {FISHEYE_INSTALL_WALL, 30, 0, {std::sin(30 * kDeg), 0, std::cos(30 * kDeg)}},
        {FISHEYE_INSTALL_WALL, 0, 20, {0, -std::sin(20 * kDeg), std::cos(20 * kDeg)}},
    };
    for (const Case& c : cases) {
        const FishEyeViewGeometry view = Normal(c.install, c.h, c.v);
        FishEyeVec3 d;
        // (320, 180) is the middle of the default 640x360 view.
        ASSERT_TRUE(view.PointToDirection(lens, 320, 180, &d));
        EXPECT_NEAR(d.Dot(c.want), 1.0, 1e-9) << c.install << " " << c.h << " " << c.v;
        // and the picture point under the centre is the model's point of that direction
        double sx = 0;
        double sy = 0;
        double wx = 0;
        double wy = 0;
        ASSERT_TRUE(view.PointToSource(lens, 320, 180, &sx, &sy));
        ASSERT_TRUE(lens.Project(c.want, &wx, &wy));
        EXPECT_NEAR(sx, wx, 1e-6);
        EXPECT_NEAR(sy, wy, 1e-6);
    }
}

TEST(FishEyeProjectionTest, NormalViewsAreUprightAndNotMirrored)
{
    const FishEyeLens lens = FishEyeLens::ForPicture(1000, 1000);
    // Ceiling: up in the view is towards the horizon (larger angle from the axis), right is increasing
    // azimuth. Desk: up is towards the axis, right is decreasing azimuth. Wall: up is up the picture.
    struct Case
    {
        int install;
        double h;
        double v;
    } cases[] = {
        {FISHEYE_INSTALL_CEILING, 45, 60}, {FISHEYE_INSTALL_DESKTOP, 45, 60}, {FISHEYE_INSTALL_WALL, 10, 5}};
    for (const Case& c : cases) {
        // The four samples lie 100 pixels either side of the centre (200, 200), so each pair
        // differs along one view axis only.
        const FishEyeViewGeometry view = Normal(c.install, c.h, c.v, 400, 400, 60);
        FishEyeVec3 top;
        FishEyeVec3 bottom;
        FishEyeVec3 left;
        FishEyeVec3 right;
        view.PointToDirection(lens, 200, 100, &top);
        view.PointToDirection(lens, 200, 300, &bottom);
        view.PointToDirection(lens, 100, 200, &left);
        view.PointToDirection(lens, 300, 200, &right);
        // A wall view this close to the axis has no steady azimuth, so x and y are compared
        // directly. y grows downwards, so the top has the smaller value.
        if (c.install == FISHEYE_INSTALL_WALL) {
            EXPECT_LT(top.y, bottom.y);
            EXPECT_LT(left.x, right.x);
            continue;
        }
        const double topTheta = std::acos(top.z);
        const double bottomTheta = std::acos(bottom.z);
        // atan2 jumps at 180 degrees. Aiming at azimuth 45 keeps both sides clear of the jump, so
        // a plain comparison gives the turning sense.
        const double leftPhi = std::atan2(left.y, left.x);
        const double rightPhi = std::atan2(right.y, right.x);
        if (c.install == FISHEYE_INSTALL_CEILING) {
            EXPECT_GT(topTheta, bottomTheta);
            EXPECT_LT(leftPhi, rightPhi);
        } else {
            EXPECT_LT(topTheta, bottomTheta);
            EXPECT_GT(leftPhi, rightPhi);
        }
    }
}

TEST(FishEyeProjectionTest, PanoramaEdgesAndRoundTrips)
{
    const FishEyeLens lens = FishEyeLens::ForPicture(1280, 1280);
    FishEyeViewGeometry panorama;
    panorama.kind = FishEyeViewKind::Panorama;
    panorama.install = FISHEYE_INSTALL_CEILING;
    panorama.width = 1280;
    panorama.height = 272;
    // The azimuth at which the strip's left edge starts. The full width of 1280 is one turn, so
    // 320 pixels are 90 degrees.
    panorama.groundAngle = 90 * kDeg;
    FishEyeVec3 d;
    // Left edge, top row: the start azimuth at the horizon.
    ASSERT_TRUE(panorama.PointToDirection(lens, 0, 0, &d));
    EXPECT_NEAR(d.Dot(Polar(90, 90)), 1.0, 1e-9);
    // A quarter across: a quarter turn further.
    ASSERT_TRUE(panorama.PointToDirection(lens, 320, 0, &d));
    EXPECT_NEAR(d.Dot(Polar(90, 180)), 1.0, 1e-9);
    // The strip spans its height at about the width's scale: 272/1280 of a turn.
    ASSERT_TRUE(panorama.PointToDirection(lens, 0, 272, &d));
    // 272 rows make 76.5 degrees at that scale, so the bottom edge is 90 - 76.5 = 13.5 degrees
    // from the axis.
    EXPECT_NEAR(std::acos(d.z), M_PI / 2 - 2 * M_PI * 272 / 1280, 1e-9);

    FishEyeViewGeometry wall;
    wall.kind = FishEyeViewKind::WallPanorama;
    wall.install = FISHEYE_INSTALL_WALL;
    wall.width = 1280;
    wall.height = 544;
    // The default start is worked out from the view's size, so it has to be given the same width
    // and height as the view.
    wall.wallStart = FishEyeViewGeometry::DefaultWallStart(1280, 544);
    ASSERT_TRUE(wall.PointToDirection(lens, 640, 272, &d));
    EXPECT_NEAR(d.Dot({0, 0, 1}), 1.0, 1e-9) << "the centre of a default wall panorama is the lens axis";

    FishEyeViewGeometry dbl = panorama;
    dbl.kind = FishEyeViewKind::DoublePanorama;
    // Two strips of 272 rows each, so row 272 is the first of the lower one. Its azimuth is 90 +
    // 180 = 270 degrees, which atan2 reports as -90; hence the full turn taken off below.
    dbl.height = 544;
    ASSERT_TRUE(dbl.PointToDirection(lens, 0, 272, &d));
    EXPECT_NEAR(std::atan2(d.y, d.x), 270 * kDeg - 2 * M_PI, 1e-9) << "the lower strip starts half a turn on";

    // Kind and install mode stay at their defaults, which give the plain fisheye picture.
    FishEyeViewGeometry original;
    original.width = 800;
    original.height = 600;
    // Every kind maps its own points back to themselves.
    const FishEyeViewGeometry kinds[] = {
        panorama, wall, dbl, original, Normal(1, 30, 70), Normal(0, 200, 45), Normal(2, -20, 10)};
    for (const FishEyeViewGeometry& view : kinds) {
        // The fractions keep off the edges and seams, where two points can share one direction. In
        // the double panorama 0.45 falls in the upper strip (row 244.8) and 0.7 in the lower (row
        // 380.8).
        for (double fu : {0.1, 0.37, 0.5, 0.8}) {
            for (double fv : {0.15, 0.45, 0.7}) {
                const double u = fu * view.width;
                const double v = fv * view.height;
                FishEyeVec3 dir;
                // Some points see nothing: in the 800x600 original, (80, 90) is about 383 pixels
                // from the centre of a circle of radius 300. Having no direction, they have no
                // round trip to check.
                if (!view.PointToDirection(lens, u, v, &dir))
                    continue;
                double bu = 0;
                double bv = 0;
                ASSERT_TRUE(view.DirectionToPoint(lens, dir, &bu, &bv))
                    << int(view.kind) << " " << u << "," << v;
                EXPECT_NEAR(bu, u, 1e-6) << int(view.kind);
                EXPECT_NEAR(bv, v, 1e-6) << int(view.kind);
            }
        }
    }
}

TEST(FishEyeProjectionTest, AimAtTurnsADirectionIntoTheViewsAngles)
{
    double h = 0;
    double v = 0;
    // The azimuth comes back as 200 degrees, not the equal -160, whereas the wall angle below
    // keeps its sign.
    FishEyeViewGeometry::AimAt(FISHEYE_INSTALL_CEILING, Polar(70, 200), &h, &v);
    EXPECT_NEAR(h, 200 * kDeg, 1e-9);
    EXPECT_NEAR(v, 70 * kDeg, 1e-9);
    FishEyeViewGeometry::AimAt(FISHEYE_INSTALL_WALL, {std::sin(-0.3), 0, std::cos(-0.3)}, &h, &v);
    EXPECT_NEAR(h, -0.3, 1e-9);
    EXPECT_NEAR(v, 0.0, 1e-9);
}
