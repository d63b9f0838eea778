/*
 * Decides from values already read which scene applies and which light mode comes next, without
 * any device access. SceneAt picks the scene whose settings the other two functions are then
 * given.
 */
#include "SmartLightRules.h"

#include "JXConfig/CJXCameraImageCfg.h"

#include <vector>

namespace SmartLightRules {
namespace {
qint64 MsOfDay(const CJXTime& time)
{
    // 01:02:03.004 gives 3,723,004.
    return ((time.GetHour() * 60LL + time.GetMinute()) * 60 + time.GetSecond()) * 1000 + time.GetMS();
}
} // namespace

int SceneAt(int imageMode, const CJXTime& dayBegin, const CJXTime& dayEnd, const CJXTime& now)
{
    if (imageMode > 1)
        return 0;
    // The period's times taken on today's date: only the time of day counts.
    const qint64 at = MsOfDay(now);
    // With a day of 06:00 to 18:00, exactly 06:00:00.000 still gives 2 and one millisecond later
    // gives 1.
    return MsOfDay(dayBegin) < at && at < MsOfDay(dayEnd) ? 1 : 2;
}

int ShownMode(const CJXImageInfo* info)
{
    if (!info)
        return -1;
    const CJXSmartLightCfg* light = info->GetSmartLightCfg();
    if (light->GetIsSupportSmartLightAbility(0) && light->GetIsSupportSmartLightAbility(1))
        return -1;
    return light->GetCurSmartLightMode();
}

int NextMode(const CJXSmartLightCfg& light)
{
    std::vector<int> modes;
    for (int mode = JX_SMART_LIGHT_CLOSE; mode < JX_SMART_LIGHT_MODE_COUNT; ++mode) {
        if (light.GetIsSupportSmartLightMode(mode))
            modes.push_back(mode);
    }
    if (modes.empty())
        return -1;
    size_t place = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i] == light.GetCurSmartLightMode())
            place = i;
    }
    // The remainder wraps the last place to the first: with modes 0 and 2 supported and 2 current,
    // place 1 leads to (1 + 1) % 2 = 0, so mode 0. A single supported mode returns itself.
    return modes[(place + 1) % modes.size()];
}
} // namespace SmartLightRules
