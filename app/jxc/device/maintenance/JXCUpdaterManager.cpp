/*
 * Runs upgrades on one thread while other threads only register them. StartUpgrade stores the
 * request in m_updaters and wakes the thread; PollUpgrades then starts or queries each updater,
 * copies the result to the device record and removes the finished ones. m_mutex guards the map and
 * its entries, not the device calls.
 */
#include "device/maintenance/JXCUpdaterManager.h"

#include "device/maintenance/IDeviceUpdater.h"

#include "Dovrel/IVMSDataDEV.h"

#include <vector>

JXCUpdaterManager::JXCUpdaterManager() : QObject(nullptr), CJXThread(nullptr, 0, 30)
{
    ThreadStart();
}

JXCUpdaterManager::~JXCUpdaterManager()
{
    // The thread must be stopped before the map is cleared, since a pass works with plain pointers
    // to the updaters.
    ThreadStop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_updaters.clear();
}

int JXCUpdaterManager::StartUpgrade(IVMSDataDEV* device, int kind, const std::string& param)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!device)
            return kResultNoDevice;
        auto found = m_updaters.find(device);
        // Only this state counts as busy; in other states an existing updater is used again.
        if (found != m_updaters.end() && found->second.updater->GetState() == VMS_UPG_UPGRADING)
            return kResultBusy;
        if (found == m_updaters.end()) {
            std::unique_ptr<IDeviceUpdater> updater(IDeviceUpdater::Create(device, kind));
            if (!updater) {
                device->SetUpgState(VMS_UPG_START_FAILED);
                return kResultFailed;
            }
            found = m_updaters.emplace(device, Entry{std::move(updater), false, std::string()}).first;
        }
        Entry& entry = found->second;
        if (entry.updater->CheckParam(param) != 0) {
            // Registered all the same: the next pass ends it.
            entry.updater->SetState(VMS_UPG_START_FAILED);
            device->SetUpgState(VMS_UPG_START_FAILED);
            return kResultFailed;
        }
        // A reused updater starts over.
        entry.updater->SetState(VMS_UPG_IDLE);
        // The flag and the path are handed over together under the lock; the next pass takes both
        // and calls Start.
        entry.startPending = true;
        entry.param = param;
    }
    PostMessage(kCommandWake);
    return 0;
}

bool JXCUpdaterManager::IsUpgrading(IVMSDataDEV* device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_updaters.find(device);
    return found != m_updaters.end() && !found->second.updater->IsFinished();
}

int JXCUpdaterManager::OnThreadRun()
{
    while (IsRunning()) {
        PollUpgrades();
        // A start wakes the thread at once; otherwise one pass a second.
        CJXMessageT message;
        // The timeout serves as the polling interval: no message within a second simply leads to
        // the next pass.
        if (JXGetMessage(message, kPollIntervalMs) == 0 && message.Command == kCommandQuit)
            break;
        // Empties the queue, so several quick starts are served by one pass instead of one each.
        while (JXGetMessage(message, 0) == 0) {
            if (message.Command == kCommandQuit)
                return 0;
        }
    }
    return 0;
}

// Works in three steps: copy the work under the lock, talk to the devices without it, then take it
// again to publish results. A device that needs its full 5 seconds to answer thus never blocks
// StartUpgrade.
void JXCUpdaterManager::PollUpgrades()
{
    struct Work
    {
        IDeviceUpdater* updater;
        bool start;
        std::string param;
    };
    std::vector<Work> work;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_updaters.empty())
            return;
        for (auto& [device, entry] : m_updaters) {
            work.push_back({entry.updater.get(), entry.startPending, entry.param});
            // Cleared before the start runs, so a flag found set afterwards is a newer request.
            entry.startPending = false;
        }
    }

    // Only a pass removes updaters, and passes run on the manager's thread alone, so the pointers stay valid
    // while the lock is released.
    for (Work& item : work) {
        if (!item.start) {
            item.updater->QueryProgress();
        } else if (item.updater->Start(item.param) != 0) {
            item.updater->SetState(VMS_UPG_START_FAILED);
        }
    }

    std::vector<std::unique_ptr<IDeviceUpdater>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Work& item : work) {
            const auto found = m_updaters.find(item.updater->GetDevice());
            if (found == m_updaters.end() || found->second.updater.get() != item.updater)
                continue;
            IVMSDataDEV* device = found->first;
            device->SetUpgState(item.updater->GetState());
            device->SetUpgPercent(item.updater->GetPercent());
            // A start asked for meanwhile keeps the updater.
            if (item.updater->IsFinished() && !found->second.startPending) {
                // Moved out so that stopping and closing, which ask the device, happen after the
                // lock is released.
                finished.push_back(std::move(found->second.updater));
                m_updaters.erase(found);
            }
        }
    }

    for (auto& updater : finished) {
        const int state = updater->GetState();
        if (state == VMS_UPG_SUCCESS || state == VMS_UPG_FAILED) {
            // Stop and the commit use the open handle, so they come before Close. A start that
            // failed skips both.
            updater->Stop();
            if (state == VMS_UPG_SUCCESS)
                updater->SendControl120();
        }
        // Every handle the start opened is closed.
        updater->Close();
        updater.reset();
    }
    emit SignalProgress();
}
