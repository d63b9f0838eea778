#include "JXBase/CJXChannelMask.h"

#include "JXBase/CJXListP.h"
#include "JXBase/CJXListT.h"
#include "JXBase/JXBaseError.h"

#include <gtest/gtest.h>

TEST(CJXChannelMask, BitsMapToSixtyFourBitWords)
{
    CJXChannelMask* mask = JXMASK_Alloc(130);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWordCount(), 3);
    EXPECT_EQ(JXMASK_Set(mask, 63, 1), kJXOk);
    EXPECT_EQ(JXMASK_Set(mask, 64, 1), kJXOk);
    EXPECT_EQ(JXMASK_Set(mask, 129, 1), kJXOk);
    EXPECT_EQ(JXMASK_Set(mask, 130, 1), kJXErrParam);
    EXPECT_EQ(mask->GetWord(0), uint64_t{1} << 63);
    EXPECT_EQ(mask->GetWord(1), uint64_t{1});
    EXPECT_EQ(mask->GetWord(2), uint64_t{2});
    EXPECT_EQ(mask->GetWord(3), 0u);
    EXPECT_EQ(JXMASK_Get(mask, 64), 1);
    EXPECT_EQ(mask->Count(), 3);

    JXMASK_Set(mask, -1, 1);
    EXPECT_EQ(mask->Count(), 130) << "bits past the end stay clear";
    EXPECT_EQ(mask->GetWord(2), uint64_t{3});
    JXMASK_Set(mask, -1, 0);
    EXPECT_TRUE(mask->IsEmpty());
    JXMASK_Free(mask);
    EXPECT_EQ(JXMASK_Alloc(0), nullptr);
    EXPECT_EQ(JXMASK_Set(nullptr, 0, 1), kJXErrParam);
}

TEST(CJXList, KeepsOrderAndOwnership)
{
    CJXListT<int> values(16);
    values.AddTail(2);
    values.AddTail(3);
    values.AddHead(1);
    EXPECT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values.Find(3), 2);
    EXPECT_EQ(values.RemoveHead(), 1);
    EXPECT_EQ(values.GetHead(), 2);

    static int alive = 0;
    struct Item
    {
        Item() { ++alive; }
        ~Item() { --alive; }
    };
    {
        CJXListP<Item> owned(16);
        owned.AddTail(new Item());
        owned.AddTail(new Item());
        owned.AddTail(new Item());
        Item* taken = owned.RemoveHead();
        delete taken;
        owned.RemoveAt(0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}
