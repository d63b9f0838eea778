/*
 * Computes where the two moving objects are from the tick alone, with no stored state, so callers
 * that use the same tick agree on the positions. PersonBox and VehicleBox place a box on a 1280 x
 * 720 reference and Scaled brings it to the size asked for. Track replays either function for
 * earlier ticks, and DrawVehicle paints the same box that VehicleBox reports.
 */
#include "SmartScene.h"

#include <QDateTime>
#include <QTime>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace SmartScene {
namespace {
// Positions are worked out on the main stream's size and scaled, so every stream agrees.
constexpr int kRefWidth = 1280;
constexpr int kRefHeight = 720;
constexpr int kPersonStep = 8; // reference pixels per tick
constexpr int kVehicleStep = 6;
constexpr int kTrackTicks = 25; // one second
constexpr int kTrackPoints = 6;

QRect Scaled(const QRect& reference, int width, int height)
{
    // Both edges are scaled and the size is taken from their difference, so rounding does not
    // shift the far edge; very small pictures still get a box of at least one pixel.
    const int left = reference.left() * width / kRefWidth;
    const int top = reference.top() * height / kRefHeight;
    const int right = (reference.left() + reference.width()) * width / kRefWidth;
    const int bottom = (reference.top() + reference.height()) * height / kRefHeight;
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

void FillLuma(AVFrame* frame, const QRect& box, uint8_t value)
{
    const QRect clipped = box.intersected(QRect(0, 0, frame->width, frame->height));
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::memset(frame->data[0] + y * frame->linesize[0] + clipped.left(), value,
                    static_cast<size_t>(clipped.width()));
}
} // namespace

int64_t NowTick()
{
    // The count starts again at 0 at midnight; noon is 43200000 / 40 = 1080000.
    return QTime::currentTime().msecsSinceStartOfDay() / kTickMs;
}

QRect PersonBox(int width, int height, int64_t tick)
{
    const int side = kRefHeight / 6;
    // The left edge runs from 0 to 1152 in steps of 8 and wraps after 145 ticks, so the 120 pixel
    // box stays inside the picture.
    const int x = static_cast<int>((tick * kPersonStep) % (kRefWidth - side));
    return Scaled(QRect(x, kRefHeight / 2, side, side), width, height);
}

QRect VehicleBox(int width, int height, int64_t tick)
{
    const int w = kRefWidth / 4;
    const int h = kRefHeight / 8;
    const int travel = kRefWidth - w;
    // Counts down from 959 at tick 0 to 5 at tick 159, then starts again at the right.
    const int x = travel - 1 - static_cast<int>((tick * kVehicleStep) % travel);
    return Scaled(QRect(x, kRefHeight * 3 / 4, w, h), width, height);
}

std::vector<QPoint> Track(QRect (*box)(int, int, int64_t), int width, int height, int64_t tick)
{
    std::vector<QPoint> points;
    for (int i = kTrackPoints - 1; i >= 0; --i) {
        // With 6 points over 25 ticks the offsets are 25, 20, 15, 10, 5 and 0, so the last point
        // is the current centre.
        const int64_t then = tick - i * kTrackTicks / (kTrackPoints - 1);
        const QRect now = box(width, height, tick);
        const QRect past = box(width, height, then);
        // A track does not jump back across the picture where the object wrapped round.
        if (std::abs(past.center().x() - now.center().x()) > width / 2)
            continue;
        points.push_back(past.center());
    }
    return points;
}

void DrawVehicle(AVFrame* frame, int64_t tick)
{
    FillLuma(frame, VehicleBox(frame->width, frame->height, tick), 180);
}

} // namespace SmartScene
