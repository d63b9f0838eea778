// Writes come back as change notices in call order, on one callback thread.
#include "ServerFixture.h"

#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <set>

namespace {
constexpr uint32_t Code(uint32_t category, uint32_t operation)
{
    return VMSMakeNotifyCode(category, operation);
}
} // namespace

// The device watcher reports the devices of these tests offline whenever its probe comes round, at a
// moment that depends on the machine's load; only the store's own notices are counted here.
class StoreNoticeTest : public ServerFixture
{
public:
    StoreNoticeTest() { m_notices.Ignore(VMS_NOTICE_STATUS); }
};

TEST_F(StoreNoticeTest, CreateUpdateDeleteComeBackInOrder)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    ASSERT_NE(device->GetID(), 0u);
    device->SetName(QStringLiteral("Renamed"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    ASSERT_EQ(JXCDeleteData(m_server, VMS_CAT_DEVICE, device.get()), 1);

    const std::vector<RecordedSignal> notices = m_notices.WaitFor(3);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_ADD));
    EXPECT_EQ(notices[1].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_MODIFY));
    EXPECT_EQ(notices[2].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_DELETE));
    for (const RecordedSignal& notice : notices) {
        EXPECT_EQ(notice.type, uint32_t(VMS_OBJ_DEV));
        EXPECT_EQ(notice.id, device->GetID());
        EXPECT_NE(notice.thread, std::this_thread::get_id());
        EXPECT_EQ(notice.thread, notices[0].thread);
    }
    EXPECT_TRUE(notices[1].json.contains("Renamed"));
    // A modify carries the record as it was before.
    EXPECT_TRUE(notices[1].previous.contains("Device 1"));
    EXPECT_EQ(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device->GetID()), nullptr);
}

TEST_F(StoreNoticeTest, FullSynchronisationReportsEachCategoryLoadedOnce)
{
    AddDevice(1);
    m_notices.WaitFor(1);
    m_notices.Take();
    ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), JXC_OK);

    const std::vector<uint32_t> expected{1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14};
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(expected.size());
    std::multiset<uint32_t> loaded;
    for (const RecordedSignal& notice : notices) {
        EXPECT_EQ(VMSNotifyOperation(notice.code), uint32_t(VMS_NOTIFY_LOADED));
        loaded.insert(VMSNotifyCategory(notice.code));
    }
    EXPECT_EQ(loaded, std::multiset<uint32_t>(expected.begin(), expected.end()));

    // One category: reset, then loaded.
    m_notices.Take();
    ASSERT_EQ(JXCSyncronizeData(m_server, VMS_CAT_DEVICE, false), JXC_OK);
    const std::vector<RecordedSignal> again = m_notices.WaitFor(2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_RESET));
    EXPECT_EQ(again[1].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_LOADED));
}

TEST_F(StoreNoticeTest, DeletingADeviceRemovesItsChannelsWithNotices)
{
    const uint32_t device = AddDevice(1);
    const uint32_t other = AddDevice(2);
    std::vector<uint32_t> channels;
    for (int index = 0; index < 3; ++index)
        channels.push_back(AddChannel(device, index));
    const uint32_t kept = AddChannel(other, 0);
    m_notices.WaitFor(6);
    m_notices.Take();

    ASSERT_EQ(JXCDeleteDev(m_server, device), 4);

    const std::vector<RecordedSignal> notices = m_notices.WaitFor(4);
    ASSERT_EQ(notices.size(), 4u);
    std::vector<uint32_t> removed;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(notices[i].code, Code(VMS_CAT_CHANNEL, VMS_NOTIFY_DELETE));
        removed.push_back(notices[i].id);
    }
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, channels);
    EXPECT_EQ(notices[3].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_DELETE));
    EXPECT_EQ(notices[3].id, device);

    RefPtr<IVMSList> list(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVideoChnList(m_server, device, list.get()), 0);
    ASSERT_EQ(JXCGetVideoChnList(m_server, other, list.get()), 1);
    EXPECT_EQ(list->At(0)->GetID(), kept);

    // The cascade is stored, not only in memory.
    ASSERT_EQ(Reopen(), JXC_OK);
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_CHN, all.get()), 1);
}

TEST_F(StoreNoticeTest, DuplicatesAreRefusedAndChangeNothing)
{
    AddDevice(1);
    m_notices.WaitFor(1);
    m_notices.Take();

    struct Case
    {
        const char* what;
        std::function<void(IVMSDataDEV*)> clash;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {"same GUID", [](IVMSDataDEV* d) { d->SetGUID(QStringLiteral("guid-1")); }, JXC_ERR_DEV_EXIST},
        {"same name", [](IVMSDataDEV* d) { d->SetName(QStringLiteral("Device 1")); }, JXC_ERR_DEV_NAME_EXIST},
        {"same address and port", [](IVMSDataDEV* d) { d->SetIPPort(20001); }, JXC_ERR_DEV_IP_EXIST},
    };
    for (const Case& c : cases) {
        RefPtr<IVMSDataDEV> device = MakeDevice(2);
        c.clash(device.get());
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), c.code) << c.what;
        EXPECT_EQ(device->GetID(), 0u) << c.what;
    }

    // A list is stored whole or not at all.
    RefPtr<IVMSList> batch(IVMSList::CreateObject());
    batch->Add(MakeDevice(3).get());
    batch->Add(MakeDevice(3).get());
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, batch.get()), JXC_ERR_DEV_EXIST);
    // A record of another category's table is refused.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_GROUP, MakeDevice(4).get()), JXC_ERR_INVALID_ARG);

    RefPtr<IVMSList> all(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, all.get()), 1);
    // Same address on another port is another device.
    EXPECT_NE(AddDevice(5), 0u);
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, Code(VMS_CAT_DEVICE, VMS_NOTIFY_ADD));
}

TEST_F(StoreNoticeTest, AddressesHoldingPlaceHoldersAreKeptApart)
{
    // Pairs of distinct devices whose address and port would read the same if the address's "%1" or "%2"
    // were filled in again (an IPv6 zone index "%2" is one).
    const struct
    {
        const char* what;
        QString firstAddress;
        uint16_t firstPort;
        QString secondAddress;
        uint16_t secondPort;
    } cases[] = {
        {"zone %2", QStringLiteral("fe80::1%2"), 80, QStringLiteral("fe80::180"), 80},
        {"zone %1", QStringLiteral("fe80::2%1"), 34, QStringLiteral("fe80::23%1"), 4},
    };
    int n = 10;
    for (const auto& testCase : cases) {
        RefPtr<IVMSDataDEV> first = MakeDevice(++n);
        first->SetAddress(testCase.firstAddress);
        first->SetIPPort(testCase.firstPort);
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, first.get()), JXC_OK) << testCase.what;
        RefPtr<IVMSDataDEV> second = MakeDevice(++n);
        second->SetAddress(testCase.secondAddress);
        second->SetIPPort(testCase.secondPort);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, second.get()), JXC_OK) << testCase.what;
        // The very same address and port is still one device.
        RefPtr<IVMSDataDEV> again = MakeDevice(++n);
        again->SetAddress(testCase.firstAddress);
        again->SetIPPort(testCase.firstPort);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, again.get()), JXC_ERR_DEV_IP_EXIST)
            << testCase.what;
    }
}

TEST_F(StoreNoticeTest, ListWritesNotifyEachRecordInListOrder)
{
    RefPtr<IVMSList> batch(IVMSList::CreateObject());
    for (int n = 1; n <= 3; ++n)
        batch->Add(MakeDevice(n).get());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, batch.get()), JXC_OK);
    const std::vector<RecordedSignal> notices = m_notices.WaitFor(3);
    ASSERT_EQ(notices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(notices[i].id, batch->At(int(i))->GetID());
        EXPECT_TRUE(notices[i].json.contains(QStringLiteral("Device %1").arg(i + 1).toUtf8()));
    }
    EXPECT_LT(notices[0].id, notices[1].id);
    EXPECT_LT(notices[1].id, notices[2].id);
}

TEST_F(StoreNoticeTest, NoCallbackRunsAfterDeleteServerReturns)
{
    std::atomic<bool> deleted{false};
    std::atomic<int> late{0};
    RefPtr<IJXCallback> callback(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef*, IJXRef*) {
        if (deleted)
            ++late;
        return 0L;
    }));
    ASSERT_EQ(JXCAttachServer(m_server, callback.get()), JXC_OK);
    RefPtr<IVMSList> batch(IVMSList::CreateObject());
    for (int n = 1; n <= 200; ++n)
        batch->Add(MakeDevice(n).get());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, batch.get()), JXC_OK);
    ASSERT_EQ(JXCDeleteServer(m_server), JXC_OK);
    deleted = true;
    m_server = nullptr;
    EXPECT_EQ(late.load(), 0);
    // The handle is gone for good.
    EXPECT_EQ(JXCGetUserCount(m_server), JXC_ERR_INVALID_HANDLE);
}
