#pragma once

// The fisheye mode code of a cell: the upper bits choose the installation, the low four bits the display
// (0: the plain fisheye picture, no dewarping).
namespace FisheyeMode {

bool IsSupported(int code);
// A dewarped view is open for this code.
inline bool IsDewarped(int code)
{
    return (code & 0x0f) != 0;
}
// The cell's render-view layout for a code (0 plain picture, 1-6 the fisheye layouts); 0 for others.
int CellLayout(int code);
// Render views of a cell layout: the plain picture plus the dewarped views.
int RenderViewCount(int layoutType);
// Installation handed to the dewarper (FishEyeInstall): ceiling for codes 16-31, wall for 32-47, desk
// for the others.
int Installation(int code);
// Main view type handed to the dewarper (FishEyeMainViewType).
int MainViewType(int code);

} // namespace FisheyeMode
