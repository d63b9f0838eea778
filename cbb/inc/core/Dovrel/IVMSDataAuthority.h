#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

// Object type of a rights-grid row (user category, client only).
constexpr uint32_t VMS_OBJ_USR_RIGHT = 514;

// One row of the rights grid: a right's number and its shown name; never stored.
class IVMSDataAuthority : public IVMSData
{
public:
    static IVMSDataAuthority* CreatObject() { return new IVMSDataAuthority(); }
    static IVMSDataAuthority* CreateObject() { return CreatObject(); }

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetAuthority() const { return m_right; }
    void SetAuthority(int right) { m_right = right; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataAuthority() : IVMSData(VMS_OBJ_USR_RIGHT) {}
    ~IVMSDataAuthority() override = default;

private:
    QString m_name;
    int m_right = 0;
};
