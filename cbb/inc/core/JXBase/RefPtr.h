#pragma once

#include <utility>

// Holds one reference of a reference-counted object and releases it when it goes.
template <class T>
class RefPtr
{
public:
    RefPtr() = default;
    // Takes over the caller's reference (a freshly created object, a getter that hands one out).
    explicit RefPtr(T* adopted) : m_ptr(adopted) {}
    RefPtr(const RefPtr& other) : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : m_ptr(other.get())
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Adds a reference of its own to an object someone else keeps.
    static RefPtr Share(T* object)
    {
        if (object)
            object->AddRef();
        return RefPtr(object);
    }

    void reset(T* adopted = nullptr)
    {
        T* old = std::exchange(m_ptr, adopted);
        if (old)
            old->Release();
    }
    // Gives the reference away to the caller.
    T* detach() { return std::exchange(m_ptr, nullptr); }
    // For out-parameters of the C-style calls that hand out a reference.
    T** out()
    {
        reset();
        return &m_ptr;
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};
