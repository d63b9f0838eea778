#pragma once

// A simulated plate camera (devsim --plates, two lanes) in a fresh local store, for the plate tabs' tests.
#include "base/DevicesStatusServices.h"

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <memory>

namespace platecamera {

constexpr int kWaitMs = 30000;
constexpr int kChannels = 2;
constexpr int kPlateAbility = 17;
constexpr int kPlateLibraryAbility = 22;

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void InstallEnglish()
{
    static VMSTranslator* translator = [] {
        auto* english = new VMSTranslator(QCoreApplication::instance());
        english->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(english);
        return english;
    }();
    Q_UNUSED(translator);
}

inline DevsimLauncher* StartCamera()
{
    auto* devsim = new DevsimLauncher({QStringLiteral("--plates"), QStringLiteral("--channels"),
                                       QString::number(kChannels), QStringLiteral("--password"),
                                       QStringLiteral("Plate@rec:1"), QStringLiteral("--smart-rate"),
                                       QStringLiteral("0")});
    if (!devsim->Start())
        qWarning("devsim did not start: %s", qPrintable(devsim->Error()));
    return devsim;
}

// The local store with the camera and its two lanes ("Lane 1", "Lane 2").
class Store
{
public:
    bool Open(DevsimLauncher* devsim, uint16_t deviceType = VMS_DEV_IPC)
    {
        m_dir = std::make_unique<TempDataDir>();
        JXCConfiguration::Teardown();
        JXCInitialize();
        if (JXCCreateServer(&m_server, m_dir->path()) != 0)
            return false;
        DevicesStatusServices::SetServer(m_server);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        device.reset(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Gate"));
        device->SetType(deviceType);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetIPPort(static_cast<uint16_t>(devsim->httpPort()));
        device->SetUser(devsim->user());
        device->SetPwd(devsim->password());
        device->SetOnline(1);
        device->SetSynced(true);
        device->SetChanNumber(kChannels);
        device->SetSupport(kPlateAbility, true);
        device->SetSupport(kPlateLibraryAbility, true);
        device->UpdateDeviceURL();
        if (JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()) != 0)
            return false;
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        for (int i = 1; i <= kChannels; ++i) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            channel->SetDeviceId(device->GetID());
            channel->SetChnIndex(i);
            channel->SetChnName(QStringLiteral("Lane %1").arg(i));
            channel->SetStatus(VMS_CHN_ONLINE);
            list->Add(channel.get());
        }
        return JXCBatchAddChn(m_server, list.get(), true) == 0;
    }
    ~Store()
    {
        DevicesStatusServices::SetServer(nullptr);
        if (m_server)
            JXCDeleteServer(m_server);
        JXCInvalidate();
        JXCConfiguration::Teardown();
    }
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    JXCHandle Server() const { return m_server; }

    RefPtr<IVMSDataDEV> device;

private:
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};

} // namespace platecamera
