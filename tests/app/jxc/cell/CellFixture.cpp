#include "CellFixture.h"

#include "support/StoredNvr.h"
#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

DevsimLauncher* CellFixture::s_devsim = nullptr;

void CellFixture::SetUpTestSuite()
{
    // the English texts, so that notices read as the operator sees them
    static VMSTranslator* translator = [] {
        auto* english = new VMSTranslator(QCoreApplication::instance());
        english->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(english);
        return english;
    }();
    Q_UNUSED(translator);
    s_devsim = new DevsimLauncher(
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
         QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Cell@sim:1"),
         QStringLiteral("--smart"), QStringLiteral("all"), QStringLiteral("--alarm-outputs"),
         QString::number(kAlarmOutputs), QStringLiteral("--smart-light"), QStringLiteral("0,2")});
    if (!s_devsim->Start())
        qWarning("devsim did not start: %s", qPrintable(s_devsim->Error()));
}

void CellFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void CellFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    m_dir = std::make_unique<TempDataDir>();
    // the configuration object is made again on the data folder of this test
    JXCConfiguration::Teardown();
    JXCInitialize();
    ASSERT_EQ(JXCCreateServer(&m_server, m_dir->path()), 0);
    DevicesStatusServices::SetServer(m_server);
}

void CellFixture::TearDown()
{
    DevicesStatusServices::SetServer(nullptr);
    if (m_server)
        JXCDeleteServer(m_server);
    m_server = nullptr;
    JXCInvalidate();
    JXCConfiguration::Teardown();
    m_dir.reset();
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
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
