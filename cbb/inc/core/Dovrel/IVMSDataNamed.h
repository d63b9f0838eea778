#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

#include <cstdint>

// A record known by its name: the name is its one text key (users, groups, maps, layouts, views, cruise
// tasks and plans).
class IVMSDataNamed : public IVMSData
{
public:
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    int GetTextKeyNum() const override { return 1; }
    QString GetTextKey(int index) const override { return index == 0 ? m_name : QString(); }

protected:
    explicit IVMSDataNamed(uint32_t objectType) : IVMSData(objectType) {}
    ~IVMSDataNamed() override = default;

    QString m_name;
};
