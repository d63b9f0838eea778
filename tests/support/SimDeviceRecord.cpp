#include "support/SimDeviceRecord.h"

#include "support/DevsimLauncher.h"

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
