/*
 * Renders a room seen through a fisheye lens into stored YUV planes once, then copies those planes
 * into video frames. The constructor turns each pixel into a viewing direction, finds the cube
 * face it meets and picks the face colour or the grid luma. ForSize keeps one finished picture per
 * size behind a mutex, and Paint does not change it, so streams can share it. The moving marker is
 * drawn into the frame, not into the stored planes.
 */
#include "FisheyePicture.h"

#include "JXFishEye/FishEyeLens.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace {
constexpr double kGridStep = 0.25; // grid lines at quarters of a face
constexpr double kLineHalfWidth = 0.9;
constexpr double kEdgeHalfWidth = 1.8;
constexpr uint8_t kOutside = 16;
constexpr int kMarkerHalf = 10;

struct FaceColour
{
    uint8_t luma;
    uint8_t cb;
    uint8_t cr;
};

// Floor (along the lens axis), then the walls at +x, -x, +y, -y.
const FaceColour kFaces[] = {
    {170, 120, 120}, {160, 100, 170}, {160, 160, 110}, {165, 170, 150}, {160, 110, 100}, {120, 128, 128},
};

// Face and the coordinates on it (-1..1) of a direction: the cube's face it meets.
int Face(const FishEyeVec3& d, double* s, double* t)
{
    // The largest component decides the face, and dividing by it lands the point on the cube:
    // (0.5, 0.2, 1.0) meets face 0 at s = 0.5, t = 0.2. Ties go to the z faces first, then x. The
    // result indexes kFaces, so both must keep the same order.
    const double ax = std::fabs(d.x);
    const double ay = std::fabs(d.y);
    const double az = std::fabs(d.z);
    if (az >= ax && az >= ay) {
        *s = d.x / az;
        *t = d.y / az;
        return d.z > 0 ? 0 : 5;
    }
    if (ax >= ay) {
        *s = d.y / ax;
        *t = d.z / ax;
        return d.x > 0 ? 1 : 2;
    }
    *s = d.x / ay;
    *t = d.z / ay;
    return d.y > 0 ? 3 : 4;
}

double GridDistance(double value)
{
    return std::fabs(value - std::round(value / kGridStep) * kGridStep);
}

// Face coordinates of the picture point, -1 outside the image circle.
int FaceAt(const FishEyeLens& lens, double x, double y, double* s, double* t)
{
    FishEyeVec3 d;
    return lens.Unproject(x, y, &d) ? Face(d, s, t) : -1;
}
} // namespace

std::shared_ptr<const FisheyePicture> FisheyePicture::ForSize(int size)
{
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<const FisheyePicture>> pictures;
    std::lock_guard<std::mutex> lock(mutex);
    auto& picture = pictures[size];
    // Built while the lock is held, so a second thread asking for the same size waits and gets the
    // same picture.
    if (!picture)
        picture.reset(new FisheyePicture(size));
    return picture;
}

FisheyePicture::FisheyePicture(int size) : m_size(size)
{
    const FishEyeLens lens = FishEyeLens::ForPicture(size, size);
    const int half = size / 2;
    m_luma.assign(static_cast<size_t>(size) * size, kOutside);
    m_cb.assign(static_cast<size_t>(half) * half, 128);
    m_cr.assign(static_cast<size_t>(half) * half, 128);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double s = 0;
            double t = 0;
            const int face = FaceAt(lens, x + 0.5, y + 0.5, &s, &t);
            if (face < 0)
                continue;
            // A line is drawn where the grid is within about a pixel: how far the face coordinates move
            // per pixel here decides how thick that is on the face.
            double s1 = s;
            double t1 = t;
            double s2 = s;
            double t2 = t;
            FaceAt(lens, x + 1.5, y + 0.5, &s1, &t1);
            FaceAt(lens, x + 0.5, y + 1.5, &s2, &t2);
            // The 1e-6 floor avoids dividing by zero when neither neighbour moves the coordinate,
            // as when both lie outside the circle. A neighbour on another face makes the
            // coordinate jump, which shrinks the quotients below and favours drawing a line there.
            const double gs = std::max(1e-6, std::hypot(s1 - s, s2 - s));
            const double gt = std::max(1e-6, std::hypot(t1 - t, t2 - t));
            const bool edge =
                (1.0 - std::fabs(s)) / gs < kEdgeHalfWidth || (1.0 - std::fabs(t)) / gt < kEdgeHalfWidth;
            const bool line = GridDistance(s) / gs < kLineHalfWidth || GridDistance(t) / gt < kLineHalfWidth;
            const FaceColour& colour = kFaces[face];
            m_luma[static_cast<size_t>(y) * size + x] = edge || line ? kGridLuma : colour.luma;
            // One chroma sample per 2x2 block, taken from its top left pixel. With an odd size
            // such as 5, half is 2 and the last column and row have no sample.
            if (x % 2 == 0 && y % 2 == 0 && x / 2 < half && y / 2 < half) {
                m_cb[static_cast<size_t>(y / 2) * half + x / 2] = colour.cb;
                m_cr[static_cast<size_t>(y / 2) * half + x / 2] = colour.cr;
            }
        }
    }
}

void FisheyePicture::Paint(AVFrame* frame, int64_t tick) const
{
    if (frame->width != m_size || frame->height != m_size)
        return;
    const int half = m_size / 2;
    // Row by row, since linesize can be larger than the picture width.
    for (int y = 0; y < m_size; ++y)
        std::memcpy(frame->data[0] + y * frame->linesize[0], &m_luma[static_cast<size_t>(y) * m_size],
                    static_cast<size_t>(m_size));
    for (int y = 0; y < half; ++y) {
        std::memcpy(frame->data[1] + y * frame->linesize[1], &m_cb[static_cast<size_t>(y) * half],
                    static_cast<size_t>(half));
        std::memcpy(frame->data[2] + y * frame->linesize[2], &m_cr[static_cast<size_t>(y) * half],
                    static_cast<size_t>(half));
    }
    // The marker circles the floor once every 20 s, halfway out.
    const double angle = (tick % 500) * 2.0 * M_PI / 500.0;
    const FishEyeLens lens = FishEyeLens::ForPicture(m_size, m_size);
    double px = 0;
    double py = 0;
    // With z = 1 the ray meets the floor at radius 0.5; tick 125 gives a quarter turn, (0, 0.5).
    lens.Project({0.5 * std::cos(angle), 0.5 * std::sin(angle), 1.0}, &px, &py);
    // Scaled with the picture: 10 at 1280, 5 at 640, and no less than 2.
    const int side = std::max(2, kMarkerHalf * m_size / 1280);
    for (int y = static_cast<int>(py) - side; y < static_cast<int>(py) + side; ++y) {
        if (y < 0 || y >= m_size)
            continue;
        for (int x = static_cast<int>(px) - side; x < static_cast<int>(px) + side; ++x) {
            if (x >= 0 && x < m_size)
                frame->data[0][y * frame->linesize[0] + x] = 235;
        }
    }
}
