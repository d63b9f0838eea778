#pragma once

#include <mutex>

// Recursive lock of the base library.
class CJXMutex
{
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a CJXMutex for its scope.
class CJXGuard
{
public:
    explicit CJXGuard(CJXMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    explicit CJXGuard(CJXMutex* mutex) : CJXGuard(*mutex) {}
    ~CJXGuard() { m_mutex.Unlock(); }
    CJXGuard(const CJXGuard&) = delete;
    CJXGuard& operator=(const CJXGuard&) = delete;

private:
    CJXMutex& m_mutex;
};
