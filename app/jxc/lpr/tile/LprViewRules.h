#pragma once

#include <QColor>
#include <QString>

struct tag_JXSMART_FRAME_LPROBJ;

// How a plate tile and the detail dialog show a plate's lists, apart from widgets.
namespace LprViewRules {

// Plate list types: on no list, allow list, block list, both (or a recorder's verdict 1), a recorder's
// verdict 2.
enum ListType { kNoList = 0, kAllowList = 1, kBlockList = 2, kBothLists = 3, kStranger = 4 };

// "Stranglist" for a stranger; otherwise the plate's non-empty list names joined with ",".
QString ListText(int listType, const tag_JXSMART_FRAME_LPROBJ* plate);
// "#00f160" allow, "#ff0000" block, "#ff9600" stranger, "#ffffff" otherwise.
QString ListColour(int listType);
// The list line's style: its text in the list's colour (the names themselves stay plain text).
QString ListStyle(int listType);
// "hh:mm:ss" of a time.
QString TimeOfDay(int hour, int minute, int second);

} // namespace LprViewRules
