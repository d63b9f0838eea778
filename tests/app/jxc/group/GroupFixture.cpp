/*
 * Builds the server contents that the group tests start from: devices with their inputs, groups, a
 * preview screen and the user's rights. Data flows in one direction: AddDevice stores a device and
 * its inputs, Inputs reads these back, AddGroup turns them into group items, and StoredGroup reads
 * the result. GrantRights comes last, because it walks the groups and devices stored at that
 * moment. While a test is logged in, the device status services point at the same server.
 */
#include "GroupFixture.h"

#include "support/EnglishTexts.h"
#include "support/StoredNvr.h"

#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"
#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>

namespace {
// Registered during static initialisation, so the texts are in place before the first test.
// GoogleTest owns the environment; the variable exists only to make the call happen.
[[maybe_unused]] const ::testing::Environment* const g_texts =
    ::testing::AddGlobalTestEnvironment(new EnglishTextsEnvironment());
} // namespace

void GroupFixture::LoggedIn()
{
    DevicesStatusServices::SetServer(m_server);
}

void GroupFixture::Closing()
{
    // Undoes LoggedIn, so the status services do not keep a pointer to this test's server.
    DevicesStatusServices::SetServer(nullptr);
}

QStringList GroupFixture::TakeNotices()
{
    // Notices arrive as queued events; without this, those still in the queue would turn up in a
    // later call.
    QCoreApplication::processEvents();
    return AdminFeedFixture::TakeNotices();
}

RefPtr<IVMSDataDEV> GroupFixture::AddDevice(const QString& name, int channels, int alarmIns, uint16_t port,
                                            uint16_t type)
{
    // Counts across all tests in the program, which keeps ports and GUIDs apart even when names
    // repeat. The third device made without a port gets 40003.
    static int next = 0;
    ++next;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(port != 0 ? port : static_cast<uint16_t>(40000 + next));
    device->SetUser(QStringLiteral("admin"));
    device->SetPwd(QStringLiteral("device-secret"));
    device->SetGUID(QStringLiteral("guid-%1-%2").arg(name).arg(next));
    // Not watched by the server: the tests say which devices are online.
    device->SetEnabled(false);
    device->UpdateDeviceURL();
    // Storing the device comes before its inputs, which carry its id. EXPECT is used because
    // ASSERT can't stand in a function that returns a value.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataCHN> channel =
            MakeChannelRecord(*device, i, QStringLiteral("%1 cam %2").arg(name).arg(i));
        // Stream slots count from 0 and the device's streams from 1, so slot 0 holds stream 1 and
        // slot 1 holds stream 2.
        for (int stream = 0; stream < 2; ++stream)
            channel->SetStreamURL(stream, device->GetStreamURL(i, stream + 1, false));
        list->Add(channel.get());
    }
    for (int i = 1; i <= alarmIns; ++i) {
        RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
        port->SetDeviceId(device->GetID());
        port->SetPortIndex(i);
        port->SetPortName(QStringLiteral("%1 in %2").arg(name).arg(i));
        list->Add(port.get());
    }
    // A device without inputs, such as the tests' event server, skips the batch call.
    if (list->GetCount() > 0) {
        EXPECT_EQ(JXCBatchAddChn(m_server, list.get(), false), 0);
    }
    return device;
}

RefPtr<IVMSDataGRP> GroupFixture::AddGroup(const QString& name, const std::vector<IVMSData*>& inputs)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(name);
    group->SetOwner(JXCGetLoginUserID(m_server));
    for (IVMSData* input : inputs) {
        // Each input's device is looked up through the input itself, so one group can mix inputs
        // of several devices.
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        EXPECT_EQ(JXCGetDev(m_server, input->GetRelateDataID(VMS_OBJ_DEV), device.get()), 0);
        EXPECT_TRUE(group->InsertItem(device.get(), input));
    }
    EXPECT_EQ(JXCAddGroup(m_server, group.get()), 0);
    // Returns a fresh copy read from the store, so later changes to it stay local until they are
    // saved.
    return StoredGroup(group->GetID());
}

RefPtr<IVMSDataGRP> GroupFixture::AddGroupOfChannels(const QString& name, uint32_t deviceId)
{
    RefPtr<IVMSList> channels = Inputs(deviceId, VMS_OBJ_CHN);
    // These are borrowed pointers; the channels list keeps the records alive until AddGroup is
    // done.
    std::vector<IVMSData*> inputs;
    for (int i = 0; i < channels->GetCount(); ++i)
        inputs.push_back(channels->At(i));
    return AddGroup(name, inputs);
}

int GroupFixture::AddMainScreen(RefPtr<IVMSDataPreviewScreen>& screen)
{
    screen.reset(IVMSDataPreviewScreen::CreateObject());
    screen->SetName(QStringLiteral("Main"));
    screen->SetUsrID(JXCGetLoginUserID(m_server));
    screen->SetScreenNo(1);
    return JXCCreatePreviewScreen(m_server, screen.get());
}

RefPtr<IVMSDataGRP> GroupFixture::StoredGroup(uint32_t id) const
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    // A failed read gives a null pointer, which tests use to see that a group is gone.
    return JXCGetGroup(m_server, id, group.get()) == 0 ? group : RefPtr<IVMSDataGRP>();
}

RefPtr<IVMSList> GroupFixture::Inputs(uint32_t deviceId, uint32_t type) const
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCQueryDataByObj(m_server, type, list.get(), VMS_OBJ_DEV, deviceId, 0);
    return list;
}

void GroupFixture::GrantRights(const std::vector<std::pair<uint32_t, uint32_t>>& denied)
{
    QList<__AolAct> items;
    QList<__AolAct> devices;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(m_server, groups.get(), 0);
    for (int g = 0; g < groups->GetCount(); ++g) {
        auto* group = static_cast<IVMSDataGRP*>(groups->At(g));
        // Skips an item only when both type and id match, since ids of different types may
        // coincide. The denied list filters items; devices are all granted.
        const auto add = [&](const IVMSDataGRPItem* item) {
            for (const auto& refused : denied) {
                if (refused.first == item->GetObjectID() && refused.second == item->GetID())
                    return;
            }
            items.append(GroupRights::ItemAct(item));
        };
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            add(group->GetVideoItemByIndex(i));
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            add(group->GetAlarmInItemByIndex(i));
    }
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(m_server, all.get());
    for (int i = 0; i < all->GetCount(); ++i)
        devices.append(GroupRights::DeviceAct(all->At(i)->GetID()));
    ZODUD::VMSPermWidget::ApplyUserAOL({{GroupRights::kRightPreview, items},
                                        {GroupRights::kRightRemoteConfig, devices},
                                        {GroupRights::kRightGroups, items}},
                                       USER_TYPE_ADMIN);
}
