#pragma once

#include "JXBase/CJXThread.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>

class IDeviceUpdater;
class IVMSDataDEV;

// Runs the firmware upgrades of the device page: at most one per device, polled about once a second on
// its own thread, state and percent copied onto the device records. Device calls run with the lock
// released, so the GUI thread never waits on a device.
class JXCUpdaterManager : public QObject, public CJXThread
{
    Q_OBJECT
public:
    static constexpr int kResultNoDevice = -9;
    static constexpr int kResultBusy = -6;
    static constexpr int kResultFailed = -1;
    static constexpr int kPollIntervalMs = 1000;

    JXCUpdaterManager();
    ~JXCUpdaterManager() override;

    // GUI thread. Kind 0: param is the firmware file's path; kind 1: a cloud upgrade (param unused).
    // 0 started (the device is asked on the manager's thread), -6 already upgrading, -9 no device, -1 the
    // updater could not be made or has nothing to start with (the device record's state is then -10).
    int StartUpgrade(IVMSDataDEV* device, int kind, const std::string& param);
    bool IsUpgrading(IVMSDataDEV* device);

signals:
    void SignalProgress();

protected:
    int OnThreadRun() override;

private:
    // One polling pass on the manager's thread: pending starts, progress queries, records updated, finished
    // upgrades ended.
    void PollUpgrades();

    static constexpr uint32_t kCommandQuit = 1;
    static constexpr uint32_t kCommandWake = 2;

    struct Entry
    {
        std::unique_ptr<IDeviceUpdater> updater;
        bool startPending = false;
        std::string param;
    };

    std::mutex m_mutex;
    std::map<IVMSDataDEV*, Entry> m_updaters;
};
