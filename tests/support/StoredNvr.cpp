// Only the programs that store a device link the client library.
#include "support/StoredNvr.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"

#include <gtest/gtest.h>

RefPtr<IVMSDataDEV> SimDeviceRecord(const DevsimLauncher& sim, int index, const QString& name, uint16_t type)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
    device->SetUser(sim.user(index));
    device->SetPwd(sim.password(index));
    return device;
}

RefPtr<IVMSDataCHN> MakeChannelRecord(const IVMSDataDEV& device, int index, const QString& name)
{
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    channel->SetDeviceId(device.GetID());
    channel->SetChnIndex(index);
    channel->SetChnName(name);
    return channel;
}

// The device is stored first and its channels after it, since they refer to its id. The device
// argument is filled before the first store call, so the caller holds a record even when an error
// code comes back; a failure at the channels leaves the device stored.
int StoreSimDevice(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr,
                   RefPtr<IVMSDataDEV>& device)
{
    device = SimDeviceRecord(sim, nvr.index, nvr.name, nvr.type);
    // Replaces the simulator's password already in the record, which lets a test store a login
    // that differs from the device's own.
    if (!nvr.password.isEmpty())
        device->SetPwd(nvr.password);
    device->SetOnline(nvr.online);
    device->SetSynced(nvr.synced);
    device->SetChanNumber(nvr.channels);
    // 0 leaves the new record's own value alone.
    if (nvr.ability)
        device->SetAblity(nvr.ability);
    // Called once the address, port and final password are in place, and before the record is
    // stored.
    device->UpdateDeviceURL();
    if (const int created = JXCCreateData(server, VMS_CAT_DEVICE, device.get()); created != 0)
        return created;
    if (!nvr.channelRecords)
        return 0;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= nvr.channels; ++i) {
        RefPtr<IVMSDataCHN> channel = MakeChannelRecord(*device, i, nvr.channelName.arg(i));
        // Channels count from 1, so an offlineChannel of 0 matches none. With 4 channels and
        // offlineChannel 2, channel 2 is offline and 1, 3 and 4 are online.
        channel->SetStatus(i == nvr.offlineChannel ? VMS_CHN_OFFLINE : VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    return JXCBatchAddChn(server, list.get(), nvr.grouped);
}

RefPtr<IVMSDataDEV> AddStoredNvr(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr)
{
    RefPtr<IVMSDataDEV> device;
    // A failed store marks the test failed without ending it, and the record is still returned.
    EXPECT_EQ(StoreSimDevice(server, sim, nvr, device), 0);
    return device;
}
