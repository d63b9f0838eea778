/*
 * Takes decisions for the side trees from strings and numbers alone: which rows a filter leaves
 * visible, whether a device's channels are listed and what becomes of an edited view name.
 */
#include "preview/tree/SideTreeRules.h"

namespace SideTreeRules {
namespace {
constexpr int kDecoderType = 5;
} // namespace

Shown Filter(const QString& topText, const QStringList& childNames, const QString& filter)
{
    const QString text = filter.trimmed();
    Shown shown;
    shown.children.assign(static_cast<size_t>(childNames.size()), true);
    if (text.isEmpty())
        return shown;
    bool anyChild = false;
    for (int i = 0; i < childNames.size(); ++i) {
        const bool match = childNames.at(i).contains(text, Qt::CaseSensitive);
        shown.children[static_cast<size_t>(i)] = match;
        anyChild = anyChild || match;
    }
    // With the children "Gate" and "gate 2" under "Lobby", the filter "gate" hides "Gate", shows
    // "gate 2" and so keeps "Lobby" visible.
    shown.top = topText.contains(text, Qt::CaseInsensitive) || anyChild;
    return shown;
}

int RequiredCapability(int filter)
{
    switch (filter) {
    case kFilterCapability20:
        return 20;
    case kFilterCapability0:
        return 0;
    case kFilterCapability17:
        return 17;
    case kFilterCapability21:
        return 21;
    default:
        return -1;
    }
}

bool LeavesOut(int deviceType, int filter, const std::function<bool(int capability)>& supports)
{
    if (deviceType == kDecoderType)
        return true;
    const int capability = RequiredCapability(filter);
    // Without a callback, a filter that asks for a capability leaves the device out.
    return capability >= 0 && !(supports && supports(capability));
}

ViewRename CheckViewRename(const QString& edited, const QString& startName, const QStringList& otherNames)
{
    const QString name = edited.trimmed();
    if (name.isEmpty() || name == startName)
        return ViewRename::Nothing;
    if (otherNames.contains(name))
        return ViewRename::Taken;
    // 32 characters still pass and 33 do not; a name already in use is reported as taken whatever
    // its length.
    if (name.size() > kNameMax)
        return ViewRename::TooLong;
    return ViewRename::Store;
}
} // namespace SideTreeRules
