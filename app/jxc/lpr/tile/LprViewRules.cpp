/*
 * Plain mappings from a list type, a plate block or a time to display text, with no state kept
 * between calls.
 */
#include "lpr/tile/LprViewRules.h"

#include "smart/frames/SmartSnapshotRules.h"

#include "VAZavu/IJXSmartFrame.h"

#include <QStringList>

namespace LprViewRules {

QString ListText(int listType, const tag_JXSMART_FRAME_LPROBJ* plate)
{
    // Settled before the null check, so a stranger gets its text even without a plate block.
    if (listType == kStranger)
        return QStringLiteral("Stranglist");
    if (!plate)
        return QString();
    QStringList names;
    for (const auto& list : plate->lists) {
        // The loop binds by reference, so sizeof(list) is the size of the whole element.
        const QString name = SmartSnapshotRules::FieldText(list, sizeof(list));
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(QLatin1Char(','));
}

QString ListColour(int listType)
{
    switch (listType) {
    case kAllowList:
        return QStringLiteral("#00f160");
    case kBlockList:
        return QStringLiteral("#ff0000");
    case kStranger:
        return QStringLiteral("#ff9600");
    // No list (0) and both lists (3) end here.
    default:
        return QStringLiteral("#ffffff");
    }
}

QString ListStyle(int listType)
{
    return QStringLiteral("color: %1;").arg(ListColour(listType));
}

QString TimeOfDay(int hour, int minute, int second)
{
    // Padded to two digits: 7, 5, 9 gives "07:05:09".
    return QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}

} // namespace LprViewRules
