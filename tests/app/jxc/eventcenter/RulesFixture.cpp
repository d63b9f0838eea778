/*
 * Loads the English texts for the whole test program and stores a device, then its channels, on
 * the embedded server; the device goes first because the channel records are built from it.
 */
#include "RulesFixture.h"

#include "support/EnglishTexts.h"
#include "support/StoredNvr.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"

namespace {
// Set during static initialisation, so the environment is registered before main runs the tests;
// GoogleTest owns and deletes it.
[[maybe_unused]] const ::testing::Environment* const kTexts =
    ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment());
} // namespace

uint32_t RulesFixture::AddDevice(const QString& name, int channels, uint16_t type, uint16_t port)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(port);
    device->SetUser(QStringLiteral("admin"));
    // Runs after the protocol, address, port and user are set, so that it sees their final values.
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int index = 1; index <= channels; ++index) {
        list->Add(MakeChannelRecord(*device, index, QStringLiteral("%1 cam %2").arg(name).arg(index)).get());
    }
    // With 0 channels the list is empty and the batch call is skipped.
    if (channels > 0) {
        EXPECT_EQ(JXCBatchAddChn(m_server, list.get(), true), 0);
    }
    return device->GetID();
}
