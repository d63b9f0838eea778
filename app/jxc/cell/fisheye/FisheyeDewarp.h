#pragma once

#include "JXFishEye/CJXFishEyeDewarper.h"
#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class QPoint;
class QWidget;

// The fisheye wrappers: the only way the cells reach the fisheye dewarper. A cell's fisheye mode picks the
// installation and the main view; its render views are the dewarper's windows.

constexpr int kFisheyeMaxSubWindows = 8;

// What the controller creates or re-binds the dewarper with.
struct FisheyeDewarpParams
{
    int installation = 0;
    int viewType = 0;
    int size = 416;
    int width = 1280;
    int height = 544;
    int subHeight = 272;
    QWidget* mainWindow = nullptr;
    QWidget* subWindows[kFisheyeMaxSubWindows] = {};
    int subViewCount = 0; // render views handed over, minus 1
    unsigned reserved = 0;
    int threads = 4;

    // From the mode's installation and main view type, the size level and the cell's dewarped render
    // views in order (the first is the main view).
    static FisheyeDewarpParams For(int installation, int viewType, int sizeLevel,
                                   const QList<QWidget*>& views);
};

// One adjustment of a view by a drag.
struct FisheyeViewAdjust
{
    int view = kFishEyeMainView; // -1 the main view, else a sub view from 0
    int horizontal = 0;
    int angle = 0; // ground angle or wall start height
    int value = 0; // the sub view's new angle
    int move = 0;
    int16_t point[2] = {0, 0};
    float radians = 0.0f;
};

// Sizes of a fisheye snapshot and the file it goes to.
struct FisheyeSnapshotSpec
{
    int mainWidth = 0;
    int mainHeight = 0;
    int subWidth = 0;
    int subHeight = 0;
    int outWidth = 0;
    int outHeight = 0;
    int reserved = 0;
    QByteArray path; // UTF-8
};

// Always 0; the handle holds the new dewarper.
int CreateFisheyeDewarper(CJXFishEyeDewarper** dewarper, const FisheyeDewarpParams& params);
// New windows and views on an existing dewarper (installation and size stay). -1 without dewarper.
int UpdateFisheyeDewarper(CJXFishEyeDewarper* dewarper, const FisheyeDewarpParams& params);
// -1 without dewarper; the handle is null afterwards.
int DeleteFisheyeDewarper(CJXFishEyeDewarper** dewarper);
// The sub views' first aim for the installation and main view. -1 without dewarper.
int InitFisheyeViewAngles(CJXFishEyeDewarper* dewarper);
int AdjustFisheyeView(CJXFishEyeDewarper* dewarper, const FisheyeViewAdjust& adjust);
// -4 without dewarper, else the dewarper's answer.
int ZoomDewarpedView(CJXFishEyeDewarper* dewarper, int step, int subView);

// A drag of movement on render view renderView (1 the dewarper's main view, from 2 its sub views),
// pressed at press while render view highlighted was hovered: on the main view over a sub view's
// outline the sub view is aimed at the press point, else the whole picture turns by a degree; on a sub
// view its horizontal or vertical angle turns by a degree, whichever way the mouse went further.
// -1 without dewarper, else AdjustFisheyeView's answer.
int DragDewarpedView(CJXFishEyeDewarper* dewarper, int renderView, int highlighted, const QPoint& press,
                     const QPoint& movement);
// The render view whose sub view outline on the main view holds point: 2 and up for the sub views (of the
// first subViews), 1 when none does. -10 when the main view is a double panorama (no outlines).
int HitTestDewarpedView(CJXFishEyeDewarper* dewarper, int subViews, const QPoint& point, int* renderView);
// 0, or -10 for a code without dewarped views.
int GetFisheyeSnapshotSize(int sizeLevel, int code, FisheyeSnapshotSpec* plan);
// The views' pictures joined into one file. 0, -1 (no picture, nothing written) or -4 (no dewarper).
int ComposeFisheyeSnapshot(CJXFishEyeDewarper* dewarper, const FisheyeSnapshotSpec& plan);

// The player's pictures through the dewarper, and back to the plain picture; -1 without dewarper.
int OpenFisheyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper);
int CloseFisheyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper);
