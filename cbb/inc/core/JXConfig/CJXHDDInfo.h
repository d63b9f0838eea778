/*
 * Keeps the values of one disk as the setters receive them, with no conversion or cross-check
 * between them.
 */
#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <cstdint>
#include <string>

// One disk of a device. Sizes in MB; status as the device reports it (for example 7, 10, 11).
class CJXHDDInfo : public CJXConfigBase
{
public:
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetUsedSpace() const { return m_usedSpace; }
    // The pointer leads into m_name itself, so it holds only until the next SetName or the end of
    // this object.
    const char* GetName() const { return m_name.c_str(); }
    bool GetIsBackup() const { return m_isBackup; }
    int GetStatus() const { return m_status; }

    void SetCapacity(uint32_t megabytes) { m_capacity = megabytes; }
    void SetUsedSpace(uint32_t megabytes) { m_usedSpace = megabytes; }
    // Null becomes an empty name, because a std::string must not be assigned from a null pointer.
    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetIsBackup(bool backup) { m_isBackup = backup; }
    void SetStatus(int status) { m_status = status; }

private:
    uint32_t m_capacity = 0;
    uint32_t m_usedSpace = 0;
    std::string m_name;
    bool m_isBackup = false;
    int m_status = 0;
};
