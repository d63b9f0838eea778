#pragma once

#include "JXBase/IJXRef.h"

#include <cstdint>
#include <functional>

// A callback object bound to an owner's member function. Libraries keep one reference and call OnSignal
// on their own threads: (code, a reserved or extra value, a record, a second object). The handler must not
// keep the pointers beyond the call unless it adds a reference.
class IJXCallback : public IJXRef, public CJXObject
{
public:
    using Handler = std::function<long(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object)>;

    static IJXCallback* Create(Handler handler) { return new IJXCallback(std::move(handler)); }

    template <class T>
    static IJXCallback* Create(T* owner, long (T::*member)(uint32_t, intptr_t, IJXRef*, IJXRef*))
    {
        return new IJXCallback([owner, member](uint32_t code, intptr_t param, IJXRef* data, IJXRef* object) {
            return (owner->*member)(code, param, data, object);
        });
    }

    long OnSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object) const
    {
        return m_handler ? m_handler(code, param, data, object) : 0;
    }

private:
    explicit IJXCallback(Handler handler) : m_handler(std::move(handler)) {}
    Handler m_handler;
};
