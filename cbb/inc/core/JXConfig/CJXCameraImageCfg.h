#pragma once

#include "JXBase/CJXTime.h"
#include "JXConfig/CJXConfigBase.h"

#include <deque>
#include <set>

// Smart-light modes a camera can take.
enum JXEmSmartLightMode : int {
    JX_SMART_LIGHT_CLOSE = 0,
    JX_SMART_LIGHT_MANUAL = 1,
    JX_SMART_LIGHT_AUTO = 2,
    JX_SMART_LIGHT_MODE_COUNT = 3,
};

// Image functions a scene of a camera may support.
enum JXEmImageFunction : int {
    JX_IMAGE_FUNC_SMART_LIGHT = 22, // the smart light can be switched
};

// The smart light of one scene: the mode it is in, the modes it can take and the light abilities it has.
class CJXSmartLightCfg
{
public:
    int GetCurSmartLightMode() const { return m_current; }
    void SetCurSmartLightMode(int mode) { m_current = mode; }
    bool GetIsSupportSmartLightMode(int mode) const { return m_modes.count(mode) > 0; }
    void SetSupportSmartLightMode(int mode, bool on)
    {
        on ? void(m_modes.insert(mode)) : void(m_modes.erase(mode));
    }
    bool GetIsSupportSmartLightAbility(int ability) const { return m_abilities.count(ability) > 0; }
    void SetSupportSmartLightAbility(int ability, bool on)
    {
        on ? void(m_abilities.insert(ability)) : void(m_abilities.erase(ability));
    }
    const std::set<int>& SupportedModes() const { return m_modes; }
    const std::set<int>& SupportedAbilities() const { return m_abilities; }

private:
    int m_current = 0;
    std::set<int> m_modes;
    std::set<int> m_abilities;
};

// The iris of one scene.
class CJXIrisCfg
{
public:
    int GetCurIRISType() const { return m_type; }
    void SetCurIRISType(int type) { m_type = type; }

private:
    int m_type = 0;
};

// What one scene of a camera (an image mode by day, by night or all day) supports and is set to.
class CJXImageInfo
{
public:
    CJXImageInfo(int imageMode = 0, int scene = 0) : m_imageMode(imageMode), m_scene(scene) {}
    int GetImageMode() const { return m_imageMode; }
    int GetScene() const { return m_scene; }
    bool IsSupportFunc(int function) const { return m_functions.count(function) > 0; }
    void SetSupportFunc(int function, bool on)
    {
        on ? void(m_functions.insert(function)) : void(m_functions.erase(function));
    }
    const std::set<int>& SupportedFunctions() const { return m_functions; }
    CJXSmartLightCfg* GetSmartLightCfg() { return &m_smartLight; }
    const CJXSmartLightCfg* GetSmartLightCfg() const { return &m_smartLight; }
    CJXIrisCfg* GetIrisCfg() { return &m_iris; }
    const CJXIrisCfg* GetIrisCfg() const { return &m_iris; }

private:
    int m_imageMode;
    int m_scene;
    std::set<int> m_functions;
    CJXSmartLightCfg m_smartLight;
    CJXIrisCfg m_iris;
};

// The image settings of one channel (from 0): its image and day/night mode, the day period, auto focus and
// the settings of each scene. Sent alone when one setting of the channel changes.
class CJXCameraImageChnCfg : public CJXConfigBase
{
public:
    explicit CJXCameraImageChnCfg(int channel = 0) : m_channel(channel) {}
    int GetChannelNo() const { return m_channel; }
    int GetImageMode() const { return m_imageMode; }
    void SetImageMode(int mode) { m_imageMode = mode; }
    int GetDayNightMode() const { return m_dayNightMode; }
    void SetDayNightMode(int mode) { m_dayNightMode = mode; }
    int GetAutoFocus() const { return m_autoFocus; }
    void SetAutoFocus(int mode) { m_autoFocus = mode; }
    // The focus modes the camera offers: bit 0 auto focus off and on, bit 1 manual and auto focus.
    uint32_t GetAutoFocusMask() const { return m_autoFocusMask; }
    void SetAutoFocusMask(uint32_t mask) { m_autoFocusMask = mask; }
    // The day period's begin and end as times of day (their dates stay empty).
    void GetDayPeriod(CJXTime* begin, CJXTime* end) const;
    void SetDayPeriod(const CJXTime& begin, const CJXTime& end);
    // The scene's settings, or null when the channel has none for it.
    CJXImageInfo* GetImageInfo(int imageMode, int scene);
    const CJXImageInfo* GetImageInfo(int imageMode, int scene) const;
    // The scene's settings, added empty when missing.
    CJXImageInfo* GetOrAddImageInfo(int imageMode, int scene);
    const std::deque<CJXImageInfo>& ImageInfos() const { return m_infos; }

private:
    int m_channel;
    int m_imageMode = 0;
    int m_dayNightMode = 0;
    int m_autoFocus = 0;
    uint32_t m_autoFocusMask = 0;
    CJXTime m_dayBegin;
    CJXTime m_dayEnd;
    std::deque<CJXImageInfo> m_infos; // deque: pointers handed out stay valid
};

// A device's camera image settings as the device controls read them: a read fills the channel set with
// SetDoChannelNo.
class CJXCameraImageCfg : public CJXConfigBase
{
public:
    void SetDoChannelNo(int channel) { m_doChannel = channel; }
    int GetDoChannelNo() const { return m_doChannel; }
    // The channel's settings, or null when the record holds none.
    CJXCameraImageChnCfg* GetCameraImageChnCfgByChannelNo(int channel);
    const CJXCameraImageChnCfg* GetCameraImageChnCfgByChannelNo(int channel) const;
    // The channel's settings, added empty when missing.
    CJXCameraImageChnCfg* GetOrAddCameraImageChnCfg(int channel);
    void Clear() { m_channels.clear(); }

private:
    int m_doChannel = 0;
    std::deque<CJXCameraImageChnCfg> m_channels;
};
