#pragma once

#include "JXConfig/CJXSystemMaintain.h"
#include "ZOZizIRI/CgiClient.h"

#include "JXBase/CJXHTTPSocket.h"

#include <QUrl>

#include <atomic>
#include <thread>

// Sends a firmware file to a device and follows its installation on its own thread, reporting through the
// record's progress callback (a copy of the record is kept, so the caller's may go away after Stop).
class LocalUpgradeJob
{
public:
    static constexpr int kPollIntervalMs = 200;
    static constexpr int kTransferIdleMs = 10000;
    // The device may stay silent this long while it installs before the upgrade counts as failed.
    static constexpr int kInstallSilenceMs = 15000;

    LocalUpgradeJob(const CJXSystemMaintain& record, const CgiClient& client, const QUrl& uploadUrl);
    ~LocalUpgradeJob();
    LocalUpgradeJob(const LocalUpgradeJob&) = delete;
    LocalUpgradeJob& operator=(const LocalUpgradeJob&) = delete;

    void Start();
    // Ends the job and waits for its thread.
    void Stop();
    bool IsRunning() const { return m_running; }

private:
    void Run();
    int Upload();
    int FollowInstall();
    void Report(int32_t total, int32_t current) { m_record.NotifyProgress(total, current); }

    CJXSystemMaintain m_record;
    CgiClient m_client;
    QUrl m_uploadUrl;
    CJXHTTPSocket m_socket;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
