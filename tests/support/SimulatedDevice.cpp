// Only the programs that store a device link the client library.
#include "support/DevsimLauncher.h"
#include "support/SimulatedDevice.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

// The header gives deviceType as plain numbers, its default of 1 included, without the library's
// constants; the build stops here if the two ever differ.
static_assert(VMS_DEV_NVR == 1 && VMS_DEV_IOT == 3, "the types the header names");

void StoreSimulatedDevice(const QString& dataFolder, const DevsimLauncher& sim, const QString& name,
                          int channels, bool grouped, int deviceType, int index)
{
    ASSERT_EQ(JXCInitialize(), 0);
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dataFolder), 0);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(static_cast<uint16_t>(deviceType));
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
    device->SetUser(sim.user(index));
    device->SetPwd(sim.password(index));
    device->SetChanNumber(channels);
    device->SetGrouped(grouped);
    device->UpdateDeviceURL();
    // EXPECT rather than ASSERT: a failed store marks the test failed but goes on, so the server
    // is still deleted and the library shut down, in that order, before the program under test
    // opens the folder.
    EXPECT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    JXCDeleteServer(server);
    JXCInvalidate();
}
