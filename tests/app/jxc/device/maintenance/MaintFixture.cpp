#include "MaintFixture.h"

#include "support/LocalServer.h"

DevsimLauncher* MaintFixture::s_devsim = nullptr;
QTemporaryDir* MaintFixture::s_files = nullptr;
const QString MaintFixture::kNewVersion = QStringLiteral("V2.0.0 Build 260601");
const QString MaintFixture::kCloudVersion = QStringLiteral("V3.0.0 Build 260701");

void MaintFixture::SetUpTestSuite()
{
    s_files = new QTemporaryDir();
    s_devsim = DevsimLauncher::Launch({QStringLiteral("--count"), QString::number(kDevices),
                                       QStringLiteral("--password"), QStringLiteral("Sim@pass:1"),
                                       QStringLiteral("--install-ms"), QStringLiteral("600"),
                                       QStringLiteral("--reboot-ms"), QStringLiteral("300"),
                                       QStringLiteral("--cloud-version"), kCloudVersion});
}

void MaintFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
    delete s_files;
    s_files = nullptr;
}

void MaintFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    ASSERT_TRUE(s_files->isValid());
    if (m_storeEachTest)
        ASSERT_EQ(OpenStore(), 0);
}

void MaintFixture::TearDown()
{
    if (m_dir)
        CloseLocalServer(m_dir, m_server, false);
}

int MaintFixture::OpenStore()
{
    return OpenLocalServer(m_dir, m_server, false);
}

RefPtr<IVMSDataDEV> MaintFixture::MakeDevice(int index)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Camera %1").arg(index + 1));
    device->SetType(VMS_DEV_IPC);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(s_devsim->httpPort(index)));
    device->SetUser(s_devsim->user(index));
    device->SetPwd(s_devsim->password(index));
    device->SetOnline(1);
    device->SetActived(true);
    device->SetNewVersion(QStringLiteral("V1.0.0 Build260101"));
    device->UpdateDeviceURL();
    return device;
}

QString MaintFixture::Firmware(const QString& name, bool corrupt)
{
    const QString path = s_files->filePath(name);
    if (!QFile::exists(path)) {
        EXPECT_TRUE(DevsimLauncher::MakeFirmware(path, kNewVersion, corrupt));
    }
    return path;
}
