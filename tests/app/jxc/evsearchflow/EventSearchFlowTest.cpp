// Stored events in the real client from the first start, by mouse and keys: yesterday's motion events of
// one channel found in the event search, the recording of one played from its row at the event's time,
// and twenty of them handled at once with one note, which the event store keeps; the recording of an ONVIF
// recorder's event downloaded from its row.
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/StoredEvents.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 240000;
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kVideoLost = 0x03010001;

// The stored device's id; it gets the GUID that adding a device by its address gives it (and the ONVIF
// protocol when asked).
uint32_t StoredDeviceId(const QString& folder, bool onvif = false)
{
    JXCInitialize();
    JXCHandle server = nullptr;
    uint32_t id = 0;
    if (JXCCreateServer(&server, folder) == 0) {
        RefPtr<IVMSList> devices(IVMSList::CreateObject());
        JXCBatchGetDev(server, devices.get());
        auto* device = devices->GetCount() > 0 ? dynamic_cast<IVMSDataDEV*>(devices->At(0)) : nullptr;
        if (device) {
            device->SetGUID(QStringLiteral("3f6c1a52-hall-nvr"));
            if (onvif) {
                device->SetProtocal(QStringLiteral("onvif"));
                device->UpdateDeviceURL();
            }
            if (JXCUpdateData(server, VMS_CAT_DEVICE, device) == 0)
                id = device->GetID();
            // an ONVIF recorder is not logged in by our protocol: its channels are stored in the default group
            RefPtr<IVMSList> channels(IVMSList::CreateObject());
            for (int index = 1; onvif && id != 0 && index <= 4; ++index) {
                RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
                channel->SetDeviceId(id);
                channel->SetChnIndex(index);
                channels->Add(channel.get());
            }
            if (channels->GetCount() > 0 && JXCBatchAddChn(server, channels.get(), true) != 0)
                id = 0;
        }
        JXCDeleteServer(server);
    }
    JXCInvalidate();
    return id;
}
} // namespace

TEST(EventSearchFlowTest, YesterdaysMotionOfAChannelIsFoundPlayedAndHandledByMouse)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const uint32_t device = StoredDeviceId(data.path());
    ASSERT_NE(device, 0u);
    // Yesterday: 25 motion events of channel 2, besides other types, channels and days.
    const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(10, 0));
    std::vector<StoredEvent> events;
    for (int i = 0; i < 25; ++i)
        events.push_back(StoredEvent{2, kMotion, yesterday.addSecs(i * 120), yesterday.addSecs(i * 120 + 30)});
    for (int i = 0; i < 3; ++i)
        events.push_back(StoredEvent{2, kVideoLost, yesterday.addSecs(7200 + i * 60), yesterday.addSecs(7230 + i * 60)});
    for (int i = 0; i < 5; ++i)
        events.push_back(StoredEvent{1, kMotion, yesterday.addSecs(10800 + i * 60), yesterday.addSecs(10830 + i * 60)});
    for (int i = 0; i < 4; ++i)
        events.push_back(StoredEvent{2, kMotion, yesterday.addDays(-1).addSecs(i * 60),
                                     yesterday.addDays(-1).addSecs(i * 60 + 30)});
    ASSERT_TRUE(StoreEvents(data.path(), device, QStringLiteral("Hall NVR"), 4, events));

    FlowRun run(data.path(), QStringLiteral("evsearchflow=1"), QStringLiteral("evsearchshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("evsearchflow stuck")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("evsearchflow types cleared=1 picked=1 checked=1 ")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("evsearchflow ticked=1")).isEmpty()) << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("evsearchflow answered code=0")).isEmpty()) << all;
    // Exactly yesterday's motion events of the ticked channel.
    const QString found = FindLine(lines, QStringLiteral("evsearchflow found"));
    EXPECT_EQ(FieldNumber(found, QStringLiteral("rows")), 25) << all;
    EXPECT_EQ(FieldNumber(found, QStringLiteral("yesterday")), 25) << all;
    EXPECT_EQ(FieldNumber(found, QStringLiteral("motion")), 25) << all;
    EXPECT_EQ(FieldNumber(found, QStringLiteral("channel")), 25) << all;
    EXPECT_EQ(FieldNumber(found, QStringLiteral("pages")), 2) << all;
    // The player shows the recording from the event's start.
    const QString played = FindLine(lines, QStringLiteral("evsearchflow played"));
    ASSERT_FALSE(played.isEmpty()) << all;
    EXPECT_GE(FieldNumber(played, QStringLiteral("offset")), 0) << played.toStdString();
    EXPECT_LE(FieldNumber(played, QStringLiteral("offset")), 3) << played.toStdString();
    EXPECT_TRUE(played.contains(QStringLiteral("title=[Camera 2_Hall NVR_2 "))) << played.toStdString();
    // Twenty handled at once: shown handled and kept by the store.
    EXPECT_FALSE(FindLine(lines, QStringLiteral("evsearchflow checked=20 batch=1")).isEmpty()) << all;
    const QString handled = FindLine(lines, QStringLiteral("evsearchflow handled"));
    EXPECT_EQ(FieldNumber(handled, QStringLiteral("ids")), 20) << all;
    EXPECT_EQ(FieldNumber(handled, QStringLiteral("shown")), 20) << all;
    EXPECT_EQ(FieldNumber(handled, QStringLiteral("stored")), 20) << all;
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}

TEST(EventSearchFlowTest, AnOnvifRecordersEventRecordingIsDownloadedFromItsRow)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--record-gapless"), QStringLiteral("--onvif")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Hall NVR"), 4, true);
    const uint32_t device = StoredDeviceId(data.path(), true);
    ASSERT_NE(device, 0u);
    const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(10, 0));
    std::vector<StoredEvent> events;
    for (int i = 0; i < 3; ++i)
        events.push_back(
            StoredEvent{2, kMotion, yesterday.addSecs(i * 120), yesterday.addSecs(i * 120 + 20)});
    ASSERT_TRUE(StoreEvents(data.path(), device, QStringLiteral("Hall NVR"), 4, events));

    FlowRun run(data.path(), QStringLiteral("evsearchflow=download"), QStringLiteral("evsearchshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const QStringList& lines = run.Lines();
    const std::string& all = run.All();
    EXPECT_TRUE(FindLine(lines, QStringLiteral("evsearchflow stuck")).isEmpty()) << all;
    EXPECT_EQ(FieldNumber(FindLine(lines, QStringLiteral("evsearchflow found")), QStringLiteral("rows")), 3)
        << all;
    EXPECT_FALSE(FindLine(lines, QStringLiteral("evsearchflow queued rows=1")).isEmpty()) << all;
    const QString downloaded = FindLine(lines, QStringLiteral("evsearchflow downloaded"));
    ASSERT_FALSE(downloaded.isEmpty()) << all;
    EXPECT_EQ(FieldNumber(downloaded, QStringLiteral("bar")), 100) << downloaded.toStdString();
    EXPECT_GT(FieldNumber(downloaded, QStringLiteral("bytes")), 0) << downloaded.toStdString();
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
