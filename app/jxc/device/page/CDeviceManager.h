#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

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

    // server: the data server the device objects read their records from; the application's when null.
    explicit CDeviceManager(DevManagerForm* owner, JXCServer* server = nullptr);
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
    JXCServer* GetServer() const;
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
    JXCServer* m_server;
};
