/*
 * Keeps the names of locked record files in memory and answers the lock and query commands on
 * them. Unknown or empty names are refused before the set is touched, and one mutex guards the set
 * for commands and IsLocked alike.
 */
#include "RecordLockService.h"

#include "ZOZizIRI/ZOZizIRIError.h"

namespace {
constexpr char kLock[] = "record.lock";
constexpr char kLockGet[] = "record.lock.get";
constexpr int kNoSuchFile = -18;
} // namespace

RecordLockService::RecordLockService(std::function<bool(const QString&)> exists) : m_exists(std::move(exists)) {}

bool RecordLockService::IsRecordLockCommand(const QString& command)
{
    return command == QLatin1String(kLock) || command == QLatin1String(kLockGet);
}

CgiAnswer RecordLockService::HandleCgi(const CgiRequest& request)
{
    CgiAnswer answer;
    const QString name = request.content.Text(QStringLiteral("name"));
    if (name.isEmpty() || !m_exists(name)) {
        answer.result = kNoSuchFile;
        answer.message = QStringLiteral("no such file");
        return answer;
    }
    answer.message = QStringLiteral("ok");
    // Taken after m_exists has run, so that callback is not called with the mutex held.
    QMutexLocker guard(&m_lock);
    if (request.command == QLatin1String(kLock)) {
        if (request.content.Number(QStringLiteral("lock")) != 0)
            m_locked.insert(name);
        else
            m_locked.remove(name);
        return answer;
    }
    // Reached by whatever command is not kLock; it reads the set without changing it.
    answer.content.Add(QStringLiteral("lock"), m_locked.contains(name) ? 1 : 0);
    return answer;
}

bool RecordLockService::IsLocked(const QString& name) const
{
    QMutexLocker guard(&m_lock);
    return m_locked.contains(name);
}
