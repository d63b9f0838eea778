#include "device/tools/DevicesStatusReader.h"

#include "base/DevicesStatusServices.h"

#include "VAZavu/JXDevice.h"

namespace {
const QString kProtocolTovi = QStringLiteral("tovi");

// Closes a CGI handle when it goes.
struct CgiHandle
{
    JXCGIHANDLE handle = nullptr;
    explicit CgiHandle(const QString& url)
    {
        const QByteArray text = url.toUtf8();
        if (!url.isEmpty() && JXCGIConfigCreate(&handle, text.constData()) != 0)
            handle = nullptr;
    }
    ~CgiHandle() { JXCGIConfigDelete(handle); }
    CgiHandle(const CgiHandle&) = delete;
    CgiHandle& operator=(const CgiHandle&) = delete;
};

// A logged-in device connection that closes when it goes.
struct DeviceHandle
{
    IVMSDataDEV* device;
    JXDEVICE handle;
    explicit DeviceHandle(IVMSDataDEV* dev) : device(dev)
    {
        const QByteArray user = dev->GetUser().toUtf8();
        const QByteArray pwd = dev->GetPwd().toUtf8();
        handle = dev->Open(user.constData(), pwd.constData());
    }
    ~DeviceHandle() { device->Close(handle); }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
};
} // namespace

DevicesStatusReader::DevicesStatusReader(const IVMSDataDEV* device)
{
    if (!device)
        return;
    m_device.reset(static_cast<IVMSDataDEV*>(device->Clone()));
    m_deviceId = device->GetID();
    m_cgiUrl = DevicesStatusServices::CgiUrl(device);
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
    {
        DeviceHandle device(m_device.get());
        if (!device.handle)
            return kErrNoDevice;
        CJXOnlineUserCfg users;
        CJXHDDCfg disks;
        if (JXDeviceIoControl(device.handle, JXDEV_IO_GET_ONLINE_USERS, nullptr, &users, kIoTimeoutMs) != 0 ||
            JXDeviceIoControl(device.handle, JXDEV_IO_GET_HDDCFG, nullptr, &disks, kIoTimeoutMs) != 0)
            return kErrControl;
        reading.onlineUsers = std::move(users);
        reading.disks = std::move(disks);
    }
    if (m_cgiUrl.isEmpty())
        return kErrNoDevice;
    CgiHandle cgi(m_cgiUrl);
    if (cgi.handle)
        ReadRecordStates(cgi.handle, reading);
    return 0;
}

void DevicesStatusReader::ReadStatus(const Deliver& deliver)
{
    if (!m_device || IsServer() || m_cgiUrl.isEmpty())
        return;
    CgiHandle cgi(m_cgiUrl);
    if (!cgi.handle)
        return;
    DevicesStatusReading reading;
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
    if (!UsesDeviceControl())
        return;
    DeviceHandle device(m_device.get());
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
