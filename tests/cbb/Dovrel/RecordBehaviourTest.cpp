#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSJXCCfgPreview.h"
#include "JXBase/CAutoRelease.h"
#include "JXBase/RefPtr.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
// Counts how many records are alive, to prove that holders release at zero.
class CountingRecord : public IVMSData
{
public:
    static int alive;
    CountingRecord() : IVMSData(VMS_OBJ_DEV_STATUS) { ++alive; }
    bool Exchange(QJsonObject& node, bool save) override { return IVMSData::Exchange(node, save); }

protected:
    ~CountingRecord() override { --alive; }
};
int CountingRecord::alive = 0;
} // namespace

TEST(RecordOwnership, HoldersReleaseAtZero)
{
    {
        RefPtr<IVMSArray> array(IVMSArray::CreateObject());
        RefPtr<IVMSDataHIR> root(IVMSDataHIR::CreateObject());
        auto* a = new CountingRecord();
        auto* b = new CountingRecord();
        const CAutoRelease<IVMSData> scope{a, b};
        ASSERT_TRUE(array->Add(a));
        ASSERT_TRUE(array->Set(0, b)) << "replaces and releases a";
        EXPECT_EQ(a->GetRef(), 1);
        EXPECT_EQ(b->GetRef(), 2);
        RefPtr<IVMSDataHIR> child(IVMSDataHIR::CreateObject());
        child->SetData(a);
        ASSERT_TRUE(root->AppendChild(child.get()));
        EXPECT_EQ(child->GetParent(), root.get());
        EXPECT_EQ(root->Child(static_cast<const IVMSData*>(a)), child.get());
        EXPECT_EQ(CountingRecord::alive, 2);
    }
    EXPECT_EQ(CountingRecord::alive, 0);
}

TEST(RecordNesting, GroupItemsViewGridsAndSchedulesSurviveJson)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetID(4);
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    channel->SetID(40);
    channel->SetDeviceId(4);
    channel->SetChnIndex(2);
    channel->SetChnName(QStringLiteral("Gate"));
    channel->SetStreamURL(0, QStringLiteral("tovi://10.0.0.4:34567/mode=real&idc=2&ids=1"));
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(9);
    ASSERT_TRUE(group->InsertItem(device.get(), channel.get()));
    EXPECT_FALSE(group->InsertItem(device.get(), channel.get())) << "one item per channel";
    group->AddChangeItems(IVMSDataGRP::kChangeAdded, QStringLiteral("770,40"));
    RefPtr<IVMSDataGRP> groupBack(IVMSDataGRP::CreateObject());
    ASSERT_EQ(groupBack->LoadJsonString(group->ToJsonString()), 0);
    ASSERT_EQ(groupBack->GetVideoItemCount(), 1);
    IVMSDataGRPVideoItem* item = groupBack->GetVideoItem(40);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetGroupId(), 9u);
    EXPECT_EQ(item->GetDevId(), 4u);
    EXPECT_EQ(item->GetRawURL(1), channel->GetStreamURL(0));
    EXPECT_EQ(groupBack->GetChangeItems(IVMSDataGRP::kChangeAdded), QStringList{QStringLiteral("770,40")});
    EXPECT_EQ(channel->GetRelateDataID(VMS_OBJ_DEV), 4u);

    RefPtr<IVMSDataPRE> preview(IVMSDataPRE::CreateObject());
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(3);
    grid->SetChanID(40);
    grid->SetStreamURL(QStringLiteral("tovi://admin:s3cret@10.0.0.4:34567/mode=real&idc=2&ids=1"));
    grid->SetAccessKey(QStringLiteral("key-1"));
    grid->SetListening(true);
    ASSERT_TRUE(preview->AddGrid(grid.get()));
    std::set<int> empty;
    preview->EmptySlots(empty);
    EXPECT_EQ(empty, (std::set<int>{0, 1, 2}));
    const QByteArray text = preview->ToJsonString();
    EXPECT_FALSE(text.contains("s3cret")) << "stored views never hold a password";
    EXPECT_FALSE(text.contains("key-1"));
    RefPtr<IVMSDataPRE> previewBack(IVMSDataPRE::CreateObject());
    ASSERT_EQ(previewBack->LoadJsonString(text), 0);
    ASSERT_TRUE(previewBack->GetGridByIndex(3));
    EXPECT_EQ(previewBack->GetGridByIndex(3)->StreamURL(),
              QStringLiteral("tovi://admin:*****@10.0.0.4:34567/mode=real&idc=2&ids=1"));
    RefPtr<IVMSData> copy(preview->Clone());
    IVMSDataPanelGrid* copiedGrid = static_cast<IVMSDataPRE*>(copy.get())->GetGridByIndex(3);
    ASSERT_TRUE(copiedGrid);
    EXPECT_NE(copiedGrid, grid.get()) << "a deep copy";
    EXPECT_EQ(copiedGrid->GetAccessKey(), QStringLiteral("key-1")) << "copies keep in-memory fields";
    EXPECT_TRUE(copiedGrid->IsListening());

    RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
    EXPECT_TRUE(setting->IsScheduleEmpty());
    ASSERT_TRUE(setting->GetSchedule(2)->Add(1, 3600, 1800));
    EXPECT_FALSE(setting->GetSchedule(2)->Add(1, 86000, 1000)) << "past midnight";
    RefPtr<IVMSData> settingBack(setting->Clone());
    const auto& day = static_cast<IVMSDataCHNRec*>(settingBack.get())->GetSchedule(2)->GetSchedule(1);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].start, 3600u);
    EXPECT_EQ(day[0].end, 5400u);
}

TEST(DeviceOpen, FailsWithACodeWithoutAReachableDevice)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    EXPECT_EQ(device->Open(nullptr, nullptr), nullptr);
    EXPECT_LT(device->GetLastOpenError(), 0);

    QTcpServer probe; // a free port that nobody listens on once the probe closes
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(port);
    device->UpdateDeviceURL();
    JXDEVICE handle = device->Open("admin", "pw");
    EXPECT_EQ(handle, nullptr);
    EXPECT_LT(device->GetLastOpenError(), 0);
    device->Close(handle);
    EXPECT_EQ(handle, nullptr);
}

TEST(IVMSDataDEVSrh, CopiesKeepTheNotActivatedAnswer)
{
    RefPtr<IVMSDataDEVSrh> answer(static_cast<IVMSDataDEVSrh*>(VMSCreateObject(VMS_OBJ_DEV_SEARCH)));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->IsActivated());
    answer->SetActivated(false);
    RefPtr<IVMSData> copy(answer->Clone());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(static_cast<IVMSDataDEVSrh*>(copy.get())->IsActivated());

    RefPtr<IVMSDataDEVSrh> older(static_cast<IVMSDataDEVSrh*>(VMSCreateObject(VMS_OBJ_DEV_SEARCH)));
    ASSERT_EQ(older->LoadJsonString("{\"type\":259,\"id\":3}"), 0);
    EXPECT_TRUE(older->IsActivated()) << "a form without the key reads as activated";
}

TEST(IVMSJXCCfgPreview, CopiesComparesClearsAndExchangesScrAndName)
{
    RefPtr<IVMSJXCCfgPreview> first(IVMSJXCCfgPreview::CreateObject());
    RefPtr<IVMSJXCCfgPreview> second(IVMSJXCCfgPreview::CreateObject());
    EXPECT_EQ(first->GetScr(), 0u);
    EXPECT_EQ(first->GetName(), nullptr);
    EXPECT_TRUE(first->Equals(second.get())) << "two empty records";
    EXPECT_FALSE(first->Equals(nullptr));
    first->SetScr(3);
    first->SetName("Hall");
    EXPECT_FALSE(first->Equals(second.get()));
    ASSERT_TRUE(second->Copy(first.get()));
    EXPECT_TRUE(second->Equals(first.get()));
    EXPECT_NE(second->GetName(), first->GetName()) << "the name is a copy";
    EXPECT_FALSE(second->Copy(nullptr));

    QJsonObject node;
    EXPECT_FALSE(first->Exchange(node, true));
    EXPECT_EQ(node.value(QStringLiteral("scr")).toInt(), 3);
    EXPECT_EQ(node.value(QStringLiteral("name")).toString(), QStringLiteral("Hall"));
    first->Clear();
    EXPECT_EQ(first->GetName(), nullptr);
    node.insert(QStringLiteral("name"), QStringLiteral("Gate"));
    first->Exchange(node, false);
    EXPECT_STREQ(first->GetName(), "Gate");
}
