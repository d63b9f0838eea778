/*
 * Background jobs that open a channel's device, talk to it and report back through a signal.
 * PtzWorker holds the device handle and the two result values, while PTZThread and AFMFThread
 * supply the thread bodies. Each path through a body ends in a single Report, so the receiver
 * learns of failures as well as successes.
 */
#include "ptz/PtzWorkers.h"

#include "JXConfig/CJXCameraAbilityCfg.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "JXConfig/CJXPtzAdvCfg.h"

namespace {
constexpr int kPtzTimeoutMs = 5000;
} // namespace

PtzWorker::PtzWorker(const PtzChannelInfo& channel) : CJXThread(nullptr, 0, 30), m_channel(channel) {}

PtzWorker::~PtzWorker()
{
    JXDeviceClose(m_handle);
}

// The values are stored before the signal is committed, so a receiver that reads FirstValue and
// SecondValue on the signal finds this report's numbers.
void PtzWorker::Report(uint32_t code, uint32_t first, uint32_t second)
{
    m_first = first;
    m_second = second;
    m_signal.Commit(this, code);
}

int PtzWorker::OpenDevice()
{
    return JXDeviceOpen(&m_handle, m_channel.deviceUrl.constData(), m_channel.accessKey.constData(),
                        m_channel.accessKey.constData());
}

PTZThread::PTZThread(const PtzChannelInfo& channel)
    : PtzWorker(channel), m_config(std::make_unique<CJXPtzAdvCfg>())
{
}

PTZThread::~PTZThread()
{
    // the body uses this object's members: it ends before they go
    ThreadStop();
}

int PTZThread::OnThreadRun()
{
    // IoT channels are reported ready without opening a device here, so the handle stays null and
    // the configuration is not read.
    if (m_channel.iot) {
        Report(PTZWORKER_READY);
        return 0;
    }
    if (m_channel.protocol == QLatin1String("rtsp") || OpenDevice() != 0) {
        Report(PTZWORKER_FAILED);
        return 0;
    }
    // An ONVIF device is opened, but its configuration is not read. The first value of 1 marks
    // this case for the receiver.
    if (m_channel.protocol == QLatin1String("onvif")) {
        Report(PTZWORKER_READY, 1);
        return 0;
    }
    // The channel's index counts from 1 and the device's from 0: index 3 is asked for as channel
    // 2.
    const int channel = m_channel.index - 1;
    m_config->set_command(PTZCFG_ABILITY);
    m_config->set_channelIndex(channel);
    m_config->SetCamAbility(0);
    m_config->SetCamAbility2(0);
    // the first read tells which numbering the device takes; its result decides nothing else
    JXDeviceIoControl(m_handle, JXDEV_IO_GET_PTZCFG, nullptr, m_config.get(), kPtzTimeoutMs);
    const bool isNew = m_config->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    m_config->set_command(isNew ? PTZCFG_ALL_NEW : PTZCFG_ALL_OLD);
    m_config->set_channelIndex(channel);
    if (JXDeviceIoControl(m_handle, JXDEV_IO_GET_PTZCFG, nullptr, m_config.get(), kPtzTimeoutMs) != 0) {
        Report(PTZWORKER_FAILED);
        return 0;
    }
    // Failure of this read is tolerated: the worker still reports ready, merely without storing
    // the ability words.
    CJXCameraAbilityCfg ability;
    ability.SetChannelNo(channel);
    if (JXDeviceIoControl(m_handle, JXDEV_IO_GET_CAMERA_ABILITY, nullptr, &ability, kPtzTimeoutMs) == 0) {
        m_config->SetCamAbility(ability.GetCamAbility());
        m_config->SetCamAbility2(ability.GetCamAbility2());
    }
    Report(PTZWORKER_READY);
    return 0;
}

AFMFThread::AFMFThread(const PtzChannelInfo& channel, int mode) : PtzWorker(channel), m_mode(mode) {}

AFMFThread::~AFMFThread()
{
    // The base destructor closes the device afterwards, so the body must have ended by then.
    ThreadStop();
}

int AFMFThread::OnThreadRun()
{
    if (m_channel.protocol == QLatin1String("rtsp") || m_channel.protocol == QLatin1String("onvif") ||
        OpenDevice() != 0) {
        Report(PTZWORKER_FAILED);
        return 0;
    }
    const int channel = m_channel.index - 1;
    CJXCameraImageCfg image;
    image.SetDoChannelNo(channel);
    if (JXDeviceIoControl(m_handle, JXDEV_IO_GET_CAMERA_IMAGECFG, nullptr, &image, kPtzTimeoutMs) != 0) {
        Report(PTZWORKER_FAILED);
        return 0;
    }
    CJXCameraImageChnCfg* settings = image.GetCameraImageChnCfgByChannelNo(channel);
    if (!settings) {
        Report(PTZWORKER_FAILED);
        return 0;
    }
    // A read ends here with the mode as first value and its mask as second. A write goes on to
    // change the mode inside the settings just read, so the rest is sent back as the camera gave
    // it.
    if (m_mode == Read) {
        Report(PTZWORKER_READY, static_cast<uint8_t>(settings->GetAutoFocus()), settings->GetAutoFocusMask());
        return 0;
    }
    settings->SetAutoFocus(m_value);
    // the camera tells nothing back: the next read shows the mode it took
    JXDeviceIoControl(m_handle, JXDEV_IO_SET_AUTOFOCUS, settings, nullptr, kPtzTimeoutMs);
    Report(PTZWORKER_SENT);
    return 0;
}
