#include "DeviceToolsFixture.h"

#include "support/ChildProcess.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"

DevsimLauncher* DeviceToolsFixture::s_devsim = nullptr;
const QString DeviceToolsFixture::kDevsimVersion = QStringLiteral("V2.4.6 Build:2026-03-04");

void DeviceToolsFixture::SetUpTestSuite()
{
    s_devsim = DevsimLauncher::Launch(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--count"), QStringLiteral("2"),
         QStringLiteral("--channels"), QString::number(kChannels), QStringLiteral("--password"),
         QStringLiteral("Sim@pass:1"), QStringLiteral("--version"), kDevsimVersion});
}

void DeviceToolsFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void DeviceToolsFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    ASSERT_EQ(OpenLocalServer(m_dir, m_server, false), 0);
}

void DeviceToolsFixture::TearDown()
{
    CloseLocalServer(m_dir, m_server, false);
}

RefPtr<IVMSDataDEV> DeviceToolsFixture::AddDevice(const QString& name, uint16_t type, const QString& protocol,
                                                  uint16_t port, int channels, int online)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(protocol);
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(port);
    device->SetUser(s_devsim->user());
    device->SetPwd(s_devsim->password());
    device->SetOnline(online);
    device->SetChanNumber(channels);
    device->SetNewVersion(QStringLiteral("V1.0.0 Build 260101:2026-01-01"));
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataCHN> channel =
            MakeChannelRecord(*device, i, QStringLiteral("%1 cam %2").arg(name).arg(i));
        channel->SetStatus(online == 1 ? VMS_CHN_ONLINE : VMS_CHN_OFFLINE);
        list->Add(channel.get());
    }
    if (channels > 0) {
        EXPECT_EQ(JXCBatchAddChn(m_server, list.get(), false), 0);
    }
    return device;
}

RefPtr<IVMSDataDEV> DeviceToolsFixture::AddDevsimDevice(int index, int online)
{
    return AddDevice(QStringLiteral("NVR %1").arg(index + 1), VMS_DEV_NVR, QStringLiteral("tovi"),
                     uint16_t(s_devsim->httpPort(index)), kChannels, online);
}

uint16_t DeviceToolsFixture::DeadPort()
{
    return static_cast<uint16_t>(DeadLoopbackPort());
}
