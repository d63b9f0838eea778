// What the side trees' filter shows, which devices' channels they leave out and what a view rename does.
#include "preview/tree/SideTreeRules.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<bool>;
} // namespace

// Three table-driven tests call SideTreeRules directly with plain values, so they need no widget,
// server or event loop. Each row of a table holds the inputs and the expected answer, and a loop
// feeds the rows through one function. The checks are EXPECT, so a failing row prints its inputs
// and the remaining rows still run. The tests share no state and can run in any order.
TEST(SideTreeRulesTest, TheFilterIsLiteralGroupsInAnyCaseChannelsInTheirOwnCase)
{
    // The first and third names differ in the case of their first letter, so "hall" picks only the
    // third and "Hall" only the first, while "cam" picks both. The second name carries the
    // brackets for the literal match.
    const QStringList channels{QStringLiteral("Hall cam 1"), QStringLiteral("Door (back)"),
                               QStringLiteral("hall cam 2")};
    struct Case
    {
        const char* top;
        const char* filter;
        bool top_shown;
        // One flag per channel, in the order of the list above; the vectors are compared whole, so
        // a missing or extra flag fails too.
        Rows children;
    };
    const Case cases[] = {
        // an empty or blank filter shows everything
        {"Lobby", "", true, {true, true, true}},
        {"Lobby", "   ", true, {true, true, true}},
        // a group matching in another case is shown with the channels that match in their own case
        {"Hall", "hall", true, {false, false, true}},
        {"HALL", "Hall", true, {true, false, false}},
        // a group that does not match shows when a channel does, and only those channels
        {"Lobby", "cam", true, {true, false, true}},
        {"Lobby", "Cam", false, {false, false, false}},
        // characters of expressions are only characters: no error, no wider match
        {"Lobby", "(back)", true, {false, true, false}},
        {"Lobby", ".*", false, {false, false, false}},
        {"Lobby", "[", false, {false, false, false}},
        {"Lobby", "cam 1", true, {true, false, false}},
    };
    for (const Case& c : cases) {
        const SideTreeRules::Shown shown =
            SideTreeRules::Filter(QLatin1String(c.top), channels, QLatin1String(c.filter));
        EXPECT_EQ(shown.top, c.top_shown) << c.top << " / " << c.filter;
        EXPECT_EQ(shown.children, c.children) << c.top << " / " << c.filter;
    }
}

TEST(SideTreeRulesTest, DecodersAndDevicesWithoutTheFiltersCapabilityAreLeftOut)
{
    constexpr int kIpc = 0;
    constexpr int kNvr = 1;
    constexpr int kDecoder = 5;
    // Builds a device that has exactly one capability. The number is captured by value because the
    // returned predicate outlives this call.
    const auto supports = [](int wanted) {
        return [wanted](int capability) { return capability == wanted; };
    };
    struct Case
    {
        int type;
        int filter;
        int supported;
        bool out;
    };
    // A decoder is out even when it has the capability asked for, and filter 7 leaves an NVR in
    // although it has none. Capabilities 17 and 21 do not stand in for each other.
    const Case cases[] = {
        {kDecoder, SideTreeRules::kFilterNone, -1, true},
        {kDecoder, SideTreeRules::kFilterCapability20, 20, true},
        {kIpc, SideTreeRules::kFilterNone, -1, false},
        {kNvr, 7, -1, false},
        {kIpc, SideTreeRules::kFilterCapability20, 20, false},
        {kIpc, SideTreeRules::kFilterCapability20, 0, true},
        {kIpc, SideTreeRules::kFilterCapability0, 0, false},
        {kIpc, SideTreeRules::kFilterCapability17, 21, true},
        {kNvr, SideTreeRules::kFilterCapability17, 17, false},
        {kNvr, SideTreeRules::kFilterCapability21, 21, false},
        {kNvr, SideTreeRules::kFilterCapability21, 17, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SideTreeRules::LeavesOut(c.type, c.filter, supports(c.supported)), c.out)
            << c.type << " " << c.filter << " " << c.supported;
}

TEST(SideTreeRulesTest, AViewRenameStoresOnlyANewFreeNameOfAtMost32Characters)
{
    using R = SideTreeRules::ViewRename;
    const QStringList others{QStringLiteral("Gate"), QStringLiteral("Yard")};
    const QString start = QStringLiteral("Hall");
    struct Case
    {
        QString edited;
        R result;
    };
    // Names are compared after trimming and with their case: " Hall " equals the start name and
    // changes nothing, "hall" is a new name, and " Yard" meets the taken "Yard". The limit is
    // inclusive, so 32 characters are stored and 33 refused.
    const Case cases[] = {
        {QString(), R::Nothing},
        {QStringLiteral("   "), R::Nothing},
        {QStringLiteral("Hall"), R::Nothing},
        {QStringLiteral(" Hall "), R::Nothing},
        {QStringLiteral("hall"), R::Store},
        {QStringLiteral("Gate"), R::Taken},
        {QStringLiteral(" Yard"), R::Taken},
        {QString(32, QLatin1Char('x')), R::Store},
        {QString(33, QLatin1Char('x')), R::TooLong},
        {QStringLiteral("  Lobby "), R::Store},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SideTreeRules::CheckViewRename(c.edited, start, others), c.result)
            << c.edited.toStdString();
}
