#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"

#include <cstdint>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <set>

class CDevice;
class ChannelStatusManager;
class CJXThreadPool;
class DevManagerForm;
class IVMSDataDEV;
struct JXCServer;

// Keeps one CDevice per activated device, keyed by its address text, and runs their work on a pool of
// 128 workers. Its own thread deletes removed objects, one per wait, off the GUI thread.
class CDeviceManager : public CJXThread
{
public:
    static constexpr int kPoolThreads = 128;
    static constexpr int kWaitMs = 100;

    // server: the data server the device objects read their records from; the application's when null.
    explicit CDeviceManager(DevManagerForm* owner, JXCServer* server = nullptr);
    ~CDeviceManager() override;

    // GUI thread.
    void AddDevice(const IVMSDataDEV* device, uint8_t flag);
    void RemoveDevice(const CJXString& url, bool keep);
    void ModifyDevice(const IVMSDataDEV* device, const IVMSDataDEV* old);
    // Any thread: the local CGI address of the device of that id, empty when it has none (yet).
    CJXString GetLocalCgiUrl(uint32_t deviceId);
    // The device's channel states go from the channel-status manager; -1 without one.
    int RemoveChannelStates(uint32_t deviceId);
    // Pool threads: a device reports its channels' states (to the channel-status manager, when there is
    // one), or came back after a failed re-open (the page hears SignalReconnect).
    void ReportChannelState(uint32_t deviceId, int channelIndex, int state);
    void NotifyReconnect(uint32_t deviceId);

    // Used by the device objects.
    CJXThreadPool* GetPool() const { return m_pool.get(); }
    JXCServer* GetServer() const;
    // GUI thread, before devices are handed in: the page's server (the application's when none is set).
    void SetServer(JXCServer* server) { m_server = server; }
    // Pool thread, on the removal message: the object moves from the retiring set to the deletion list.
    void QueueDeletion(CDevice* device);

    // Tests.
    size_t GetDeviceCount();
    size_t GetPendingDeletions();
    // Objects out of the map whose removal message has not been handled yet.
    size_t GetRetiring();

protected:
    int OnThreadRun() override;

private:
    static CJXString UrlText(const IVMSDataDEV* device);
    // GUI thread, with the object already out of the map: kept until its removal message is handled, so
    // that the destructor finds it even while the message still waits in the pool.
    void Retire(CDevice* device);

    std::unique_ptr<CJXThreadPool> m_pool;
    std::map<CJXString, CDevice*> m_devices;
    CJXMutex m_mapMutex;
    std::deque<CDevice*> m_deletions;
    std::set<CDevice*> m_retiring;
    CJXMutex m_deletionMutex; // guards the deletion list and the retiring set
    DevManagerForm* m_owner;
    std::atomic<JXCServer*> m_server;
    // Room for a channel-status manager; nothing sets it.
    std::unique_ptr<ChannelStatusManager> m_channelStatus;

public:
    // The channel-status manager, null while nothing sets it.
    ChannelStatusManager* GetChannelStatusManager() const { return m_channelStatus.get(); }
};
