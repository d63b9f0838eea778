#pragma once

#include "JXBase/CJXUrl.h"
#include "JXBase/IJXRef.h"

#include <QVariant>

#include <cstdint>

// A notification message that a library hands to callbacks: a code, an error code, two parameters of
// any type, an address and optionally one reference-counted object (a packet, a record). Receivers
// read it during the call; to keep it they add a reference.
class CJXMsg : public IJXRef, public CJXObject
{
public:
    static CJXMsg* Create(uint32_t code = 0) { return new CJXMsg(code); }

    uint32_t GetCode() const { return m_code; }
    void SetCode(uint32_t code) { m_code = code; }
    long GetErrorCode() const { return m_error; }
    void SetErrorCode(long error) { m_error = error; }

    const QVariant& GetParam0() const { return m_param0; }
    const QVariant& GetParam1() const { return m_param1; }
    void SetParam0(const QVariant& value) { m_param0 = value; }
    void SetParam1(const QVariant& value) { m_param1 = value; }

    const CJXUrl& GetUrl() const { return m_url; }
    void SetUrl(const CJXUrl& url) { m_url = url; }

    // The message holds one reference of the object; GetObject does not add one.
    IJXRef* GetObject() const { return m_object; }
    void SetObject(IJXRef* object);

protected:
    explicit CJXMsg(uint32_t code) : m_code(code) {}
    ~CJXMsg() override;

private:
    uint32_t m_code = 0;
    long m_error = 0;
    QVariant m_param0;
    QVariant m_param1;
    CJXUrl m_url;
    IJXRef* m_object = nullptr;
};
