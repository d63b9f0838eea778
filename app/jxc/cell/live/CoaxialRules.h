#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class IVMSDataDEV;

// What the coaxial panel decides without a screen: the channels it lists for a recorder, which channels
// an option goes to, the option each button sends, and whether the live window offers the panel.
namespace CoaxialRules {

// Options of the coaxial command (CJXCoaxControl::SetCmd).
enum CoaxOption : int {
    COAX_CENTER = 0,
    COAX_UP = 1,
    COAX_DOWN = 2,
    COAX_LEFT = 3,
    COAX_RIGHT = 4,
    COAX_ZOOM_OUT = 5,
    COAX_ZOOM_OUT_STOP = 6,
    COAX_ZOOM_IN = 7,
    COAX_ZOOM_IN_STOP = 8,
    COAX_FOCUS_NEAR = 9,
    COAX_FOCUS_NEAR_STOP = 10,
    COAX_FOCUS_FAR = 11,
    COAX_FOCUS_FAR_STOP = 12,
    COAX_IRIS_CLOSE = 13,
    COAX_IRIS_CLOSE_STOP = 14,
    COAX_IRIS_OPEN = 15,
    COAX_IRIS_OPEN_STOP = 16,
    COAX_UP_STOP = 17,
    COAX_DOWN_STOP = 18,
    COAX_LEFT_STOP = 19,
    COAX_RIGHT_STOP = 20,
    COAX_NONE = -1,
};

enum class CoaxButton { Top, Bottom, Left, Right, ZoomMinus, ZoomPlus, FocusMinus, FocusPlus, IrisMinus, IrisPlus, Center };

// Device abilities the panel reads.
constexpr int kAbilityCoaxLens = 4;   // zoom, focus and iris over the cable
constexpr int kAbilityCoaxMasked = 6; // coaxial control of analog channels, listed by the channel mask

CoaxOption PressOption(CoaxButton button);
CoaxOption ReleaseOption(CoaxButton button);
// The centre sends its option on a click; the others on press and release.
CoaxOption ClickOption(CoaxButton button);

struct ChannelItem
{
    QString text;          // the channel number from 1; empty for the "select all" item
    int channel = -1;      // from 0; -1 for the "select all" item
    bool selectAll = false;
};

// Channel i (from 0) is left out when its bit in the mask is set.
bool IsMasked(uint64_t mask, int channel);
// With ability 6 every channel whose mask bit is clear, else the analog channels; then "select all" when
// anything is listed.
std::vector<ChannelItem> ChannelList(bool masked, int channelCount, uint64_t mask, int analogCount);
// The channels (from 0) an option goes to for the selected item (index, count of items and its text).
// The last item sends to every channel whose mask bit is clear; another sends to the number its text
// names, minus one; nothing for a text that is no number or names a channel below 1.
std::vector<int> TargetChannels(int selected, int itemCount, const QString& text, int channelCount,
                                uint64_t mask);

struct MenuEntry
{
    bool visible = false;
    bool enabled = false;
};
// The live window's coaxial entry for a channel (index from 1) of the device: shown for its analog
// channels when the device has any and ability 6.
MenuEntry CoaxialMenuEntry(const IVMSDataDEV* device, int channelIndex);
// The device's channel mask (the record keeps 32 bits of it).
uint64_t ChannelMask(const IVMSDataDEV* device);

} // namespace CoaxialRules
