// Look-ups by id, text key and relation.
#include "ServerFixture.h"

#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

using QueryTest = ServerFixture;

// MakeDevice gives device n its own GUID and MAC but puts each one on 127.0.0.1. With devices 1
// and 2 stored, key kind 0 (GUID) and kind 1 (MAC) match one record, while kind 2 (address)
// matches both. An unknown key answers 0, not an error code.
TEST_F(QueryTest, TextKeysFindDevices)
{
    const uint32_t first = AddDevice(1);
    AddDevice(2);
    struct Case
    {
        int keyKind;
        QString key;
        int count;
    };
    const std::vector<Case> cases = {
        {0, QStringLiteral("guid-1"), 1},
        {1, QStringLiteral("00:11:22:33:44:01"), 1},
        {2, QStringLiteral("127.0.0.1"), 2},
        {0, QStringLiteral("guid-9"), 0},
    };
    for (const Case& c : cases) {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        EXPECT_EQ(JXCQueryDataByKey(m_server, VMS_OBJ_DEV, list.get(), c.keyKind, c.key, 0), c.count)
            << c.keyKind << " " << c.key.toStdString();
        // The filled list has to agree with the returned count before its first entry is read.
        ASSERT_EQ(list->GetCount(), c.count);
        if (c.count == 1) {
            EXPECT_EQ(list->At(0)->GetID(), first);
        }
    }
}

TEST_F(QueryTest, RelationsFindChannelsAndRecordServers)
{
    const uint32_t device = AddDevice(1);
    for (int index = 0; index < 4; ++index)
        AddChannel(device, index);
    RefPtr<IVMSDataDEV> recorder = MakeDevice(2);
    // The device-to-device query below passes this type value, 50, where the channel query passes
    // a device id. Device 1 keeps its default type, so only the recorder may come back.
    recorder->SetType(50);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, recorder.get()), JXC_OK);

    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    EXPECT_EQ(JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device, 0), 4);
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    ASSERT_EQ(JXCQueryDataByObj(m_server, VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV, 50, 0), 1);
    EXPECT_EQ(servers->At(0)->GetID(), recorder->GetID());

    IVMSData* out = nullptr;
    // Indexes 0 to 3 exist, so 2 finds the third channel and 7 further down finds nothing.
    ASSERT_EQ(JXCQueryChanByIDX(m_server, device, 2, &out), JXC_OK);
    RefPtr<IVMSData> third(out);
    EXPECT_EQ(static_cast<IVMSDataCHN*>(third.get())->GetChnIndex(), 2);
    EXPECT_EQ(JXCQueryChanByIDX(m_server, device, 7, &out), JXC_ERR_NOT_FOUND);
}

TEST_F(QueryTest, RecordsHandedOutAreCopies)
{
    const uint32_t device = AddDevice(1);
    RefPtr<IVMSData> copy(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device));
    ASSERT_TRUE(copy);
    // Only the local object changes, as nothing is sent back to the server; the second read must
    // still give the stored name.
    static_cast<IVMSDataDEV*>(copy.get())->SetName(QStringLiteral("changed locally"));
    RefPtr<IVMSDataDEV> fresh(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(m_server, device, fresh.get()), JXC_OK);
    EXPECT_EQ(fresh->GetName(), QStringLiteral("Device 1"));
    EXPECT_EQ(JXCGetDev(m_server, device + 100, fresh.get()), JXC_ERR_NOT_FOUND);

    RefPtr<IVMSList> batch(IVMSList::CreateObject());
    // An id without a record is left out of the batch and does not make the call fail: two ids
    // asked for, one record counted.
    EXPECT_EQ(JXCGetVMSObjectBatch(m_server, VMS_OBJ_DEV, {device, device + 100}, batch.get()), 1);
}
