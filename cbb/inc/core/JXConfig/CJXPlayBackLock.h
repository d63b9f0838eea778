#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <QByteArray>

// Locks (or unlocks) one record file on its device, so that the device keeps it when it overwrites old
// recordings: the file name as the device's search gave it and the lock flag. The read-back control writes
// the device's answer into the flag.
class CJXPlayBackLock : public CJXConfigBase
{
public:
    void SetFileName(const QByteArray& name) { m_fileName = name; }
    void SetFileName(const char* name) { m_fileName = name ? QByteArray(name) : QByteArray(); }
    const QByteArray& GetFileName() const { return m_fileName; }
    void SetLock(bool lock) { m_lock = lock; }
    bool GetLock() const { return m_lock; }

private:
    QByteArray m_fileName;
    bool m_lock = false;
};
