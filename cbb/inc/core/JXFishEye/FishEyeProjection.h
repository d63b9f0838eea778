#pragma once

#include "JXFishEye/FishEyeLens.h"

// What one output view of the dewarper shows, and the maps between its pixels, directions and the
// fisheye picture. Output points have their pixel centres at .5; angles are radians.
enum class FishEyeViewKind {
    Original,       // the fisheye picture, its image circle fitted into the view
    Panorama,       // desk and ceiling: 360 degrees of azimuth across, from the horizon inwards
    DoublePanorama, // desk and ceiling: two 180-degree panoramas, one above the other
    WallPanorama,   // wall: 180 degrees across, a band of elevation down
    Normal,         // a perspective view (a virtual camera)
};

struct FishEyeViewGeometry
{
    FishEyeViewKind kind = FishEyeViewKind::Original;
    int install = 1; // FishEyeInstall
    int width = 0;
    int height = 0;
    double groundAngle = 0.0; // panoramas of desk and ceiling: azimuth at their left edge
    double wallStart = 0.0;   // wall panorama: angle of its top edge below straight up
    double horizontal = 0.0;  // normal views: azimuth (desk, ceiling) or pan (wall)
    double vertical = 0.0;    // normal views: angle from the lens axis (desk, ceiling) or tilt (wall)
    double fov = 0.0;         // normal views: horizontal field of view

    // Direction seen at an output point; false where the view shows nothing.
    bool PointToDirection(const FishEyeLens& lens, double u, double v, FishEyeVec3* direction) const;
    // Output point of a direction; false when the view does not show it.
    bool DirectionToPoint(const FishEyeLens& lens, const FishEyeVec3& direction, double* u, double* v) const;
    // Fisheye picture point shown at an output point: what the remap tables hold. False: black.
    bool PointToSource(const FishEyeLens& lens, double u, double v, double* sx, double* sy) const;

    // Elevation band of a desk or ceiling panorama strip of this size (the angle it spans from the
    // horizon inwards), so that pixels stay about square.
    static double PanoramaSpan(int width, int height, double turn);
    // Wall panorama: the top edge that centres the band on the horizon.
    static double DefaultWallStart(int width, int height);
    // Aim of a normal view that looks along direction (horizontal, vertical as above).
    static void AimAt(int install, const FishEyeVec3& direction, double* horizontal, double* vertical);
    // Forward, right and down axes of a normal view.
    static void NormalAxes(int install, double horizontal, double vertical, FishEyeVec3* forward,
                           FishEyeVec3* right, FishEyeVec3* down);
};
