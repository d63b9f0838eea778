#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// Decisions of the comparison tasks page and its dialog.
namespace FaceTaskRules {
constexpr int kMaskBits = 32;
constexpr int kNameLength = 20;
constexpr int kMinThreshold = 0;
constexpr int kMaxThreshold = 100;
constexpr int kDefaultThreshold = 50;
enum Type { kMatch = 0, kNotMatch = 1, kAll = 2 };

// The names of the linked face databases, lowest id first, each after ", " unless the text is still empty;
// a bit whose database the device did not report stands for an empty name.
QString LinkedNames(uint32_t mask, const QMap<int32_t, QString>& names);
// The mask a task is written with: the ticked databases among those shown set their bits, the shown
// unticked ones clear theirs, and bits of databases the dialog did not show stay as they were.
uint32_t WrittenMask(uint32_t original, const QList<int32_t>& shown, const QList<int32_t>& ticked);
// Whether the dialog ticks a database when it opens.
bool Ticked(uint32_t mask, int32_t id);
// "K9595_ANPR_Match", "K9596_ANPR_NotMatch", "K9717_ANPR_All"; empty for another type.
QString TypeKey(int type);
// A parent's check state from its children: 2 all ticked, 0 none, 1 some.
int ParentState(int ticked, int children);
} // namespace FaceTaskRules
