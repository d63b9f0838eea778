#pragma once

#include "ZOZizIRI/EventChannel.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IVMSDataDEV;
class IVMSList;

// Long-polls the event channel of every watched device, one worker thread per device, and reports what
// each hands over. A worker starts with what comes from then on and keeps its place across outages, so
// events raised while the channel was down arrive when it is back.
class DeviceEventFeed
{
public:
    using ReadDevices = std::function<void(IVMSList* devices)>;
    using Report = std::function<void(uint32_t deviceId, std::vector<DeviceEvent>&& events)>;

    static constexpr int kTickMs = 500;
    static constexpr int kWaitMs = 10000;
    static constexpr int kRetryMs = 1000;
    // A refused log-in is not repeated soon: devices lock accounts after a few failures.
    static constexpr int kRefusedRetryMs = 30000;

    DeviceEventFeed(ReadDevices read, Report report);
    ~DeviceEventFeed();
    DeviceEventFeed(const DeviceEventFeed&) = delete;
    DeviceEventFeed& operator=(const DeviceEventFeed&) = delete;

    void Start();
    // Returns once no worker runs and nothing more is reported.
    void Stop();

    // The address of a device's event channel with its credentials; empty when it is not watched. A device
    // assigned to an event server is reached through that server, with the server's credentials.
    static QString ChannelAddress(const IVMSDataDEV* device, const IVMSDataDEV* eventServer = nullptr);

    struct Worker;

private:
    void Loop();
    void Tick();
    void RunWorker(const std::shared_ptr<Worker>& worker);

    ReadDevices m_read;
    Report m_report;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<uint32_t, std::shared_ptr<Worker>> m_workers;
    std::thread m_thread;
};
