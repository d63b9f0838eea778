/*
 * Keeps a set of online device ids from status events; a list's records are applied in order, so
 * the last online or offline record for a device decides.
 */
#include "base/DeviceOnlineSet.h"

#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"

void DeviceOnlineSet::Apply(const VMSAppEvent* event)
{
    if (!event || static_cast<int>(event->type()) != VMS_EVT_STATUS)
        return;
    const auto apply = [this](const IVMSDataEVT* status) {
        // Takes the null of a failed cast too, so records of other kinds are passed over.
        if (!status)
            return;
        if (status->GetType() == VMS_EVT_ONLINE)
            m_online.insert(status->GetDevice());
        else if (status->GetType() == VMS_EVT_OFFLINE)
            m_online.remove(status->GetDevice());
    };
    IVMSData* record = event->GetData();
    if (auto* list = dynamic_cast<IVMSList*>(record)) {
        for (int i = 0; i < list->GetCount(); ++i)
            apply(dynamic_cast<const IVMSDataEVT*>(list->At(i)));
    } else {
        apply(dynamic_cast<const IVMSDataEVT*>(record));
    }
}
