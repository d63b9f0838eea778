#pragma once

#include <initializer_list>
#include <set>

// Releases a set of reference-counted objects once each at the end of a scope, also when the scope is
// left early or by an exception. Adds no reference: it takes over references the caller already holds.
// Null entries are accepted and skipped; an object named twice is released once. It is given its objects
// when it is made and offers nothing else.
template <class T>
class CAutoRelease
{
public:
    explicit CAutoRelease(T* object) : m_objects{object} {}
    CAutoRelease(std::initializer_list<T*> objects) : m_objects(objects) {}
    CAutoRelease(const CAutoRelease&) = delete;
    CAutoRelease& operator=(const CAutoRelease&) = delete;
    ~CAutoRelease()
    {
        for (T* object : m_objects) {
            if (object)
                object->Release();
        }
    }

private:
    std::set<T*> m_objects;
};
