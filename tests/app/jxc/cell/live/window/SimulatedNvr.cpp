#include "SimulatedNvr.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

RefPtr<IVMSDataDEV> StoreSimulatedNvr(JXCHandle server, const DevsimLauncher& devsim, const QString& name,
                                      int channels, const QString& password)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(devsim.httpPort()));
    device->SetUser(devsim.user());
    device->SetPwd(password.isEmpty() ? devsim.password() : password);
    device->SetOnline(1);
    device->SetChanNumber(channels);
    device->UpdateDeviceURL();
    if (JXCCreateData(server, VMS_CAT_DEVICE, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Cam %1").arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    if (JXCBatchAddChn(server, list.get(), false) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}

QVector<PreviewParam> ChannelsOf(const IVMSDataDEV* device, int count)
{
    QVector<PreviewParam> params;
    for (int i = 1; i <= count; ++i) {
        PreviewParam param;
        param.deviceId = device->GetID();
        param.channelIndex = static_cast<uint32_t>(i);
        params << param;
    }
    return params;
}
