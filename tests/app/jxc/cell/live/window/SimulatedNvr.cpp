/*
 * Stores a simulated device on the server and builds the live descriptors for its channels. The
 * stored device's id is what links the descriptors to it.
 */
#include "SimulatedNvr.h"

#include "support/DevsimLauncher.h"
#include "support/StoredNvr.h"

RefPtr<IVMSDataDEV> StoreSimulatedNvr(JXCHandle server, const DevsimLauncher& devsim, const QString& name,
                                      int channels, const QString& password, int index)
{
    StoredNvr nvr{name, channels};
    nvr.grouped = false;
    nvr.password = password;
    nvr.index = index;
    RefPtr<IVMSDataDEV> device;
    // A non-zero code is logged with the port and becomes a null reference, so callers must test
    // the result.
    if (const int rc = StoreSimDevice(server, devsim, nvr, device); rc != 0) {
        qWarning("device %s at port %d or its channels not stored: %d", qPrintable(name),
                 devsim.httpPort(index), rc);
        return RefPtr<IVMSDataDEV>();
    }
    return device;
}

QVector<PreviewParam> ChannelsOf(const IVMSDataDEV* device, int count)
{
    QVector<PreviewParam> params;
    // Channel numbers start at 1, not 0.
    for (int i = 1; i <= count; ++i) {
        PreviewParam param;
        param.deviceId = device->GetID();
        param.channelIndex = static_cast<uint32_t>(i);
        params << param;
    }
    return params;
}
