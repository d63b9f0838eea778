#pragma once

#include <QString>
#include <QStringList>

// The plate library page's decisions, apart from widgets: which library actions a node offers, the name of
// a new library, whether a rename is sent, and the plate filter's pattern.
namespace PlateLibraryRules {
// Bits of a node's action mask, in the order the icons show.
enum LibraryAction { kDeleteLibrary = 0, kRenameLibrary = 1, kAddLibrary = 2 };
constexpr int kDeviceNodeMask = 1 << kAddLibrary;
constexpr int kLibraryNodeMask = (1 << kDeleteLibrary) | (1 << kRenameLibrary);
constexpr int kAllActionsMask = kDeviceNodeMask | kLibraryNodeMask;
// The page offers no add past this many libraries, and tries this many default names.
constexpr int kMaxLibraries = 7;
// A library name must stay below this many UTF-8 bytes.
constexpr int kNameBytes = 32;
// What a rename comes to.
enum RenameCheck { kRenameSend = 0, kRenameUnchanged = 1, kNameTooLong = -1000, kNameTaken = -2000 };

// Recorders (type 1) manage their libraries; on any other device they can only be viewed.
int DeviceMask(int deviceType);
int LibraryMask(int deviceType);
// The action of the clicked icon: the position-th set bit of the mask, -1 when there is none.
int ActionAt(int mask, int position);
// "New Library1" ... "New Library7": the first that no library has; empty when every one is taken.
QString NewLibraryName(const QStringList& names);
RenameCheck CheckRename(const QString& current, const QString& wanted, const QStringList& names);
// Words of the filter text, each matched as it stands, any of them: an empty text shows every row.
QString FilterPattern(const QString& text);
} // namespace PlateLibraryRules
