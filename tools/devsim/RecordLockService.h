#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <functional>

// Locks of record files: a locked file is kept when the device overwrites old recordings, and its search
// answers mark it ("locked" 1). Commands "record.lock" (name, lock 0/1) and "record.lock.get" (name).
class RecordLockService
{
public:
    // exists: whether the device recorded a file of that name.
    explicit RecordLockService(std::function<bool(const QString&)> exists);

    static bool IsRecordLockCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    bool IsLocked(const QString& name) const;

private:
    std::function<bool(const QString&)> m_exists;
    mutable QMutex m_lock;
    QSet<QString> m_locked;
};
