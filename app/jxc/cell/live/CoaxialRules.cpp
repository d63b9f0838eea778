/*
 * Maps coaxial panel buttons to command options and list selections to device channels, keeping no
 * state between calls. A table supplies the press and release options. ChannelList and
 * TargetChannels work as a pair: the second relies on the item order and the 1-based texts the
 * first produces, while channel numbers themselves count from 0.
 */
#include "cell/live/CoaxialRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/DAVIrovude.h"

namespace CoaxialRules {
namespace {
constexpr int kMaskBits = 64;

struct ButtonOptions
{
    CoaxButton button;
    CoaxOption press;
    CoaxOption release;
};

constexpr ButtonOptions kOptions[] = {
    {CoaxButton::Top, COAX_UP, COAX_UP_STOP},
    {CoaxButton::Bottom, COAX_DOWN, COAX_DOWN_STOP},
    {CoaxButton::Left, COAX_LEFT, COAX_LEFT_STOP},
    {CoaxButton::Right, COAX_RIGHT, COAX_RIGHT_STOP},
    {CoaxButton::ZoomMinus, COAX_ZOOM_OUT, COAX_ZOOM_OUT_STOP},
    {CoaxButton::ZoomPlus, COAX_ZOOM_IN, COAX_ZOOM_IN_STOP},
    {CoaxButton::FocusMinus, COAX_FOCUS_NEAR, COAX_FOCUS_NEAR_STOP},
    {CoaxButton::FocusPlus, COAX_FOCUS_FAR, COAX_FOCUS_FAR_STOP},
    {CoaxButton::IrisMinus, COAX_IRIS_CLOSE, COAX_IRIS_CLOSE_STOP},
    {CoaxButton::IrisPlus, COAX_IRIS_OPEN, COAX_IRIS_OPEN_STOP},
};

// Null for Center, which has no row because it sends on a click; callers turn null into COAX_NONE.
const ButtonOptions* Find(CoaxButton button)
{
    for (const ButtonOptions& entry : kOptions)
        if (entry.button == button)
            return &entry;
    return nullptr;
}
} // namespace

CoaxOption PressOption(CoaxButton button)
{
    const ButtonOptions* entry = Find(button);
    return entry ? entry->press : COAX_NONE;
}

CoaxOption ReleaseOption(CoaxButton button)
{
    const ButtonOptions* entry = Find(button);
    return entry ? entry->release : COAX_NONE;
}

CoaxOption ClickOption(CoaxButton button)
{
    return button == CoaxButton::Center ? COAX_CENTER : COAX_NONE;
}

bool IsMasked(uint64_t mask, int channel)
{
    // The range check must come first: shifting by a negative count or by 64 and more is
    // undefined. Channels outside 0 to 63 count as not masked.
    return channel >= 0 && channel < kMaskBits && ((mask >> channel) & 1u) != 0;
}

std::vector<ChannelItem> ChannelList(bool masked, int channelCount, uint64_t mask, int analogCount)
{
    std::vector<ChannelItem> items;
    if (masked) {
        // With 4 channels and mask 5, bits 0 and 2 are set, so the items read "2" and "4".
        for (int i = 0; i < channelCount; ++i)
            if (!IsMasked(mask, i))
                items.push_back({QString::number(i + 1), i, false});
    } else {
        for (int i = 0; i < analogCount; ++i)
            items.push_back({QString::number(i + 1), i, false});
    }
    if (!items.empty())
        items.push_back({QString(), -1, true});
    return items;
}

std::vector<int> TargetChannels(int selected, int itemCount, const QString& text, int channelCount,
                                uint64_t mask)
{
    std::vector<int> channels;
    if (selected < 0 || selected >= itemCount)
        return channels;
    // ChannelList puts "select all" last, so its position identifies it; its empty text would not
    // parse as a number.
    if (selected == itemCount - 1) {
        for (int i = 0; i < channelCount; ++i)
            if (!IsMasked(mask, i))
                channels.push_back(i);
        return channels;
    }
    bool number = false;
    // "5" gives channel 4; "0" gives -1 and is dropped below.
    const int channel = text.toInt(&number) - 1;
    if (number && channel >= 0)
        channels.push_back(channel);
    return channels;
}

MenuEntry CoaxialMenuEntry(const IVMSDataDEV* device, int channelIndex)
{
    MenuEntry entry;
    if (!device)
        return entry;
    int channel = channelIndex;
    if (device->GetAnalogChanNumber() > 0 && device->IsSupport(kAbilityCoaxMasked)) {
        --channel;
        entry.visible = !DAVIrovude::CheckIsDigitChannel(device, channel);
    }
    entry.enabled = true;
    --channel;
    if (channel == device->GetChanNumber())
        entry.enabled = false;
    return entry;
}

uint64_t ChannelMask(const IVMSDataDEV* device)
{
    // The unsigned 32-bit cast keeps the upper half of the mask zero, so channels from 32 up are
    // not masked.
    return device ? static_cast<uint32_t>(device->GetUVRDevChannelOrder()) : 0;
}

} // namespace CoaxialRules
