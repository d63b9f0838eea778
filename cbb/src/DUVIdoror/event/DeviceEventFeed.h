#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IVMSList;

// One event as a device hands it over on its event channel.
struct DeviceEvent
{
    int64_t deviceEventId = 0; // an end carries the id of its start
    int channel = 0;           // from 1; 0 the device itself
    uint32_t type = 0;
    int status = 1; // 1 start, 0 end
    int64_t timeMs = 0;
};

// Parses an answer of the event channel: its events, the last sequence number it covers and how many
// events the device no longer had. False for an answer that is not one.
bool ParseDeviceEvents(const QByteArray& body, std::vector<DeviceEvent>* events, int64_t* last,
                       int64_t* lost);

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

    // The address of a device's event channel with its credentials; empty when it is not watched.
    static QString ChannelAddress(const class IVMSDataDEV* device);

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
