/*
 * Prepares a simulated device's record and its channels for tests: one function marks a fresh
 * record online, the other sends a device's channels to the server in one batch. Channels carry
 * the device's id, so the device has to be stored before its channels are built.
 */
#include "support/SimDeviceRecord.h"

#include "support/DevsimLauncher.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

RefPtr<IVMSDataDEV> OnlineSimDeviceRecord(const DevsimLauncher& sim, const QString& name, int type, int index)
{
    RefPtr<IVMSDataDEV> device = SimDeviceRecord(sim, index, name, static_cast<uint16_t>(type));
    device->SetOnline(1);
    return device;
}

int StoreSimChannels(JXCHandle server, const IVMSDataDEV* device, int count, const QString& nameFormat,
                     bool grouped)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= count; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        // With "Cam %1" and a count of 3 the names are "Cam 1" to "Cam 3".
        channel->SetChnName(nameFormat.arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    return JXCBatchAddChn(server, list.get(), grouped);
}
