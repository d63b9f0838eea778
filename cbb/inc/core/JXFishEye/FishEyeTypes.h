#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

// How the fisheye camera is mounted: the lens looks up from a desk or the floor, down from the ceiling,
// or straight out of a wall.
enum FishEyeInstall : int {
    FISHEYE_INSTALL_DESKTOP = 0,
    FISHEYE_INSTALL_CEILING = 1,
    FISHEYE_INSTALL_WALL = 2,
};

// What the main view shows: the fisheye picture itself (with the outlines of the sub views), a panorama
// (360 degrees for desk and ceiling, 180 for a wall), or two stacked 180-degree panoramas.
enum FishEyeMainViewType : int {
    FISHEYE_MAIN_ORIGINAL = 0,
    FISHEYE_MAIN_PANORAMA = 1,
    FISHEYE_MAIN_DOUBLE_PANORAMA = 2,
};

// View numbers of the calls that take one: the main view, else a sub ("normal") view from 0.
constexpr int kFishEyeMainView = -1;
constexpr int kFishEyeMaxSubViews = 8;

// A sub view is a virtual camera looking into the fisheye picture. Desk and ceiling mounts aim it by
// azimuth around the lens axis (horizontal) and angle away from the axis (vertical, 0 along the axis, 90
// at the horizon); a wall mount by pan and tilt from the lens axis. Angles in radians; fov is the
// horizontal field of view. angleZ and angleY repeat horizontal and vertical in whole degrees (azimuth in
// 0-359); SetNormalView reads only the radians.
struct FishEyeNormalParam
{
    float horizontal = 0.0f;
    float vertical = 0.0f;
    float fov = 0.0f;
    int angleZ = 0;
    int angleY = 0;
};

// Desk and ceiling panoramas: where they start (degrees of azimuth, 0-359) and the main view's size.
struct FishEyeGroundParam
{
    int angle = 0;
    int width = 0;
    int height = 0;
};

// Wall panorama: the main view's size and how far below straight up its top edge lies (degrees).
struct FishEyeWallParam
{
    int width = 0;
    int height = 0;
    int startY = 0;
};

// One decoded source picture: planar YUV 4:2:0 (8 bits, chroma at half width and height) or 32-bit
// RGB (0xffRRGGBB per pixel). keep holds whatever owns the planes for as long as the frame is used.
struct FishEyeFrame
{
    enum Format { Yuv420p, Rgb32 };
    Format format = Yuv420p;
    int width = 0;
    int height = 0;
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
    bool fullRange = false; // YUV levels 0-255 instead of 16-235
    std::shared_ptr<const void> keep;

    bool IsValid() const;
    // An RGB32 frame over a copy of image (converted when it has another format).
    static FishEyeFrame FromImage(const QImage& image);
};
