#pragma once

#include <set>

// Releases a set of reference-counted objects once each at the end of a scope.
// Adds no reference: it takes over references the caller already holds.
template <class T>
class CAutoRelease
{
public:
    CAutoRelease() = default;
    CAutoRelease(const CAutoRelease&) = delete;
    CAutoRelease& operator=(const CAutoRelease&) = delete;
    ~CAutoRelease()
    {
        for (T* object : m_objects)
            object->Release();
    }

    void Add(T* object)
    {
        if (object)
            m_objects.insert(object);
    }

private:
    std::set<T*> m_objects;
};
