// Which windows an opening fills: in order from the start, no gaps for unreadable or refused channels,
// kept windows, and the window limit told rather than silent.
#include "preview/open/PreviewOpenRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace PreviewOpenRules;

namespace {
struct Fixture
{
    std::set<int> unreadable;
    std::set<int> denied;
    std::set<std::pair<int, int>> kept; // (item, window) already playing
    std::set<int> unfillable;
    std::map<int, int> placed; // item -> window

    // The steps hold a pointer to this fixture, so it must stay alive and in place while Plan
    // runs.
    Steps MakeSteps()
    {
        Steps steps;
        steps.readable = [this](int item) { return unreadable.count(item) == 0; };
        steps.allowed = [this](int item) { return denied.count(item) == 0; };
        // Asked with the window the item would get now: an item playing in another window is not
        // kept.
        steps.keeps = [this](int item, int window) { return kept.count({item, window}) > 0; };
        steps.place = [this](int item, int window) {
            // Nothing is recorded for a failed item, so its window is still free for the next one.
            if (unfillable.count(item))
                return false;
            placed[item] = window;
            return true;
        };
        return steps;
    }
};
} // namespace

TEST(PreviewOpenRulesTest, WindowsFillInOrderWithoutGaps)
{
    struct Case
    {
        const char* name;
        int items;
        int start;
        int limit;
        // The rows are filled by position: unreadable, denied, unfillable, then the kept pairs,
        // then the expected item-to-window map. Empty braces look alike, so a new field here
        // shifts the meaning of the rows.
        std::set<int> unreadable, denied, unfillable;
        std::set<std::pair<int, int>> kept;
        std::map<int, int> placed;
        int next;
        bool truncated;
        Notice notice;
    };
    // An item that is unreadable, refused or unfillable uses up no window, but a kept one does:
    // with item 1 kept in window 1, item 2 goes to window 2 and next is 3. The limit does not stop
    // the first item, so a start at 130 with limit 128 still fills 130 and then reports the cut.
    // AllDenied looks at the readable items alone, so one unreadable and one refused item give it.
    const Case cases[] = {
        {"group of 4 from window 5",
         4,
         5,
         128,
         {},
         {},
         {},
         {},
         {{0, 5}, {1, 6}, {2, 7}, {3, 8}},
         9,
         false,
         Notice::None},
        {"offline item leaves no gap", 3, 0, 128, {1}, {}, {}, {}, {{0, 0}, {2, 1}}, 2, false, Notice::None},
        {"one of three refused", 3, 0, 128, {}, {1}, {}, {}, {{0, 0}, {2, 1}}, 2, false, Notice::SomeDenied},
        {"all refused", 2, 0, 128, {}, {0, 1}, {}, {}, {}, 0, false, Notice::AllDenied},
        {"unreadable are not counted as refused",
         2,
         0,
         128,
         {0},
         {1},
         {},
         {},
         {},
         0,
         false,
         Notice::AllDenied},
        {"a playing window is kept",
         3,
         0,
         128,
         {},
         {},
         {},
         {{1, 1}},
         {{0, 0}, {2, 2}},
         3,
         false,
         Notice::None},
        {"a record that cannot be filled gives its window on",
         3,
         0,
         128,
         {},
         {},
         {1},
         {},
         {{0, 0}, {2, 1}},
         2,
         false,
         Notice::None},
        {"dropped on the last window", 16, 127, 128, {}, {}, {}, {}, {{0, 127}}, 128, true, Notice::None},
        {"dropped past the last window", 3, 130, 128, {}, {}, {}, {}, {{0, 130}}, 131, true, Notice::None},
        {"no limit",
         3,
         200,
         kNoLimit,
         {},
         {},
         {},
         {},
         {{0, 200}, {1, 201}, {2, 202}},
         203,
         false,
         Notice::None},
        {"nothing to open", 0, 3, 128, {}, {}, {}, {}, {}, 3, false, Notice::None},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, because placed would otherwise carry over from the row
        // before.
        Fixture fixture;
        fixture.unreadable = c.unreadable;
        fixture.denied = c.denied;
        fixture.unfillable = c.unfillable;
        fixture.kept = c.kept;
        const Result result = Plan(c.items, c.start, c.limit, fixture.MakeSteps());
        EXPECT_EQ(fixture.placed, c.placed) << c.name;
        EXPECT_EQ(result.next, c.next) << c.name;
        EXPECT_EQ(result.truncated, c.truncated) << c.name;
        EXPECT_EQ(result.notice, c.notice) << c.name;
        // Kept windows are not counted as placed: the row with one kept window among three items
        // gives 2.
        EXPECT_EQ(result.placed, static_cast<int>(c.placed.size())) << c.name;
    }
}

TEST(PreviewOpenRulesTest, AGroupOf200FillsTheFirst128WindowsAndSaysSo)
{
    Fixture fixture;
    const Result result = Plan(200, 0, 128, fixture.MakeSteps());
    EXPECT_EQ(result.placed, 128);
    // The map is ordered by item, so its last entry is item 127, which sits in window 127.
    EXPECT_EQ(fixture.placed.rbegin()->second, 127);
    EXPECT_TRUE(result.truncated);
    // The 72 items beyond the limit are not counted.
    EXPECT_EQ(result.counted, 128);
}

TEST(PreviewOpenRulesTest, ADevicesWindowsOpenAgainOnlyForWhatReachesTheStream)
{
    DeviceKeys base;
    base.accessUrl = QStringLiteral("tovi://10.0.0.1:80");
    base.accessKey = QStringLiteral("key");
    base.user = QStringLiteral("admin");
    base.password = QStringLiteral("one");
    base.online = 1;
    // Works on a copy, so base stays the common state that the rows differ from.
    const auto changed = [&base](const std::function<void(DeviceKeys&)>& change) {
        DeviceKeys now = base;
        change(now);
        return now;
    };
    struct Case
    {
        const char* name;
        DeviceKeys now;
        DeviceKeys before;
        bool reopens;
    };
    // Now comes first, then before. The order matters for the online state: 0 to 1 opens the
    // windows again, 1 to 0 does not.
    const Case cases[] = {
        {"nothing that matters", base, base, false},
        {"new password", changed([](DeviceKeys& k) { k.password = QStringLiteral("two"); }), base, true},
        {"new user", changed([](DeviceKeys& k) { k.user = QStringLiteral("op"); }), base, true},
        {"came online", base, changed([](DeviceKeys& k) { k.online = 0; }), true},
        {"went offline", changed([](DeviceKeys& k) { k.online = 0; }), base, false},
        {"password-changed mark", changed([](DeviceKeys& k) { k.passwordChanged = true; }), base, true},
        {"cloud: new address", changed([](DeviceKeys& k) {
             k.cloudTunnel = true;
             k.accessUrl = QStringLiteral("tovi://10.0.0.2:80");
         }),
         base, true},
        {"cloud: password alone", changed([](DeviceKeys& k) {
             // The tunnel is set on both sides, which leaves the password as the one difference.
             // Without a tunnel the same change does reopen, as the second row shows.
             k.cloudTunnel = true;
             k.password = QStringLiteral("two");
         }),
         changed([](DeviceKeys& k) { k.cloudTunnel = true; }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceReopens(c.now, c.before), c.reopens) << c.name;
}
