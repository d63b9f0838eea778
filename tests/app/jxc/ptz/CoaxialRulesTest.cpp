// The coaxial panel's decisions as tables: the option of every button, the channels it lists for a
// recorder, the channels an option goes to, and when the live window offers the panel.
#include "cell/live/CoaxialRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

using namespace CoaxialRules;

namespace {
// Writes a list as one line that a table row can hold: "2:1" is the item with the text 2 for
// channel 1, as texts count from 1 and channels from 0. The select all item becomes "all", and an
// empty list an empty string.
QString Texts(const std::vector<ChannelItem>& items)
{
    QStringList texts;
    for (const ChannelItem& item : items)
        texts << (item.selectAll ? QStringLiteral("all") : QStringLiteral("%1:%2").arg(item.text).arg(item.channel));
    return texts.join(QLatin1Char(' '));
}

// Keeps the order of the channels, so a comparison checks the order as well as the members.
QString Numbers(const std::vector<int>& channels)
{
    QStringList texts;
    for (const int channel : channels)
        texts << QString::number(channel);
    return texts.join(QLatin1Char(','));
}
} // namespace

TEST(CoaxialRules, EveryButtonSendsItsPressAndReleaseOptionsAndTheCentreItsClick)
{
    struct Case
    {
        CoaxButton button;
        const char* name;
        int press;
        int release;
        int click;
    };
    // -1 means the button sends nothing for that event. A direction's release is its press plus
    // 16, as 1 and 17 for top, while a lens button's is its press plus 1, as 5 and 6 for zoom-.
    // The centre has a click option alone, and that is 0, so 0 cannot serve as "none".
    const Case cases[] = {
        {CoaxButton::Top, "top", 1, 17, -1},          {CoaxButton::Bottom, "bottom", 2, 18, -1},
        {CoaxButton::Left, "left", 3, 19, -1},        {CoaxButton::Right, "right", 4, 20, -1},
        {CoaxButton::ZoomMinus, "zoom-", 5, 6, -1},   {CoaxButton::ZoomPlus, "zoom+", 7, 8, -1},
        {CoaxButton::FocusMinus, "focus-", 9, 10, -1}, {CoaxButton::FocusPlus, "focus+", 11, 12, -1},
        {CoaxButton::IrisMinus, "iris-", 13, 14, -1}, {CoaxButton::IrisPlus, "iris+", 15, 16, -1},
        {CoaxButton::Center, "centre", -1, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressOption(c.button), c.press) << c.name;
        EXPECT_EQ(ReleaseOption(c.button), c.release) << c.name;
        EXPECT_EQ(ClickOption(c.button), c.click) << c.name;
    }
}

TEST(CoaxialRules, TheListHoldsTheUnmaskedChannelsWithAbility6ElseTheAnalogOnesThenSelectAll)
{
    struct Case
    {
        const char* name;
        bool masked;
        int channels;
        // Bit n masks channel n, counted from 0: 0b0101 hides channels 0 and 2, which leaves "2:1
        // 4:3".
        uint64_t mask;
        int analog;
        const char* items;
    };
    // The last row sets all 64 bits for 66 channels, and channels 64 and 65 must still be listed.
    // C++ leaves a shift of a 64-bit value by 64 or more undefined, so these channels need a range
    // check before the mask is read.
    const Case cases[] = {
        {"analog channels", false, 8, 0, 3, "1:0 2:1 3:2 all"},
        {"the mask counts only with ability 6", false, 8, 0x1, 2, "1:0 2:1 all"},
        {"no analog channels: empty, no select all", false, 8, 0, 0, ""},
        {"ability 6: every channel", true, 4, 0, 0, "1:0 2:1 3:2 4:3 all"},
        {"ability 6: masked channels left out", true, 4, 0b0101, 0, "2:1 4:3 all"},
        {"ability 6: every channel masked", true, 2, 0b11, 2, ""},
        {"one channel: two items", true, 1, 0, 0, "1:0 all"},
        {"bits past 64 are clear", true, 66, ~uint64_t{0}, 0, "65:64 66:65 all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ChannelList(c.masked, c.channels, c.mask, c.analog)), QLatin1String(c.items)) << c.name;
}

TEST(CoaxialRules, AnOptionGoesToTheSelectedChannelOrToEveryUnmaskedOneForSelectAll)
{
    struct Case
    {
        const char* name;
        int selected;
        // Counts the select all item too, so the selection means select all when it equals count -
        // 1, as 3 of 4.
        int count;
        const char* text;
        int channels;
        uint64_t mask;
        const char* targets;
    };
    // For a single channel the target is the number in the text minus 1, so "7" gives 6 wherever
    // the item stands. For select all the text is ignored and the mask applies: 0b1010 over four
    // channels removes 1 and 3 and leaves "0,2". A text that yields no channel from 0 up gives no
    // target.
    const Case cases[] = {
        {"the second channel", 1, 4, "2", 3, 0, "1"},
        {"the number in the text counts, not the position", 0, 3, "7", 8, 0, "6"},
        {"select all: every listed channel", 3, 4, "All channels", 3, 0, "0,1,2"},
        {"select all skips masked channels", 2, 3, "All channels", 4, 0b1010, "0,2"},
        {"nothing selected", -1, 4, "", 3, 0, ""},
        {"an empty list", 0, 0, "", 3, 0, ""},
        {"a text that is no number", 0, 3, "cam", 4, 0, ""},
        {"channel 0 makes -1", 0, 3, "0", 4, 0, ""},
        {"a negative number", 0, 3, "-3", 4, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Numbers(TargetChannels(c.selected, c.count, QLatin1String(c.text), c.channels, c.mask)),
                  QLatin1String(c.targets))
            << c.name;
}

TEST(CoaxialRules, TheWindowMenuOffersThePanelOnTheAnalogChannelsOfADeviceWithAbility6)
{
    struct Case
    {
        const char* name;
        bool ability6;
        int analog;
        int channels;
        int index; // from 1
        bool visible;
    };
    // The analog channels come first, so with two of them the indexes 1 and 2 show the entry and 3
    // and 4 do not.
    const Case cases[] = {
        {"first analog channel", true, 2, 4, 1, true},
        {"last analog channel", true, 2, 4, 2, true},
        {"a digital channel", true, 2, 4, 3, false},
        {"the last digital channel", true, 2, 4, 4, false},
        {"without ability 6", false, 2, 4, 1, false},
        {"without analog channels", true, 0, 4, 1, false},
    };
    for (const Case& c : cases) {
        // A new device for each row, so no ability or count carries over from the row before.
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetSupport(kAbilityCoaxMasked, c.ability6);
        device->SetAnalogChanNumber(c.analog);
        device->SetChanNumber(c.channels);
        const MenuEntry entry = CoaxialMenuEntry(device.get(), c.index);
        EXPECT_EQ(entry.visible, c.visible) << c.name;
        // Holds for the hidden rows as well: the rule decides by visibility and never greys the
        // entry out.
        EXPECT_TRUE(entry.enabled) << c.name;
    }
    // A missing device is allowed and hides the entry.
    EXPECT_FALSE(CoaxialMenuEntry(nullptr, 1).visible);
}
