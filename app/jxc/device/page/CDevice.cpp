/*
 * Keeps the cloud tunnel of one device and turns it into a CGI address on this computer.
 * ApplyDevice makes the cloud handle and attaches OnCloudID; a pool message then has CreateCloudID
 * register the device's cloud ID. When the library reports the tunnel, OnCloudID posts the port
 * back to the pool, where OnTunnelUp builds the address and ProbeTunnel logs in through it. The
 * idle calls of the pool handler repair a tunnel that failed or was lost. m_mutex is held to copy
 * or swap the shared texts and handles, and released before the cloud library is called.
 */
#include "device/page/CDevice.h"

#include "device/page/CDeviceManager.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/CJXThreadPool.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXDevice.h"
#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstring>
#include <vector>

namespace {
constexpr char kSchemeHttp[] = "http://";
constexpr char kSchemeHttps[] = "https://";
constexpr char kUmPrefix[] = "um";
constexpr char kTunnelPath[] = "127.0.0.1:%1/wmkcgi";
// Looked for in the "d" member of the device's QR code text by ProbeTunnel.
constexpr char kIotFlag = 'a';
constexpr int kControlTimeoutMs = 5000;
constexpr int kHttpsFunctionOption = 133;
constexpr int kChannelStateUnknown = -1;
} // namespace

CDevice::CDevice(const CJXString& url, const CJXString& accessKey, uint32_t deviceId, CDeviceManager* manager)
    : m_url(url), m_accessKey(accessKey), m_manager(manager), m_deviceId(deviceId)
{
    m_retry.Setup(kRetryMs);
    m_probe.Setup(kProbeMs);
    m_poll.Setup(kPollMs);
    // Attached last: the pool may call the handler at once, and the handler reads m_retry.
    m_manager->GetPool()->Attach(this, &CDevice::OnPoolMessage);
}

CDevice::~CDevice()
{
    // Detached first: a handler of this object still running on a pool thread returns before the cloud
    // handles it may use go.
    m_manager->GetPool()->Detach(this, &CDevice::OnPoolMessage);
    // Goes through the manager, whose channel states must therefore outlive its device objects.
    m_manager->RemoveChannelStates(m_deviceId);
    ReleaseCloud();
    // Null unless a direct log-in opened the device (the library ignores null).
    auto* handle = static_cast<JXDEVICE>(m_deviceHandle);
    // The status callback gets this object as its argument, so it is detached before the handle
    // closes and the object goes.
    if (handle)
        JXDeviceDetachStatus(handle, this, &CDevice::OnStatus);
    JXDeviceClose(handle);
}

// Swaps both handles out under the lock, so a second call finds null and returns. The callback is
// detached first, then the cloud ID goes before the cloud it was made on.
void CDevice::ReleaseCloud()
{
    JXCLOUDHANDLE cloud = nullptr;
    int64_t cloudId = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cloud = std::exchange(m_cloud, nullptr);
        cloudId = std::exchange(m_cloudIdHandle, 0);
    }
    if (!cloud)
        return;
    JXNETSDKDetachCloud(cloud, this, &CDevice::OnCloudID, 0);
    JXNETSDKDeleteCloudID(cloudId);
    JXNETSDKDeleteCloud(cloud);
}

// Runs on a pool thread, with a message or, on an idle call, with null. Both ways end at the
// re-try check below, except a removal, which returns at once.
long CDevice::OnPoolMessage(CJXMessageT* message, uint32_t* idleCallMs)
{
    if (idleCallMs)
        *idleCallMs = kIdleCallMs;
    if (message) {
        switch (message->Command) {
        case kDevMsgCreateCloudID:
            CreateCloudID();
            break;
        case kDevMsgRemove:
            // Marked before it is handed over: the manager thread may delete it from then on.
            m_removed = true;
            m_manager->QueueDeletion(this);
            // No member may be touched after the hand-over, not even m_retry, since the object may
            // already be deleted.
            return 0;
        case kDevMsgProbeTunnel:
            OnTunnelUp(static_cast<int>(message->Value));
            break;
        // Zeroing the handle first gets CreateCloudID past its "already made" test. The rebuild
        // does not wait for the re-try time-out.
        case kDevMsgRebuildCloudID: {
            int64_t old = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                old = std::exchange(m_cloudIdHandle, 0);
            }
            JXNETSDKDeleteCloudID(old);
            CreateCloudID();
            break;
        }
        default:
            break;
        }
    }
    // This also brings a lost tunnel back: OnCloudID empties the local address, and CreateCloudID
    // then treats the cloud ID as stale. While the tunnel is up, the call returns early.
    if (m_retry.Check(0, false))
        CreateCloudID();
    return 0;
}

// Called for a new object and again after its record changed. The second call refreshes the cloud
// ID and credentials but keeps a cloud handle that already exists.
void CDevice::ApplyDevice(const IVMSDataDEV* device)
{
    if (!device)
        return;
    m_channelCount = device->GetChanNumber();
    // A new object that leaves here has an empty m_cloudId, which makes CreateCloudID return
    // without doing anything.
    if (device->GetCloud() == 0 || device->GetCloudLoginType() == IVMSDataDEV::kCloudLoginDirect)
        return;
    bool needCloud = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cloudId = CJXString(device->GetCloudID());
        m_user = CJXString(device->GetUser());
        m_password = CJXString(device->GetPwd());
        needCloud = m_cloud == nullptr;
    }
    if (!needCloud)
        return;
    QString text;
    if (!device->GetDeviceURL(text))
        return;
    CJXUrl address(text);
    // The endpoint takes protocol, host and port from the device URL, the credentials from the
    // record, and "/" as its path whatever path the URL had.
    CJXUrl endpoint;
    endpoint.SetProtocol(address.GetProtocol());
    endpoint.SetUser(device->GetUser().toUtf8().constData(), device->GetPwd().toUtf8().constData());
    endpoint.SetHost(address.GetIP());
    endpoint.SetPort(address.GetPort());
    endpoint.SetPath("/");
    JXCLOUDHANDLE cloud = nullptr;
    if (JXNETSDKCreateCloud(&cloud, endpoint.GetURLFull().GetBuffer()) != JXNETSDK_OK)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cloud = cloud;
    }
    // Attached only after m_cloudId is set above, because OnCloudID drops events whose ID differs
    // from it.
    JXNETSDKAttachCloud(cloud, this, &CDevice::OnCloudID);
}

void CDevice::SetUrlAndKey(const CJXString& url, const CJXString& accessKey)
{
    // Both change under one lock, so CheckLogin cannot copy a new address together with an old
    // key.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_url = url;
    m_accessKey = accessKey;
}

// Empty until OnTunnelUp has built the address, and again once the tunnel is lost or being remade.
CJXString CDevice::GetLocalCgiUrl() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_localCgiUrl;
}

CJXString CDevice::GetUrl() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_url;
}

bool CDevice::HasCloud() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cloud != nullptr;
}

// Decides under the lock whether a cloud ID is needed, reads the device record without it, then
// chooses scheme and kind. An early return leaves m_cloudIdHandle at 0, so a later re-try starts
// over.
void CDevice::CreateCloudID(const char* abilityScheme)
{
    JXCLOUDHANDLE cloud = nullptr;
    CJXString cloudId;
    int64_t stale = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The user name in the local address is the sign of a tunnel that came up: only OnTunnelUp
        // writes it.
        const CJXUrl local(m_localCgiUrl.ToQString());
        // A cloud ID whose tunnel never came up is dropped and made again.
        if (m_cloudIdHandle != 0 && *local.GetUser() == '\0')
            stale = std::exchange(m_cloudIdHandle, 0);
        if (m_cloudIdHandle != 0 || m_removed || m_cloudId.IsEmpty())
            return;
        // Emptied so that nobody gets the address of the old tunnel, and because the scheme is
        // appended further down.
        m_localCgiUrl.Empty();
        m_scheme.Empty();
        cloud = m_cloud;
        cloudId = m_cloudId;
    }
    JXNETSDKDeleteCloudID(stale);
    // One attempt per re-try period, not one per pool call, while the cloud cannot be reached.
    m_retry.Update();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // Read anew on each attempt, so a changed address mode or CGI address counts from the next
    // one.
    if (JXCGetDev(m_manager->GetServer(), m_deviceId, device.get()) != 0)
        return;
    if (device->GetAddressMode() == 1)
        return;
    const char* scheme = kSchemeHttp;
    int kind = kJXNetKindSecure;
    // The comparison is case-sensitive: "um12" matches, "UM12" does not.
    if (QString::fromUtf8(cloudId.GetBuffer()).startsWith(QLatin1String(kUmPrefix))) {
        // "um" cloud IDs always go over http, kind 2.
    } else if (abilityScheme) {
        // The direct log-in read the device's abilities: they choose, not the stored CGI address.
        scheme = abilityScheme;
        kind = std::strcmp(abilityScheme, kSchemeHttps) == 0 ? kJXNetKindSecure : kJXNetKindPlain;
    } else {
        const QString cgi = device->GetCgiUrl();
        if (cgi.isEmpty())
            return;
        if (cgi.toLower().startsWith(QLatin1String("https"))) {
            scheme = kSchemeHttps;
        } else {
            kind = kJXNetKindPlain;
        }
    }
    int64_t handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before the cloud ID is made: the tunnel event arrives on another thread, and
        // OnTunnelUp builds the address from this scheme.
        m_scheme += scheme;
    }
    if (JXNETSDKCreateCloudID(&handle, cloud, cloudId.GetBuffer(), kind) != JXNETSDK_OK)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cloudIdHandle = handle;
}

// Runs on the cloud library's thread. The first message carries the cloud ID and then the port or
// the loss state; the second, which may be null, carries the tunnel state.
int CDevice::OnCloudID(void* object, uint32_t event, CJXMsg* first, CJXMsg* second)
{
    auto* self = static_cast<CDevice*>(object);
    if (!self || !first)
        return 0;
    const QString cloudId = first->GetParam0().toString();
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // An event for another ID, such as the one used before the record changed, must not alter
        // this device's tunnel.
        if (cloudId != self->m_cloudId.ToQString())
            return 0;
    }
    if (event == kJXNetEventTunnel) {
        const int port = first->GetParam1().toInt();
        const int state = second ? second->GetParam0().toInt() : 0;
        if (port == 0)
            return 0;
        // A reserved port is only noted; the address is built once the tunnel is reported up.
        if (state == kJXNetTunnelReserved) {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_tunnelPort = static_cast<uint16_t>(port);
        } else if (state == kJXNetTunnelUp || state == kJXNetTunnelUpAgain) {
            // The probe asks the device: on the device's pool, not on the cloud library's event thread.
            self->m_manager->GetPool()->PostPoolMessage(self, kDevMsgProbeTunnel, nullptr, port);
        }
    } else if (event == kJXNetEventLost) {
        const int state = first->GetParam1().toInt();
        JXPrintf("%s, cmd=%u, cloudid=%s, type=%u", "CDevice::OnCloudID", event, cloudId.toUtf8().constData(),
                 static_cast<unsigned>(state));
        // Emptying the address makes the next re-try drop the cloud ID and make a new one. Other
        // loss states are only logged.
        if (state == kJXNetLostClosed || state == kJXNetLostRefused) {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_localCgiUrl.Empty();
            self->m_scheme.Empty();
        }
    }
    return 0;
}

int CDevice::CheckLogin()
{
    // Returning 0 here means nothing was due, not that the device is open.
    if (m_deviceHandle || m_removed || !m_retry.Check(0, false))
        return 0;
    CJXString url;
    CJXString key;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        url = m_url;
        key = m_accessKey;
    }
    // The log shows the address without its password.
    const CJXString shown = CJXUrl(url.ToQString()).GetURL();
    JXPrintf("-------------->CheckLogin jxclient open = %s", shown.GetBuffer());
    JXDEVICE handle = nullptr;
    const char* keyText = key.IsEmpty() ? nullptr : key.GetBuffer();
    const int result = JXDeviceOpen(&handle, url.GetBuffer(), keyText, keyText);
    JXPrintf("-------------->ret = %d, CheckLogin jxclient open = %s", result, shown.GetBuffer());
    // A result of 0 without a handle also counts as a failure and is returned as -1. With 4
    // channels, channels 0 to 3 are then reported as unknown.
    if (result != 0 || !handle) {
        JXDeviceClose(handle);
        m_retry.Update();
        for (int channel = 0; channel < m_channelCount; ++channel)
            m_manager->ReportChannelState(m_deviceId, channel, kChannelStateUnknown);
        return result != 0 ? result : -1;
    }
    m_poll.Update(1);
    // The device's CGI takes https when it supports it and has its certificate on.
    CJXAbilityFunctionOption options;
    CJXHttpsCfg https;
    // The tests stop at the first that fails, so a device that does not answer either query gets
    // plain http.
    const bool secure =
        JXDeviceIoControl(handle, JXDEV_IO_GET_FUNCTION_OPTION, nullptr, &options, kControlTimeoutMs) == 0 &&
        JXDeviceIoControl(handle, JXDEV_IO_GET_HTTPSCFG, nullptr, &https, kControlTimeoutMs) == 0 &&
        options.IsSupportFunctionOpt(kHttpsFunctionOption) && https.IsCtfEnabled();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deviceHandle = handle;
    }
    CreateCloudID(secure ? kSchemeHttps : kSchemeHttp);
    JXDeviceAttachStatus(handle, this, &CDevice::OnStatus);
    return 0;
}

void CDevice::OnStatus(void* object, int status)
{
    auto* self = static_cast<CDevice*>(object);
    if (!self)
        return;
    const CJXString shown = CJXUrl(self->GetUrl().ToQString()).GetURL();
    // The log tells only whether a key is set, never its text.
    const char* key = self->m_accessKey.IsEmpty() ? "" : "<set>";
    if (status == JXDEV_STATUS_DISCONNECTED)
        JXPrintf("--------> disconnect: [%s], [%s], [%d]", shown.GetBuffer(), key, int(self->m_tunnelPort));
    else if (status == JXDEV_STATUS_RECONNECTED)
        JXPrintf("--------> reconnect ok: [%s], [%s], [%d]", shown.GetBuffer(), key, int(self->m_tunnelPort));
}

// Opens a second, short-lived connection and leaves m_deviceHandle alone. m_reconnected starts at
// 0, so the first success is told too: the results ok, ok, failed, ok notify on the first and the
// fourth.
void CDevice::ProbeReconnect()
{
    if (!m_deviceHandle || !m_probe.Check(0, true))
        return;
    const CJXString url = GetUrl();
    if (!QString::fromUtf8(url.GetBuffer()).startsWith(QLatin1String(kSchemeHttp)))
        return;
    JXDEVICE handle = nullptr;
    const bool opened = JXDeviceOpen(&handle, url.GetBuffer(), nullptr, nullptr) == 0 && handle;
    JXDeviceClose(handle);
    if (opened && m_reconnected == 0)
        m_manager->NotifyReconnect(m_deviceId);
    m_reconnected = opened ? 1 : 0;
}

void CDevice::OnTunnelUp(int port)
{
    CJXString local;
    CJXString user;
    CJXString password;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tunnelPort = static_cast<uint16_t>(port);
        CJXUrl url((m_scheme.ToQString() + QString::fromLatin1(kTunnelPath).arg(port)));
        url.SetUser(m_user.GetBuffer(), m_password.GetBuffer());
        m_localCgiUrl = url.GetURLFull();
        // Copied so that the probe, which waits for the device, runs without the lock.
        local = m_localCgiUrl;
        user = m_user;
        password = m_password;
    }
    ProbeTunnel(local, user, password);
}

// Logs in through the tunnel and reads the device's QR code. Only a JSON object whose "d" member
// contains the flag updates the stored record; otherwise the record stays as it was.
void CDevice::ProbeTunnel(const CJXString& cgiUrl, const CJXString& user, const CJXString& password)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, cgiUrl.GetBuffer()) != 0 || !handle)
        return;
    CJXString mac;
    if (JXCGIConfigLogin(handle, mac) != 0) {
        JXCGIConfigDelete(handle);
        return;
    }
    std::vector<char> buffer(kJXCGIQRCodeSize, '\0');
    // A failed read may leave part of a text, so the buffer is cleared; the empty text then fails
    // the object test below.
    if (JXCGIConfigGetIOTQRCode(handle, buffer.data(), kJXCGIQRCodeSize) != 0)
        buffer.assign(kJXCGIQRCodeSize, '\0');
    JXCGIConfigDelete(handle);
    // Going through Latin-1 turns each byte above 127 into valid UTF-8, which the JSON parser
    // requires.
    const QJsonDocument qr = QJsonDocument::fromJson(QString::fromLatin1(buffer.data()).toUtf8());
    if (!qr.isObject())
        return;
    const QJsonObject members = qr.object();
    if (!members.value(QStringLiteral("d")).toString().contains(QLatin1Char(kIotFlag)))
        return;
    // The whole record is read first, since the update writes it back with only the fields below
    // changed.
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(m_manager->GetServer(), m_deviceId, device.get()) != 0)
        return;
    device->SetIOTDev(true);
    device->SetType(VMS_DEV_IOT);
    device->SetModel(members.value(QStringLiteral("m")).toString());
    // The record keeps the tunnel address without the credentials: the store keeps them apart.
    CJXUrl plain(cgiUrl.ToQString());
    plain.SetUser("", "");
    device->SetCgiUrl(plain.GetURLFull().ToQString());
    device->SetCloudID(members.value(QStringLiteral("u")).toString());
    // The MAC from the log-in also serves as the record's GUID.
    device->SetMAC(mac.ToQString());
    device->SetGUID(mac.ToQString());
    JXCUpdateDev(m_manager->GetServer(), device.get());
}
