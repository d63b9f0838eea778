/*
 * Translates a cell's fisheye mode code into a layout, an installation and a main view type
 * through fixed tables. CellLayout's answer is the input of RenderViewCount: code 33 gives layout
 * 1 with 2 views, a wall installation and the panorama main view.
 */
#include "cell/video/FisheyeMode.h"

#include "JXFishEye/FishEyeTypes.h"

#include <array>
#include <cstddef>

namespace FisheyeMode {

bool IsSupported(int code)
{
    static constexpr std::array<int, 20> kCodes{0,  16, 17, 18, 19, 20, 22, 24, 32, 33,
                                                35, 36, 40, 48, 49, 50, 51, 52, 54, 56};
    for (int supported : kCodes)
        if (supported == code)
            return true;
    return false;
}

int CellLayout(int code)
{
    switch (code) {
    case 18:
    case 33:
    case 50:
        return 1;
    case 17:
    case 49:
        return 2;
    case 19:
    case 35:
    case 51:
        return 3;
    case 20:
    case 36:
    case 52:
        return 4;
    case 22:
    case 54:
        return 5;
    case 24:
    case 40:
    case 56:
        return 6;
    default:
        return 0;
    }
}

// Layout 4 gives 6, view 0 plus five dewarped views; a layout out of range counts as the plain
// picture alone.
int RenderViewCount(int layoutType)
{
    static constexpr std::array<int, 7> kCounts{1, 2, 3, 5, 6, 8, 10};
    return layoutType >= 0 && layoutType < static_cast<int>(kCounts.size())
               ? kCounts[static_cast<size_t>(layoutType)]
               : 1;
}

int Installation(int code)
{
    if (code >= 16 && code <= 31)
        return FISHEYE_INSTALL_CEILING;
    if (code >= 32 && code <= 47)
        return FISHEYE_INSTALL_WALL;
    return FISHEYE_INSTALL_DESKTOP;
}

// The layout alone does not decide this: 20 and 36 share layout 4, but 36 is a panorama and 20 is
// not.
int MainViewType(int code)
{
    switch (code) {
    case 17:
    case 22:
    case 33:
    case 35:
    case 36:
    case 40:
    case 49:
    case 54:
        return FISHEYE_MAIN_PANORAMA;
    case 18:
    case 50:
        return FISHEYE_MAIN_DOUBLE_PANORAMA;
    default:
        return FISHEYE_MAIN_ORIGINAL;
    }
}

} // namespace FisheyeMode
