#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

// The picture of the simulator's fisheye channel: a ceiling camera in the middle of a cube-shaped room
// whose walls and floor carry a grid, seen through the fisheye model of the client's dewarper (JXFishEye's
// equidistant lens, the image circle inscribed in the square picture). Grid lines are straight lines of
// the room, so a dewarped view shows them straight. A small marker circles on the floor.
class FisheyePicture
{
public:
    // The static room, built once per picture size and shared by every stream of that size.
    static std::shared_ptr<const FisheyePicture> ForSize(int size);

    // Copies the room into a YUV 4:2:0 picture of the same size and draws the marker for the tick.
    void Paint(AVFrame* frame, int64_t tick) const;

    int Size() const { return m_size; }
    // Face colours and grid: what a pixel of the room looks like (luma), for the picture's tests.
    static constexpr uint8_t kGridLuma = 40;

private:
    explicit FisheyePicture(int size);

    int m_size;
    std::vector<uint8_t> m_luma;
    std::vector<uint8_t> m_cb;
    std::vector<uint8_t> m_cr;
};
