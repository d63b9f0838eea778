// An event's recording downloaded from the devices the media search does not speak to: an ONVIF recorder
// (its search service, on a low channel and on one past 64) and an IoT device (its CGI); the plain parts of
// those searches as tables.
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "eventcenter/video/EventVideoOPT.h"
#include "eventcenter/video/EventVideoRules.h"
#include "base/DevicesStatusServices.h"
#include "support/DevsimLauncher.h"
#include "support/DownloadFinish.h"
#include "support/MediaProbe.h"
#include "support/RecordingPages.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <ctime>

namespace {
constexpr uint32_t kMotion = 0x03010002;
constexpr int kWaitMs = 60000;

struct Kind
{
    const char* name;
    QStringList devsim;
    QString protocol;
    uint16_t type;
    int channel; // the event's channel; the device has as many channels
};

class EventVideoKindsTest : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        PrepareRecordingPages(m_dir);
        m_sim =
            std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--channels"),
                                                         QString::number(GetParam().channel),
                                                         QStringLiteral("--record-gapless")} +
                                             GetParam().devsim);
        ASSERT_TRUE(m_sim->Start()) << m_sim->Error().toStdString();
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
        DevicesStatusServices::SetServer(m_server);
        m_device.reset(IVMSDataDEV::CreateObject());
        m_device->SetName(QStringLiteral("Recorder"));
        m_device->SetType(GetParam().type);
        m_device->SetProtocal(GetParam().protocol);
        m_device->SetAddress(QStringLiteral("127.0.0.1"));
        m_device->SetIPPort(static_cast<uint16_t>(m_sim->httpPort()));
        m_device->SetUser(m_sim->user());
        m_device->SetPwd(m_sim->password());
        m_device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    }

    void TearDown() override
    {
        DownloadRecManager::GetInstance()->RemoveAllTasks();
        DevicesStatusServices::SetServer(nullptr);
        if (m_server)
            JXCDeleteServer(m_server);
        JXCInvalidate();
        ZODUD::BusyLoading::SetSynchronous(false);
    }

    TempDataDir m_dir;
    std::unique_ptr<DevsimLauncher> m_sim;
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_device;
};
} // namespace

TEST_P(EventVideoKindsTest, TheEventsRecordingIsFoundAndDownloaded)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetDevID(m_device->GetID());
    const int channel = GetParam().channel;
    event->SetChnID(channel);
    event->SetSrcID(channel);
    event->SetEvent(kMotion);
    CJXTime start = CJXTime::Now();
    start.AddMS(-5 * 60 * 1000);
    event->GetTimeS() = start;
    CJXTime end = start;
    end.AddMS(20 * 1000);
    event->GetTimeE() = end;

    QTimer::singleShot(300, [] {
        if (auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
    auto* operation = new EventVideoDownload(event.get(), m_server);
    int announced = 0;
    QObject::connect(operation, &EventVideoDownload::signalDownLoadStar,
                     [&announced, channel](long, uint announcedChannel, const char*, const char*) {
                         EXPECT_EQ(announcedChannel, uint(channel));
                         ++announced;
                     });
    ASSERT_EQ(operation->Execute(nullptr), 0);
    operation->Release();
    QDeadlineTimer deadline(kWaitMs);
    while (announced == 0 && !deadline.hasExpired())
        QTest::qWait(100);
    ASSERT_EQ(announced, 1) << "the search found the event's recording";

    DownloadRecManager* service = DownloadRecManager::GetInstance();
    ASSERT_NE(service->GetTaskList(), nullptr);
    ASSERT_FALSE(service->GetTaskList()->empty());
    // every file queued is a recording of the event's own channel (the simulator names its files by channel)
    const CJXFileDescList* files = service->GetTaskList()->front()->fileList.get();
    ASSERT_TRUE(files && !files->IsEmpty());
    const QString prefix = QStringLiteral("ch%1_").arg(channel, 3, 10, QLatin1Char('0'));
    for (const CJXFileDesc* file : *files)
        EXPECT_TRUE(file->GetFileName().ToQString().startsWith(prefix)) << file->GetFileName().c_str();
    const QByteArray name = service->GetTaskList()->front()->saveName;
    QString written;
    ASSERT_NO_FATAL_FAILURE(FinishDownload(service, name, deadline, written));
    EXPECT_NEAR(ProbeSeconds(written), 20.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, EventVideoKindsTest,
    ::testing::Values(
        Kind{"Onvif", {QStringLiteral("--onvif")}, QStringLiteral("onvif"), VMS_DEV_NVR, 2},
        Kind{"OnvifPast64", {QStringLiteral("--onvif")}, QStringLiteral("onvif"), VMS_DEV_NVR, 65},
        Kind{"Iot", {QStringLiteral("--type"), QStringLiteral("IOT")}, QStringLiteral("tovi"), VMS_DEV_IOT, 2}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST(EventVideoRulesTest, FileRecordsCarryKindPackedTimesSizeAndChannel)
{
    const CJXTime begin(2026, 3, 1, 8, 5, 9);
    const CJXTime end(2026, 3, 1, 8, 6, 0);
    const JXFILEAVINFO info = EventVideoRules::FileInfo(begin, end, 5ull << 32, 3);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    EXPECT_EQ(bytes[8], 2);
    uint32_t packed = 0;
    std::memcpy(&packed, bytes + 16, 4);
    // second 9, minute 5, hour 8, day 1, month 3, year 26
    EXPECT_EQ(packed, 9u | 5u << 6 | 8u << 12 | 1u << 17 | 3u << 22 | 26u << 26);
    std::memcpy(&packed, bytes + 20, 4);
    EXPECT_EQ(packed, 0u | 6u << 6 | 8u << 12 | 1u << 17 | 3u << 22 | 26u << 26);
    uint32_t word = 0;
    std::memcpy(&word, bytes + 28, 4);
    EXPECT_EQ(word, UINT32_MAX) << "a size past 32 bits saturates";
    std::memcpy(&word, bytes + 40, 4);
    EXPECT_EQ(word, 3u);
}

TEST(EventVideoRulesTest, CgiRequestsAndResultsFollowTheirByteLayout)
{
    const CgiMediaSearchRequest request =
        EventVideoRules::CgiRequest(CJXTime(2026, 3, 1, 8, 5, 9), CJXTime(2026, 3, 1, 8, 6, 0), 2);
    const auto* raw = reinterpret_cast<const uint8_t*>(&request);
    const auto at = [raw](int offset) {
        int32_t value = 0;
        std::memcpy(&value, raw + offset, 4);
        return value;
    };
    uint16_t head = 0;
    std::memcpy(&head, raw, 2);
    EXPECT_EQ(head, 0xFF01);
    uint64_t mask = 0;
    std::memcpy(&mask, raw + 8, 8);
    EXPECT_EQ(mask, 2u) << "channel 2";
    EXPECT_EQ(raw[24], 2);
    EXPECT_EQ((std::vector<int32_t>{at(28), at(32), at(36), at(44), at(48), at(52)}),
              (std::vector<int32_t>{2026, 3, 1, 8, 5, 9}));
    EXPECT_EQ((std::vector<int32_t>{at(60), at(64), at(68), at(76), at(80), at(84)}),
              (std::vector<int32_t>{2026, 3, 1, 8, 6, 0}));
    const CgiMediaSearchRequest high =
        EventVideoRules::CgiRequest(CJXTime(2026, 3, 1), CJXTime(2026, 3, 1), 66);
    EXPECT_EQ(high.channelMask, 0u);
    EXPECT_EQ(high.channelMaskHigh, 2u) << "channel 66 in the second word";

    struct Case
    {
        const char* name;
        QString expected;
    };
    const Case names[] = {
        {"rec_0001.dav", QStringLiteral("rec_0001.dav")},
        {"a&b=c", QString()},
        {"../etc/passwd", QString()},
        {".hidden", QString()},
    };
    for (const Case& c : names) {
        CgiMediaSearchResult result{};
        std::strncpy(result.fileName, c.name, sizeof(result.fileName) - 1);
        EXPECT_EQ(EventVideoRules::ResultName(result), c.expected) << c.name;
    }
    EXPECT_EQ(EventVideoRules::CgiFileUri(QStringLiteral("tovi://10.0.0.5:80"), QStringLiteral("admin"),
                                          QStringLiteral("p&w"), QStringLiteral("rec_1.dav")),
              QStringLiteral("tovi://admin:p%26w@10.0.0.5:80/mode=file&type=rec&filename=rec_1.dav"));
}

TEST(EventVideoRulesTest, OnvifTimesShiftByTheOffsetOfTheirOwnMomentAndCredentialsStayWithTheDevice)
{
    // Central European time: UTC+1 in winter, UTC+2 in summer.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    EXPECT_EQ(EventVideoRules::LocalToUtc(CJXTime(2026, 7, 1, 8, 0, 0)), CJXTime(2026, 7, 1, 6, 0, 0));
    EXPECT_EQ(EventVideoRules::LocalToUtc(CJXTime(2026, 1, 1, 8, 0, 0)), CJXTime(2026, 1, 1, 7, 0, 0));
    CJXTime local;
    ASSERT_TRUE(EventVideoRules::OnvifToLocal(QStringLiteral("2026-07-01T06:00:00Z"), &local));
    EXPECT_EQ(local, CJXTime(2026, 7, 1, 8, 0, 0));
    ASSERT_TRUE(EventVideoRules::OnvifToLocal(QStringLiteral("20260101T070000Z"), &local));
    EXPECT_EQ(local, CJXTime(2026, 1, 1, 8, 0, 0));
    EXPECT_FALSE(EventVideoRules::OnvifToLocal(QStringLiteral("yesterday"), &local));
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();

    EXPECT_EQ(EventVideoRules::OnvifBytes(CJXTime(2026, 3, 1, 8, 0, 0), CJXTime(2026, 3, 1, 8, 0, 10)),
              10u * 102400u);
    EXPECT_EQ(EventVideoRules::OnvifBytes(CJXTime(2026, 3, 1, 0, 0, 0), CJXTime(2026, 3, 1, 12, 0, 0)),
              UINT32_MAX)
        << "twelve hours saturate instead of wrapping";

    struct Case
    {
        QString answered;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral("tovi://127.0.0.1:8080"), true},
        {QStringLiteral("tovi://127.0.0.1:8081"), false},
        {QStringLiteral("tovi://attacker.example:8080"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventVideoRules::SameDevice(c.answered, QStringLiteral("127.0.0.1"), 8080), c.same)
            << c.answered.toStdString();
    EXPECT_EQ(EventVideoRules::OnvifFileUri(QStringLiteral("tovi://127.0.0.1:8080"), QStringLiteral("admin"),
                                            QStringLiteral("a&b"), QStringLiteral("rec_7")),
              QStringLiteral("tovi://127.0.0.1:8080/mode=file&type=rec&filename=rec_7/authen=admin&a%26b"));
}
