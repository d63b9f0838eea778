/*
 * Provides the maintenance tests with a simulator, a folder for firmware files and an optional
 * local server. Simulator and folder are static and last for the suite, while a server belongs to
 * a single test and is closed in TearDown. MakeDevice and Firmware use the static objects, so they
 * need SetUpTestSuite to have run.
 */
#include "MaintFixture.h"

#include "support/LocalServer.h"
#include "support/StoredNvr.h"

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
    // A failed launch stops the test here, before s_devsim is dereferenced.
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    ASSERT_TRUE(s_files->isValid());
    if (m_storeEachTest)
        ASSERT_EQ(OpenStore(), 0);
}

void MaintFixture::TearDown()
{
    // Still empty when the test opened no store.
    if (m_dir)
        CloseLocalServer(m_dir, m_server, false);
}

int MaintFixture::OpenStore()
{
    return OpenLocalServer(m_dir, m_server, false);
}

RefPtr<IVMSDataDEV> MaintFixture::MakeDevice(int index)
{
    RefPtr<IVMSDataDEV> device =
        SimDeviceRecord(*s_devsim, index, QStringLiteral("Camera %1").arg(index + 1), VMS_DEV_IPC);
    device->SetOnline(1);
    device->SetActived(true);
    device->SetNewVersion(QStringLiteral("V1.0.0 Build260101"));
    device->UpdateDeviceURL();
    return device;
}

QString MaintFixture::Firmware(const QString& name, bool corrupt)
{
    const QString path = s_files->filePath(name);
    // Built once for each name. A later call with the same name returns the existing file whatever
    // `corrupt` says, so intact and corrupt files need different names.
    if (!QFile::exists(path)) {
        EXPECT_TRUE(DevsimLauncher::MakeFirmware(path, kNewVersion, corrupt));
    }
    return path;
}
