// A channel's smart light: which scene is in force, the mode a cell shows and the mode a switch goes to,
// then the switch on the simulated NVR (its channels take modes 0 and 2 and start in 2) through the
// wrappers and the live controller.
#include "CellFixture.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/media/SmartLightRules.h"
#include "cell/media/SmartLightWrappers.h"
#include "cell/video/ChannelRef.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "Plimsa/RenderView.h"

#include <QSignalSpy>

#include <initializer_list>

namespace {
// Puts the time on one fixed day, other than the day of the period's bounds in the scene test, so
// a comparison that included the date would fail there.
CJXTime At(int hour, int minute, int second, int ms = 0)
{
    return CJXTime(2026, 12, 14, hour, minute, second, ms);
}

// The current mode need not be among the supported ones; the cases for NextMode rely on that.
CJXSmartLightCfg Light(std::initializer_list<int> modes, int current)
{
    CJXSmartLightCfg light;
    for (const int mode : modes)
        light.SetSupportSmartLightMode(mode, true);
    light.SetCurSmartLightMode(current);
    return light;
}

TEST(SmartLightRulesTest, TheSceneFollowsTheImageModeAndTheDayPeriodStrictly)
{
    struct Case
    {
        int imageMode;
        CJXTime now;
        int scene;
    };
    // the period's dates are empty: only its times of day count
    const CJXTime begin = CJXTime(2000, 1, 1, 6, 0, 0);
    const CJXTime end = CJXTime(2000, 1, 1, 18, 0, 0);
    // With image mode 0 the scene is 1 strictly between the bounds and 2 otherwise. 06:00:00.000
    // still gives 2 and one millisecond later gives 1; 17:59:59.999 gives 1 and 18:00:00 gives 2.
    // Image modes 2 and 3 give scene 0 whether the time lies in the period or not.
    const Case cases[] = {
        {0, At(12, 0, 0), 1},   {1, At(12, 0, 0), 1}, {0, At(6, 0, 0), 2} /* begin itself */,
        {0, At(6, 0, 0, 1), 1}, {0, At(18, 0, 0), 2}, {0, At(17, 59, 59, 999), 1},
        {0, At(23, 0, 0), 2},   {0, At(0, 0, 0), 2},  {2, At(12, 0, 0), 0},
        {3, At(23, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmartLightRules::SceneAt(c.imageMode, begin, end, c.now), c.scene)
            << c.imageMode << " " << c.now.GetHour() << ":" << c.now.GetMinute() << "." << c.now.GetMS();
}

TEST(SmartLightRulesTest, ShownModeAndNextMode)
{
    EXPECT_EQ(SmartLightRules::ShownMode(nullptr), -1) << "no settings for the scene";
    CJXImageInfo info;
    *info.GetSmartLightCfg() = Light({0, 1, 2}, 1);
    EXPECT_EQ(SmartLightRules::ShownMode(&info), 1);
    // One ability alone changes nothing; it takes the second one below to turn the shown mode into
    // -1.
    info.GetSmartLightCfg()->SetSupportSmartLightAbility(0, true);
    EXPECT_EQ(SmartLightRules::ShownMode(&info), 1);
    info.GetSmartLightCfg()->SetSupportSmartLightAbility(1, true);
    EXPECT_EQ(SmartLightRules::ShownMode(&info), -1) << "both abilities: no single mode to show";

    struct Case
    {
        CJXSmartLightCfg light;
        int next;
    };
    // The step goes to the next higher supported mode and wraps to the lowest: with 0 and 2, 0
    // skips to 2 and 2 returns to 0. An unsupported current mode counts as the first supported
    // one, so with 1 and 2 a current 0 starts from 1 and reaches 2. A single mode leads to itself,
    // and an empty set gives -1.
    const Case cases[] = {
        {Light({0, 2}, 2), 0},    {Light({0, 2}, 0), 2},
        {Light({0, 1, 2}, 0), 1}, {Light({0, 1, 2}, 1), 2},
        {Light({0, 1, 2}, 2), 0}, {Light({1, 2}, 0), 2} /* 0 not supported: first */,
        {Light({2}, 0), 2},       {Light({2}, 2), 2},
        {Light({}, 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmartLightRules::NextMode(c.light), c.next) << c.light.GetCurSmartLightMode();
}

class SmartLightTest : public CellFixture
{
protected:
    static SmartLightRequest Request(int channel)
    {
        SmartLightRequest request;
        request.channel = channel;
        request.deviceUrl = s_devsim->DeviceUrl().toUtf8();
        return request;
    }
};

TEST_F(SmartLightTest, CyclesThroughTheModesTheLightTakesOnTheDevice)
{
    constexpr int kChannel = 7;
    // A value no light reports, so the check below passes only if the call has written the mode.
    int mode = -5;
    ASSERT_EQ(GetSmartLightMode(Request(kChannel), &mode), 0);
    EXPECT_EQ(mode, 2) << "the simulated lights start in auto";
    ASSERT_EQ(CycleSmartLightMode(Request(kChannel), &mode), 0);
    EXPECT_EQ(mode, 0) << "modes 0 and 2: from 2 back to 0";
    // Asks the simulated device itself, since the returned mode alone would not prove that the
    // switch arrived there.
    EXPECT_EQ(s_devsim->ChannelValue(kChannel, QStringLiteral("smartlight")), 0);
    EXPECT_EQ(s_devsim->ChannelValue(kChannel + 1, QStringLiteral("smartlight")), 2) << "only that channel";
    ASSERT_EQ(CycleSmartLightMode(Request(kChannel), &mode), 0);
    EXPECT_EQ(mode, 2);
    ASSERT_EQ(GetSmartLightMode(Request(kChannel), &mode), 0);
    EXPECT_EQ(mode, 2);

    // every failure is -1, and leaves the mode given alone
    mode = 9;
    EXPECT_EQ(GetSmartLightMode(Request(kChannels + 1), &mode), -1) << "no such channel";
    EXPECT_EQ(CycleSmartLightMode(Request(0), &mode), -1) << "channels count from 1";
    // A copy of a request that worked, with just the address changed, so the failure can come from
    // nothing else.
    SmartLightRequest dead = Request(kChannel);
    dead.deviceUrl = "tovi://admin:x@127.0.0.1:9/";
    EXPECT_EQ(CycleSmartLightMode(dead, &mode), -1);
    // The 9 has gone through three failed calls, one read and two switches, so this one check
    // covers them together.
    EXPECT_EQ(mode, 9);
}

TEST_F(SmartLightTest, TheLiveControllerReadsAndSwitchesItsChannelsLight)
{
    constexpr uint32_t kChannel = 9;
    ZODUD::RenderView view;
    view.resize(320, 180);
    view.show();
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    // The controller gets the address of this reference, so changing the index further down
    // redirects it without building a new one.
    ChannelRef ref{0, device->GetID(), 0, kChannel};
    PreviewActionCtrl ctrl(&ref, nullptr);
    QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
    EXPECT_EQ(ctrl.QueryLightConfig(0), -9) << "no player before the stream is open";
    ctrl.GetPreviewState()->streamInUse = 2;
    ASSERT_EQ(ctrl.StartPreview(&view), 0);
    ASSERT_TRUE(WaitFor([&view] { return view.HasPicture(); }));
    // Drops the signals sent while the stream was opening; the loop below expects nothing but
    // smart light acts.
    acts.clear();

    // Argument 0 reads the mode and leaves it at 2, argument 1 switches it, here from 2 to 0.
    ASSERT_EQ(ctrl.QueryLightConfig(0), 0);
    EXPECT_EQ(ctrl.GetPreviewState()->smartLight, 2);
    ASSERT_EQ(ctrl.QueryLightConfig(1), 0);
    EXPECT_EQ(ctrl.GetPreviewState()->smartLight, 0);
    EXPECT_EQ(s_devsim->ChannelValue(int(kChannel), QStringLiteral("smartlight")), 0);
    ASSERT_GE(acts.count(), 2);
    for (const QList<QVariant>& act : acts)
        EXPECT_EQ(act[0].toInt(), PREVIEW_ACT_SMART_LIGHT);

    ref.channelIndex = kChannels + 1; // a channel the device lacks: the mode shown stays
    acts.clear();
    EXPECT_EQ(ctrl.QueryLightConfig(1), -1);
    EXPECT_EQ(ctrl.GetPreviewState()->smartLight, 0);
    EXPECT_EQ(acts.count(), 1) << "told also after a failure";
    // Names the opened channel again before the video is closed.
    ref.channelIndex = kChannel;
    ctrl.CloseVideo();
}
} // namespace
