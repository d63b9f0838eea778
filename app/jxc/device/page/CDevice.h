#pragma once

#include "JXBase/CJXString.h"
#include "JXBase/CJXTimeout.h"
#include "JXBase/IJXRef.h"
#include "JXNetSDK/JXNetSDK.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CDeviceManager;
class CJXMsg;
class IVMSDataDEV;
struct CJXMessageT;
struct JXCServer;

// Messages the manager posts to a device object on its pool.
enum CDeviceMessage : uint32_t {
    kDevMsgCreateCloudID = 200,
    kDevMsgRemove = 201,
    kDevMsgRebuildCloudID = 202,
    // The tunnel came up on the port in the message's value: probe the device through it.
    kDevMsgProbeTunnel = 203,
};

// One activated device of the operator's list. For a cloud device it keeps a cloud tunnel and, once the
// tunnel is up, the device's CGI address on 127.0.0.1; for other devices it only holds the entry. The
// pool handler, the cloud library's thread and the GUI thread all reach its texts, so they are guarded.
class CDevice : public CJXObject
{
public:
    CDevice(const CJXString& url, const CJXString& accessKey, uint32_t deviceId, CDeviceManager* manager);
    ~CDevice() override;
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    long OnPoolMessage(CJXMessageT* message, uint32_t* idleCallMs);
    void ApplyDevice(const IVMSDataDEV* device);
    void SetUrlAndKey(const CJXString& url, const CJXString& accessKey);
    uint32_t GetDeviceId() const { return m_deviceId; }
    // A copy: the text may change on other threads right after.
    CJXString GetLocalCgiUrl() const;
    CJXString GetUrl() const;
    void SetAddFlag(uint8_t flag) { m_addFlag = flag; }
    bool IsRemoved() const { return m_removed; }
    bool HasCloud() const;

    static int OnCloudID(void* object, uint32_t event, CJXMsg* first, CJXMsg* second);

    // Steps of a direct connection that no operation of the page calls (the keeper keeps no log-in to
    // ordinary devices). CheckLogin opens the device once its re-try time-out has passed: 0, or the code.
    int CheckLogin();
    // The device connection's state: 4102 lost, 4103 back (logged only); attached by CheckLogin to the
    // handle it opens and detached before the handle closes.
    static void OnStatus(void* object, int status);
    // Every kProbeMs for an opened ONVIF device over http: open it again; back after a failure tells the
    // page.
    void ProbeReconnect();

    static constexpr uint32_t kRetryMs = 10000;
    static constexpr uint32_t kProbeMs = 10000;
    static constexpr uint32_t kPollMs = 1000;
    static constexpr uint32_t kIdleCallMs = 100;

private:
    // abilityScheme: the scheme the device's abilities chose (the direct log-in); null reads the stored CGI
    // address.
    void CreateCloudID(const char* abilityScheme = nullptr);
    void ReleaseCloud();
    void OnTunnelUp(int port);
    void ProbeTunnel(const CJXString& cgiUrl, const CJXString& user, const CJXString& password);

    mutable std::mutex m_mutex; // guards the texts and handles below
    CJXString m_url;
    CJXString m_accessKey;
    void* m_deviceHandle = nullptr; // only a direct log-in would set it; none is made
    CDeviceManager* m_manager;
    CJXTimeout m_retry;
    CJXTimeout m_probe;
    uint32_t m_deviceId;
    CJXString m_cloudId;
    JXCLOUDHANDLE m_cloud = nullptr;
    uint16_t m_tunnelPort = 0;
    CJXString m_localCgiUrl;
    CJXString m_scheme;
    int64_t m_cloudIdHandle = 0;
    CJXString m_user;
    CJXString m_password;
    std::atomic<bool> m_removed{false};
    uint8_t m_reconnected = 0;
    uint8_t m_addFlag = 0;
    CJXTimeout m_poll;
    int m_channelCount = 0;
};
