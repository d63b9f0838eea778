// The layouts the live view applies: predefined ids, the window cap, customised records and the picker's
// buttons for a window limit.
#include "preview/layout/PreviewLayoutRules.h"

#include "Dovrel/IVMSDataPanelLayout.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

using namespace PreviewLayoutRules;

namespace {
// Checks a set of pure functions that judge a layout by its id or its record and turn it into the
// SplitLayout that is applied. Predefined ids go in as plain numbers, while customised ones need a
// record, which Layout and Units build in memory without a server. The same number can mean either
// kind, so MakePanelLayout is told by its flag which one is meant. The later tables check the
// picker's view of the same ids: whether a button shows for a limit and where it sits.
RefPtr<IVMSDataPanelLayout> Layout(uint32_t id, int width, int height, std::vector<PanelGridRect> cells)
{
    RefPtr<IVMSDataPanelLayout> layout(IVMSDataPanelLayout::CreateObject());
    layout->SetID(id);
    layout->SetWidth(width);
    layout->SetHeight(height);
    layout->SetLayout(cells);
    return layout;
}

// Row by row from the top left, so a 10 x 10 grid gives 100 cells of one unit each.
std::vector<PanelGridRect> Units(int width, int height)
{
    std::vector<PanelGridRect> cells;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells.push_back({x, y, 1, 1});
    return cells;
}
} // namespace

TEST(PreviewLayoutRulesTest, PredefinedIdsAreAppliedRefusedOverTheCapOrIgnored)
{
    struct Case
    {
        uint32_t id;
        int cap;
        Verdict verdict;
        int windows;
    };
    // WindowCount does not depend on the cap: 1009 counts 11 windows both when accepted and when
    // refused under a cap of 10. 1009 is the last known id of its run, so 1010 is Unknown and
    // counts 0.
    const Case cases[] = {
        {1, kWindowCap, Verdict::Accepted, 1},     {4, kWindowCap, Verdict::Accepted, 4},
        {9, kWindowCap, Verdict::Accepted, 9},     {16, kWindowCap, Verdict::Accepted, 16},
        {13, kWindowCap, Verdict::Accepted, 13},   {128, kWindowCap, Verdict::Accepted, 128},
        {256, kWindowCap, Verdict::OverCap, 256},  {64, 36, Verdict::OverCap, 64},
        {1000, kWindowCap, Verdict::Accepted, 3},  {1003, kWindowCap, Verdict::Accepted, 6},
        {1009, kWindowCap, Verdict::Accepted, 11}, {1009, 10, Verdict::OverCap, 11},
        {7, kWindowCap, Verdict::Unknown, 0},      {0, kWindowCap, Verdict::Unknown, 0},
        {1010, kWindowCap, Verdict::Unknown, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPredefined(c.id, c.cap), c.verdict) << c.id << " cap " << c.cap;
        EXPECT_EQ(WindowCount(c.id), c.windows) << c.id;
        // Refused and unknown ids are skipped here because MakePanelLayout answers them with the
        // 16-window layout, whose id would not match.
        if (c.verdict == Verdict::Accepted) {
            const SplitLayout layout = MakePanelLayout(c.id, true, nullptr);
            EXPECT_EQ(layout.GetId(), static_cast<int>(c.id));
            EXPECT_EQ(layout.GetCellCount(), c.windows) << c.id;
            EXPECT_TRUE(layout.IsBuiltIn());
        }
    }
}

TEST(PreviewLayoutRulesTest, AViewsLayoutIdFallsBackTo16OrToNothing)
{
    // a stored predefined id the panel lacks shows 16 windows
    EXPECT_EQ(MakePanelLayout(7, true, nullptr).GetId(), 16);
    // 256 is a known id, but over the default cap, and it ends in the same fallback as the unknown
    // 7.
    EXPECT_EQ(MakePanelLayout(256, true, nullptr).GetCellCount(), 16);
    // a customised id whose record is gone gives an empty layout, which the page does not apply
    const SplitLayout missing = MakePanelLayout(42, false, nullptr);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.IsBuiltIn());
}

TEST(PreviewLayoutRulesTest, ACustomisedRecordKeepsItsMergedWindowsInOrder)
{
    // 3 x 3 with one 2 x 2 window at the top left: six windows
    const RefPtr<IVMSDataPanelLayout> merged =
        Layout(7, 3, 3, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}});
    // 7 is no predefined id, yet it is valid here: with the flag false the record decides, not the
    // number.
    const SplitLayout layout = MakePanelLayout(7, false, merged.get());
    ASSERT_TRUE(layout.IsValid());
    EXPECT_EQ(layout.GetId(), 7);
    EXPECT_FALSE(layout.IsBuiltIn());
    EXPECT_EQ(layout.GetColumns(), 3);
    EXPECT_EQ(layout.GetRows(), 3);
    ASSERT_EQ(layout.GetCellCount(), 6);
    // The 2 x 2 window covers four units and the other five one each, which fills the nine of the
    // grid. First and last cell together show that the record's order is kept, since a window's
    // number is its place in that order.
    EXPECT_EQ(*layout.GetCellRect(0), (CellRect{0, 0, 2, 2}));
    EXPECT_EQ(*layout.GetCellRect(5), (CellRect{2, 2, 1, 1}));
    EXPECT_EQ(CheckCustomized(merged.get()), Verdict::Accepted);

    // 100 windows are over a cap of 64 but fit the default cap used on the next line.
    EXPECT_EQ(CheckCustomized(Layout(8, 10, 10, Units(10, 10)).get(), 64), Verdict::OverCap);
    EXPECT_EQ(CheckCustomized(Layout(8, 10, 10, Units(10, 10)).get()), Verdict::Accepted);
    // The cell starts at 1 and is 2 wide and high, so it reaches 3 in a grid of 2. Such a record
    // is Unknown, the same verdict as for a missing one.
    EXPECT_EQ(CheckCustomized(Layout(9, 2, 2, {{1, 1, 2, 2}}).get()), Verdict::Unknown);
    EXPECT_EQ(CheckCustomized(nullptr), Verdict::Unknown);
}

TEST(PreviewLayoutRulesTest, ThePickerOffersWhatFitsTheWindowLimit)
{
    struct Case
    {
        int limit;
        std::vector<uint32_t> offered;
        std::vector<uint32_t> hidden;
    };
    // The window count is compared, not the id: with limit 4, 1000 has 3 windows and is offered,
    // while 1003 has 6 and is hidden. The last row shows that the limit passed in rules, since 256
    // is offered there.
    const Case cases[] = {
        {128, {1, 16, 128, 1000, 1003, 1004, 1009}, {256}},
        {4, {1, 4, 1000, 1001, 1004, 1005}, {5, 1002, 1003, 1006}},
        {10, {1, 9, 1000, 1003, 1004, 1008}, {13, 1009}},
        {256, {256, 128}, {}},
    };
    for (const Case& c : cases) {
        for (uint32_t id : c.offered)
            EXPECT_TRUE(IsOffered(id, c.limit)) << id << " limit " << c.limit;
        for (uint32_t id : c.hidden)
            EXPECT_FALSE(IsOffered(id, c.limit)) << id << " limit " << c.limit;
    }
}

TEST(PreviewLayoutRulesTest, EachIdMarksItsButtonInItsGroup)
{
    // Positions start again in each group: 1, 1000 and 1004 are all 0, and 1009 is 5 places after
    // 1004. An index therefore names a button only together with its group, and -1 means that no
    // button stands for the id.
    const std::pair<uint32_t, int> cases[] = {{1, 0},    {4, 1},    {16, 7},   {256, 14},
                                              {1000, 0}, {1003, 3}, {1004, 0}, {1006, 2},
                                              {1009, 5}, {7, -1},   {2000, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ButtonIndex(c.first), c.second) << c.first;
}
