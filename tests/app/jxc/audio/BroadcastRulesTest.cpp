// The broadcast's and the talk's decisions as tables: the devices' result text, the list filter, which
// channels a broadcast set can hold, the listening key and the talk address.
#include "audio/BroadcastRules.h"
#include "audio/TalkRules.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "JXBase/RefPtr.h"

#include <QRegExp>

#include <gtest/gtest.h>

using namespace BroadcastRules;

namespace {
// Which code each channel 1..n got, -1 for none.
std::vector<long> Codes(const BroadcastResultMap& results, int channels)
{
    // A channel with no code gives -1, so that it cannot be mistaken for code 0, which is a real
    // code in these tables.
    std::vector<long> codes;
    for (int channel = 1; channel <= channels; ++channel) {
        uint32_t code = 0;
        // The return value decides, not the number: code starts at 0, so a miss would otherwise
        // look like code 0. The cast to long leaves room for the -1 beside unsigned codes.
        codes.push_back(FindResultCode(results, channel, &code) ? long(code) : -1L);
    }
    return codes;
}
} // namespace

// A group is a list of code=mask pairs joined by "&&", where bit n-1 of the mask marks channel n.
// In "0=5&&11=2", 5 is binary 101 and gives channels 1 and 3 code 0, while 2 is binary 10 and
// gives channel 2 code 11; channel 4 has no bit and stays -1.
TEST(BroadcastRulesTest, ResultTextGivesEachChannelItsCode)
{
    struct Case
    {
        QString text;
        std::vector<long> video; // channels 1..4
        // Speaker channels 1..4, read the same way: in "110=6" the mask 6 is binary 110, so
        // channels 2 and 3 get code 110.
        std::vector<long> ips;
    } cases[] = {
        {QStringLiteral("IPC(0=5&&11=2),IPS(0=1)"), {0, 11, 0, -1}, {0, -1, -1, -1}},
        // without "IPC(" but beginning with "IPS(": only speakers
        {QStringLiteral("IPS(110=6)"), {-1, -1, -1, -1}, {-1, 110, 110, -1}},
        // ends right after its IPC group: only video channels
        {QStringLiteral("IPC(1=15)"), {1, 1, 1, 1}, {-1, -1, -1, -1}},
        // several codes on one channel: the lowest wins; "&" adds words to the same code
        {QStringLiteral("IPC(7=1&&3=3)"), {3, 3, -1, -1}, {-1, -1, -1, -1}},
        // a broken group ends where it cannot be read
        {QStringLiteral("IPC(0=1x1=2),IPS(4=8)"), {0, -1, -1, -1}, {-1, -1, -1, 4}},
        {QStringLiteral("IPC(0=),IPS()"), {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {QString(), {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {QStringLiteral("garbage"), {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        // Both maps are new for each row, so codes of an earlier row cannot fill a channel that
        // this row leaves empty.
        BroadcastResultMap ipc;
        BroadcastResultMap ips;
        ParseBroadcastResult(c.text, &ipc, &ips);
        EXPECT_EQ(Codes(ipc, 4), c.video) << c.text.toStdString();
        EXPECT_EQ(Codes(ips, 4), c.ips) << c.text.toStdString();
    }
}

// Masks are decimal numbers that may be wider than 32 bits. Word i of a code's vector holds
// channels 32*i+1 to 32*i+32, so channel 33 is bit 0 of word 1.
TEST(BroadcastRulesTest, BigValuesSplitIntoWordsLeastSignificantFirst)
{
    BroadcastResultMap ipc;
    BroadcastResultMap ips;
    // 2^32 marks channel 33 only; 2^64 + 1 marks channels 1 and 65; two values of one code add words
    ParseBroadcastResult(QStringLiteral("IPC(0=4294967296&&9=18446744073709551617&2)"), &ipc, &ips);
    EXPECT_EQ(ipc[0], (std::vector<uint32_t>{0u, 1u}));
    // The first value takes three words (1, 0, 1) and the "&2" goes behind them as word 3. Its bit
    // 1 therefore stands for channel 98, not for channel 2.
    EXPECT_EQ(ipc[9], (std::vector<uint32_t>{1u, 0u, 1u, 2u}));
    // 99 is no code in the text, so a lookup that returned true without writing the code would
    // show.
    uint32_t code = 99;
    EXPECT_TRUE(FindResultCode(ipc, 33, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(FindResultCode(ipc, 65, &code));
    EXPECT_EQ(code, 9u);
    // Channel 32 is the top bit of word 0, next to the marked channel 33. Word 0 is 0 for code 0
    // and 1 for code 9, so neither marks it.
    EXPECT_FALSE(FindResultCode(ipc, 32, &code));
    // Channels count from 1; 0 has to be turned down before it becomes a bit position of -1.
    EXPECT_FALSE(FindResultCode(ipc, 0, &code));
    // a mask of 256 bits
    BroadcastResultMap big;
    // The pairs are passed without the "IPC(" around them. The value is 2^255, the top bit of the
    // eighth word, hence channel 256 (8 * 32).
    ParseResultGroup(
        QStringLiteral("5=57896044618658097711785492504343953926634992332820282019728792003956564819968)"), 0,
        &big);
    EXPECT_TRUE(FindResultCode(big, 256, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_FALSE(FindResultCode(big, 255, &code));
}

// Blanks split the filter into words, and one matching word is enough to show an entry. A filter
// of blanks alone counts as no filter.
TEST(BroadcastRulesTest, ListFilterMatchesAnyWordLiterallyAndCaseSensitively)
{
    struct Case
    {
        QString filter;
        QString text;
        bool shown;
    } cases[] = {
        {QString(), QStringLiteral("anything"), true},
        {QStringLiteral("   "), QStringLiteral("anything"), true},
        {QStringLiteral("lobby yard"), QStringLiteral("Cam lobby"), true},
        {QStringLiteral("lobby yard"), QStringLiteral("yard speaker"), true},
        {QStringLiteral("lobby yard"), QStringLiteral("garage"), false},
        {QStringLiteral("Lobby"), QStringLiteral("lobby"), false},
        {QStringLiteral("1.2"), QStringLiteral("cam 1.2"), true},
        {QStringLiteral("1.2"), QStringLiteral("cam 1x2"), false},
        // characters of a pattern are plain text here
        {QStringLiteral("cam(1"), QStringLiteral("cam(1)"), true},
        {QStringLiteral("a*"), QStringLiteral("aaa"), false},
        {QStringLiteral("[x]"), QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        const QString pattern = BuildFilterPattern(c.filter);
        // Full regular expression syntax is used on purpose: an unescaped "1.2" would match "cam
        // 1x2", and an unescaped "cam(1" would not even be valid.
        const QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
        ASSERT_TRUE(expression.isValid()) << pattern.toStdString();
        const bool shown = pattern.isEmpty() || c.text.contains(expression);
        EXPECT_EQ(shown, c.shown) << c.filter.toStdString() << " / " << c.text.toStdString();
    }
}

// Channel indexes run from 1 to 256 for video and speaker channels alike; anything outside, and a
// record that is no channel, gives -1 together with kNoChannel.
TEST(BroadcastRulesTest, OnlyChannelsABroadcastSetHoldsHaveAnIndex)
{
    struct Case
    {
        uint32_t type;
        int index;
        int expected;
        int kind;
    } cases[] = {
        {VMS_OBJ_CHN, 1, 1, kVideoChannel},   {VMS_OBJ_CHN, 256, 256, kVideoChannel},
        {VMS_OBJ_CHN, 0, -1, kNoChannel},     {VMS_OBJ_CHN, 257, -1, kNoChannel},
        {VMS_OBJ_IPS_CHN, 3, 3, kIpsChannel}, {VMS_OBJ_IPS_CHN, 300, -1, kNoChannel},
        {VMS_OBJ_DEV, 1, -1, kNoChannel},
    };
    for (const Case& c : cases) {
        RefPtr<IVMSData> record;
        if (c.type == VMS_OBJ_CHN) {
            // The index is set through the concrete type first, because record holds the channel
            // as a plain IVMSData afterwards.
            auto* channel = IVMSDataCHN::CreateObject();
            channel->SetChnIndex(c.index);
            record = RefPtr<IVMSData>(channel);
        } else if (c.type == VMS_OBJ_IPS_CHN) {
            auto* speaker = IVMSDataIPSCHN::CreateObject();
            speaker->SetChnIndex(c.index);
            record = RefPtr<IVMSData>(speaker);
        } else {
            // A device record carries no channel index; the row's index of 1 serves just to label
            // a failure.
            record = RefPtr<IVMSData>(IVMSDataDEV::CreateObject());
        }
        // Preset to a value no row expects, so the test also proves that kind is written when the
        // index is -1.
        int kind = 99;
        EXPECT_EQ(ChannelIndexOf(record.get(), &kind), c.expected) << c.type << " " << c.index;
        EXPECT_EQ(kind, c.kind);
    }
    int kind = 99;
    EXPECT_EQ(ChannelIndexOf(nullptr, &kind), -1);
    EXPECT_EQ(kind, kNoChannel);
}

TEST(TalkRulesTest, ListeningKeyTalkIndexAndSpeakerAddress)
{
    // A key is two parts around a single "-". A part that is no number reads as 0 and does not
    // spoil the key, so "-" is accepted as 0 and 0, while one part or three are refused.
    struct KeyCase
    {
        QString key;
        bool ok;
        uint32_t device;
        uint32_t channel;
    } keys[] = {
        {QStringLiteral("17-3"), true, 17, 3},  {QStringLiteral("17"), false, 0, 0},
        {QStringLiteral("1-2-3"), false, 0, 0}, {QStringLiteral("-"), true, 0, 0},
        {QStringLiteral("x-4"), true, 0, 4},
    };
    for (const KeyCase& c : keys) {
        uint32_t device = 0;
        uint32_t channel = 0;
        EXPECT_EQ(TalkRules::ParseListenKey(c.key, &device, &channel), c.ok) << c.key.toStdString();
        // The outputs are compared for accepted keys alone; what a refused key leaves in them is
        // not fixed here.
        if (c.ok) {
            EXPECT_EQ(device, c.device);
            EXPECT_EQ(channel, c.channel);
        }
    }
    // a one-channel device talks itself, whatever channel was picked; a recorder talks per channel
    EXPECT_EQ(TalkRules::TalkChannelIndex(1, 5), 0);
    // The first argument is the number of channels, the second the picked one. A count of 0 is
    // treated like a count of 1.
    EXPECT_EQ(TalkRules::TalkChannelIndex(0, 2), 0);
    EXPECT_EQ(TalkRules::TalkChannelIndex(2, 2), 2);
    EXPECT_EQ(TalkRules::TalkUrlFor(QStringLiteral("tovi://h:1/mode=talk&idc=0"), true),
              QStringLiteral("tovi://h:1/mode=talk&idc=0/ips"));
    EXPECT_EQ(TalkRules::TalkUrlFor(QStringLiteral("tovi://h:1/mode=talk&idc=2"), false),
              QStringLiteral("tovi://h:1/mode=talk&idc=2"));
    // An empty address stays empty even for a speaker. With "/ips" added it would no longer look
    // like "no address" to an isEmpty() check.
    EXPECT_TRUE(TalkRules::TalkUrlFor(QString(), true).isEmpty());
}
