/*
 * Runs each test against its own server on a temporary folder: SetUp initialises the library and
 * opens the server, TearDown closes it and then shuts the library down. Reopen goes through
 * CloseServer first, so m_server is either the one open handle or null. The Make functions only
 * build records in memory, while AddDevice and AddChannel also store them and return the id the
 * server wrote into the record.
 */
#include "ServerFixture.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/VMSObjectType.h"

#include <QDir>
#include <QFile>

void ServerFixture::SetUp()
{
    JXCInitialize();
    // A fatal failure here makes gtest skip the test body, but TearDown still runs, which is why
    // CloseServer accepts a null handle.
    ASSERT_EQ(Reopen(), JXC_OK);
}

void ServerFixture::TearDown()
{
    CloseServer();
    JXCInvalidate();
}

int ServerFixture::Reopen()
{
    // The folder admits one server at a time, so the old one has to go before the new one opens.
    CloseServer();
    const int opened = JXCCreateServer(&m_server, m_dir.path());
    if (opened != JXC_OK)
        return opened;
    return JXCAttachServer(m_server, m_notices.Callback());
}

void ServerFixture::CloseServer()
{
    if (m_server)
        JXCDeleteServer(m_server);
    m_server = nullptr;
}

RefPtr<IVMSDataDEV> ServerFixture::MakeDevice(int n)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Device %1").arg(n));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(20000 + n));
    device->SetGUID(QStringLiteral("guid-%1").arg(n));
    // Hex, padded to two digits: 1 gives 01, 26 gives 1a, and 299 gives 12b, still distinct.
    device->SetMAC(QStringLiteral("00:11:22:33:44:%1").arg(n, 2, 16, QLatin1Char('0')));
    device->SetUser(QStringLiteral("admin"));
    device->SetPwd(QStringLiteral("pw-%1").arg(n));
    return device;
}

RefPtr<IVMSDataDEV> ServerFixture::MakeSimDevice(int n, const DevsimLauncher& sim)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(n);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->UpdateDeviceURL();
    return device;
}

RefPtr<IVMSDataCHN> ServerFixture::MakeChannel(uint32_t deviceId, int index)
{
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    channel->SetDeviceId(deviceId);
    channel->SetChnIndex(index);
    channel->SetChnName(QStringLiteral("Camera %1").arg(index + 1));
    return channel;
}

uint32_t ServerFixture::AddDevice(int n)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(n);
    // EXPECT, since gtest's fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    return device->GetID();
}

uint32_t ServerFixture::AddChannel(uint32_t deviceId, int index)
{
    RefPtr<IVMSDataCHN> channel = MakeChannel(deviceId, index);
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CHANNEL, channel.get()), JXC_OK);
    return channel->GetID();
}

QByteArray ServerFixture::FolderBytes() const
{
    QByteArray all;
    const QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}
