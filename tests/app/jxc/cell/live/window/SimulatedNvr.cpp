#include "SimulatedNvr.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

RefPtr<IVMSDataDEV> StoreSimulatedNvr(JXCHandle server, const DevsimLauncher& devsim, const QString& name,
                                      int channels, const QString& password, int index)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(devsim.httpPort(index)));
    device->SetUser(devsim.user(index));
    device->SetPwd(password.isEmpty() ? devsim.password(index) : password);
    device->SetOnline(1);
    device->SetChanNumber(channels);
    device->UpdateDeviceURL();
    if (const int rc = JXCCreateData(server, VMS_CAT_DEVICE, device.get()); rc != 0) {
        qWarning("device %s at port %d not stored: %d", qPrintable(name), devsim.httpPort(index), rc);
        return RefPtr<IVMSDataDEV>();
    }
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Cam %1").arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    if (const int rc = JXCBatchAddChn(server, list.get(), false); rc != 0) {
        qWarning("channels of %s not stored: %d", qPrintable(name), rc);
        return RefPtr<IVMSDataDEV>();
    }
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
