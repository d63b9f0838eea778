#pragma once

#include "ZOZizIRI/EventChannel.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IVMSDataDEV;
class IVMSList;

// Long-polls the event channel of every watched device and reports what each hands over. One thread keeps
// every device's poll going (the exchanges themselves run on the network thread), so ten thousand devices
// cost no more threads than one. A poll starts with what comes from then on and keeps its place across
// outages, so events raised while the channel was down arrive when it is back.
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
    // Returns once no poll runs and nothing more is reported.
    void Stop();

    // The address of a device's event channel with its credentials; empty when it is not watched. A device
    // assigned to an event server is reached through that server, with the server's credentials.
    static QString ChannelAddress(const IVMSDataDEV* device, const IVMSDataDEV* eventServer = nullptr);

    struct Poll;
    struct Inbox;

private:
    using Clock = std::chrono::steady_clock;

    void Loop();
    // Follows the device list: polls for new devices and changed addresses, none for those gone.
    void Tick();
    void Answered(uint32_t deviceId, uint64_t serial, int status, const QByteArray& body);
    // Sends the poll's next request; one that cannot go is tried again later.
    void Begin(Poll& poll);

    ReadDevices m_read;
    Report m_report;
    std::mutex m_mutex;
    std::shared_ptr<Inbox> m_inbox;
    // the loop thread's alone while it runs
    std::map<uint32_t, std::unique_ptr<Poll>> m_polls;
    std::multimap<Clock::time_point, std::pair<uint32_t, uint64_t>> m_due; // (device, poll serial) to ask again
    uint64_t m_nextSerial = 1;
    std::thread m_thread;
};
