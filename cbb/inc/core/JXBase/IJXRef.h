#pragma once

#include <atomic>

// Base of every object of the suite's libraries.
class CJXObject
{
public:
    virtual ~CJXObject() = default;
};

// Intrusive reference count; derived classes list it as their first base so that the object and its
// count share one address. A new object starts with one reference owned by its creator;
// the object deletes itself when the last reference is released.
class IJXRef
{
public:
    IJXRef() = default;
    IJXRef(const IJXRef&) : m_ref(1) {}
    IJXRef& operator=(const IJXRef&) { return *this; }

    virtual long AddRef() { return ++m_ref; }
    virtual long Release()
    {
        const long left = --m_ref;
        if (left == 0)
            delete this;
        return left;
    }
    virtual long GetRef() const { return m_ref.load(); }

protected:
    virtual ~IJXRef() = default;

private:
    std::atomic<long> m_ref{1};
};
