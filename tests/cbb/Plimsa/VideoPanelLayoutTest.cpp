#include "Plimsa/VideoPanelLayout.h"

#include "Dovrel/IVMSDataPanelLayout.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <vector>

using ZODUD::VideoPanelLayout;

namespace {
struct PredefinedCase
{
    uint32_t id;
    int windows; // 0: no predefined layout of that id
};

RefPtr<IVMSDataPanelLayout> Record(uint32_t id, int width, int height, std::vector<PanelGridRect> cells)
{
    RefPtr<IVMSDataPanelLayout> record(IVMSDataPanelLayout::CreateObject());
    record->SetID(id);
    record->SetWidth(width);
    record->SetHeight(height);
    record->SetLayout(cells);
    return record;
}
} // namespace

TEST(VideoPanelLayoutTest, PredefinedLayoutsAreTheSplitTableByIdAndNothingElse)
{
    const std::vector<PredefinedCase> cases{
        {1, 1},     {4, 4},    {5, 5},    {9, 9},    {13, 13},   {16, 16},         {36, 36},        {64, 64},
        {128, 128}, {1000, 3}, {1003, 6}, {1004, 2}, {1009, 11}, {0, 0},           {2, 0},          {7, 0},
        {17, 0},    {256, 0},  {999, 0},  {1010, 0}, {2563, 0},  {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const PredefinedCase& c : cases) {
        const VideoPanelLayout* layout = VideoPanelLayout::GetPredefinedLayout(c.id);
        EXPECT_EQ(VideoPanelLayout::IsValidDefaultLayoutId(c.id), c.windows > 0) << c.id;
        if (c.windows == 0) {
            EXPECT_EQ(layout, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(layout, nullptr) << c.id;
        EXPECT_EQ(layout->GetLayoutID(), c.id);
        EXPECT_TRUE(layout->IsSysLayout()) << c.id;
        EXPECT_TRUE(layout->IsValidLayout()) << c.id;
        EXPECT_EQ(layout->GetGridCount(), c.windows) << c.id;
        // the same cells as the split table, and the same object on every ask
        EXPECT_EQ(static_cast<const SplitLayout&>(*layout), *GetSplitLayout(static_cast<int>(c.id))) << c.id;
        EXPECT_EQ(VideoPanelLayout::GetPredefinedLayout(c.id), layout) << c.id;
    }
}

TEST(VideoPanelLayoutTest, ACustomisedLayoutBuiltFromItsRecordWritesTheSameRecordBack)
{
    const std::vector<PanelGridRect> cells{{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}};
    const RefPtr<IVMSDataPanelLayout> saved = Record(77, 3, 3, cells);

    // as a page builds a chosen customised layout: bases, cells, no system layout, the record's id
    VideoPanelLayout layout(*VideoPanelLayout::GetPredefinedLayout(16));
    layout.SetBases(saved->GetWidth(), saved->GetHeight(), false);
    layout.CopyFrom(saved.get());
    layout.SetSysLayout(false);
    layout.SetLayoutId(saved->GetID());
    EXPECT_FALSE(layout.IsSysLayout());
    EXPECT_EQ(layout.GetLayoutID(), 77u);
    EXPECT_EQ(layout.GetGridCount(), 4);
    EXPECT_EQ(layout.GetColumns(), 3);
    EXPECT_EQ(layout.GetRows(), 3);
    EXPECT_TRUE(layout.IsValidLayout());
    EXPECT_EQ(layout.GetCellRect(0), (CellRect{0, 0, 2, 2}));
    EXPECT_EQ(layout.GetCellRect(3), (CellRect{0, 2, 3, 1}));

    // CopyFrom alone gives the same layout
    VideoPanelLayout alone;
    alone.CopyFrom(saved.get());
    EXPECT_EQ(alone, layout);

    RefPtr<IVMSDataPanelLayout> written = Record(5, 1, 1, {});
    written->SetName(QStringLiteral("kept"));
    layout.CopyTo(written.get());
    EXPECT_EQ(written->GetWidth(), 3);
    EXPECT_EQ(written->GetHeight(), 3);
    EXPECT_EQ(written->GetLayout(), cells);
    EXPECT_EQ(written->GetName(), QStringLiteral("kept"));
    EXPECT_EQ(written->GetID(), 5u);
    EXPECT_TRUE(written->IsValid());

    // no record: nothing changes
    layout.CopyFrom(nullptr);
    layout.CopyTo(nullptr);
    EXPECT_EQ(layout, alone);
}

TEST(VideoPanelLayoutTest, BasesAndValidity)
{
    struct Case
    {
        int width;
        int height;
        bool rebuild;
        int windows;
        bool valid;
    };
    // starting from the predefined four windows
    const std::vector<Case> cases{
        {1, 1, true, 1, true},   // a single window, as a page resets its panel
        {3, 2, true, 6, true},   // every cell a window
        {4, 4, false, 4, true},  // windows kept on a larger grid
        {1, 1, false, 4, false}, // four windows do not fit one cell
        {0, 2, true, 0, false},  // no columns
    };
    for (const Case& c : cases) {
        VideoPanelLayout layout(*VideoPanelLayout::GetPredefinedLayout(4));
        layout.SetBases(c.width, c.height, c.rebuild);
        EXPECT_EQ(layout.GetGridCount(), c.windows) << c.width << "x" << c.height;
        EXPECT_EQ(layout.IsValidLayout(), c.valid) << c.width << "x" << c.height;
        EXPECT_EQ(layout.GetLayoutID(), 4u);
    }
    EXPECT_FALSE(VideoPanelLayout().IsValidLayout());
    // a record of more windows than its grid holds gives no valid layout
    VideoPanelLayout crowded;
    crowded.CopyFrom(Record(3, 1, 1, {{0, 0, 1, 1}, {0, 0, 1, 1}}).get());
    EXPECT_FALSE(crowded.IsValidLayout());
}
