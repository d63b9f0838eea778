#pragma once

#include "JXBase/CJXThread.h"
#include "JXFishEye/FishEyeProjection.h"
#include "JXFishEye/FishEyeTypes.h"
#include "JXFishEye/JXFishEyeError.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FishEyeSnapshot;
class RemapTable;

// Dewarps the pictures of a fisheye camera into a main view (the fisheye picture itself or a panorama)
// and up to eight sub views (virtual perspective cameras), each drawn for its own window. Every view is
// remapped through a lookup table that is rebuilt only when the view, its size or the source size
// changes; the remapping runs on this message thread and the shared helper threads, never on the caller's
// (once started; before Start, Process works on the caller's thread).
//
// Points of the main view are in its picture's pixels, which is its window's size (SetViewSize). Points of
// "original" space are where a direction lies on the fisheye picture fitted into a window of that size;
// for a main view of type 0 the two are the same.
//
// Settings may change from any thread at any time; the next picture uses them. Results: 0 or a
// JXFishEyeError code.
class CJXFishEyeDewarper : public CJXThread
{
public:
    // (window of the view, view: -1 main else sub view, its picture), on the dewarper's thread.
    using ShowCallback = std::function<void(void* window, int view, const QImage& picture)>;
    // (code, value), on the dewarper's thread.
    using InfoCallback = std::function<void(int code, int value)>;
    enum InfoCode { kInfoFrameDone = 1 }; // value: pictures done since Start

    // install: FishEyeInstall; normalSize: edge of a sub view whose window size is not known yet;
    // mainViewType: FishEyeMainViewType; width and height: the panorama size used until the main
    // window's size is known (subHeight: one strip of the double panorama).
    CJXFishEyeDewarper(int install, int normalSize, int mainViewType, int width, int height, int subHeight,
                       int reserved);
    ~CJXFishEyeDewarper() override;

    // Threads that remap pictures at once, all dewarpers together (the message thread included).
    static void SetThreadNum(int count);

    int SetInstallMode(int install);
    int GetInstallMode() const;
    int SetNormalSize(int size);
    int GetNormalSize() const;
    // reset: back to the default panorama start as well.
    int SetMainViewType(int type, bool reset);
    int GetMainViewType() const;
    // Bit i: the outline of sub view i is drawn on a main view of type 0.
    int SetLineMask(uint32_t mask);
    uint32_t GetLineMask() const;
    // Threads this dewarper's pictures use (0: the shared count).
    int SetSubWorkerNum(int count);
    int GetSubWorkerNum() const;

    // Desk and ceiling panoramas start at this azimuth (degrees).
    int SetGroundAngle(int degrees);
    // Wall panorama: its top edge lies this many degrees below straight up.
    int SetWallStarty(int startY);
    // Sub view aim in degrees: horizontal (azimuth or pan) and vertical (from the axis, or tilt).
    int SetNormalZ(int degrees, int view);
    int SetNormalY(int degrees, int view);
    // Aims sub view at what the main view shows at point.
    int MoveNormalView(const QPoint& point, int view);
    // Positive steps narrow the sub view's field of view (zoom in), negative widen it.
    int ZoomNormalView(int step, int view);
    int GetGroundParam(FishEyeGroundParam* param) const;
    int GetWallParam(FishEyeWallParam* param) const;
    int SetNormalView(const FishEyeNormalParam& param, int view);
    int GetNormalParam(FishEyeNormalParam* param, int view) const;
    // Panorama start and wall band back to their defaults.
    int ResetMainView();

    // Sub views 0-8; new ones look round the lens at even azimuths.
    int SetSubViewNum(int count);
    int SetSubViewHwnd(void* window, int index);
    int SetMainViewHwnd(void* window);
    // The main view and the sub views.
    int GetAllViewNum() const;
    // Window of a view (-1 the main view), null when none.
    void* GetHandle(int view) const;
    // Size of a view's picture: its window's size. Until set, the sizes given at construction.
    int SetViewSize(int view, int width, int height);
    QSize GetViewSize(int view) const;
    // The last picture of a view.
    int GetFrame(int view, QImage* picture) const;

    // A new source picture. Started, the newest one waits for the thread (older ones are dropped);
    // otherwise it is remapped at once on this thread.
    int Process(const FishEyeFrame& frame);
    int Process(const QImage& picture);
    void SetShowCallBack(ShowCallback callback);
    void SetInfoNotifyCallBack(InfoCallback callback);
    // Draws the outlines of the sub views that the line mask names into a main view picture.
    int OnDraw(QImage& picture) const;

    // Outline of a sub view in original space: its centre first, then its border clockwise from the
    // top-left corner.
    int GetSubViewPoints(int view, std::vector<QPoint>* points) const;
    // Main view (panorama) point to original space and back. A main view of type 0 maps to itself.
    int GetOriginalPoint(const QPoint& panorama, QPoint* original) const;
    int GetPanoramaPoint(const QPoint& original, QPoint* panorama) const;

    int Start();
    int Stop();

    // Snapshot: SnapStart copies the views' last pictures (index = view, the main view 0, sub view i at
    // i + 1); SnapResize draws one again at another size from the last source picture; joining makes a
    // new picture and answers its index; SavePic writes one (format 0 JPEG, 1 BMP).
    int SnapStart();
    int SnapResize(int index, int width, int height);
    int SnapAddBlackBorder(int index, int border);
    int SnapHorconcat(const std::vector<int>& indexes);
    int SnapVerconcat(const std::vector<int>& indexes);
    int SavePic(const char* path, int index, int format);
    int SnapStop();

    // The geometry of a view as the next picture draws it (index: -1 main, else sub view).
    FishEyeViewGeometry ViewGeometry(int view) const;
    // Remap tables built so far (each a view's whole table).
    int GetTableBuildCount() const { return m_tablesBuilt.load(); }

protected:
    int OnThreadRun() override;
    // Parts of one picture: bands of the main view and of the sub views.
    void OnMainWork(int part);
    void OnSubWork(int part);

private:
    struct View;
    struct Part;
    struct Render;

    void RenderFrame(const FishEyeFrame& frame);
    void RunPart(const Part& part);
    // Pictures to draw into, reused once their readers have let them go (render thread).
    QImage TakePicture(size_t view, QSize size);
    void GivePicture(size_t view, const QImage& picture);
    bool ValidSub(int view) const { return view >= 0 && view < static_cast<int>(m_subs.size()); }
    View* ViewAt(int view);
    const View* ViewAt(int view) const;
    FishEyeViewGeometry GeometryLocked(int view) const;
    QSize SizeLocked(int view) const;
    int WallStartLocked() const;
    bool MainPointToDirection(const QPoint& point, FishEyeVec3* direction) const;

    mutable std::mutex m_mutex; // settings
    int m_install;
    int m_normalSize;
    int m_mainType;
    int m_width;
    int m_height;
    int m_subHeight;
    uint32_t m_lineMask = 0;
    int m_subWorkers = 0;
    int m_groundAngle = 0;
    int m_wallStart = -1; // -1: centred on the horizon
    std::unique_ptr<View> m_main;
    std::vector<std::unique_ptr<View>> m_subs;
    ShowCallback m_show;
    InfoCallback m_info;

    std::mutex m_renderMutex; // one picture at a time; the tables
    Render* m_render = nullptr;
    std::vector<std::unique_ptr<RemapTable>> m_tables;
    std::vector<uint64_t> m_tableVersions;
    std::vector<std::vector<QImage>> m_pools;
    std::atomic<int> m_tablesBuilt{0};

    mutable std::mutex m_frameMutex; // pending and last source pictures, last view pictures
    FishEyeFrame m_pending;
    bool m_hasPending = false;
    FishEyeFrame m_lastFrame;
    std::vector<QImage> m_lastPictures; // main, then sub views
    int m_framesDone = 0;

    std::unique_ptr<FishEyeSnapshot> m_snapshot;
};
