#pragma once

class CJXImageInfo;
class CJXSmartLightCfg;
class CJXTime;

// Which of a camera's scenes is in force and what its smart light shows or switches to.
namespace SmartLightRules {
// Image modes above 1 have one scene (0) all day; otherwise 1 strictly inside the day period (begin and end
// as times of today), 2 outside it.
int SceneAt(int imageMode, const CJXTime& dayBegin, const CJXTime& dayEnd, const CJXTime& now);
// The mode the cell shows: -1 without the scene's settings or when the light has both abilities 0 and 1
// (it has no single switchable mode then); else its current mode.
int ShownMode(const CJXImageInfo* info);
// The mode after the current one among the supported ones in the order close, manual, auto (after the last
// the first; a current mode not among them counts as the first); -1 when no mode is supported.
int NextMode(const CJXSmartLightCfg& light);
} // namespace SmartLightRules
