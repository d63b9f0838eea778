// The PTZ panel's decisions as tables: what each button sends at a speed, the run states and their notices,
// the focus items, the preset rows built from a configuration, and the IoT name field.
#include "ptz/PtzPanelRules.h"

#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXPtzCommand.h"

#include <gtest/gtest.h>

using namespace PtzPanelRules;

namespace {
// Checks the decision functions behind the PTZ panel on plain values, with neither widgets nor a
// device. Sent holds the expected command of a table row, and ExpectSent compares it with the
// PtzSend that OnPress or OnRelease returns, requiring p3 to be 0 throughout. The row builders get
// configurations filled by hand; in the preset test one configuration grows step by step, so its
// later expectations depend on the entries added earlier.
struct Sent
{
    int code;
    int p1;
    int p2;
    bool stop;
};

// Uses EXPECT and not ASSERT, so one failing button reports all its differing fields, each with
// the button's name.
void ExpectSent(const PtzSend& send, const Sent& expected, const char* what)
{
    EXPECT_EQ(send.code, expected.code) << what;
    EXPECT_EQ(send.p1, expected.p1) << what;
    EXPECT_EQ(send.p2, expected.p2) << what;
    EXPECT_EQ(send.p3, 0) << what;
    EXPECT_EQ(send.stop, expected.stop) << what;
}
} // namespace

TEST(PtzPanelRules, EveryButtonSendsItsCodeOnPressAndItsStopOnRelease)
{
    struct Case
    {
        PtzButton button;
        const char* name;
        Sent press;
        Sent release;
    };
    // A code of -1 means that there is nothing to send. In the table, single-axis and lens moves
    // carry the speed in p2 only, diagonal moves carry it in p1 and p2, and the light and the two
    // focus commands carry none.
    constexpr int kNone = -1;
    // at speed 8
    const Case cases[] = {
        {PtzButton::Up, "up", {0, 0, 8, false}, {0, 0, 8, true}},
        {PtzButton::Down, "down", {1, 0, 8, false}, {1, 0, 8, true}},
        {PtzButton::Left, "left", {2, 0, 8, false}, {2, 0, 8, true}},
        {PtzButton::Right, "right", {3, 0, 8, false}, {3, 0, 8, true}},
        {PtzButton::LeftUp, "left up", {32, 8, 8, false}, {32, 8, 8, true}},
        {PtzButton::RightUp, "right up", {33, 8, 8, false}, {33, 8, 8, true}},
        {PtzButton::LeftDown, "left down", {34, 8, 8, false}, {34, 8, 8, true}},
        {PtzButton::RightDown, "right down", {35, 8, 8, false}, {35, 8, 8, true}},
        {PtzButton::ZoomIn, "zoom in", {4, 0, 8, false}, {4, 0, 8, true}},
        {PtzButton::ZoomOut, "zoom out", {5, 0, 8, false}, {5, 0, 8, true}},
        {PtzButton::FocusIn, "focus in", {7, 0, 8, false}, {7, 0, 8, true}},
        {PtzButton::FocusOut, "focus out", {6, 0, 8, false}, {6, 0, 8, true}},
        {PtzButton::IrisOpen, "iris open", {8, 0, 8, false}, {8, 0, 8, true}},
        {PtzButton::IrisClose, "iris close", {9, 0, 8, false}, {9, 0, 8, true}},
        {PtzButton::Light, "light", {66, 0, 0, false}, {66, 0, 0, true}},
        {PtzButton::AFReset, "focus reset", {16, 0, 0, false}, {kNone, 0, 0, false}},
        {PtzButton::AutoFocus, "auto focus", {69, 0, 0, false}, {kNone, 0, 0, false}},
        {PtzButton::None, "slider", {kNone, 0, 0, false}, {kNone, 0, 0, false}},
    };
    for (const Case& c : cases) {
        ExpectSent(OnPress(c.button, 8), c.press, c.name);
        ExpectSent(OnRelease(c.button, 8, false), c.release, c.name);
    }
}

TEST(PtzPanelRules, TheCentreSendsNothingOnPressAndAlternatesOnReleaseWithoutStop)
{
    EXPECT_EQ(OnPress(PtzButton::Centre, 8).code, -1);
    // The last argument tells whether the scan already runs: false gives the start code and true
    // the stop code. The stop flag stays false both times, and the speed travels in p1.
    ExpectSent(OnRelease(PtzButton::Centre, 8, false), {JXPTZ_HSCAN_START, 8, 0, false}, "first release");
    ExpectSent(OnRelease(PtzButton::Centre, 8, true), {JXPTZ_HSCAN_STOP, 8, 0, false}, "second release");
    // the speed follows the slider
    EXPECT_EQ(OnPress(PtzButton::Up, 3).p2, 3);
    EXPECT_EQ(OnPress(PtzButton::RightDown, 1).p1, 1);
}

TEST(PtzPanelRules, RunStatesBlockWithTheirNoticeAndOnlyKnownChannelsChange)
{
    RunStates states;
    // Setting a state for an unknown channel is ignored, and reading one gives idle. Ensure has to
    // create the entry first, with row -1 for no row.
    states.Set(7, PTZRUN_TOUR, PTZSTATE_TOUR, 2);
    EXPECT_FALSE(states.Has(7)) << "no entry until the connection came up";
    EXPECT_EQ(states.Get(7).state, PTZSTATE_IDLE);
    states.Ensure(7);
    EXPECT_EQ(states.Get(7).row, -1);
    states.Set(7, PTZRUN_TOUR, PTZSTATE_TOUR, 2);
    states.Ensure(7);
    EXPECT_EQ(states.Get(7).state, PTZSTATE_TOUR) << "ensuring keeps what runs";
    EXPECT_EQ(states.Get(7).row, 2);
    // The result tells whether there was an entry to remove, so the second call returns false.
    EXPECT_TRUE(states.Remove(7));
    EXPECT_FALSE(states.Remove(7));

    // The expected strings are text keys, not translated texts. Idle gives an empty string, which
    // means that nothing blocks.
    const std::pair<int, const char*> notices[] = {
        {PTZSTATE_IDLE, ""},
        {PTZSTATE_TOUR, "K6887_TourRunning"},
        {PTZSTATE_LINESCAN, "K6888_LineScanRunning"},
        {PTZSTATE_LINESCAN_LEFT, "K6889_LineScanLeft"},
        {PTZSTATE_PATROL, "K6891_PatrolRunning"},
        {PTZSTATE_PATROL_RECORDING, "K6892_PatrolRecording"},
        {PTZSTATE_HSCAN, "K6893_HScanRunning"},
    };
    for (const auto& notice : notices)
        EXPECT_EQ(BlockingText(notice.first), QLatin1String(notice.second)) << notice.first;
}

TEST(PtzPanelRules, FocusItemsFollowTheMaskAndIrisTheAbilityBits)
{
    // Mask 0x3 has bits 0 and 1 set and offers the two auto focus items, while 0x2 alone starts
    // with MF. QList::value returns a default pair when the index is out of range, so a list that
    // is too short fails the comparison and does not crash.
    EXPECT_EQ(FocusModeItems(0x3).value(0).first, QStringLiteral("K8544_AFClose")) << "bit 0 wins";
    EXPECT_EQ(FocusModeItems(0x3).value(1), qMakePair(QStringLiteral("K8545_AFOpen"), 1));
    EXPECT_EQ(FocusModeItems(0x2).value(0), qMakePair(QStringLiteral("MF"), 0));
    EXPECT_TRUE(FocusModeItems(0x4).isEmpty());
    // One of the bits 0, 1 or 13 is enough. 0x1000 is bit 12, right beside 13, and must not count.
    for (uint32_t bits : {0x1u, 0x2u, 0x2000u, 0x2003u})
        EXPECT_TRUE(IrisSupported(bits)) << bits;
    for (uint32_t bits : {0x0u, 0x4u, 0x1000u})
        EXPECT_FALSE(IrisSupported(bits)) << bits;
}

TEST(PtzPanelRules, SpecialPresetsAreNamedByTheirVersionAndTourValuesFallBackToFive)
{
    // the names as the English texts give them
    EXPECT_EQ(SpecialPresetName(1, 83), QStringLiteral("Clear all presets"));
    // The same number can have a name in one version and none in another: 33 is unnamed in version
    // 1 and named in version 2. Without a name the result is an empty string.
    EXPECT_EQ(SpecialPresetName(1, 33), QString());
    EXPECT_EQ(SpecialPresetName(2, 33), QStringLiteral("Back to zero"));
    EXPECT_EQ(SpecialPresetName(0, 45), QStringLiteral("Restore factory settings"));
    EXPECT_EQ(SpecialPresetName(2, 100), QString());

    // The tour's own value counts only if the flag is true and the value is not zero; otherwise
    // the third argument is used, and 5 if that is zero as well.
    EXPECT_EQ(TourPresetValue(true, 3, 7), 3u);
    EXPECT_EQ(TourPresetValue(true, 0, 7), 7u);
    EXPECT_EQ(TourPresetValue(false, 3, 7), 7u);
    EXPECT_EQ(TourPresetValue(true, 0, 0), 5u);
}

TEST(PtzPanelRules, PresetRowsMarkStoredAndSpecialPresetsAndNameOnlyStoredOnes)
{
    CJXPtzPresetPointCfg presets;
    presets.set_totalPreset_max_num(4);
    presets.set_spPreset_version(2);
    // One object is filled again for each entry. The rows below still show "Gate" for preset 2, so
    // a later change to the object does not reach the entries already added.
    CJXPtzPresetPoint point;
    point.set_preset_id(2);
    point.set_preset_name("Gate");
    presets.add_coPreset_info(point);
    point.set_preset_id(3);
    point.set_preset_name("");
    presets.add_coPreset_info(point);
    // a number both stored and special gets two rows: the stored one, then the special one
    point.set_preset_id(3);
    // The name is still empty from the stored entry, so the special row falls back to the bare
    // number, while the stored row gets "Preset3".
    presets.add_spPreset_info(point);
    point.set_preset_id(4);
    point.set_preset_name("own");
    presets.add_spPreset_info(point);

    // Filled by BuildPresetRows with number and name of the stored presets, the ones a tour can
    // use.
    std::map<unsigned, QString> names;
    const std::vector<PtzRow> rows = BuildPresetRows(presets, false, names);
    // Numbers 1 to 4 plus a second row for 3. From the duplicate on, a row's position is no longer
    // its number minus one: rows[4] is preset 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[0].configured);
    EXPECT_TRUE(rows[0].name.isEmpty());
    EXPECT_EQ(rows[1].name, QStringLiteral("Gate"));
    EXPECT_EQ(rows[2].number, 3);
    EXPECT_EQ(rows[2].name, QStringLiteral("Preset3"));
    EXPECT_EQ(rows[3].number, 3);
    EXPECT_EQ(rows[3].name, QStringLiteral("3")) << "the special 3: no fixed name in version 2, none stored";
    EXPECT_TRUE(rows[3].configured);
    EXPECT_EQ(rows[4].name, QStringLiteral("own")) << "no fixed name for 4 in version 2";
    EXPECT_TRUE(rows[4].configured);
    EXPECT_EQ(names.size(), 2u) << "special presets never join tours";
    EXPECT_EQ(names.at(2), QStringLiteral("Gate"));
    EXPECT_EQ(names.at(3), QStringLiteral("Preset3"));

    // an ONVIF device lists a stored preset only where its preset point has a name
    CJXPtzPresetPoint named;
    named.set_preset_name("onvif");
    // Neither point has been given an id, so their order decides: the unnamed first one stands for
    // preset 1, the named second one for preset 2, and preset 3 has none.
    presets.AddPresetPoint(CJXPtzPresetPoint());
    presets.AddPresetPoint(named);
    const std::vector<PtzRow> onvif = BuildPresetRows(presets, true, names);
    ASSERT_EQ(onvif.size(), 4u);
    EXPECT_TRUE(onvif[1].configured);
    EXPECT_EQ(onvif[2].name, QStringLiteral("3"))
        << "the stored 3 has no named point: only the special 3 shows";

    // numbers travel as 8 bits: a device announcing more gets numbers up to 255
    presets.set_totalPreset_max_num(300);
    // 300 does not fit into 8 bits and would wrap to 44, so the numbers end at 255. The extra row
    // for 3 makes it 256 rows.
    const std::vector<PtzRow> many = BuildPresetRows(presets, false, names);
    EXPECT_EQ(many.size(), 256u) << "255 numbers, 3 twice";
    EXPECT_EQ(many.back().number, 255);
}

TEST(PtzPanelRules, TourRowsAreNumberedAndMarkedWhereTheDeviceHasThem)
{
    CJXPtzAdvCfg config;
    config.get_ptz_abbi()->Set_MaxTourNum(3);
    CJXPtzTourPresetInfo tour;
    // Tour indexes count from 1, so index 2 marks rows[1]. The number of rows comes from the
    // ability value, 3, and not from the one tour the device has.
    tour.set_tour_index(2);
    config.get_tour_cfg()->get_tour_info()->add_tour_item_info(tour);
    const std::vector<PtzRow> rows = BuildTourRows(config);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, QStringLiteral("Tour1"));
    EXPECT_FALSE(rows[0].configured);
    EXPECT_TRUE(rows[1].configured);
    EXPECT_FALSE(rows[2].configured);
}

TEST(PtzPanelRules, AnIotPresetNameFitsItsFieldOrIsRefused)
{
    // Must hold the Base64 text and its closing zero: 93 bytes give 124 characters plus one, 125
    // in all, while 96 bytes give 128 plus one and exceed the field.
    char field[128];
    ASSERT_TRUE(EncodeIotPresetName(QStringLiteral("Tür"), field));
    // Decoding reads the field up to its zero byte, so this also checks that the text is
    // terminated.
    EXPECT_EQ(QByteArray::fromBase64(field), QStringLiteral("Tür").toUtf8());
    // 93 bytes of UTF-8 make 124 Base64 bytes and fit; 96 make 128 and do not
    EXPECT_TRUE(EncodeIotPresetName(QString(93, QLatin1Char('a')), field));
    // The field still holds the accepted name from the call before, so the empty first byte
    // checked next shows that a refusal clears it.
    EXPECT_FALSE(EncodeIotPresetName(QString(96, QLatin1Char('a')), field));
    EXPECT_EQ(field[0], '\0') << "a refused name leaves the field empty";
}
