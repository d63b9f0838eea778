#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

// A cruise plan: tasks started at times of the day.
class IVMSDataCruiseSchedule : public IVMSDataNamed
{
public:
    static IVMSDataCruiseSchedule* CreateObject() { return new IVMSDataCruiseSchedule(); }

    // Plan entries (IVMSDataCruiseScheduleItem), lent; never null.
    IVMSArray* Items() const { return m_items.get(); }
    // Adds a reference to item.
    bool InsertItem(IVMSDataCruiseScheduleItem* item) { return m_items->Add(item); }

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;

protected:
    IVMSDataCruiseSchedule() : IVMSDataNamed(VMS_OBJ_CRUISE_SCHEDULE), m_items(IVMSArray::CreateObject()) {}
    ~IVMSDataCruiseSchedule() override = default;

private:
    RefPtr<IVMSArray> m_items;
};
