/*
 * Reads a channel's image settings from the device, finds the scene in force and reports or
 * advances its smart-light mode. ChannelImage holds the connection for one call, and a null
 * Channel() tells both functions that the open or the read failed. Switching changes the settings
 * in memory, writes them and reads them again, so the reported mode comes from the device.
 */
#include "SmartLightWrappers.h"

#include "SmartLightRules.h"

#include "JXConfig/CJXCameraImageCfg.h"
#include "VAZavu/JXDevice.h"

namespace {
constexpr int kFailed = -1;

// An open device and the channel's image settings read from it; closes the device when it goes.
class ChannelImage
{
public:
    // A constructor cannot return a code, so every early exit leaves m_channelCfg null. Channel 0
    // becomes -1 and is refused before the device is opened.
    explicit ChannelImage(const SmartLightRequest& request) : m_channel(request.channel - 1)
    {
        if (m_channel < 0 || JXDeviceOpen(&m_device, request.deviceUrl.constData(), request.key1.constData(),
                                          request.key2.constData()) != 0)
            return;
        Read();
    }
    ~ChannelImage() { JXDeviceClose(m_device); }
    ChannelImage(const ChannelImage&) = delete;
    ChannelImage& operator=(const ChannelImage&) = delete;

    // Replaces the whole configuration, so channel and scene pointers obtained before this call
    // must not be used afterwards. The channel pointer is cleared first and stays null when the
    // request fails.
    bool Read()
    {
        m_config = CJXCameraImageCfg();
        m_config.SetDoChannelNo(m_channel);
        m_channelCfg = nullptr;
        if (JXDeviceIoControl(m_device, JXDEV_IO_GET_CAMERA_IMAGECFG, nullptr, &m_config,
                              kJXDeviceDefaultTimeoutMs) == 0)
            m_channelCfg = m_config.GetCameraImageChnCfgByChannelNo(m_channel);
        return m_channelCfg != nullptr;
    }
    CJXCameraImageChnCfg* Channel() const { return m_channelCfg; }
    // The settings of the scene in force now, or null.
    CJXImageInfo* SceneInForce() const
    {
        if (!m_channelCfg)
            return nullptr;
        CJXTime begin;
        CJXTime end;
        m_channelCfg->GetDayPeriod(&begin, &end);
        const int imageMode = m_channelCfg->GetImageMode();
        return m_channelCfg->GetImageInfo(imageMode,
                                          SmartLightRules::SceneAt(imageMode, begin, end, CJXTime::Now()));
    }
    // Sends the complete channel settings, so it needs a successful Read before it.
    int Write() const
    {
        return JXDeviceIoControl(m_device, JXDEV_IO_SET_SMART_LIGHT, m_channelCfg, nullptr,
                                 kJXDeviceDefaultTimeoutMs);
    }

private:
    int m_channel;
    JXDEVICE m_device = nullptr;
    CJXCameraImageCfg m_config;
    CJXCameraImageChnCfg* m_channelCfg = nullptr;
};
} // namespace

int GetSmartLightMode(const SmartLightRequest& request, int* mode)
{
    ChannelImage image(request);
    if (!image.Channel())
        return kFailed;
    if (mode)
        *mode = SmartLightRules::ShownMode(image.SceneInForce());
    return 0;
}

int CycleSmartLightMode(const SmartLightRequest& request, int* mode)
{
    ChannelImage image(request);
    if (!image.Channel())
        return kFailed;
    CJXImageInfo* scene = image.SceneInForce();
    if (!scene || !scene->IsSupportFunc(JX_IMAGE_FUNC_SMART_LIGHT))
        return 0;
    const int next = SmartLightRules::NextMode(*scene->GetSmartLightCfg());
    if (next < 0)
        return 0;
    // Changes the settings held by image, which Write then sends.
    scene->GetSmartLightCfg()->SetCurSmartLightMode(next);
    // the answer is the mode the device holds afterwards, whatever the write gave
    image.Write();
    if (!image.Read())
        return kFailed;
    // Looked up again, because Read replaced the settings that scene pointed to.
    const CJXImageInfo* after = image.SceneInForce();
    if (!after)
        return kFailed;
    if (mode)
        *mode = after->GetSmartLightCfg()->GetCurSmartLightMode();
    return 0;
}
