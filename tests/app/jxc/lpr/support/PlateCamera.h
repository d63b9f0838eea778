#pragma once

// A simulated plate camera (devsim --plates, two lanes) in a fresh local store, for the plate tabs' tests.
#include "support/DevsimLauncher.h"
#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/LocalServer.h"
#include "support/StoredNvr.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <functional>
#include <memory>

namespace platecamera {

constexpr int kWaitMs = 30000;
constexpr int kChannels = 2;
constexpr int kPlateAbility = 17;
constexpr int kPlateLibraryAbility = 22;

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return ProcessEventsUntil(done, timeoutMs, std::chrono::milliseconds(2));
}

inline void InstallEnglish()
{
    InstallEnglishTexts();
}

inline DevsimLauncher* StartCamera()
{
    return DevsimLauncher::Launch({QStringLiteral("--plates"), QStringLiteral("--channels"),
                                   QString::number(kChannels), QStringLiteral("--password"),
                                   QStringLiteral("Plate@rec:1"), QStringLiteral("--smart-rate"),
                                   QStringLiteral("0")});
}

// The local store with the camera and its two lanes ("Lane 1", "Lane 2").
class Store
{
public:
    bool Open(DevsimLauncher* devsim, uint16_t deviceType = VMS_DEV_IPC)
    {
        if (OpenLocalServer(m_dir, m_server) != 0)
            return false;
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        StoredNvr camera = Camera(deviceType);
        camera.synced = true;
        return StoreSimDevice(m_server, *devsim, camera, device) == 0;
    }
    ~Store() { CloseLocalServer(m_dir, m_server); }
    // The plate camera as it is stored: both abilities, its lanes online in the default group.
    static StoredNvr Camera(uint16_t deviceType = VMS_DEV_IPC)
    {
        StoredNvr camera{QStringLiteral("Gate"), kChannels, QStringLiteral("Lane %1")};
        camera.type = deviceType;
        camera.ability = (uint64_t{1} << kPlateAbility) | (uint64_t{1} << kPlateLibraryAbility);
        return camera;
    }
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    JXCHandle Server() const { return m_server; }

    RefPtr<IVMSDataDEV> device;

private:
    std::unique_ptr<TempDataDir> m_dir;
    JXCHandle m_server = nullptr;
};

} // namespace platecamera
