/*
 * Sets up what a cell test runs against: one simulated NVR per suite and a local server on a data
 * folder per test. s_devsim is launched by the suite setup and read by SetUp, AddDevsimNvr and
 * LiveUrl, so a suite with a setup of its own has to call one of the two here first. m_dir and
 * m_server are filled by SetUp, and the helpers that store a device or choose a folder need them.
 */
#include "CellFixture.h"

#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/JXCConfiguration.h"
#include "VAZavu/JXAudioDevice.h"

#include <QApplication>

DevsimLauncher* CellFixture::s_devsim = nullptr;

void CellFixture::SetUpTestSuite()
{
    SetUpTestSuiteWith({});
}

void CellFixture::SetUpTestSuiteWith(const QStringList& options)
{
    InstallEnglishTexts();
    // The channel count comes from kChannels, which AddDevsimNvr also stores, so the simulator and
    // the stored device agree.
    s_devsim = DevsimLauncher::Launch(
        QStringList{QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                    QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Cell@sim:1"),
                    QStringLiteral("--smart"), QStringLiteral("all"), QStringLiteral("--alarm-outputs"),
                    QString::number(kAlarmOutputs), QStringLiteral("--smart-light"), QStringLiteral("0,2")} +
        options);
}

void CellFixture::TearDownTestSuite()
{
    delete s_devsim;
    // The pointer is shared by every suite built on this fixture; cleared, it makes SetUp fail
    // cleanly when a later suite has launched nothing.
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

QString CellFixture::UseRecordFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("rec"));
    // Sets only the path in the process-wide configuration; the folder itself is not created here.
    JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder = folder;
    return folder;
}

void CellFixture::UseActionDevices()
{
    JXAudioSetDevices(JXAudioNullDevices());
    UseRecordFolder();
}

FolderMessageBox* CellFixture::ShownFolderBox()
{
    FolderMessageBox* box = nullptr;
    // The loop does not stop at a match: of several visible boxes the last in Qt's list wins.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FolderMessageBox*>(widget); found && found->isVisible())
            box = found;
    return box;
}

QString CellFixture::LiveUrl(int channel, int stream)
{
    // The parameters are appended without a separator, so DeviceUrl() has to end where a query can
    // go on. LiveUrl(3) ends in "mode=real&idc=3&ids=2".
    return s_devsim->DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=%2").arg(channel).arg(stream);
}

bool CellFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs);
}
