#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running client per data folder. The guard is a lock file in the data folder; a lock left by a
// process that died is taken over.
class SingleApp
{
public:
    SingleApp();
    ~SingleApp();
    SingleApp(const SingleApp&) = delete;
    SingleApp& operator=(const SingleApp&) = delete;

    // True when another process holds the guard of this data folder.
    bool IsRunning() const { return !m_owner; }
    QString GetAppName() const;
    // Gives the guard up (before a restart starts the new process).
    void Release();
    // Watchdog: ends the process after ms unless it ended before, also when the GUI thread is stuck.
    // withFailure = true ends with a failure status (server exit), else with 0.
    void KillByTime(int ms, bool withFailure);

    static constexpr int kWatchdogFailureCode = 1;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
    bool m_owner = false;
};
