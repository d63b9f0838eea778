// The abilities a logged-in device reports reach its record when it was stored without any, so that what
// the client offers for a device (talk, lights, focus reset, positioning by a box, coaxial control of its
// analog channels) follows the device; the analog channel count likewise;
// abilities stored by whoever added the device stay, and nothing is written again at later log-ins.
#include "ServerFixture.h"

#include "support/DevsimLauncher.h"

#include "status/DeviceWatcher.h"

#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/VMSObjectType.h"
#include "ZOZizIRI/CgiEnvelope.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
constexpr int kSyncWaitMs = 15000;
constexpr int kPollMs = 50;

uint64_t StoredAbilities(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    return JXCGetDev(server, deviceId, device.get()) == JXC_OK ? device->GetAblity() : 0;
}

QString StoredModelAndMac(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(server, deviceId, device.get()) != JXC_OK)
        return QString();
    return device->GetModel() + QLatin1Char('|') + device->GetMAC();
}

QString StoredVersion(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    return JXCGetDev(server, deviceId, device.get()) == JXC_OK ? device->GetNewVersion() : QString();
}

int StoredAnalogChannels(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    return JXCGetDev(server, deviceId, device.get()) == JXC_OK ? device->GetAnalogChanNumber() : -1;
}

int StoredVideoChannels(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    return JXCGetVideoChnList(server, deviceId, channels.get());
}

size_t DeviceRecordWrites(const std::vector<RecordedSignal>& notices)
{
    size_t writes = 0;
    for (const RecordedSignal& notice : notices)
        writes += notice.type == VMS_OBJ_DEV ? 1 : 0;
    return writes;
}

uint64_t Bits(std::initializer_list<int> abilities)
{
    uint64_t bits = 0;
    for (const int ability : abilities)
        bits |= uint64_t{1} << ability;
    return bits;
}
} // namespace

class DeviceAbilityTest : public ServerFixture
{
public:
    DeviceAbilityTest() { m_notices.Ignore(VMS_NOTICE_STATUS); }
};

TEST_F(DeviceAbilityTest, ADeviceStoredWithoutAbilitiesTakesThoseItReportsOnce)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("IPC"), QStringLiteral("--ptz"),
                        QStringLiteral("--count"), QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const auto add = [&](int index, uint64_t abilities) {
        RefPtr<IVMSDataDEV> device = MakeDevice(index + 1);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
        device->SetUser(sim.user(index));
        device->SetPwd(sim.password(index));
        device->SetAblity(abilities);
        device->UpdateDeviceURL();
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        return device->GetID();
    };
    const uint32_t learning = add(0, 0);
    const uint64_t given = Bits({23});
    const uint32_t known = add(1, given);

    // a PTZ camera with talk and lights: focus reset 5, talk 9 and 15, light 12, whistle 13, arming 23,
    // voice broadcast 28, box 29
    const uint64_t reported = Bits({5, 9, 12, 13, 15, 23, 28, 29});
    // both devices' first log-ins are over once each has stored what it reports (abilities, model, MAC)
    // and its channels, which come a second after the first log-in
    const QString unknown = QStringLiteral("|");
    QDeadlineTimer deadline(kSyncWaitMs);
    while ((StoredAbilities(m_server, learning) != reported ||
            StoredModelAndMac(m_server, learning) == unknown ||
            StoredModelAndMac(m_server, known) == unknown || StoredVideoChannels(m_server, learning) <= 0 ||
            StoredVideoChannels(m_server, known) <= 0) &&
           !deadline.hasExpired())
        QThread::msleep(kPollMs);
    ASSERT_EQ(StoredAbilities(m_server, learning), reported);
    ASSERT_NE(StoredModelAndMac(m_server, known), unknown);
    EXPECT_EQ(StoredAbilities(m_server, known), given);
    m_notices.Take();

    // later log-ins report the same abilities: the device records are not written again (event rules of
    // the new channels may still come)
    JXCSetDeviceWatchPeriod(100);
    QThread::msleep(600);
    JXCSetDeviceWatchPeriod(kJXCDeviceWatchPeriodMs);
    EXPECT_EQ(DeviceRecordWrites(m_notices.Take()), 0u);
    EXPECT_EQ(StoredAbilities(m_server, learning), reported);
    EXPECT_EQ(StoredAbilities(m_server, known), given);
}

TEST_F(DeviceAbilityTest, ARecorderWithAnalogCamerasReportsCoaxialControlAndItsAnalogChannelCount)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--coax"), QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);

    QDeadlineTimer deadline(kSyncWaitMs);
    while (StoredAnalogChannels(m_server, device->GetID()) != 2 && !deadline.hasExpired())
        QThread::msleep(kPollMs);
    EXPECT_EQ(StoredAnalogChannels(m_server, device->GetID()), 2);
    // coaxial lens control 4 and coaxial control of analog channels 6 beside talk, lights, arming and
    // voice broadcast
    EXPECT_EQ(StoredAbilities(m_server, device->GetID()), Bits({4, 6, 9, 12, 13, 15, 23, 28}));
}

// The warning light and whistle a recorder reports for each channel become its record's channel flags (the
// live windows offer the switches by them); what else the record keeps of a channel stays.
TEST_F(DeviceAbilityTest, ARecordersChannelsTakeTheLightsItReports)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    IVMSDataDEV::ChannelInfo kept;
    kept.index = 2;
    kept.cuid = QStringLiteral("CUID-2");
    kept.thirdStream = true;
    device->SetChannelInfo({kept});
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);

    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    const auto lit = [&] {
        return JXCGetDev(m_server, device->GetID(), stored.get()) == JXC_OK &&
               stored->IsWarningLightSupported(1) && stored->IsWhistleSupported(2);
    };
    QDeadlineTimer deadline(kSyncWaitMs);
    while (!lit() && !deadline.hasExpired())
        QThread::msleep(kPollMs);
    ASSERT_TRUE(lit());
    EXPECT_TRUE(stored->IsWhistleSupported(1));
    EXPECT_TRUE(stored->IsWarningLightSupported(2));
    EXPECT_FALSE(stored->IsWhistleSupported(3));
    QString cuid;
    EXPECT_TRUE(stored->GetCUID(cuid, 2));
    EXPECT_EQ(cuid, QStringLiteral("CUID-2"));
    EXPECT_TRUE(stored->IsThirdStreamSupported(2));
}

TEST(DeviceAbilityParseTest, TheLogInAnswerNamesEachChannelsLights)
{
    CgiAnswer none;
    QList<ChannelLights> lights;
    EXPECT_FALSE(DeviceWatcher::ReportedChannelLights(none, &lights));
    CgiAnswer answer;
    const struct
    {
        int index;
        int light;
        int whistle;
    } nodes[] = {{1, 1, 0}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}, {300, 1, 1}, {3, 2, 1}};
    for (const auto& node : nodes) {
        CgiNode& channel = answer.content.Add(QStringLiteral("channelinfo"));
        channel.Add(QStringLiteral("index"), node.index);
        channel.Add(QStringLiteral("warninglight"), node.light);
        channel.Add(QStringLiteral("whistle"), node.whistle);
    }
    ASSERT_TRUE(DeviceWatcher::ReportedChannelLights(answer, &lights));
    // channels outside 1-256 and a channel named again are left out; only 1 means "has it"
    const QList<ChannelLights> expected{{1, true, false}, {2, false, true}, {3, false, true}};
    EXPECT_EQ(lights, expected);
}

TEST(DeviceAbilityParseTest, TheLogInAnswerNamesTheAnalogChannelCount)
{
    struct Case
    {
        const char* field; // null: the answer has no analogchannels field
        int count;
    };
    const Case cases[] = {{nullptr, -1}, {"0", 0}, {" 4 ", 4}, {"-2", -1}, {"x", -1}, {"", -1}};
    for (const Case& c : cases) {
        CgiAnswer answer;
        if (c.field)
            answer.content.Add(QStringLiteral("analogchannels"), QString::fromLatin1(c.field));
        EXPECT_EQ(DeviceWatcher::ReportedAnalogChannels(answer), c.count) << (c.field ? c.field : "none");
    }
}

TEST(DeviceAbilityParseTest, TheLogInAnswerNamesTheAbilityBits)
{
    struct Case
    {
        const char* field; // null: the answer has no abilities field
        bool named;
        uint64_t bits;
    };
    const Case cases[] = {
        {nullptr, false, 0},
        {"", true, 0},
        {"5,29", true, Bits({5, 29})},
        {" 0 , 63 ", true, Bits({0, 63})},
        {"64,-1,x,,7", true, Bits({7})}, // out of range and malformed entries are skipped
    };
    for (const Case& c : cases) {
        CgiAnswer answer;
        if (c.field)
            answer.content.Add(QStringLiteral("abilities"), QString::fromLatin1(c.field));
        uint64_t bits = ~uint64_t{0};
        EXPECT_EQ(DeviceWatcher::ReportedAbilities(answer, &bits), c.named) << (c.field ? c.field : "none");
        if (c.named) {
            EXPECT_EQ(bits, c.bits) << c.field;
        }
    }
}

// A device added by its address shows the model and MAC it reports once it is logged in; what its adder
// stored stays. The firmware version is the one the device runs: taken by both, replacing a stored one.
TEST_F(DeviceAbilityTest, ADeviceStoredWithoutModelAndMacTakesThoseItReports)
{
    const QString version = QStringLiteral("V3.2.1 Build 261020");
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("IPC"), QStringLiteral("--model"),
                        QStringLiteral("Walk camera"), QStringLiteral("--count"), QStringLiteral("2"),
                        QStringLiteral("--version"), version});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const auto add = [&](int index, const QString& model, const QString& mac) {
        RefPtr<IVMSDataDEV> device = MakeDevice(index + 1);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
        device->SetUser(sim.user(index));
        device->SetPwd(sim.password(index));
        device->SetModel(model);
        device->SetMAC(mac);
        // what an earlier firmware left in the record
        device->SetNewVersion(mac.isEmpty() ? QString() : QStringLiteral("V1.0.0 Build 250101"));
        device->UpdateDeviceURL();
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        return device->GetID();
    };
    const uint32_t learning = add(0, QString(), QString());
    const uint32_t known = add(1, QStringLiteral("Given"), QStringLiteral("00:11:22:33:44:55"));

    QDeadlineTimer deadline(kSyncWaitMs);
    while (StoredModelAndMac(m_server, learning).startsWith(QLatin1Char('|')) && !deadline.hasExpired())
        QThread::msleep(kPollMs);
    const QString learned = StoredModelAndMac(m_server, learning);
    EXPECT_TRUE(learned.startsWith(QStringLiteral("Walk camera|00:1A:2B:"))) << learned.toStdString();
    EXPECT_EQ(learned.size(), QStringLiteral("Walk camera|00:1A:2B:3C:00:01").size())
        << learned.toStdString();
    EXPECT_EQ(StoredModelAndMac(m_server, known), QStringLiteral("Given|00:11:22:33:44:55"));
    EXPECT_EQ(StoredVersion(m_server, learning), version);
    QDeadlineTimer upgraded(kSyncWaitMs);
    while (StoredVersion(m_server, known) != version && !upgraded.hasExpired())
        QThread::msleep(kPollMs);
    EXPECT_EQ(StoredVersion(m_server, known), version);
}

TEST(DeviceAbilityParseTest, TheLogInAnswerNamesTheModelMacAndVersionAsPlainValues)
{
    const struct
    {
        const char* field;
        const char* value; // null: the answer has no such field
        const char* taken;
    } cases[] = {
        {"model", nullptr, ""},
        {"model", " IPC-4K ", "IPC-4K"},
        {"model", "two\nlines", ""},
        {"model", "0123456789012345678901234567890123456789012345678901234567890123456789", ""},
        {"mac", "00:1a:2b:3c:4d:5e", "00:1A:2B:3C:4D:5E"},
        {"mac", "00-1A-2B-3C-4D-5E", ""},
        {"mac", "<b>00:1A:2B:3C:4D:5E</b>", ""},
        {"mac", nullptr, ""},
        {"version", " V2.1.0 Build 260301 ", "V2.1.0 Build 260301"},
        {"version", "V2\x1b[2J", ""},
        {"version", "0123456789012345678901234567890123456789012345678901234567890123456789", ""},
        {"version", nullptr, ""},
    };
    for (const auto& c : cases) {
        CgiAnswer answer;
        if (c.value)
            answer.content.Add(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        const QLatin1String field(c.field);
        const QString taken = field == QLatin1String("model")     ? DeviceWatcher::ReportedModel(answer)
                              : field == QLatin1String("version") ? DeviceWatcher::ReportedVersion(answer)
                                                                  : DeviceWatcher::ReportedMac(answer);
        EXPECT_EQ(taken, QString::fromLatin1(c.taken)) << c.field << " " << (c.value ? c.value : "none");
    }
}
