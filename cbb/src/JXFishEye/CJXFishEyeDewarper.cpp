/*
 * Turns fisheye frames into a main view, original or panorama, and a number of aimed sub views.
 * Process draws at once or leaves the newest frame to the thread; RenderFrame then copies the
 * settings, renews outdated remap tables, lets workers draw bands of rows and calls back. m_mutex
 * guards the settings, m_frameMutex the pending and last frames, and m_renderMutex the tables,
 * picture pools and snapshot. Where locks nest, the order is m_renderMutex, m_mutex, m_frameMutex.
 */
#include "JXFishEye/CJXFishEyeDewarper.h"

#include "FishEyeSnapshot.h"
#include "FishEyeWorkers.h"
#include "RemapTable.h"

#include "JXBase/JXBaseError.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr uint32_t kMsgFrame = 100;
constexpr double kDegree = M_PI / 180.0;
constexpr double kDefaultFov = 80.0 * kDegree;
constexpr double kMinFov = 15.0 * kDegree;
constexpr double kMaxFov = 120.0 * kDegree;
constexpr double kZoomStep = 0.9;
constexpr double kDefaultVertical = 80.0 * kDegree; // desk and ceiling: towards the room's walls
constexpr double kMaxWallTilt = 85.0 * kDegree;
constexpr int kMaxViewSide = 8192;
constexpr int kMinBandRows = 16;
constexpr int kEdgeSamples = 8;
constexpr int kPicturesPerView = 3; // one being drawn, one on its way, one shown

// Shared by the views of all dewarpers, so a view that takes over the slot of a removed one still
// has a different version. NextVersion starts at 2; 0 is free to mean a table without valid
// content.
std::atomic<uint64_t> g_versions{1};

uint64_t NextVersion()
{
    return g_versions.fetch_add(1) + 1;
}

double WrapTurn(double angle)
{
    // fmod keeps the sign of its argument, so -90 degrees stays -90 here and becomes 270 below.
    angle = std::fmod(angle, 2.0 * M_PI);
    return angle < 0.0 ? angle + 2.0 * M_PI : angle;
}

double WrapHalfTurn(double angle)
{
    angle = WrapTurn(angle);
    // Maps to the range above -180 and up to 180 degrees: 270 becomes -90.
    return angle > M_PI ? angle - 2.0 * M_PI : angle;
}

int Degrees(double radians)
{
    return static_cast<int>(std::lround(radians / kDegree));
}

// Indexed by sub view, so the table needs kFishEyeMaxSubViews entries.
const QColor kOutlineColours[kFishEyeMaxSubViews] = {
    QColor(255, 80, 80),  QColor(80, 220, 80),  QColor(90, 140, 255), QColor(255, 200, 60),
    QColor(220, 90, 255), QColor(60, 220, 220), QColor(255, 140, 40), QColor(240, 240, 240),
};

// Where a direction lies on the fisheye picture fitted into a view of this size (unit lens).
QPointF OriginalPointOf(const FishEyeVec3& direction, QSize size)
{
    const FishEyeLens unit(0.0, 0.0, 1.0);
    double sx = 0.0;
    double sy = 0.0;
    unit.ProjectClamped(direction, &sx, &sy);
    // The circle's radius is half the shorter side: in a 1280 x 544 view it is 272 round the
    // centre (640, 272), so its right edge lies at x = 912.
    const double k = std::min(size.width(), size.height()) / 2.0;
    return {size.width() / 2.0 + sx * k, size.height() / 2.0 + sy * k};
}

// Direction at an original-space point; points outside the circle are pulled onto its edge.
FishEyeVec3 OriginalDirection(const QPointF& point, QSize size)
{
    const FishEyeLens unit(0.0, 0.0, 1.0);
    // The lower bound of 1 avoids a division by zero for an empty size.
    const double k = std::max(1.0, std::min(size.width(), size.height()) / 2.0);
    double sx = (point.x() - size.width() / 2.0) / k;
    double sy = (point.y() - size.height() / 2.0) / k;
    const double r = std::hypot(sx, sy);
    // Dividing by the distance keeps the bearing: (3, 4) has r = 5 and becomes (0.6, 0.8).
    if (r > 1.0) {
        sx /= r;
        sy /= r;
    }
    FishEyeVec3 direction;
    unit.Unproject(sx, sy, &direction);
    return direction;
}
} // namespace

struct CJXFishEyeDewarper::View
{
    void* window = nullptr;
    QSize size; // empty: the default
    double horizontal = 0.0;
    double vertical = kDefaultVertical;
    double fov = kDefaultFov;
    uint64_t version = NextVersion();

    // Must follow a change to what the view shows, since RenderFrame rebuilds a table of unchanged
    // size just when the version differs.
    void Touch() { version = NextVersion(); }
};

// A band of rows of one view, from rowBegin up to but not including rowEnd; it is the unit of work
// handed to a worker.
struct CJXFishEyeDewarper::Part
{
    int view = 0; // 0 main, i + 1 sub view i
    int rowBegin = 0;
    int rowEnd = 0;
};

// The state of one frame while it is drawn. It lives on the stack of RenderFrame, and the workers
// reach it through m_render. Geometries, rebuild flags and pictures are indexed with the main view
// at 0 and sub view i at i + 1.
struct CJXFishEyeDewarper::Render
{
    FishEyeFrame frame;
    FishEyeLens lens;
    std::vector<FishEyeViewGeometry> geometries;
    std::vector<char> rebuild;
    std::vector<QImage> pictures;
    std::vector<Part> parts;
};

// Values out of range are clamped, not refused, and sizes of 0 or less get defaults: 416 for sub
// views, 1280 x 544 for the main view and half the height for one strip. m_subHeight reads
// m_height, so the class must declare m_height before it.
CJXFishEyeDewarper::CJXFishEyeDewarper(int install, int normalSize, int mainViewType, int width, int height,
                                       int subHeight, int /*reserved*/)
    : CJXThread("fisheye"), m_install(std::clamp(install, 0, 2)),
      m_normalSize(normalSize > 0 ? std::min(normalSize, kMaxViewSide) : 416),
      m_mainType(std::clamp(mainViewType, 0, 2)), m_width(width > 0 ? std::min(width, kMaxViewSide) : 1280),
      m_height(height > 0 ? std::min(height, kMaxViewSide) : 544),
      m_subHeight(subHeight > 0 ? std::min(subHeight, kMaxViewSide) : m_height / 2),
      m_main(std::make_unique<View>()), m_snapshot(std::make_unique<FishEyeSnapshot>())
{
}

CJXFishEyeDewarper::~CJXFishEyeDewarper()
{
    // The thread uses the members of this class, so it has to end before they are destroyed; the
    // base destructor would run too late.
    ThreadStop();
}

// Acts on the shared worker pool and so on other dewarpers too; SetSubWorkerNum is the setting for
// this object.
void CJXFishEyeDewarper::SetThreadNum(int count)
{
    FishEyeWorkers::Instance().SetThreadCount(count);
}

// Null for an unknown view. The caller must hold m_mutex, as SetSubViewNum can delete the view
// behind the pointer.
CJXFishEyeDewarper::View* CJXFishEyeDewarper::ViewAt(int view)
{
    if (view == kFishEyeMainView)
        return m_main.get();
    return ValidSub(view) ? m_subs[static_cast<size_t>(view)].get() : nullptr;
}

const CJXFishEyeDewarper::View* CJXFishEyeDewarper::ViewAt(int view) const
{
    return const_cast<CJXFishEyeDewarper*>(this)->ViewAt(view);
}

// --- settings ---

int CJXFishEyeDewarper::SetInstallMode(int install)
{
    if (install < FISHEYE_INSTALL_DESKTOP || install > FISHEYE_INSTALL_WALL)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unchanged mode skips the Touch calls and so the rebuilding of the tables.
    if (install != m_install) {
        m_install = install;
        m_main->Touch();
        for (auto& sub : m_subs)
            sub->Touch();
    }
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetInstallMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_install;
}

int CJXFishEyeDewarper::SetNormalSize(int size)
{
    if (size <= 0 || size > kMaxViewSide)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_normalSize = size;
    // The size is the default for sub views without one of their own; touching the others as well
    // costs no more than a rebuild.
    for (auto& sub : m_subs)
        sub->Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetNormalSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_normalSize;
}

int CJXFishEyeDewarper::SetMainViewType(int type, bool reset)
{
    if (type < FISHEYE_MAIN_ORIGINAL || type > FISHEYE_MAIN_DOUBLE_PANORAMA)
        return JXFE_ERR_ARGUMENT;
    {
        // The inner block gives the lock back before ResetMainView takes it again; std::mutex is
        // not recursive, so holding it would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mainType = type;
        m_main->Touch();
    }
    return reset ? ResetMainView() : JXFE_OK;
}

int CJXFishEyeDewarper::GetMainViewType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mainType;
}

// Bit i turns on the outline of sub view i. No Touch is needed, as outlines are painted on the
// finished picture and do not enter the tables.
int CJXFishEyeDewarper::SetLineMask(uint32_t mask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lineMask = mask;
    return JXFE_OK;
}

uint32_t CJXFishEyeDewarper::GetLineMask() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineMask;
}

// Zero leaves the number of threads to the worker pool.
int CJXFishEyeDewarper::SetSubWorkerNum(int count)
{
    if (count < 0)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subWorkers = count;
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetSubWorkerNum() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subWorkers;
}

int CJXFishEyeDewarper::SetGroundAngle(int degrees)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The remainder takes the sign of the dividend, hence the second round: -90 gives 270 and 450
    // gives 90.
    m_groundAngle = ((degrees % 360) + 360) % 360;
    m_main->Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::SetWallStarty(int startY)
{
    if (startY < 0)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored as given; WallStartLocked fits it to the view size when it is used, so a later resize
    // can bring the full value back.
    m_wallStart = startY;
    m_main->Touch();
    return JXFE_OK;
}

// Gives the first row's angle in degrees, with a negative m_wallStart standing for the default.
// The width covers 180 degrees, and the height covers its share at the same scale: 1280 x 640
// spans 90 degrees, so a stored start of 120 is cut to 180 - 90 = 90. The caller must hold
// m_mutex.
int CJXFishEyeDewarper::WallStartLocked() const
{
    const QSize size = SizeLocked(kFishEyeMainView);
    const int span = Degrees(std::min(M_PI, M_PI * size.height() / std::max(1, size.width())));
    const int start = m_wallStart >= 0
                          ? m_wallStart
                          : Degrees(FishEyeViewGeometry::DefaultWallStart(size.width(), size.height()));
    return std::clamp(start, 0, std::max(0, 180 - span));
}

int CJXFishEyeDewarper::SetNormalZ(int degrees, int view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    View& sub = *m_subs[static_cast<size_t>(view)];
    // On a wall the angle runs from -180 to 180 with 0 straight ahead; otherwise it is a full turn
    // from 0 to 360.
    sub.horizontal =
        m_install == FISHEYE_INSTALL_WALL ? WrapHalfTurn(degrees * kDegree) : WrapTurn(degrees * kDegree);
    sub.Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::SetNormalY(int degrees, int view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    View& sub = *m_subs[static_cast<size_t>(view)];
    // On a wall the tilt goes 85 degrees to either side; for the other mounts it runs from 0 to
    // 90.
    sub.vertical = m_install == FISHEYE_INSTALL_WALL
                       ? std::clamp(degrees * kDegree, -kMaxWallTilt, kMaxWallTilt)
                       : std::clamp(degrees * kDegree, 0.0, M_PI / 2.0);
    sub.Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::SetNormalView(const FishEyeNormalParam& param, int view)
{
    // A NaN would pass through the clamps below and stay in the view, so it is refused here.
    if (!std::isfinite(param.horizontal) || !std::isfinite(param.vertical) || !std::isfinite(param.fov))
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    View& sub = *m_subs[static_cast<size_t>(view)];
    if (m_install == FISHEYE_INSTALL_WALL) {
        sub.horizontal = WrapHalfTurn(param.horizontal);
        sub.vertical = std::clamp<double>(param.vertical, -kMaxWallTilt, kMaxWallTilt);
    } else {
        sub.horizontal = WrapTurn(param.horizontal);
        sub.vertical = std::clamp<double>(param.vertical, 0.0, M_PI / 2.0);
    }
    // Zero or a negative value keeps the present field of view; others are held between 15 and 120
    // degrees.
    if (param.fov > 0.0f)
        sub.fov = std::clamp<double>(param.fov, kMinFov, kMaxFov);
    sub.Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetNormalParam(FishEyeNormalParam* param, int view) const
{
    if (!param)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    const View& sub = *m_subs[static_cast<size_t>(view)];
    param->horizontal = static_cast<float>(sub.horizontal);
    param->vertical = static_cast<float>(sub.vertical);
    param->fov = static_cast<float>(sub.fov);
    // An angle just below a full turn rounds up, so 359.6 gives 360 and the remainder makes it 0.
    param->angleZ =
        m_install == FISHEYE_INSTALL_WALL ? Degrees(sub.horizontal) : Degrees(sub.horizontal) % 360;
    param->angleY = Degrees(sub.vertical);
    return JXFE_OK;
}

int CJXFishEyeDewarper::ZoomNormalView(int step, int view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    View& sub = *m_subs[static_cast<size_t>(view)];
    // A positive step zooms in by a factor of 0.9 each: from 80 degrees, two steps give 64.8. A
    // negative step widens the view, and 0 leaves it.
    sub.fov = std::clamp(sub.fov * std::pow(kZoomStep, step), kMinFov, kMaxFov);
    sub.Touch();
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetGroundParam(FishEyeGroundParam* param) const
{
    if (!param)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    const QSize size = SizeLocked(kFishEyeMainView);
    param->angle = m_groundAngle;
    param->width = size.width();
    param->height = size.height();
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetWallParam(FishEyeWallParam* param) const
{
    if (!param)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    const QSize size = SizeLocked(kFishEyeMainView);
    param->width = size.width();
    param->height = size.height();
    // Reports the start in effect after clamping, which can differ from the value that was set.
    param->startY = WallStartLocked();
    return JXFE_OK;
}

int CJXFishEyeDewarper::ResetMainView()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groundAngle = 0;
    // Negative selects the default start, which then follows the view's size.
    m_wallStart = -1;
    m_main->Touch();
    return JXFE_OK;
}

// Views that remain keep their window, size and field of view, but they are aimed anew like the
// added ones, so directions set earlier are lost.
int CJXFishEyeDewarper::SetSubViewNum(int count)
{
    if (count < 0 || count > kFishEyeMaxSubViews)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    while (static_cast<int>(m_subs.size()) > count)
        m_subs.pop_back();
    while (static_cast<int>(m_subs.size()) < count)
        m_subs.push_back(std::make_unique<View>());
    for (int i = 0; i < count; ++i) {
        View& sub = *m_subs[static_cast<size_t>(i)];
        // Spread round the lens (a wall: across the room ahead).
        sub.horizontal = m_install == FISHEYE_INSTALL_WALL ? (i + 0.5) * M_PI / count - M_PI / 2.0
                                                           : i * 2.0 * M_PI / count;
        sub.vertical = m_install == FISHEYE_INSTALL_WALL ? 0.0 : kDefaultVertical;
        sub.Touch();
    }
    return JXFE_OK;
}

int CJXFishEyeDewarper::SetSubViewHwnd(void* window, int index)
{
    if (index < 0 || index >= kFishEyeMaxSubViews)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    // An index within the limit but without a view is accepted and nothing is stored, so
    // SetSubViewNum has to come first.
    if (ValidSub(index))
        m_subs[static_cast<size_t>(index)]->window = window;
    return JXFE_OK;
}

int CJXFishEyeDewarper::SetMainViewHwnd(void* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_main->window = window;
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetAllViewNum() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return 1 + static_cast<int>(m_subs.size());
}

void* CJXFishEyeDewarper::GetHandle(int view) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const View* found = ViewAt(view);
    return found ? found->window : nullptr;
}

// A width or height of 0 makes the size empty, which returns the view to its default.
int CJXFishEyeDewarper::SetViewSize(int view, int width, int height)
{
    if (width < 0 || height < 0 || width > kMaxViewSide || height > kMaxViewSide)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    View* found = ViewAt(view);
    if (!found)
        return JXFE_ERR_ARGUMENT;
    const QSize size(width, height);
    if (size != found->size) {
        found->size = size;
        found->Touch();
    }
    return JXFE_OK;
}

QSize CJXFishEyeDewarper::GetViewSize(int view) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ViewAt(view) ? SizeLocked(view) : QSize();
}

// The view's own size wins over the defaults. With the constructor's defaults the original view is
// 544 x 544, the double panorama 1280 x 2 * 272 and the single one 1280 x 544. The caller must
// hold m_mutex.
QSize CJXFishEyeDewarper::SizeLocked(int view) const
{
    const View* found = ViewAt(view);
    if (found && !found->size.isEmpty())
        return found->size;
    if (view != kFishEyeMainView)
        return QSize(m_normalSize, m_normalSize);
    if (m_mainType == FISHEYE_MAIN_ORIGINAL)
        return QSize(m_height, m_height);
    if (m_mainType == FISHEYE_MAIN_DOUBLE_PANORAMA && m_install != FISHEYE_INSTALL_WALL)
        return QSize(m_width, 2 * m_subHeight);
    return QSize(m_width, m_height);
}

// Collects what a table or a point query needs to know of a view. The caller must hold m_mutex and
// have checked that the view exists, as a sub view index is used unchecked.
FishEyeViewGeometry CJXFishEyeDewarper::GeometryLocked(int view) const
{
    FishEyeViewGeometry geometry;
    geometry.install = m_install;
    const QSize size = SizeLocked(view);
    geometry.width = size.width();
    geometry.height = size.height();
    if (view == kFishEyeMainView) {
        if (m_mainType == FISHEYE_MAIN_ORIGINAL)
            geometry.kind = FishEyeViewKind::Original;
        else if (m_install == FISHEYE_INSTALL_WALL)
            geometry.kind = FishEyeViewKind::WallPanorama;
        else if (m_mainType == FISHEYE_MAIN_DOUBLE_PANORAMA)
            geometry.kind = FishEyeViewKind::DoublePanorama;
        else
            geometry.kind = FishEyeViewKind::Panorama;
        geometry.groundAngle = m_groundAngle * kDegree;
        geometry.wallStart = WallStartLocked() * kDegree;
        return geometry;
    }
    const View& sub = *m_subs[static_cast<size_t>(view)];
    geometry.kind = FishEyeViewKind::Normal;
    geometry.horizontal = sub.horizontal;
    geometry.vertical = sub.vertical;
    geometry.fov = sub.fov;
    return geometry;
}

FishEyeViewGeometry CJXFishEyeDewarper::ViewGeometry(int view) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ViewAt(view) ? GeometryLocked(view) : FishEyeViewGeometry{};
}

// --- geometry queries ---

bool CJXFishEyeDewarper::MainPointToDirection(const QPoint& point, FishEyeVec3* direction) const
{
    const FishEyeViewGeometry main = GeometryLocked(kFishEyeMainView);
    // Half a pixel more gives the centre of the pixel instead of its corner.
    const QPointF centre(point.x() + 0.5, point.y() + 0.5);
    if (main.kind == FishEyeViewKind::Original) {
        *direction = OriginalDirection(centre, QSize(main.width, main.height));
        return true;
    }
    // A panorama has no circle to pull a point back onto, so points outside it are refused.
    if (centre.x() < 0 || centre.y() < 0 || centre.x() > main.width || centre.y() > main.height)
        return false;
    return main.PointToDirection(FishEyeLens(0.0, 0.0, 1.0), centre.x(), centre.y(), direction);
}

// Aims a sub view at what lies under a point of the main view: the point becomes a direction, and
// AimAt turns that into the two angles. The field of view stays as it is.
int CJXFishEyeDewarper::MoveNormalView(const QPoint& point, int view)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    FishEyeVec3 direction;
    if (!MainPointToDirection(point, &direction))
        return JXFE_ERR_ARGUMENT;
    View& sub = *m_subs[static_cast<size_t>(view)];
    double horizontal = 0.0;
    double vertical = 0.0;
    FishEyeViewGeometry::AimAt(m_install, direction, &horizontal, &vertical);
    sub.horizontal = horizontal;
    sub.vertical = m_install == FISHEYE_INSTALL_WALL ? std::clamp(vertical, -kMaxWallTilt, kMaxWallTilt)
                                                     : std::clamp(vertical, 0.0, M_PI / 2.0);
    sub.Touch();
    return JXFE_OK;
}

// Gives the centre of the sub view first and then 4 * 8 = 32 points round its edge, as they lie on
// the fisheye picture fitted into the main view's size. Straight edges come out curved there,
// hence the samples along them.
int CJXFishEyeDewarper::GetSubViewPoints(int view, std::vector<QPoint>* points) const
{
    if (!points)
        return JXFE_ERR_ARGUMENT;
    points->clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ValidSub(view))
        return JXFE_ERR_ARGUMENT;
    const FishEyeViewGeometry sub = GeometryLocked(view);
    const QSize mainSize = SizeLocked(kFishEyeMainView);
    const FishEyeLens unit(0.0, 0.0, 1.0);
    auto add = [&](double u, double v) {
        FishEyeVec3 direction;
        sub.PointToDirection(unit, u, v, &direction);
        points->push_back(OriginalPointOf(direction, mainSize).toPoint());
    };
    const double w = sub.width;
    const double h = sub.height;
    add(w / 2.0, h / 2.0);
    // Starts at the top left corner and goes right, down, left and up. Each side leaves out its
    // last corner, since the next one begins with it.
    for (int i = 0; i < kEdgeSamples; ++i)
        add(w * i / kEdgeSamples, 0.0);
    for (int i = 0; i < kEdgeSamples; ++i)
        add(w, h * i / kEdgeSamples);
    for (int i = 0; i < kEdgeSamples; ++i)
        add(w - w * i / kEdgeSamples, h);
    for (int i = 0; i < kEdgeSamples; ++i)
        add(0.0, h - h * i / kEdgeSamples);
    return JXFE_OK;
}

// Maps a point of the main view to the fisheye picture at the same size, by way of its direction.
// GetPanoramaPoint is the way back.
int CJXFishEyeDewarper::GetOriginalPoint(const QPoint& panorama, QPoint* original) const
{
    if (!original)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The main view is the fisheye picture itself here, so the point passes unchanged and
    // unchecked.
    if (m_mainType == FISHEYE_MAIN_ORIGINAL) {
        *original = panorama;
        return JXFE_OK;
    }
    FishEyeVec3 direction;
    if (!MainPointToDirection(panorama, &direction))
        return JXFE_ERR_ARGUMENT;
    *original = OriginalPointOf(direction, SizeLocked(kFishEyeMainView)).toPoint();
    return JXFE_OK;
}

int CJXFishEyeDewarper::GetPanoramaPoint(const QPoint& original, QPoint* panorama) const
{
    if (!panorama)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mainType == FISHEYE_MAIN_ORIGINAL) {
        *panorama = original;
        return JXFE_OK;
    }
    const FishEyeViewGeometry main = GeometryLocked(kFishEyeMainView);
    const FishEyeVec3 direction =
        OriginalDirection(QPointF(original.x() + 0.5, original.y() + 0.5), QSize(main.width, main.height));
    double u = 0.0;
    double v = 0.0;
    // Fails when the direction has no place in the panorama.
    if (!main.DirectionToPoint(FishEyeLens(0.0, 0.0, 1.0), direction, &u, &v))
        return JXFE_ERR_ARGUMENT;
    *panorama = QPoint(static_cast<int>(u), static_cast<int>(v));
    return JXFE_OK;
}

// Paints the outlines chosen by the line mask. The picture should have the main view's size,
// because the points are worked out for that.
int CJXFishEyeDewarper::OnDraw(QImage& picture) const
{
    if (picture.isNull())
        return JXFE_ERR_ARGUMENT;
    int subs = 0;
    uint32_t mask = 0;
    {
        // The lock ends with this block, because GetSubViewPoints takes it again. A sub view
        // removed in between makes that call fail and is skipped.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_mainType != FISHEYE_MAIN_ORIGINAL)
            return JXFE_ERR_UNSUPPORTED;
        subs = static_cast<int>(m_subs.size());
        mask = m_lineMask;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < subs; ++i) {
        std::vector<QPoint> points;
        if (!(mask & (1u << i)) || GetSubViewPoints(i, &points) != JXFE_OK || points.size() < 2)
            continue;
        painter.setPen(QPen(kOutlineColours[i], 2.0));
        // The first point is the centre and does not belong to the outline.
        painter.drawPolygon(QPolygon(QVector<QPoint>(points.begin() + 1, points.end())));
    }
    return JXFE_OK;
}

// --- pictures ---

int CJXFishEyeDewarper::Process(const QImage& picture)
{
    return Process(FishEyeFrame::FromImage(picture));
}

// Without the thread the frame is drawn before the call returns. With it the frame merely replaces
// the waiting one: if three arrive during a drawing, the last is drawn and the other two are
// dropped.
int CJXFishEyeDewarper::Process(const FishEyeFrame& frame)
{
    if (!frame.IsValid())
        return JXFE_ERR_ARGUMENT;
    if (!IsRunning()) {
        RenderFrame(frame);
        return JXFE_OK;
    }
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        // A waiting frame already has its message, so one message serves however many frames
        // replace each other.
        post = !m_hasPending;
        m_pending = frame;
        m_hasPending = true;
    }
    if (post)
        PostMessage(kMsgFrame);
    return JXFE_OK;
}

void CJXFishEyeDewarper::SetShowCallBack(ShowCallback callback)
{
    // RenderFrame works with a copy, so the former callback may still be called for a frame in
    // progress.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_show = std::move(callback);
}

void CJXFishEyeDewarper::SetInfoNotifyCallBack(InfoCallback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_info = std::move(callback);
}

int CJXFishEyeDewarper::GetFrame(int view, QImage* picture) const
{
    if (!picture)
        return JXFE_ERR_ARGUMENT;
    // Pictures are stored with the main view at 0, while views are numbered from -1.
    const int index = view + 1;
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (index < 0 || index >= static_cast<int>(m_lastPictures.size()) || m_lastPictures[index].isNull())
        return JXFE_ERR_NO_FRAME;
    *picture = m_lastPictures[static_cast<size_t>(index)];
    return JXFE_OK;
}

int CJXFishEyeDewarper::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_framesDone = 0;
    }
    return ThreadStart() == kJXOk ? JXFE_OK : JXFE_ERR_FAILED;
}

int CJXFishEyeDewarper::Stop()
{
    ThreadStop();
    // Done after the thread has stopped. If the flag stayed set, Process would post no message
    // after the next Start and no frame would be drawn.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_pending = FishEyeFrame{};
    m_hasPending = false;
    return JXFE_OK;
}

int CJXFishEyeDewarper::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, -1) != kJXOk)
            continue;
        if (message.Command == kJXThreadCommandQuit)
            break;
        if (message.Command != kMsgFrame)
            continue;
        FishEyeFrame frame;
        {
            std::lock_guard<std::mutex> lock(m_frameMutex);
            // The frame may be gone by the time its message is read, as Stop clears it.
            if (!m_hasPending)
                continue;
            // Taken out under the lock but drawn without it, so Process can leave the next frame
            // meanwhile.
            frame = m_pending;
            m_pending = FishEyeFrame{};
            m_hasPending = false;
        }
        RenderFrame(frame);
    }
    return 0;
}

void CJXFishEyeDewarper::RenderFrame(const FishEyeFrame& frame)
{
    // Held to the end, callbacks included. A callback must therefore not call the snapshot
    // functions of this object, nor Process while the thread is not running, as they would wait
    // for this same lock.
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    Render render;
    render.frame = frame;
    render.lens = FishEyeLens::ForPicture(frame.width, frame.height);
    std::vector<uint64_t> versions;
    std::vector<void*> windows;
    ShowCallback show;
    InfoCallback info;
    bool outlines = false;
    int threads = 0;
    {
        // One consistent copy of the settings; changes made while the frame is drawn show in the
        // next one.
        std::lock_guard<std::mutex> lock(m_mutex);
        const int count = 1 + static_cast<int>(m_subs.size());
        for (int view = -1; view < count - 1; ++view) {
            render.geometries.push_back(GeometryLocked(view));
            versions.push_back(ViewAt(view)->version);
            windows.push_back(ViewAt(view)->window);
        }
        show = m_show;
        info = m_info;
        // Just the bits of existing sub views count: three of them give the mask 0b111.
        outlines = m_mainType == FISHEYE_MAIN_ORIGINAL && (m_lineMask & ((1u << m_subs.size()) - 1u)) != 0;
        threads = m_subWorkers;
    }
    const size_t count = render.geometries.size();
    m_tables.resize(count);
    // New slots get version 0, which no view has, so their tables are built at first use.
    m_tableVersions.resize(count, 0);
    render.rebuild.assign(count, 0);
    render.pictures.resize(count);
    const int bandThreads = threads > 0 ? threads : FishEyeWorkers::Instance().ThreadCount();
    for (size_t i = 0; i < count; ++i) {
        const FishEyeViewGeometry& geometry = render.geometries[i];
        if (!m_tables[i])
            m_tables[i] = std::make_unique<RemapTable>();
        RemapTable& table = *m_tables[i];
        if (!table.Fits(geometry.width, geometry.height, frame.width, frame.height) ||
            m_tableVersions[i] != versions[i]) {
            // Cleared before the attempt: if Reset fails, the slot stays invalid and is tried
            // again with the next frame, while its picture stays null and is left out below.
            m_tableVersions[i] = 0;
            if (!table.Reset(geometry.width, geometry.height, frame.width, frame.height))
                continue;
            render.rebuild[i] = 1;
            m_tableVersions[i] = versions[i];
            ++m_tablesBuilt;
        }
        render.pictures[i] = TakePicture(i, QSize(geometry.width, geometry.height));
        // Makes about two bands per thread, with 16 rows at least. 544 rows and 4 threads give
        // (544 + 7) / 8 = 68 rows and 8 bands; 200 rows and 8 threads would give 13 and get 16.
        const int band = std::max(kMinBandRows, (geometry.height + 2 * bandThreads - 1) / (2 * bandThreads));
        for (int row = 0; row < geometry.height; row += band)
            render.parts.push_back({static_cast<int>(i), row, std::min(geometry.height, row + band)});
    }
    // Points to a local variable, so Run must have finished all parts before it returns and the
    // pointer is reset.
    m_render = &render;
    FishEyeWorkers::Instance().Run(
        static_cast<int>(render.parts.size()),
        [this](int part) {
            if (m_render->parts[static_cast<size_t>(part)].view == 0)
                OnMainWork(part);
            else
                OnSubWork(part);
        },
        threads);
    m_render = nullptr;
    // Painted before the pool and m_lastPictures take their references; painting on a shared
    // QImage would first copy its pixels.
    if (outlines && !render.pictures[0].isNull())
        OnDraw(render.pictures[0]);
    for (size_t i = 0; i < count; ++i)
        GivePicture(i, render.pictures[i]);
    int done = 0;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_lastFrame = frame;
        m_lastPictures = render.pictures;
        done = ++m_framesDone;
    }
    // m_mutex is free by now, so a callback may change settings or call GetFrame.
    if (show) {
        for (size_t i = 0; i < count; ++i) {
            if (windows[i] && !render.pictures[i].isNull())
                show(windows[i], static_cast<int>(i) - 1, render.pictures[i]);
        }
    }
    if (info)
        info(kInfoFrameDone, done);
}

// Hands out a picture with a single owner. That matters because several workers write to it at
// once, and writing to a shared QImage would detach it in the middle of the work.
QImage CJXFishEyeDewarper::TakePicture(size_t view, QSize size)
{
    if (m_pools.size() <= view)
        m_pools.resize(view + 1);
    std::vector<QImage>& pool = m_pools[view];
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        // Nobody else holds it any more: drawing into it copies nothing.
        if (it->size() == size && it->isDetached()) {
            // Moved out and then erased, so the pool keeps no second reference.
            QImage picture = std::move(*it);
            pool.erase(it);
            return picture;
        }
    }
    // Reached for a new size or while the pooled pictures are still held elsewhere; the pixels are
    // uninitialised.
    return QImage(size, QImage::Format_RGB32);
}

// Puts the picture back while others may still hold it; TakePicture passes over it until they let
// go. The fourth picture pushes the oldest out of the pool, but its pixels live on with whoever
// still holds them.
void CJXFishEyeDewarper::GivePicture(size_t view, const QImage& picture)
{
    if (picture.isNull() || m_pools.size() <= view)
        return;
    std::vector<QImage>& pool = m_pools[view];
    pool.push_back(picture);
    if (pool.size() > kPicturesPerView)
        pool.erase(pool.begin());
}

// Runs on several threads without a lock, which works because the parts cover separate rows of a
// table and its picture.
void CJXFishEyeDewarper::RunPart(const Part& part)
{
    const size_t view = static_cast<size_t>(part.view);
    RemapTable& table = *m_tables[view];
    // A band's table rows must be there before they are applied; with an unchanged view the rows
    // of an earlier frame serve again.
    if (m_render->rebuild[view])
        table.BuildRows(m_render->geometries[view], m_render->lens, part.rowBegin, part.rowEnd);
    table.ApplyRows(m_render->frame, m_render->pictures[view], part.rowBegin, part.rowEnd);
}

void CJXFishEyeDewarper::OnMainWork(int part)
{
    RunPart(m_render->parts[static_cast<size_t>(part)]);
}

void CJXFishEyeDewarper::OnSubWork(int part)
{
    RunPart(m_render->parts[static_cast<size_t>(part)]);
}

// --- snapshots ---

int CJXFishEyeDewarper::SnapStart()
{
    std::vector<QImage> pictures;
    {
        // Released before m_renderMutex is taken, since RenderFrame takes the two in the opposite
        // order and could otherwise deadlock with this.
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (!m_lastFrame.IsValid())
            return JXFE_ERR_NO_FRAME;
        pictures = m_lastPictures;
    }
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    // Has to come before the other snapshot calls, which need a running snapshot to work on.
    m_snapshot->Start(std::move(pictures));
    return JXFE_OK;
}

// Index 0 is the main view and i + 1 is sub view i. For these the view is drawn again from the
// last frame with the present settings; other indexes go to the snapshot's own Resize.
int CJXFishEyeDewarper::SnapResize(int index, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxViewSide || height > kMaxViewSide)
        return JXFE_ERR_ARGUMENT;
    FishEyeFrame frame;
    FishEyeViewGeometry geometry;
    bool redraw = false;
    {
        // Both locks end with this block, before m_renderMutex, to keep to the locking order.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::lock_guard<std::mutex> frameLock(m_frameMutex);
        const int views = 1 + static_cast<int>(m_subs.size());
        if (index >= 0 && index < views && index < static_cast<int>(m_lastPictures.size()) &&
            m_lastFrame.IsValid()) {
            frame = m_lastFrame;
            geometry = GeometryLocked(index - 1);
            redraw = true;
        }
    }
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    if (!m_snapshot->IsRunning())
        return JXFE_ERR_FAILED;
    if (!redraw)
        return m_snapshot->Resize(index, width, height);
    // A view drawn afresh at the snapshot's size keeps its detail (no scaling of the shown picture).
    geometry.width = width;
    geometry.height = height;
    // A table of its own leaves those of the live views at their sizes.
    RemapTable table;
    if (!table.Reset(width, height, frame.width, frame.height))
        return JXFE_ERR_ARGUMENT;
    QImage picture(width, height, QImage::Format_RGB32);
    const FishEyeLens lens = FishEyeLens::ForPicture(frame.width, frame.height);
    const int bands = std::max(1, height / kMinBandRows);
    FishEyeWorkers::Instance().Run(bands, [&](int band) {
        // The integer split leaves no gap or overlap: 100 rows make 6 bands with borders at 0, 16,
        // 33, 50, 66, 83 and 100. Fewer than 16 rows make one band.
        const int begin = band * height / bands;
        const int end = (band + 1) * height / bands;
        table.BuildRows(geometry, lens, begin, end);
        table.ApplyRows(frame, picture, begin, end);
    });
    return m_snapshot->Replace(index, picture);
}

int CJXFishEyeDewarper::SnapAddBlackBorder(int index, int border)
{
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    return m_snapshot->IsRunning() ? m_snapshot->AddBlackBorder(index, border) : JXFE_ERR_FAILED;
}

int CJXFishEyeDewarper::SnapHorconcat(const std::vector<int>& indexes)
{
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    // The flag chooses the direction: true joins side by side, and SnapVerconcat passes false for
    // one above the other.
    return m_snapshot->IsRunning() ? m_snapshot->Join(indexes, true) : JXFE_ERR_FAILED;
}

int CJXFishEyeDewarper::SnapVerconcat(const std::vector<int>& indexes)
{
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    return m_snapshot->IsRunning() ? m_snapshot->Join(indexes, false) : JXFE_ERR_FAILED;
}

int CJXFishEyeDewarper::SavePic(const char* path, int index, int format)
{
    if (!path)
        return JXFE_ERR_ARGUMENT;
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    if (!m_snapshot->IsRunning())
        return JXFE_ERR_FAILED;
    // The path is taken as UTF-8.
    return m_snapshot->Save(QString::fromUtf8(path), index, format);
}

int CJXFishEyeDewarper::SnapStop()
{
    // Waits for a frame in progress, as the other snapshot calls do.
    std::lock_guard<std::mutex> renderLock(m_renderMutex);
    m_snapshot->Stop();
    return JXFE_OK;
}
