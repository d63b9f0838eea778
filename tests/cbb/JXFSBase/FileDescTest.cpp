/*
 * Checks recording descriptors, the lists that hold them and the channel masks of a search
 * request. Descriptors are filled from a raw record or built on the heap, then read back through
 * getters and list walks, so a slip in channel numbering, ownership or bit position shows up as a
 * wrong value. Each test builds its own objects and shares no state with the others.
 */
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"

#include <gtest/gtest.h>

namespace {
CJXFileDesc* Desc(const char* uri, uint64_t length)
{
    auto* desc = new CJXFileDesc();
    desc->SetUri(uri);
    desc->SetLength(length);
    return desc;
}
} // namespace

TEST(FileDesc, SetupTakesTimesSizeAndChannelFromTheInformationRecord)
{
    // The record counts channels from one and the descriptor from zero: 3 here reads back as 2,
    // and SetChannelNum(9) below stores 10. Milliseconds travel in a field of their own and are
    // joined to the start time by Setup.
    JXFILEAVINFO info{};
    info.begin = CJXTime(2024, 3, 5, 7, 8, 9).GetRADEVI();
    info.end = CJXTime(2024, 3, 5, 7, 30, 0).GetRADEVI();
    info.beginMs = 250;
    info.size = 123456;
    info.channel = 3;
    info.recordType = 0x21;
    CJXFileDesc desc;
    desc.Setup(info);
    EXPECT_EQ(desc.GetTimeS(), CJXTime(2024, 3, 5, 7, 8, 9, 250));
    EXPECT_EQ(desc.GetTimeE(), CJXTime(2024, 3, 5, 7, 30, 0));
    EXPECT_EQ(desc.GetLength(), 123456u);
    EXPECT_EQ(desc.GetChannelNum(), 2);
    EXPECT_EQ(desc.GetRecordType(), 0x21);
    // and back: setters keep the record in step
    desc.SetChannelNum(9);
    desc.SetTimeS(CJXTime(2024, 3, 6, 1, 2, 3));
    EXPECT_EQ(desc.GetInfo().channel, 10u);
    EXPECT_EQ(CJXTime(static_cast<RADEVI>(desc.GetInfo().begin)), CJXTime(2024, 3, 6, 1, 2, 3));
}

TEST(FileDesc, ListsWalkBothWaysCopyDeeplyAndSumLengths)
{
    CJXFileDescList list(1);
    CJXFileDesc* a = Desc("a", 10);
    CJXFileDesc* b = Desc("b", 20);
    CJXFileDesc* c = Desc("c", 30);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    // A null item is refused with -4 and leaves the list as it was, which is why the copy below
    // still counts three.
    EXPECT_EQ(list.Add(nullptr), -4);
    EXPECT_EQ(list.GetHead(), a);
    EXPECT_EQ(list.GetTail(), c);
    EXPECT_EQ(list.GetNext(a), b);
    EXPECT_EQ(list.GetNext(c), nullptr);
    EXPECT_EQ(list.GetPrev(b), a);
    EXPECT_EQ(list.GetPrev(a), nullptr);
    // A descriptor that was never added gives null, the same answer as stepping past the tail.
    CJXFileDesc stranger;
    EXPECT_EQ(list.GetNext(&stranger), nullptr);
    EXPECT_EQ(list.GetTotalSize(), 60u);

    CJXFileDescList copy(0);
    copy.CopyFrom(list);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_NE(copy.GetHead(), a);
    EXPECT_STREQ(copy.GetAt(1)->GetUri().c_str(), "b");
    list.RemoveAll();
    EXPECT_STREQ(copy.GetTail()->GetUri().c_str(), "c"); // the copy owns its own items

    CJXFileDesc kept;
    {
        // The item lives on the stack, so a list that deleted it would corrupt memory.
        CJXFileDescList view(0);
        view.Add(&kept);
    } // a list that does not own its items leaves them alone
    kept.SetUri("still here");
    EXPECT_FALSE(kept.IsEmpty());
}

TEST(SearchParam, ChannelBitsGoToTheirWordsOfTheStreamsMask)
{
    struct Case
    {
        int channel;
        int word;
        int bit;
    };
    // Channels count from one, so word is (channel - 1) / 64 and bit is (channel - 1) % 64:
    // channel 65 gives word 1, bit 0. The cases are both ends of each of the four words.
    for (const Case& c : {Case{1, 0, 0}, Case{64, 0, 63}, Case{65, 1, 0}, Case{128, 1, 63}, Case{129, 2, 0},
                          Case{192, 2, 63}, Case{193, 3, 0}, Case{256, 3, 63}}) {
        IJXFSSearchParam param(1);
        ASSERT_EQ(param.AddChannel(1, c.channel), 0);
        EXPECT_EQ(param.GetMaskWord(1, c.word), uint64_t(1) << c.bit) << c.channel;
        EXPECT_EQ(param.GetMaskWord(0, c.word), 0u) << "the other stream's mask stays clear";
        EXPECT_EQ(param.GetChannels(1), std::vector<int>{c.channel});
    }
    IJXFSSearchParam param(1);
    EXPECT_EQ(param.AddChannel(0, 257), -4);
    EXPECT_EQ(param.AddChannel(0, 0), -4);
    EXPECT_EQ(param.SetChannelMask(2, 1), -4);
    // 0x5 sets bits 0 and 2, channels 1 and 3. Bit 63 of the last word is 192 + 63 + 1 = 256.
    param.SetChannelMask(0, 0x5);
    param.SetChannelMaskEx256(0, uint64_t(1) << 63);
    EXPECT_EQ(param.GetChannels(0), (std::vector<int>{1, 3, 256}));
    // Of the 25 characters passed in, 19 are kept.
    param.AddCUID("0123456789012345678901234");
    EXPECT_EQ(param.GetCUIDs().value(0).size(), 19);
}
