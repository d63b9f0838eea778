#pragma once

#include <QList>
#include <QPair>
#include <Qt>

class IVMSDataDEV;

// Decisions of the pop-up settings panel, apart from its widgets.
namespace PopupRules {
using Channel = QPair<int, int>; // device id, channel index

// What a change of a device record means for the pop-up: -1 nothing, 0 its connection data changed (or
// it came online), 1 it was deleted. op: 0 add, 1 delete, 2 modify; old is the record before.
int DeviceChange(int op, const IVMSDataDEV* device, const IVMSDataDEV* old);

// Check state of a group from its children's: none checked unchecked, all checked, else partial.
Qt::CheckState GroupState(int checked, int children);

// The stored selection after the tree changed: keeps the stored channels, in their order, that the tree
// still holds.
QList<Channel> KeepPresent(const QList<Channel>& stored, const QList<Channel>& present);

// A channel or group name matches the filter text (trimmed, case-sensitive; empty matches everything).
bool Matches(const QString& text, const QString& filter);
} // namespace PopupRules
