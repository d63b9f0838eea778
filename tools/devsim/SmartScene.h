#pragma once

#include <QRect>

#include <cstdint>
#include <vector>

struct AVFrame;

// The person and the vehicle in the simulator's live pictures, on one clock shared by the pictures and the
// smart metadata: ticks of 40 ms since local midnight (a live stream's pictures carry the tick as their
// time stamp), so boxes in the metadata cover the objects in the pictures of the same tick.
namespace SmartScene {

constexpr int kTickMs = 40;

int64_t NowTick();
// The person: a square a sixth of the height, walking right along the middle of the picture.
QRect PersonBox(int width, int height, int64_t tick);
// The vehicle: a wide box driving left across the lower quarter.
QRect VehicleBox(int width, int height, int64_t tick);
// Where an object's centre was over the last second (oldest first), for the track lines.
std::vector<QPoint> Track(QRect (*box)(int, int, int64_t), int width, int height, int64_t tick);
// Draws the vehicle into a YUV 4:2:0 picture (the person is the test pattern's box: same place, same size).
void DrawVehicle(AVFrame* frame, int64_t tick);

} // namespace SmartScene
