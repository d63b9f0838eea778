#pragma once

#include "Dovrel/IVMSData.h"

#include <cstdint>

// A saved preview: a screen number and a name (JSON "scr" and "name"). No page of the client makes one.
class IVMSJXCCfgPreview : public IVMSData
{
public:
    static IVMSJXCCfgPreview* CreateObject() { return new IVMSJXCCfgPreview(); }

    uint32_t GetScr() const { return m_scr; }
    void SetScr(uint32_t scr) { m_scr = scr; }
    // UTF-8; null until set.
    const char* GetName() const { return m_name; }
    void SetName(const char* name);

    // Frees the name and forgets it.
    void Clear() override;
    // Exchanges "scr", then "name" in the given direction; answers false.
    bool Exchange(QJsonObject& node, bool save) override;
    // The base fields, scr and the names (both null counts as equal); a null record is unequal.
    bool Equals(const IVMSData* other) const override;
    // The base fields, then scr and a copy of the name; false for a null or foreign source.
    bool Copy(const IVMSData* source, int mode = 1) override;

protected:
    IVMSJXCCfgPreview() : IVMSData(0) {}
    ~IVMSJXCCfgPreview() override;

private:
    uint32_t m_scr = 0;
    char* m_name = nullptr;
};
