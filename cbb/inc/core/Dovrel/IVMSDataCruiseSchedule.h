#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

// A cruise plan: tasks started at times of the day.
class IVMSDataCruiseSchedule : public IVMSData
{
public:
    static IVMSDataCruiseSchedule* CreateObject() { return new IVMSDataCruiseSchedule(); }

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Plan entries (IVMSDataCruiseScheduleItem), lent; never null.
    IVMSArray* Items() const { return m_items.get(); }
    // Adds a reference to item.
    bool InsertItem(IVMSDataCruiseScheduleItem* item) { return m_items->Add(item); }

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;
    int GetTextKeyNum() const override { return 1; }
    QString GetTextKey(int index) const override { return index == 0 ? m_name : QString(); }

protected:
    IVMSDataCruiseSchedule() : IVMSData(VMS_OBJ_CRUISE_SCHEDULE), m_items(IVMSArray::CreateObject()) {}
    ~IVMSDataCruiseSchedule() override = default;

private:
    QString m_name;
    RefPtr<IVMSArray> m_items;
};
