/*
 * Stores image settings per camera channel and, within a channel, per pair of image mode and
 * scene. The lookups search linearly and return a pointer to the stored entry or null, so a change
 * made through it changes the configuration. The GetOrAdd methods search first and append if
 * nothing matches.
 */
#include "JXConfig/CJXCameraImageCfg.h"

#include <algorithm>

// Either pointer may be null if the caller wants just one end.
void CJXCameraImageChnCfg::GetDayPeriod(CJXTime* begin, CJXTime* end) const
{
    if (begin)
        *begin = m_dayBegin;
    if (end)
        *end = m_dayEnd;
}

void CJXCameraImageChnCfg::SetDayPeriod(const CJXTime& begin, const CJXTime& end)
{
    m_dayBegin = begin;
    m_dayEnd = end;
}

CJXImageInfo* CJXCameraImageChnCfg::GetImageInfo(int imageMode, int scene)
{
    const auto found = std::find_if(m_infos.begin(), m_infos.end(), [&](const CJXImageInfo& info) {
        return info.GetImageMode() == imageMode && info.GetScene() == scene;
    });
    return found == m_infos.end() ? nullptr : &*found;
}

const CJXImageInfo* CJXCameraImageChnCfg::GetImageInfo(int imageMode, int scene) const
{
    return const_cast<CJXCameraImageChnCfg*>(this)->GetImageInfo(imageMode, scene);
}

// Asking twice for mode 1 and scene 2 adds one entry and returns it both times, as the lookup
// comes first.
CJXImageInfo* CJXCameraImageChnCfg::GetOrAddImageInfo(int imageMode, int scene)
{
    if (CJXImageInfo* info = GetImageInfo(imageMode, scene))
        return info;
    m_infos.emplace_back(imageMode, scene);
    return &m_infos.back();
}

CJXCameraImageChnCfg* CJXCameraImageCfg::GetCameraImageChnCfgByChannelNo(int channel)
{
    const auto found =
        std::find_if(m_channels.begin(), m_channels.end(),
                     [channel](const CJXCameraImageChnCfg& item) { return item.GetChannelNo() == channel; });
    return found == m_channels.end() ? nullptr : &*found;
}

const CJXCameraImageChnCfg* CJXCameraImageCfg::GetCameraImageChnCfgByChannelNo(int channel) const
{
    return const_cast<CJXCameraImageCfg*>(this)->GetCameraImageChnCfgByChannelNo(channel);
}

// The same search-then-append as for image infos, here with the channel number as the key.
CJXCameraImageChnCfg* CJXCameraImageCfg::GetOrAddCameraImageChnCfg(int channel)
{
    if (CJXCameraImageChnCfg* found = GetCameraImageChnCfgByChannelNo(channel))
        return found;
    m_channels.emplace_back(channel);
    return &m_channels.back();
}
