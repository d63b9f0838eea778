#pragma once

#include "JXBase/CJXThread.h"
#include "JXBase/IJXSignal.h"
#include "VAZavu/JXDevice.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class CJXPtzAdvCfg;

// What a worker needs to know of its channel. Taken from the data model on the GUI thread when the worker is
// made: workers never read the model themselves.
struct PtzChannelInfo
{
    uint32_t channelId = 0;
    int index = 0; // from 1
    QByteArray deviceUrl;
    QByteArray accessKey;
    QString protocol; // "onvif", "rtsp" or the device's own
    bool iot = false;
};

// Report codes of the workers (IJXSignal::Commit; the values wait in the worker).
enum PtzWorkerCode : uint32_t {
    PTZWORKER_READY = 0, // connection ready; focus setting read
    PTZWORKER_FAILED = 1,
    PTZWORKER_SENT = 2, // focus setting written
};

// A worker that runs once and reports once. The manager marks it finished when it no longer needs it, and
// its reaper deletes it, which closes its device.
class PtzWorker : public CJXThread
{
public:
    explicit PtzWorker(const PtzChannelInfo& channel);
    ~PtzWorker() override;

    const PtzChannelInfo& Channel() const { return m_channel; }
    IJXSignal& Signal() { return m_signal; }
    bool IsFinished() const { return m_finished.load(); }
    void SetFinished() { m_finished = true; }
    // A call of the manager uses the worker's device: the reaper leaves it until the call is over.
    void AddUser() { ++m_users; }
    void RemoveUser() { --m_users; }
    bool InUse() const { return m_users.load() > 0; }
    JXDEVICE Handle() const { return m_handle; }
    uint32_t FirstValue() const { return m_first; }
    uint32_t SecondValue() const { return m_second; }

protected:
    void Report(uint32_t code, uint32_t first = 0, uint32_t second = 0);
    int OpenDevice();

    PtzChannelInfo m_channel;
    JXDEVICE m_handle = nullptr;

private:
    IJXSignal m_signal;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_users{0};
    uint32_t m_first = 0;
    uint32_t m_second = 0;
};

// Opens a channel's device and reads its PTZ configuration and camera abilities.
class PTZThread : public PtzWorker
{
public:
    explicit PTZThread(const PtzChannelInfo& channel);
    ~PTZThread() override;

    CJXPtzAdvCfg* Config() { return m_config.get(); }

protected:
    int OnThreadRun() override;

private:
    std::unique_ptr<CJXPtzAdvCfg> m_config;
};

// Reads (mode 0) or writes (mode 1) a channel's auto-focus setting.
class AFMFThread : public PtzWorker
{
public:
    enum Mode { Read = 0, Write = 1 };
    AFMFThread(const PtzChannelInfo& channel, int mode);
    ~AFMFThread() override;

    void SetFocusValue(uint8_t value) { m_value = value; }

protected:
    int OnThreadRun() override;

private:
    int m_mode;
    uint8_t m_value = 0;
};
