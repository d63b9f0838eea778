#include "Plimsa/SingleApp.h"

#include "Plimsa/DAVIrovude.h"
#include "PlimsaLog.h"

#include "JXBase/JXPrivateFile.h"

#include <QLockFile>

#include <chrono>
#include <thread>
#include <unistd.h>

namespace {
const char* const kLockFile = "/vmsclient.lock";
const char* const kAppName = "VMS Client";
} // namespace

SingleApp::SingleApp()
    : m_lock(std::make_unique<QLockFile>(DAVIrovude::GetDataFolder() + QLatin1String(kLockFile))),
      m_lockPath(DAVIrovude::GetDataFolder() + QLatin1String(kLockFile))
{
    // No stale time: only a lock whose process is gone counts as stale.
    m_lock->setStaleLockTime(0);
    m_owner = m_lock->tryLock(0);
    if (m_owner)
        JXMakePrivateFile(m_lockPath);
}

SingleApp::~SingleApp()
{
    Release();
}

QString SingleApp::GetAppName() const
{
    return QString::fromLatin1(kAppName);
}

void SingleApp::Release()
{
    if (m_owner) {
        m_lock->unlock();
        m_owner = false;
    }
}

void SingleApp::KillByTime(int ms, bool withFailure)
{
    const std::string lockPath = m_lockPath.toStdString();
    const bool owner = m_owner;
    PlimsaLog::Info("SingleApp::KillByTime", QStringLiteral("watchdog armed for %1 ms").arg(ms));
    std::thread([ms, withFailure, lockPath, owner]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        if (owner)
            ::unlink(lockPath.c_str());
        ::_exit(withFailure ? kWatchdogFailureCode : 0);
    }).detach();
}
