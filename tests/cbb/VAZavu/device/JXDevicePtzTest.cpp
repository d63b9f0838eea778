// PTZ through the device calls against the simulated PTZ camera: moves held and stopped, presets stored and
// called, tours changed and run, the configuration read back, coaxial commands, and the presets of IoT
// devices through the CGI.
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXPtzCommand.h"
#include "VAZavu/VAZavuError.h"

#include "JXConfig/CJXCameraAbilityCfg.h"
#include "JXConfig/CJXCoaxControl.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
constexpr int kTimeoutMs = 5000;
constexpr int kChannel = 1; // the second channel, from 0
constexpr int kSpeed = 4;   // 20 degrees a second

// The simulator is reached through the static s_devsim and not through a member, so a test should
// not count on untouched device state. That is why SetUp sends the head to zero and the coaxial
// test compares with a count it took beforehand.
class JXDevicePtzTest : public DevsimSuite<JXDevicePtzTest>
{
public:
    static QStringList DevsimArguments()
    {
        // Two channels are needed because the tests use channel index 1.
        return DevsimLauncher::NvrArguments(2) << QStringLiteral("--ptz");
    }

protected:
    void SetUp() override
    {
        // The connection has to exist before the head can be moved. Preset 33, called next, is the
        // one the device lists by itself as a special preset, so it works without having been
        // stored.
        ASSERT_EQ(JXDeviceOpen(&m_handle, s_devsim->DeviceUrl().toUtf8().constData(), nullptr, nullptr), 0);
        // every test starts from the head's zero
        ASSERT_EQ(Ptz(JXPTZ_GOTO_PRESET, 0, 33, 0, false), 0);
    }
    // GoogleTest calls this after a fatal failure in SetUp too, so the handle can still be null
    // here.
    void TearDown() override { JXDeviceClose(m_handle); }

    // The meaning of the numbers depends on the command: p1 is the tour or line scan number, p2
    // the speed of a move or the preset to call, and p3 starts or stops a tour. A move ends when
    // the same command is sent again with stop set.
    int Ptz(int command, int64_t p1, int64_t p2, int64_t p3, bool stop)
    {
        return JXDevicePTZControl(m_handle, command, kChannel, p1, p2, p3, stop ? 1 : 0);
    }
    // Device calls count channels from 0 and the simulator's PTZ fields from 1, hence the + 1.
    // Text that is no number reads as 0.
    static double Field(const char* name)
    {
        return s_devsim->PtzField(kChannel + 1, QLatin1String(name)).toDouble();
    }
    // Turns right for about ms and stops; the pan where it stopped.
    double TurnRight(int ms)
    {
        // EXPECT is used because the function returns a value, and GoogleTest's ASSERT macros need
        // a void function. At 20 degrees a second, 500 ms turn the head by about 10 degrees.
        EXPECT_EQ(Ptz(JXPTZ_RIGHT, 0, kSpeed, 0, false), 0);
        QThread::msleep(static_cast<unsigned long>(ms));
        EXPECT_EQ(Ptz(JXPTZ_RIGHT, 0, kSpeed, 0, true), 0);
        return Field("pan");
    }
    int ReadConfig(CJXPtzAdvCfg& config)
    {
        // The record passed as output also carries the request, so command and channel must be set
        // before the call.
        config.set_command(PTZCFG_ALL_NEW);
        config.set_channelIndex(kChannel);
        return JXDeviceIoControl(m_handle, JXDEV_IO_GET_PTZCFG, nullptr, &config, kTimeoutMs);
    }
    int StorePreset(int number, const char* name)
    {
        CJXPtzPresetPointCfg presets;
        presets.SetChannelID(kChannel);
        CJXPtzPresetPoint point;
        point.set_preset_id(static_cast<uint8_t>(number));
        point.set_preset_name(name);
        presets.add_coPreset_info(point);
        // The record is a list, and this index names the item to be stored. The list holds just
        // the point added above, hence 0.
        presets.set_last_changed_coPreset_index(0);
        // The record goes into the output position although it is written to the device; the
        // delete call further down does the same.
        return JXDeviceIoControl(m_handle, JXDEV_IO_SET_PTZ_PRESET, nullptr, &presets, kTimeoutMs);
    }

    JXDEVICE m_handle = nullptr;
};
} // namespace

TEST_F(JXDevicePtzTest, HoldingUpForASecondTiltsTheHeadAndTheReleaseStopsIt)
{
    // Up makes the tilt value smaller, so the limits below are subtracted from this reading.
    const double before = Field("tilt");
    QElapsedTimer held;
    held.start();
    ASSERT_EQ(Ptz(JXPTZ_UP, 0, kSpeed, 0, false), 0);
    // Read while the command is still held, as the state ends with the release.
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("moving")), QStringLiteral("1"));
    QThread::msleep(1000);
    ASSERT_EQ(Ptz(JXPTZ_UP, 0, kSpeed, 0, true), 0);
    const double seconds = held.elapsed() / 1000.0;
    const double stopped = Field("tilt");
    // 20 degrees a second for at least the second held and at most until the release was answered
    EXPECT_LT(stopped, before - 15);
    // The measured time is used instead of the nominal second, because the calls take time
    // themselves. If the release is answered after 1.1 s, the head may have moved 22 degrees, plus
    // 2 of slack.
    EXPECT_GT(stopped, before - 20 * seconds - 2) << seconds;
    QThread::msleep(300);
    // A head still turning at 20 degrees a second would have moved another 6 degrees in these 300
    // ms.
    EXPECT_DOUBLE_EQ(Field("tilt"), stopped) << "stopped";
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("moving")), QStringLiteral("0"));
    EXPECT_EQ(Field("pan"), 0) << "only the tilt moved";
    // Counted from 1, kChannel is the first channel, which got no command.
    EXPECT_TRUE(s_devsim->Ptz(kChannel).startsWith(QStringLiteral("command=-1"))) << "another channel's head";
}

TEST_F(JXDevicePtzTest, APresetStoredIsCalledBackAndListedWithItsName)
{
    const double stored = TurnRight(500);
    // About 10 degrees are expected after 500 ms; asking for 5 leaves room for timing.
    ASSERT_GT(stored, 5);
    ASSERT_EQ(StorePreset(3, "Gate"), 0);
    // The head has to leave the stored position, or the call of preset 3 would prove nothing.
    const double away = TurnRight(500);
    ASSERT_GT(away, stored + 5);
    ASSERT_EQ(Ptz(JXPTZ_GOTO_PRESET, 0, 3, 0, false), 0);
    EXPECT_DOUBLE_EQ(Field("pan"), stored);
    EXPECT_EQ(Ptz(JXPTZ_GOTO_PRESET, 0, 7, 0, false), VAZAVU_ERR_DEVICE) << "no preset 7";

    CJXPtzPresetPointCfg presets;
    presets.SetChannelID(kChannel);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_PTZ_PRESET_POINTS, nullptr, &presets, kTimeoutMs), 0);
    // The same limit makes number 41 fail at the end of this test.
    EXPECT_EQ(presets.get_totalPreset_max_num(), 40);
    const CJXPtzPresetPoint* gate = presets.get_coPreset_info_by_id(3);
    ASSERT_NE(gate, nullptr);
    EXPECT_STREQ(gate->get_preset_name(), "Gate");
    // The special preset is kept apart from the stored ones, so preset 3 does not appear in this
    // list and 33 is found only here.
    ASSERT_EQ(presets.get_spPreset_num(), 1);
    EXPECT_EQ(presets.get_info_from_special_preset(0)->get_preset_id(), 33);
    EXPECT_EQ(presets.get_info_from_special_preset(0)->get_preset_type(), 1);

    // Deletion takes the item at this index, not a preset number, so number 3 is first translated
    // into its position in the list that was read.
    presets.set_last_changed_coPreset_index(presets.get_coPreset_index_by_id(3));
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_DELETE_PTZ_PRESET, nullptr, &presets, kTimeoutMs), 0);
    EXPECT_EQ(Ptz(JXPTZ_GOTO_PRESET, 0, 3, 0, false), VAZAVU_ERR_DEVICE) << "deleted";
    // With no item chosen the library itself refuses the call, which shows in the argument code;
    // the device would answer with the device code.
    presets.set_last_changed_coPreset_index(-1);
    EXPECT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_DELETE_PTZ_PRESET, nullptr, &presets, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT)
        << "no preset named: nothing sent";
    EXPECT_EQ(StorePreset(41, "Beyond"), VAZAVU_ERR_DEVICE) << "above the device's count";
}

TEST_F(JXDevicePtzTest, ATourBuiltThroughTheConfigurationVisitsItsPresetsInOrder)
{
    // Preset 1 is stored at zero and preset 2 after a turn of about 10 degrees, so the tour has
    // two different places to visit.
    ASSERT_EQ(StorePreset(1, "One"), 0);
    TurnRight(500);
    ASSERT_EQ(StorePreset(2, "Two"), 0);
    CJXPtzAdvCfg config;
    ASSERT_EQ(ReadConfig(config), 0);
    EXPECT_TRUE(config.get_tour_cfg()->get_tour_abbi()->get_is_new_ptz());
    EXPECT_EQ(config.get_ptz_abbi()->Get_MaxTourNum(), 8);
    EXPECT_EQ(config.get_ptz_abbi()->Get_MaxSelfStudyNum(), 4);
    EXPECT_EQ(config.GetCamAbility2(), 1u);

    // presets 2 then 1 join tour 5, one second each
    CJXPtzTourInfo* tours = config.get_tour_cfg()->get_tour_info();
    // The tour has to be in the record before presets can join it. It is appended behind any tours
    // that were read, so its index is the total minus one.
    CJXPtzTourPresetInfo tour;
    tour.set_tour_index(5);
    tours->add_tour_item_info(tour);
    tours->set_last_changed_tour_index(tours->get_tour_total_num() - 1);
    // The order 2, 1 is not the numeric one, so a device that sorted the presets would be noticed.
    for (int preset : {2, 1}) {
        CJXPtzPresetPoint point;
        point.set_preset_id(static_cast<uint8_t>(preset));
        point.SetSpeed(5);
        point.SetDWellTime(1);
        // The change must go into the entry held by config, which is what gets sent, and not into
        // the local tour.
        CJXPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(5);
        item->add_preset_info(point);
        // Two indexes choose what is sent: the tour index set before the loop and this preset
        // index. Each pass therefore adds one preset to the tour.
        item->set_last_changed_tourPreset_index(item->get_preset_count() - 1);
        config.set_command(PTZCFG_ADD_TOUR_PRESET_NEW);
        ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_SET_PTZ_TOUR, nullptr, &config, kTimeoutMs), 0)
            << preset;
    }
    // Read into a fresh record, so the checks see what the device stored and not what config
    // already held.
    CJXPtzAdvCfg read;
    ASSERT_EQ(ReadConfig(read), 0);
    const CJXPtzTourPresetInfo* stored = read.get_tour_cfg()->get_tour_info()->find_tourPresetInfo_by_id(5);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->get_preset_count(), 2);
    EXPECT_EQ(stored->get_preset_info(0)->get_preset_id(), 2);
    EXPECT_EQ(stored->get_preset_info(1)->get_preset_id(), 1);
    EXPECT_EQ(stored->get_preset_info(1)->get_dwellTime_param()->get_cur_value(), 1u);

    ASSERT_EQ(Ptz(JXPTZ_TOUR, 5, 0, kJXPtzTourStart, false), 0);
    QElapsedTimer clock;
    clock.start();
    // The third visit shows that the tour starts over after its last preset. The loop asks every
    // 100 ms and gives up after 6 seconds, which is ample for stops of one second.
    while (!s_devsim->PtzField(kChannel + 1, QStringLiteral("visits")).startsWith(QStringLiteral("2,1,2")) &&
           clock.elapsed() < 6000)
        QThread::msleep(100);
    // Checked again because the loop also ends when its time has run out.
    EXPECT_TRUE(
        s_devsim->PtzField(kChannel + 1, QStringLiteral("visits")).startsWith(QStringLiteral("2,1,2")))
        << s_devsim->Ptz(kChannel + 1).toStdString();
    ASSERT_EQ(Ptz(JXPTZ_TOUR, 5, 0, kJXPtzTourStop, false), 0);
    // Tour 0 stands for none running.
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("tour")), QStringLiteral("0"));

    // the first preset leaves the tour, then the tour goes
    read.get_tour_cfg()->get_tour_info()->set_last_changed_tour_index(
        read.get_tour_cfg()->get_tour_info()->find_tourPresetIndex_by_id(5));
    // Index 0 is preset 2, the first one added; the tour index set above selects tour 5.
    read.get_tour_cfg()->get_tour_info()->find_tourPresetInfo_by_id(5)->set_last_changed_tourPreset_index(0);
    read.set_command(PTZCFG_DELETE_TOUR_PRESET_NEW);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_SET_PTZ_TOUR, nullptr, &read, kTimeoutMs), 0);
    // The tour index in the record still points to tour 5, so only the command has to change.
    read.set_command(PTZCFG_DELETE_TOUR_NEW);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_SET_PTZ_TOUR, nullptr, &read, kTimeoutMs), 0);
    CJXPtzAdvCfg after;
    ASSERT_EQ(ReadConfig(after), 0);
    EXPECT_EQ(after.get_tour_cfg()->get_tour_info()->find_tourPresetInfo_by_id(5), nullptr);
    EXPECT_EQ(Ptz(JXPTZ_TOUR, 5, 0, kJXPtzTourStart, false), VAZAVU_ERR_DEVICE) << "the tour is gone";
}

TEST_F(JXDevicePtzTest, TheLineScanStaysBetweenItsBorders)
{
    // The borders are wherever the head stands when they are set: the left one after about 6
    // degrees, the right one after about 16 more.
    const double left = TurnRight(300);
    ASSERT_EQ(Ptz(JXPTZ_LINESCAN_LEFT, 1, 0, 0, false), 0);
    const double right = TurnRight(800);
    ASSERT_EQ(Ptz(JXPTZ_LINESCAN_RIGHT, 1, 0, 0, false), 0);
    ASSERT_EQ(Ptz(JXPTZ_LINESCAN_START, 1, 0, 0, false), 0);
    // Ten readings over at least 1.5 seconds sample the scan at different places, with 0.05
    // degrees of slack at either border.
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(150);
        const double pan = Field("pan");
        EXPECT_GE(pan, left - 0.05);
        EXPECT_LE(pan, right + 0.05);
    }
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("linescan")), QStringLiteral("1"));
    ASSERT_EQ(Ptz(JXPTZ_LINESCAN_STOP, 1, 0, 0, false), 0);
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("linescan")), QStringLiteral("0"));
}

TEST_F(JXDevicePtzTest, CameraAbilityAndCoaxialCommandsReachTheDevice)
{
    CJXCameraAbilityCfg ability;
    ability.SetChannelNo(kChannel);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_GET_CAMERA_ABILITY, nullptr, &ability, kTimeoutMs), 0);
    EXPECT_EQ(ability.GetCamAbility2(), 1u);
    // Earlier commands may already be counted, so the test looks at the increase of two.
    const int before = s_devsim->PtzField(kChannel + 1, QStringLiteral("coax")).toInt();
    CJXCoaxControl coax;
    coax.SetCmd(kChannel, 1);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_COAX_CONTROL, &coax, nullptr, kTimeoutMs), 0);
    coax.SetCmd(kChannel, 17);
    ASSERT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_COAX_CONTROL, &coax, nullptr, kTimeoutMs), 0);
    EXPECT_EQ(s_devsim->PtzField(kChannel + 1, QStringLiteral("coax")).toInt(), before + 2);
    EXPECT_EQ(JXDeviceIoControl(m_handle, JXDEV_IO_COAX_CONTROL, nullptr, &coax, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT)
        << "the command goes as the input";
}

// This test starts its own simulator, because the one of the fixture is started with --ptz.
TEST(JXDevicePtzPlainTest, ACameraWithoutPtzRefusesTheConfiguration)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    JXDEVICE handle = nullptr;
    ASSERT_EQ(JXDeviceOpen(&handle, sim.DeviceUrl().toUtf8().constData(), nullptr, nullptr), 0);
    CJXPtzAdvCfg config;
    EXPECT_EQ(JXDeviceIoControl(handle, JXDEV_IO_GET_PTZCFG, nullptr, &config, kTimeoutMs),
              VAZAVU_ERR_DEVICE);
    // the head itself still moves
    EXPECT_EQ(JXDevicePTZControl(handle, JXPTZ_LEFT, 0, 0, 3, 0, 0), 0);
    // The same command with the last argument 1 ends the move begun above.
    EXPECT_EQ(JXDevicePTZControl(handle, JXPTZ_LEFT, 0, 0, 3, 0, 1), 0);
    JXDeviceClose(handle);
}

TEST(JXDevicePtzIotTest, ThirtyTwoPresetSlotsAddedCalledAndDeleted)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("IOT")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    JXCGIHANDLE handle = nullptr;
    ASSERT_EQ(JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()), 0);
    JXCGIIOTPreset add;
    // The number stays 0 in both additions; the list read below shows that they received 1 and 2.
    // Clearing the structure also leaves a zero behind the copied name.
    std::memset(&add, 0, sizeof add);
    // The name is sent as UTF-8 in Base64 but comes back decoded in the list. The umlaut takes two
    // bytes, so the name has 4 bytes and 8 Base64 characters.
    const QByteArray name = QStringLiteral("Tür").toUtf8().toBase64();
    std::memcpy(add.name, name.constData(), static_cast<size_t>(name.size()));
    ASSERT_EQ(JXCGIConfigAddPreset(handle, &add), 0);
    ASSERT_EQ(JXCGIConfigAddPreset(handle, &add), 0);

    JXCGIIOTPreset entries[kJXCGIIOTPresetSlots];
    std::memset(entries, 0, sizeof entries);
    // The call fills an array that the caller provides with room for all slots. A slot without a
    // preset has the number 0.
    ASSERT_EQ(JXCGIConfigGetIOTPresetList(handle, entries), 0);
    EXPECT_EQ(entries[0].number, 1);
    EXPECT_EQ(QString::fromUtf8(entries[0].name), QStringLiteral("Tür"));
    EXPECT_EQ(entries[1].number, 2);
    for (int i = 2; i < kJXCGIIOTPresetSlots; ++i)
        EXPECT_EQ(entries[i].number, 0) << i;

    JXCGIIOTPreset call;
    std::memset(&call, 0, sizeof call);
    call.number = 2;
    EXPECT_EQ(JXCGIConfigIOTPresetGoto(handle, &call), 0);
    EXPECT_EQ(JXCGIConfigDeletePreset(handle, &call), 0);
    EXPECT_NE(JXCGIConfigIOTPresetGoto(handle, &call), 0) << "deleted";
    // Cleared again, as otherwise the 2 from the first reading could remain in the second slot.
    std::memset(entries, 0, sizeof entries);
    ASSERT_EQ(JXCGIConfigGetIOTPresetList(handle, entries), 0);
    EXPECT_EQ(entries[1].number, 0);
    // Twelve bytes are the eleven characters and their closing zero, which also cuts off the old
    // name. The space and the exclamation mark do not belong to the Base64 alphabet.
    std::memcpy(add.name, "not base64!", 12);
    EXPECT_NE(JXCGIConfigAddPreset(handle, &add), 0);
    JXCGIConfigDelete(handle);
}
