/*
 * Simulates devices that accept a TCP connection and then stay silent. The constructor listens on
 * a port the system picks, and the kernel completes incoming connections by itself until Hold
 * collects them. MakeSilentDevices builds records that point at that port, each on its own
 * loopback address.
 */
#include "SilentDevices.h"

#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SilentPort::SilentPort()
{
    // Non-blocking, so that the accept loop in Hold ends once no connection is waiting.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port was left at 0, so bind picks a free one and getsockname reads back which.
    socklen_t length = sizeof(any);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&any), sizeof(any)) != 0 ||
        ::listen(m_listener, 1024) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(any.sin_port);
}

SilentPort::~SilentPort()
{
    for (int connection : m_held)
        ::close(connection);
    if (m_listener >= 0)
        ::close(m_listener);
}

int SilentPort::Hold()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        m_held.push_back(connection);
    }
    return int(m_held.size());
}

std::vector<RefPtr<IVMSDataDEV>> MakeSilentDevices(int count, uint16_t port)
{
    std::vector<RefPtr<IVMSDataDEV>> devices;
    for (int n = 1; n <= count; ++n) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetID(uint32_t(n));
        device->SetType(VMS_DEV_IPC);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddress(QStringLiteral("127.0.%1.%2").arg(n / 200).arg(n % 200 + 1));
        device->SetIPPort(port);
        device->SetUser(QStringLiteral("admin"));
        device->SetPwd(QStringLiteral("pw"));
        device->UpdateDeviceURL();
        devices.push_back(device);
    }
    return devices;
}
