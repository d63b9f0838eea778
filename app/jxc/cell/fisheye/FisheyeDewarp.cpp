/*
 * Sets up a fisheye dewarper for a main view and its sub-views, turns mouse actions into changes
 * of their directions, and puts snapshots together. Creating and updating both bind the windows
 * and then give the sub-views their starting directions. DragDewarpedView works out a new
 * direction and hands it to AdjustFisheyeView, which picks the dewarper call for the installation.
 * Render view numbers are 1 for the main view and i + 2 for sub-view i, while the dewarper counts
 * sub-views from 0. A snapshot takes two calls: GetFisheyeSnapshotSize fills the sizes that
 * ComposeFisheyeSnapshot then uses.
 */
#include "cell/fisheye/FisheyeDewarp.h"

#include "cell/video/CellResult.h"

#include <QObject>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace {
constexpr int kDewarperThreads = 4;
constexpr int kLargeSize = 416;
constexpr int kSmallSize = 232;
constexpr uint32_t kAllLines = 255;
constexpr double kWideRatio = 2.7777777;
constexpr int kFullTurn = 360;
constexpr float kDegree = 3.1415925f / 180.0f;
constexpr int kHitHalfSide = 10;

void* Handle(QWidget* window)
{
    // The pointer is that of the QObject base, so code that turns the void pointer back must cast
    // it to QObject first and not straight to QWidget.
    return window ? static_cast<void*>(static_cast<QObject*>(window)) : nullptr;
}

void BindViews(CJXFishEyeDewarper* dewarper, const FisheyeDewarpParams& params)
{
    dewarper->SetSubViewNum(params.subViewCount);
    dewarper->SetMainViewHwnd(Handle(params.mainWindow));
    // Runs over every possible sub-window, not just those in use, so that a change to fewer views
    // overwrites the old handles with null.
    for (int i = 0; i < kFisheyeMaxSubWindows; ++i)
        dewarper->SetSubViewHwnd(Handle(params.subWindows[i]), i);
    dewarper->SetMainViewType(params.viewType, false);
    dewarper->SetLineMask(kAllLines);
    // Comes last because it reads the view count and main view type set above. An update therefore
    // also puts turned sub-views back to their starting directions in the main view types handled
    // there.
    InitFisheyeViewAngles(dewarper);
}

// The height lowered by the remainder of (width - height) / 2, keeping its sign.
int MadeEven(int width, int height)
{
    // ComposeFisheyeSnapshot uses half of the difference as the border, so the difference must be
    // even. For 277 x 160 it is 117; the height becomes 159, and two borders of 59 fill the width
    // again: 159 + 118 = 277.
    return height - (width - height) % 2;
}

// Joins pictures of the snapshot into one; the index of the result, or -1.
int Join(CJXFishEyeDewarper* dewarper, const std::vector<int>& indexes, bool horizontal)
{
    // A lone picture is its own result and needs no join.
    if (indexes.size() == 1)
        return indexes.front();
    return horizontal ? dewarper->SnapHorconcat(indexes) : dewarper->SnapVerconcat(indexes);
}
} // namespace

FisheyeDewarpParams FisheyeDewarpParams::For(int installation, int viewType, int sizeLevel,
                                             const QList<QWidget*>& views)
{
    FisheyeDewarpParams params;
    params.installation = installation;
    params.viewType = viewType;
    params.size = sizeLevel <= 1 ? kLargeSize : kSmallSize;
    // The first widget is the main window and the rest are sub-windows. QList::value gives null
    // past the end, so a short list leaves the remaining windows null.
    params.mainWindow = views.value(0);
    for (int i = 0; i < kFisheyeMaxSubWindows; ++i)
        params.subWindows[i] = views.value(i + 1);
    // An empty list would otherwise count -1 sub-views.
    params.subViewCount = qMax(0, views.size() - 1);
    params.threads = kDewarperThreads;
    return params;
}

// The caller owns the new dewarper and gives it back through DeleteFisheyeDewarper. The pointer
// passed in is overwritten without being deleted.
int CreateFisheyeDewarper(CJXFishEyeDewarper** dewarper, const FisheyeDewarpParams& params)
{
    *dewarper = new CJXFishEyeDewarper(params.installation, params.size, params.viewType, params.width,
                                       params.height, params.subHeight, 0);
    // A static call: the thread count belongs to no single dewarper.
    CJXFishEyeDewarper::SetThreadNum(params.threads);
    BindViews(*dewarper, params);
    return CELL_OK;
}

int UpdateFisheyeDewarper(CJXFishEyeDewarper* dewarper, const FisheyeDewarpParams& params)
{
    if (!dewarper)
        return CELL_ERR_FAILED;
    BindViews(dewarper, params);
    return CELL_OK;
}

// Sets the caller's pointer to null, so a second call with the same variable returns an error
// instead of deleting twice.
int DeleteFisheyeDewarper(CJXFishEyeDewarper** dewarper)
{
    if (!dewarper || !*dewarper)
        return CELL_ERR_FAILED;
    delete *dewarper;
    *dewarper = nullptr;
    return CELL_OK;
}

int InitFisheyeViewAngles(CJXFishEyeDewarper* dewarper)
{
    if (!dewarper)
        return CELL_ERR_FAILED;
    // The main view is not counted. With no sub-view n is 0, and the loops below do not reach the
    // division by n.
    const int n = dewarper->GetAllViewNum() - 1;
    const int type = dewarper->GetMainViewType();
    const int install = dewarper->GetInstallMode();
    if (type == FISHEYE_MAIN_ORIGINAL) {
        for (int i = 0; i < n; ++i) {
            dewarper->SetNormalY(80, i);
            // Spreads the sub-views evenly round the full turn: 4 views look to 0, 90, 180 and 270
            // degrees.
            dewarper->SetNormalZ(i * (360 / n), i);
        }
    } else if (type == FISHEYE_MAIN_PANORAMA && install != FISHEYE_INSTALL_WALL) {
        for (int i = 0; i < n; ++i) {
            dewarper->SetNormalY(i < 2 ? 90 : 40, i);
            dewarper->SetNormalZ(i * (360 / n), i);
        }
    } else if (type == FISHEYE_MAIN_PANORAMA) {
        // The reset comes before the wall size is read, so the points below are laid out on the
        // reset view.
        dewarper->ResetMainView();
        FishEyeWallParam wall;
        dewarper->GetWallParam(&wall);
        const int w = wall.width;
        const int h = wall.height;
        std::vector<QPoint> points;
        // Spaces the centres evenly over the picture: with a width of 1200 and a height of 600,
        // three views sit at x 300, 600 and 900, all at y 300. Eight views form a grid of three by
        // three without its middle. For another count the list stays empty and the views are left
        // as they are.
        if (n == 3) {
            points = {{w / 4, h / 2}, {2 * (w / 4), h / 2}, {3 * (w / 4), h / 2}};
        } else if (n == 4) {
            points = {{w / 3, h / 3}, {2 * (w / 3), h / 3}, {w / 3, 2 * (h / 3)}, {2 * (w / 3), 2 * (h / 3)}};
        } else if (n == 8) {
            const int a = w / 4;
            const int b = h / 4;
            points = {{a, b},         {2 * a, b}, {3 * a, b},     {a, 2 * b},
                      {3 * a, 2 * b}, {a, 3 * b}, {2 * a, 3 * b}, {3 * a, 3 * b}};
        }
        for (size_t i = 0; i < points.size(); ++i)
            dewarper->MoveNormalView(points[i], static_cast<int>(i));
    }
    return CELL_OK;
}

// Which field of the adjustment counts depends on the case: the angle for the main view, the point
// for a move, and otherwise radians on a wall or the whole-number value elsewhere. On a wall the
// main view's angle is used as its start row.
int AdjustFisheyeView(CJXFishEyeDewarper* dewarper, const FisheyeViewAdjust& adjust)
{
    if (!dewarper)
        return CELL_ERR_FAILED;
    const QPoint point(adjust.point[0], adjust.point[1]);
    if (dewarper->GetInstallMode() == FISHEYE_INSTALL_WALL) {
        if (adjust.view == kFishEyeMainView) {
            dewarper->SetWallStarty(adjust.angle);
        } else if (adjust.move) {
            dewarper->MoveNormalView(point, adjust.view);
        } else {
            FishEyeNormalParam param;
            // Read first so that the other direction and the remaining fields keep their values
            // when the whole record is written back.
            dewarper->GetNormalParam(&param, adjust.view);
            (adjust.horizontal ? param.horizontal : param.vertical) = adjust.radians;
            dewarper->SetNormalView(param, adjust.view);
        }
        return CELL_OK;
    }
    const int type = dewarper->GetMainViewType();
    if (adjust.view == kFishEyeMainView) {
        // Other main view types have no angle to set here; the call still returns success.
        if (type == FISHEYE_MAIN_PANORAMA || type == FISHEYE_MAIN_DOUBLE_PANORAMA)
            dewarper->SetGroundAngle(adjust.angle);
    } else if (adjust.move) {
        dewarper->MoveNormalView(point, adjust.view);
    } else if (adjust.horizontal) {
        dewarper->SetNormalZ(adjust.value, adjust.view);
    } else {
        dewarper->SetNormalY(adjust.value, adjust.view);
    }
    return CELL_OK;
}

int ZoomDewarpedView(CJXFishEyeDewarper* dewarper, int step, int subView)
{
    return dewarper ? dewarper->ZoomNormalView(step, subView) : CELL_ERR_ARGUMENT;
}

// Each call turns a view by one fixed step, whatever the length of the movement; just its
// direction counts. A press on the main view with a sub-view highlighted moves that sub-view to
// the pressed point instead.
int DragDewarpedView(CJXFishEyeDewarper* dewarper, int renderView, int highlighted, const QPoint& press,
                     const QPoint& movement)
{
    if (!dewarper)
        return CELL_ERR_FAILED;
    const bool wall = dewarper->GetInstallMode() == FISHEYE_INSTALL_WALL;
    FisheyeViewAdjust adjust;
    if (renderView == 1) {
        // QPoint::isNull is true for (0, 0), so a press at exactly that point counts as no press.
        if (!press.isNull() && highlighted > 1) {
            adjust.view = highlighted - 2;
            adjust.move = 1;
            adjust.point[0] = static_cast<int16_t>(press.x());
            adjust.point[1] = static_cast<int16_t>(press.y());
        } else {
            FishEyeWallParam wallParam;
            FishEyeGroundParam ground;
            dewarper->GetWallParam(&wallParam);
            dewarper->GetGroundParam(&ground);
            const int startY = qMax(0, wallParam.startY + (movement.y() > 0 ? -1 : 1));
            int angle = ground.angle + (movement.x() > 0 ? -1 : 1);
            // Keeps the angle from going negative: one step down from 0 gives 359.
            if (angle < 0)
                angle += kFullTurn;
            // Set here directly because AdjustFisheyeView passes the ground angle on for the
            // panorama types alone, and the original view has to turn too.
            dewarper->SetGroundAngle(angle);
            adjust.view = kFishEyeMainView;
            adjust.angle = wall ? startY : angle;
        }
        return AdjustFisheyeView(dewarper, adjust);
    }
    adjust.view = renderView - 2;
    FishEyeNormalParam param;
    if (dewarper->GetNormalParam(&param, adjust.view) != JXFE_OK)
        return CELL_ERR_ARGUMENT;
    // The longer axis decides, and a tie counts as horizontal. A movement of (3, -8) is vertical
    // with sign -1: on a wall the vertical angle drops by one degree in radians, elsewhere angleY
    // rises by 1.
    const bool vertical = std::abs(movement.x()) < std::abs(movement.y());
    const int sign = (vertical ? movement.y() : movement.x()) < 1 ? -1 : 1;
    adjust.horizontal = vertical ? 0 : 1;
    if (wall) {
        adjust.radians = (vertical ? param.vertical : param.horizontal) + sign * kDegree;
    } else if (vertical) {
        // The tilt stops at 0, while the turn below wraps round from 0 to 359.
        adjust.value = qMax(0, param.angleY - sign);
    } else {
        adjust.value = param.angleZ - sign;
        if (adjust.value < 0)
            adjust.value += kFullTurn;
    }
    return AdjustFisheyeView(dewarper, adjust);
}

// Finds the view under a point, in the numbering that DragDewarpedView takes for its highlighted
// view. On an error the caller's number is left untouched.
int HitTestDewarpedView(CJXFishEyeDewarper* dewarper, int subViews, const QPoint& point, int* renderView)
{
    if (!dewarper)
        return CELL_ERR_NO_PLAYER;
    const int type = dewarper->GetMainViewType();
    if (type > FISHEYE_MAIN_PANORAMA)
        return CELL_ERR_UNSUPPORTED;
    QPoint at = point;
    // A point on the panorama is first turned into a point of the original picture, so that it can
    // be compared with the sub-view outlines.
    if (type == FISHEYE_MAIN_PANORAMA)
        dewarper->GetOriginalPoint(point, &at);
    // The main view is the answer unless a sub-view is hit. The loop ends at the first hit, so
    // where outlines overlap the lowest number wins.
    int found = 1;
    for (int i = 0; i < subViews && found == 1; ++i) {
        std::vector<QPoint> points;
        if (dewarper->GetSubViewPoints(i, &points) != JXFE_OK || points.size() < 4)
            continue;
        // Eight small views: a square round each view's centre. Others: the view's outline in its own
        // order (the centre comes first and is no corner of it).
        const QPolygon area = subViews == kFisheyeMaxSubWindows
                                  ? QPolygon(QRect(points.front() - QPoint(kHitHalfSide, kHitHalfSide),
                                                   QSize(2 * kHitHalfSide, 2 * kHitHalfSide)))
                                  : QPolygon(QVector<QPoint>(points.begin() + 1, points.end()));
        if (area.containsPoint(at, Qt::WindingFill))
            found = i + 2;
    }
    if (renderView)
        *renderView = found;
    return CELL_OK;
}

// Works on a copy of the plan, so fields not set here, such as the path, are kept and an
// unsupported code changes nothing.
int GetFisheyeSnapshotSize(int sizeLevel, int code, FisheyeSnapshotSpec* plan)
{
    const int w = sizeLevel == 1 ? 1488 : 832;
    const int h = sizeLevel == 1 ? 864 : 480;
    // Five sevenths of the height go to the sub-views: of 864 they get 617, which leaves 247 for
    // the main view.
    const int s = static_cast<int>(static_cast<float>(h) * 5.0f / 7.0f);
    FisheyeSnapshotSpec out = *plan;
    out.outWidth = w;
    out.outHeight = h;
    switch (code) {
    case 17:
    case 49:
        out.mainWidth = w;
        out.mainHeight = h - s;
        out.subWidth = w;
        out.subHeight = s;
        break;
    case 18:
    case 33:
    case 50:
        out.mainWidth = w;
        out.mainHeight = h;
        out.subWidth = 0;
        out.subHeight = 0;
        break;
    case 19:
    case 35:
    case 51:
        out.mainWidth = w / 2;
        out.mainHeight = MadeEven(w / 2, h / 2);
        out.subWidth = out.mainWidth;
        out.subHeight = out.mainHeight;
        break;
    case 20:
    case 36:
    case 52: {
        // For a width of 1488, d is 535: the main picture becomes 534 x 534 and each sub-picture
        // 476 x 267, so two of them stacked are as high as the main one. Side by side that makes
        // 1486, and the last resize in ComposeFisheyeSnapshot brings it to 1488.
        const int d = static_cast<int>(w / kWideRatio);
        out.mainWidth = 2 * (d / 2);
        out.mainHeight = 2 * (d / 2);
        out.subWidth = (w - d) / 2;
        out.subHeight = d / 2;
        out.outHeight = 2 * (d / 2);
        break;
    }
    case 22:
    case 54: {
        // The main width is three times t and not w, so that it matches a row of three
        // sub-pictures exactly: for 832, t is 277 and the row is 831 wide.
        const int t = (2 * w / 3) / 2;
        out.mainWidth = 3 * t;
        out.mainHeight = h - s;
        out.subWidth = t;
        out.subHeight = s / 2;
        break;
    }
    case 24:
    case 40:
    case 56: {
        const int t = (2 * w / 3) / 2;
        const int u = MadeEven(t, (2 * h / 3) / 2);
        out.mainWidth = t;
        out.mainHeight = u;
        out.subWidth = t;
        out.subHeight = u;
        break;
    }
    default:
        return CELL_ERR_UNSUPPORTED;
    }
    *plan = out;
    return CELL_OK;
}

int ComposeFisheyeSnapshot(CJXFishEyeDewarper* dewarper, const FisheyeSnapshotSpec& plan)
{
    if (!dewarper)
        return CELL_ERR_ARGUMENT;
    // Once this has succeeded, each way out below has to go through SnapStop.
    if (dewarper->SnapStart() != JXFE_OK)
        return CELL_ERR_FAILED;
    const int n = dewarper->GetAllViewNum();
    // The original view keeps its proportions: in a field of 744 x 432 it is scaled to 432 x 432
    // and gets a border of 156, since 432 + 2 * 156 = 744.
    if (dewarper->GetMainViewType() == FISHEYE_MAIN_ORIGINAL && plan.mainWidth != plan.mainHeight) {
        dewarper->SnapResize(0, plan.mainHeight, plan.mainHeight);
        dewarper->SnapAddBlackBorder(0, (plan.mainWidth - plan.mainHeight) / 2);
    } else {
        dewarper->SnapResize(0, plan.mainWidth, plan.mainHeight);
    }
    for (int i = 1; i < n; ++i)
        dewarper->SnapResize(i, plan.subWidth, plan.subHeight);

    // The pictures of each group are joined first, then the groups' results are joined with each
    // other. Picture 0 is the main view.
    struct Layout
    {
        std::vector<std::vector<int>> groups;
        bool groupHorizontal;
        bool joinHorizontal;
    };
    Layout layout;
    switch (n) {
    case 1:
        layout = {{{0}}, false, false};
        break;
    case 2:
        layout = {{{0}, {1}}, false, false};
        break;
    case 4:
        layout = {{{0, 1}, {2, 3}}, true, false};
        break;
    case 5:
        // Puts the main view on the left, then a column of 1 over 3 and a column of 2 over 4.
        layout = {{{0}, {1, 3}, {2, 4}}, false, true};
        break;
    case 7:
        layout = {{{1, 2, 3}, {4, 5, 6}, {0}}, true, false};
        break;
    case 9:
        layout = {{{1, 2, 3}, {4, 0, 5}, {6, 7, 8}}, true, false};
        break;
    default:
        dewarper->SnapStop();
        return CELL_ERR_FAILED;
    }
    std::vector<int> pictures;
    for (const std::vector<int>& group : layout.groups)
        pictures.push_back(Join(dewarper, group, layout.groupHorizontal));
    const int result = Join(dewarper, pictures, layout.joinHorizontal);
    int saved = result < 0 ? CELL_ERR_FAILED : CELL_OK;
    if (saved == 0) {
        // Evens out the few pixels lost to whole-number division, so the file has exactly the
        // planned size.
        dewarper->SnapResize(result, plan.outWidth, plan.outHeight);
        // A picture that could not be written is a failed snapshot, not a success without a file.
        saved = dewarper->SavePic(plan.path.constData(), result, 0) == JXFE_OK ? CELL_OK : CELL_ERR_FAILED;
    }
    dewarper->SnapStop();
    return saved;
}

// A null dewarper is answered here without calling the player; otherwise the player library's own
// result is passed on.
int OpenFisheyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper)
{
    return dewarper ? JXPlayerOpenFishEyeDewarp(player, dewarper) : CELL_ERR_FAILED;
}

int CloseFisheyeDewarp(JXPLAYER player, CJXFishEyeDewarper* dewarper)
{
    return dewarper ? JXPlayerCloseFishEyeDewarp(player, dewarper) : CELL_ERR_FAILED;
}
