#include "support/SimDeviceRecord.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

RefPtr<IVMSDataDEV> SimDeviceRecord(const DevsimLauncher& sim, const QString& name, int type, int index)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
    device->SetUser(sim.user(index));
    device->SetPwd(sim.password(index));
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
        channel->SetChnName(nameFormat.arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    return JXCBatchAddChn(server, list.get(), grouped);
}
