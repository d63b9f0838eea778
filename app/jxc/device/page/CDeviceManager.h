#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

class CDevice;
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

    CDeviceManager(DevManagerForm* owner, JXCServer* server);
    ~CDeviceManager() override;

    // GUI thread.
    void AddDevice(const IVMSDataDEV* device, uint8_t flag);
    void RemoveDevice(const CJXString& url, bool keep);
    void ModifyDevice(const IVMSDataDEV* device, const IVMSDataDEV* old);
    // Any thread: the local CGI address of the device of that id, empty when it has none (yet).
    CJXString GetLocalCgiUrl(uint32_t deviceId);
    // Without a channel-status manager there are no channel states to drop.
    int RemoveChannelStates(uint32_t deviceId) { return -1; }

    // Used by the device objects.
    CJXThreadPool* GetPool() const { return m_pool.get(); }
    JXCServer* GetServer() const { return m_server; }
    void QueueDeletion(CDevice* device);

    // Tests.
    size_t GetDeviceCount();
    size_t GetPendingDeletions();

protected:
    int OnThreadRun() override;

private:
    static CJXString UrlText(const IVMSDataDEV* device);

    std::unique_ptr<CJXThreadPool> m_pool;
    std::map<CJXString, CDevice*> m_devices;
    CJXMutex m_mapMutex;
    std::deque<CDevice*> m_deletions;
    CJXMutex m_deletionMutex;
    DevManagerForm* m_owner;
    JXCServer* m_server;
};
