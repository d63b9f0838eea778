/*
 * Reads one device over two connections, the CGI for record states or IoT status and device
 * control for online users and disks, each closed by a handle object whose destructor runs on
 * every return path. The constructor gathers the device copy, CGI address and tunnel target, and
 * the reading methods work from these alone. ReadDetail fills one reading and answers a code,
 * using device control before the CGI; ReadStatus starts with the CGI and delivers a growing
 * reading. In both, the tunnel is declared before the handles, so it is destroyed after them.
 */
#include "device/tools/DevicesStatusReader.h"

#include "base/DevicesStatusServices.h"

#include "Dovrel/VMSUrlText.h"
#include "VAZavu/JXDevice.h"

namespace {
const QString kProtocolTovi = QStringLiteral("tovi");

// Closes a CGI handle when it goes.
struct CgiHandle
{
    JXCGIHANDLE handle = nullptr;
    explicit CgiHandle(const QString& url)
    {
        // An empty address skips the create call, so the handle stays null and callers need only
        // test that.
        const QByteArray text = url.toUtf8();
        if (!url.isEmpty() && JXCGIConfigCreate(&handle, text.constData()) != 0)
            handle = nullptr;
    }
    ~CgiHandle() { JXCGIConfigDelete(handle); }
    CgiHandle(const CgiHandle&) = delete;
    CgiHandle& operator=(const CgiHandle&) = delete;
};

// A logged-in device connection that closes when it goes: at the device's own address, or at the address
// of its tunnel when one is given.
struct DeviceHandle
{
    JXDEVICE handle = nullptr;
    DeviceHandle(IVMSDataDEV* dev, const QString& tunnelAddress)
    {
        if (tunnelAddress.isEmpty()) {
            // The UTF-8 buffers are named locals because constData points into them and must stay
            // valid until Open returns.
            const QByteArray user = dev->GetUser().toUtf8();
            const QByteArray pwd = dev->GetPwd().toUtf8();
            handle = dev->Open(user.constData(), pwd.constData());
            return;
        }
        const QByteArray url =
            VMSUrlText::WithUser(tunnelAddress, dev->GetUser(), dev->GetPwd(), true).toUtf8();
        const QByteArray key = dev->GetAccessKey().toUtf8();
        // An empty key is passed as a null pointer, not as an empty text.
        const char* keyText = key.isEmpty() ? nullptr : key.constData();
        if (JXDeviceOpen(&handle, url.constData(), keyText, keyText) != 0) {
            // The handle of a failed open is closed and then cleared, so the destructor does not
            // close the same one again.
            JXDeviceClose(handle);
            handle = nullptr;
        }
    }
    ~DeviceHandle() { JXDeviceClose(handle); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
};
} // namespace

DevicesStatusReader::DevicesStatusReader(const IVMSDataDEV* device)
{
    // Without a device m_device stays null; both reading methods test it before any helper
    // dereferences it.
    if (!device)
        return;
    m_device.reset(static_cast<IVMSDataDEV*>(device->Clone()));
    m_deviceId = device->GetID();
    m_cgiUrl = DevicesStatusServices::CgiUrl(device);
    m_tunnel = CloudTunnelTarget::Of(device);
}

QString DevicesStatusReader::TunnelCgiUrl(const DeviceTunnel& tunnel) const
{
    // the device's own credentials, as on its direct CGI address
    const QString text = tunnel.CgiUrl();
    return text.isEmpty() ? QString()
                          : VMSUrlText::WithUser(text, m_device->GetUser(), m_device->GetPwd(), true);
}

bool DevicesStatusReader::IsServer() const
{
    const int type = m_device->GetType();
    return type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER;
}

bool DevicesStatusReader::UsesDeviceControl() const
{
    return m_device->GetProtocal() == kProtocolTovi || m_device->IsCloudTunnel();
}

int DevicesStatusReader::ReadRecordStates(JXCGIHANDLE cgi, DevicesStatusReading& reading)
{
    std::vector<JXCGIRecordStatusEntry> entries;
    const int rc = JXCGIGetRecordStatus(cgi, entries);
    if (rc != 0)
        return rc;
    // Entries come by channel position.
    std::vector<int> states;
    states.reserve(entries.size());
    for (const JXCGIRecordStatusEntry& entry : entries)
        states.push_back(entry.state);
    reading.recordStates = std::move(states);
    return 0;
}

int DevicesStatusReader::ReadDetail(DevicesStatusReading& reading)
{
    // Starting empty keeps a reused reading from carrying parts over from an earlier call, even
    // when an error is answered.
    reading = DevicesStatusReading();
    if (!m_device)
        return kErrNoDevice;
    if (IsServer())
        return 0;
    if (m_device->GetType() == VMS_DEV_IOT) {
        CgiHandle cgi(m_cgiUrl);
        JXCGIIOTDeviceStatus status{};
        if (cgi.handle && JXCGIIOTConfigGetDeviceStatus(cgi.handle, &status) == 0)
            reading.iotStatus = status;
        return 0;
    }
    if (!UsesDeviceControl())
        return 0;
    // a device behind a cloud tunnel answers through it, its control and its CGI alike
    const DeviceTunnel tunnel(m_tunnel, kTunnelTimeoutMs);
    if (m_tunnel.IsSet() && !tunnel.IsUp())
        return kErrNoDevice;
    const QString cgiUrl = m_tunnel.IsSet() ? TunnelCgiUrl(tunnel) : m_cgiUrl;
    {
        // The enclosing block closes the control connection before the CGI is opened below.
        DeviceHandle device(m_device.get(), tunnel.DeviceUrl());
        if (!device.handle)
            return kErrNoDevice;
        CJXOnlineUserCfg users;
        CJXHDDCfg disks;
        // The first failing call ends the test, and results are stored only after both succeed, so
        // kErrControl leaves neither users nor disks in the reading.
        if (JXDeviceIoControl(device.handle, JXDEV_IO_GET_ONLINE_USERS, nullptr, &users, kIoTimeoutMs) != 0 ||
            JXDeviceIoControl(device.handle, JXDEV_IO_GET_HDDCFG, nullptr, &disks, kIoTimeoutMs) != 0)
            return kErrControl;
        reading.onlineUsers = std::move(users);
        reading.disks = std::move(disks);
    }
    // Users and disks are already stored here, so kErrNoDevice for a missing CGI address can come
    // with those parts filled.
    if (cgiUrl.isEmpty())
        return kErrNoDevice;
    CgiHandle cgi(cgiUrl);
    // Record states are optional in this reading: if the open or the call fails they stay unset
    // and the answer is still 0.
    if (cgi.handle)
        ReadRecordStates(cgi.handle, reading);
    return 0;
}

void DevicesStatusReader::ReadStatus(const Deliver& deliver)
{
    if (!m_device || IsServer())
        return;
    const DeviceTunnel tunnel(m_tunnel, kTunnelTimeoutMs);
    const QString cgiUrl = m_tunnel.IsSet() ? TunnelCgiUrl(tunnel) : m_cgiUrl;
    if (cgiUrl.isEmpty())
        return;
    CgiHandle cgi(cgiUrl);
    if (!cgi.handle)
        return;
    DevicesStatusReading reading;
    // Each delivery gets its own copy, because the receiver may still hold an earlier one while
    // this worker fills its reading further. When all three calls answer, deliver runs three
    // times: with states, with states and users, then with disks as well.
    auto handOver = [&]() { deliver(std::make_shared<const DevicesStatusReading>(reading)); };
    if (m_device->GetType() == VMS_DEV_IOT) {
        JXCGIIOTDeviceStatus status{};
        if (JXCGIIOTConfigGetDeviceStatus(cgi.handle, &status) == 0) {
            reading.iotStatus = status;
            handOver();
        }
        return;
    }
    if (ReadRecordStates(cgi.handle, reading) == 0)
        handOver();
    // Reached even when the record states failed, so users and disks can still arrive without
    // them.
    if (!UsesDeviceControl())
        return;
    DeviceHandle device(m_device.get(), tunnel.DeviceUrl());
    if (!device.handle)
        return;
    CJXOnlineUserCfg users;
    if (JXDeviceIoControl(device.handle, JXDEV_IO_GET_ONLINE_USERS, nullptr, &users, kIoTimeoutMs) == 0) {
        reading.onlineUsers = std::move(users);
        handOver();
    }
    CJXHDDCfg disks;
    if (JXDeviceIoControl(device.handle, JXDEV_IO_GET_HDDCFG, nullptr, &disks, kIoTimeoutMs) == 0) {
        reading.disks = std::move(disks);
        handOver();
    }
}
