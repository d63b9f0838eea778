// Which right each action on a live window needs, answered for the accounts of a real rights grid: the
// account made at the first start holds everything; an operator holds what his grid grants.
#include "cell/live/WindowRights.h"
#include "cell/live/bars/ToolBarRules.h"

#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/UserRights.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// These five ids all differ, and none of them is 1, the channel index that Window() sets. A right
// that reads the wrong field of the window therefore gives a number that no check expects.
constexpr uint32_t kGroup = 3;
constexpr uint32_t kDevice = 21;
constexpr uint32_t kWatched = 101; // the operator may watch it
constexpr uint32_t kOther = 102;   // granted in another group only
constexpr uint32_t kOtherGroup = 4;

// Places the window in group 3 on device 21 whatever the channel. When two windows get different
// verdicts, the channel id is the cause.
ChannelRef Window(uint32_t channelId)
{
    ChannelRef window;
    window.groupId = kGroup;
    window.deviceId = kDevice;
    window.channelId = channelId;
    window.channelIndex = 1;
    return window;
}

// The callable keeps a reference to the account and asks it at the moment of the decision. The
// account must outlive it, which holds here because each callable is a temporary passed to Decide
// while the accounts are locals of the test.
WindowRights::Holds HoldsOf(const UserRights& rights)
{
    return [&rights](int right, const __AolAct& act) { return rights.Holds(right, act); };
}

// An operator's grid: watching one channel of the group, and the other one in another group; remote
// configuration of the device when asked for.
UserRights Operator(bool remoteConfig)
{
    QMap<int, QList<__AolAct>> grid;
    // Each grant names an id and the group it counts in. Channel 102 is granted under group 4,
    // while Window() puts it in group 3, so a check that compared the channel id alone would
    // wrongly allow it.
    grid[UA_MainView] = {__AolAct{true, int(kWatched), int(kGroup), 0},
                         __AolAct{true, int(kOther), int(kOtherGroup), 0}};
    // A device grant carries group 0, the same group that NeedOf gives for remote configuration.
    // Without this entry the grid has no UA_RemoteConfig key at all.
    if (remoteConfig)
        grid[UA_RemoteConfig] = {__AolAct{true, int(kDevice), 0, 0}};
    return UserRights(grid, USER_TYPE_OPERATOR);
}

// Lists the actions expected to need the watch right on the channel. RemoteConfig is left out
// because it has its own right. The tests loop over this array, so a new action is not checked
// until it is added by hand.
const WindowAction kChannelActions[] = {
    WindowAction::LocalRecord,  WindowAction::Listen,      WindowAction::Snapshot,
    WindowAction::ContinuousSnapshot, WindowAction::Coaxial, WindowAction::DigitalZoom,
    WindowAction::CloseWindow,  WindowAction::CloseAll,    WindowAction::Stream,
    WindowAction::DeviceTalk,   WindowAction::ChannelTalk, WindowAction::InstantPlayback,
    WindowAction::Stitching,    WindowAction::AlarmOut,    WindowAction::Lights,
    WindowAction::Ptz,          WindowAction::View};

// Checks the need alone, without an account. Remote configuration must name the device with group
// 0, although the window itself is in group 3; the listed actions must name channel 101 with group
// 3.
TEST(WindowRightsTest, RemoteConfigurationNeedsTheDeviceRightEveryOtherActionTheChannelsWatchRight)
{
    const WindowRights::Need config = WindowRights::NeedOf(WindowAction::RemoteConfig, Window(kWatched));
    EXPECT_EQ(config.right, UA_RemoteConfig);
    EXPECT_EQ(config.act.id, int(kDevice));
    EXPECT_EQ(config.act.groupId, 0);
    EXPECT_TRUE(config.act.flag);
    for (WindowAction action : kChannelActions) {
        const WindowRights::Need need = WindowRights::NeedOf(action, Window(kWatched));
        // The action's number is added to each message because the same line runs for the whole
        // array and would not otherwise tell which action failed.
        EXPECT_EQ(need.right, UA_MainView) << int(action);
        EXPECT_EQ(need.act.id, int(kWatched)) << int(action);
        EXPECT_EQ(need.act.groupId, int(kGroup)) << int(action);
        EXPECT_EQ(need.act.kind, 0) << int(action);
    }
}

TEST(WindowRightsTest, TheFirstAccountHoldsAllAnOperatorWhatHisGridGrantsAndARefusalSaysSo)
{
    // The grid is empty, so whatever this account may do follows from its type. The account
    // "nobody" has the same empty grid with the operator type and is expected to get nothing.
    const UserRights super(QMap<int, QList<__AolAct>>(), USER_TYPE_SUPER);
    const UserRights watcher = Operator(false);
    const UserRights configurer = Operator(true);
    const UserRights nobody(QMap<int, QList<__AolAct>>(), USER_TYPE_OPERATOR);
    // Each row gives an account, a channel and the two expected answers. The configurer on channel
    // 102 shows that the rights are independent: the device right is granted, the watch right in
    // group 3 is not.
    const struct
    {
        const UserRights* account;
        uint32_t channel;
        bool channelActions;
        bool remoteConfig;
    } cases[] = {
        {&super, kWatched, true, true},
        {&super, kOther, true, true},
        {&watcher, kWatched, true, false},
        // the same channel granted in another group is not granted in this one
        {&watcher, kOther, false, false},
        {&configurer, kWatched, true, true},
        {&configurer, kOther, false, true},
        {&nobody, kWatched, false, false},
    };
    for (const auto& c : cases) {
        const std::string name = "type " + std::to_string(c.account->UserType()) + " channel " +
                                 std::to_string(c.channel);
        for (WindowAction action : kChannelActions) {
            const WindowRights::Verdict verdict =
                WindowRights::Decide(action, Window(c.channel), HoldsOf(*c.account));
            EXPECT_EQ(verdict.allowed, c.channelActions) << name << " action " << int(action);
        }
        const WindowRights::Verdict config =
            WindowRights::Decide(WindowAction::RemoteConfig, Window(c.channel), HoldsOf(*c.account));
        EXPECT_EQ(config.allowed, c.remoteConfig) << name;
        // One device action and one channel action stand for the texts. For the watcher on channel
        // 101, Snapshot is allowed and has no text, while RemoteConfig is refused and must carry
        // both the title and the reason.
        for (const WindowRights::Verdict& verdict : {config, WindowRights::Decide(WindowAction::Snapshot,
                                                                                  Window(c.channel),
                                                                                  HoldsOf(*c.account))}) {
            if (verdict.allowed) {
                EXPECT_EQ(verdict.text, nullptr) << name;
                continue;
            }
            EXPECT_STREQ(verdict.title, "K2356_Fail") << name;
            EXPECT_STREQ(verdict.text, "K4755_ErrNoPri") << name;
        }
    }
    // without anyone to ask, nothing is allowed
    EXPECT_FALSE(WindowRights::Decide(WindowAction::Snapshot, Window(kWatched), {}).allowed);
}

// Ties the tool bar to the rights through the action each button maps to. The whistle, the warning
// light and the smart light share the Lights action, and the fisheye button counts as plain
// viewing.
TEST(WindowRightsTest, EachToolBarButtonAsksForTheRightOfWhatItDoes)
{
    const struct
    {
        int button;
        WindowAction action;
    } cases[] = {
        {TOOL_ALARM_OUT, WindowAction::AlarmOut},       {TOOL_WHISTLE, WindowAction::Lights},
        {TOOL_WARNING_LIGHT, WindowAction::Lights},     {TOOL_SMART_LIGHT, WindowAction::Lights},
        {TOOL_LOCAL_RECORD, WindowAction::LocalRecord}, {TOOL_SNAPSHOT, WindowAction::Snapshot},
        {TOOL_INSTANT_PLAY, WindowAction::InstantPlayback}, {TOOL_AUDIO, WindowAction::Listen},
        {TOOL_TALK_CHANNEL, WindowAction::ChannelTalk}, {TOOL_TALK_DEVICE, WindowAction::DeviceTalk},
        {TOOL_DIGITAL_ZOOM, WindowAction::DigitalZoom}, {TOOL_PTZ, WindowAction::Ptz},
        {TOOL_STITCHING, WindowAction::Stitching},      {TOOL_FISHEYE, WindowAction::View},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolBarRules::ActionOf(c.button), c.action) << c.button;
}
} // namespace
