#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Decisions of the live view's side trees (groups with their channels, saved views with theirs) that need
// no screen: what a filter text shows, which devices' channels a tree leaves out, what a rename does.
namespace SideTreeRules {
constexpr int kNameMax = 32;

// Rows of one top-level row that a filter shows. The text is taken literally (read as an expression, "(" or
// "." would leave rows as the previous text had them): a top-level row matches
// when its text contains it in any case, a child when its name contains it in the same case. A matching
// top-level row is shown with its matching children; any other is shown when one of its children matches.
struct Shown
{
    bool top = true;
    std::vector<bool> children;
};
Shown Filter(const QString& topText, const QStringList& childNames, const QString& filter);

// Which devices' channels a tree leaves out: decoders always; under a device filter also devices that lack
// the filter's capability.
enum DeviceFilter {
    kFilterNone = 0,
    kFilterCapability20 = 1,
    kFilterCapability0 = 2,
    kFilterCapability17 = 19,
    kFilterCapability21 = 33,
};
// The capability a device filter asks for, -1 for none.
int RequiredCapability(int filter);
bool LeavesOut(int deviceType, int filter, const std::function<bool(int capability)>& supports);

// What a finished rename of a saved view does.
enum class ViewRename {
    Nothing, // empty, white space only or unchanged: nothing is stored and nothing said
    TooLong, // more than kNameMax characters
    Taken,   // another view has the name
    Store,
};
// edited as typed; startName the view's name when the rename began; otherNames the other views' names.
ViewRename CheckViewRename(const QString& edited, const QString& startName, const QStringList& otherNames);

// Stream codes of the trees' menus and signals.
enum Stream { kStreamAuto = 0, kStreamMain = 1, kStreamSub = 2, kStreamThird = 3 };
} // namespace SideTreeRules
