// Only the programs that store a device link the client library.
#include "support/StoredNvr.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"

#include <gtest/gtest.h>

RefPtr<IVMSDataDEV> AddStoredNvr(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(nvr.name);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetOnline(nvr.online);
    device->SetChanNumber(nvr.channels);
    if (nvr.ability)
        device->SetAblity(nvr.ability);
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= nvr.channels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(nvr.channelName.arg(i));
        channel->SetStatus(i == nvr.offlineChannel ? VMS_CHN_OFFLINE : VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    EXPECT_EQ(JXCBatchAddChn(server, list.get(), nvr.grouped), 0);
    return device;
}
