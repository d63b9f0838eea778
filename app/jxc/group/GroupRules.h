#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class IVMSDataGRP;
class IVMSList;

// Decisions of the group pages that need no screen: names, filters, header states, the texts they show.
namespace GroupRules {
constexpr int kGroupNameMax = 32;

// Result of checking a new group name.
enum RenameCheck {
    kRenameOk = 0,
    kRenameEmpty,
    kRenameTooLong,
    kRenameTaken,
};

// Kinds of the group tree's nodes on the group page.
enum NodeKind {
    kNodeNone = 0,
    kNodeGroup = 1,
    kNodeVideo = 2,
    kNodeAlarmIn = 3,
};

// "<base> n" with the smallest n from 1 that no listed name has.
QString NewGroupName(const QString& base, const QStringList& names);
// name (already trimmed) for the group of id selfId, against the other groups of the list.
RenameCheck CheckRename(const QString& name, const IVMSList* groups, uint32_t selfId);
// Words of text (split on white space) as ".*word.*" alternatives, unescaped; empty for no words.
QString ItemFilterPattern(const QString& text);
// A zero channel's name with "zero channel" replaced by zeroText; other names unchanged.
QString ItemDisplayName(const QString& name, int chnIndex, const QString& zeroText);
// An item's name after a refresh: the channel's or alarm input's name, "_" and the device's name.
QString RefreshedItemName(const QString& inputName, const QString& deviceName);
// Tells whether the name is taken by another group of the list, exactly.
bool IsNameUsed(const IVMSList* groups, const QString& name, uint32_t exceptId);
// First group of the list named exactly so, or null.
IVMSDataGRP* FindGroupByName(const IVMSList* groups, const QString& name);
// "%1 %2 %3 %4=%5" of the failure notices: subject, what failed, why, the code's label and the code.
QString FailureText(const QString& subject, const QString& what, const QString& why, const QString& codeLabel,
                    int code);
} // namespace GroupRules
