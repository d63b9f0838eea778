#pragma once

// Base of every configuration record, so that device calls can check the kind of record they are handed.
class CJXConfigBase
{
public:
    CJXConfigBase() = default;
    CJXConfigBase(const CJXConfigBase&) = default;
    CJXConfigBase& operator=(const CJXConfigBase&) = default;
    virtual ~CJXConfigBase() = default;
};
