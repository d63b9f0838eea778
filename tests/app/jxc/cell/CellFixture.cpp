#include "CellFixture.h"

#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

DevsimLauncher* CellFixture::s_devsim = nullptr;

void CellFixture::SetUpTestSuite()
{
    InstallEnglishTexts();
    s_devsim = DevsimLauncher::Launch(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
         QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Cell@sim:1"),
         QStringLiteral("--smart"), QStringLiteral("all"), QStringLiteral("--alarm-outputs"),
         QString::number(kAlarmOutputs), QStringLiteral("--smart-light"), QStringLiteral("0,2")});
}

void CellFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void CellFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    // the configuration object is made again on the data folder of this test
    ASSERT_EQ(OpenLocalServer(m_dir, m_server), 0);
}

void CellFixture::TearDown()
{
    CloseLocalServer(m_dir, m_server);
}

RefPtr<IVMSDataDEV> CellFixture::AddDevsimNvr(int online)
{
    StoredNvr nvr{QStringLiteral("Hall NVR"), kChannels};
    nvr.grouped = false;
    nvr.online = online;
    nvr.offlineChannel = kChannels;
    return AddStoredNvr(m_server, *s_devsim, nvr);
}

QString CellFixture::LiveUrl(int channel, int stream)
{
    return s_devsim->DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=%2").arg(channel).arg(stream);
}

bool CellFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs);
}
