#pragma once

#include <QList>
#include <QString>

// How the configuration pages turn option values into widget positions and back. Plain functions, so that
// the tables are tested without widgets.
namespace ConfigOptionRules {
// Log keep time 1..7 <-> combo index 0..6; any other index (none selected included) stores 7.
int LogKeepOfIndex(int index);
int IndexOfLogKeep(int value);

// Playback merge mode: index 0 and 1 as they are, any other 2.
int MergeOfIndex(int index);
// Search location: index 0 record server (0), anything else the device (1).
int SearchLocationOfIndex(int index);
// Event pre-play: 1, 5, 10, 30, 60, 90, 1800 seconds are items 0..6; any other value shows item 7 (one
// hour) and item 7 or an unknown index stores 3600.
int IndexOfPrePlay(int seconds);
int PrePlayOfIndex(int index);
// Numbers typed into a limited field: decimal, 0 when empty or not a number.
int NumberOfText(const QString& text);

// Video: play mode 1 (real time) is item 0, anything else item 1 (fluent).
int IndexOfPlayMode(int mode);
int PlayModeOfIndex(int index);
// Snapshot interval 1..10 at items 0..9, count 2..10 at items 0..8.
int IndexOfSnapshotInterval(int seconds);
int SnapshotIntervalOfIndex(int index);
int IndexOfSnapshotCount(int count);
int SnapshotCountOfIndex(int index);
// Picture format: item 0 JPEG (0), anything else BMP (1). Quality: 0, 1, anything else 2.
int PictureFormatOfIndex(int index);
int QualityOfIndex(int index);

// Tool-bar button codes in box order: live view 0..8, playback 2, 3, 5, 9, 10, 11, 8.
const QList<int>& LiveToolbarCodes();
const QList<int>& PlaybackToolbarCodes();
// Codes of the checked boxes, in box order, each at most once; checked[i] belongs to codes[i].
QList<int> CodesOfChecked(const QList<int>& codes, const QList<bool>& checked);

// A user-defined alarm type name may not hold "|", "/" or "\" (it names a sound entry in stored rules).
bool IsAlarmNameAllowed(const QString& name);

// E-mail encryption from the three choices: none 0, else SSL 1, else STARTTLS 2.
int EncryptionOfChoice(bool none, bool ssl);

// Pop-up auto-close choices in seconds (list order); a stored value not among them shows as 60 seconds.
const QList<int>& AutoCloseSeconds();
int IndexOfAutoClose(int seconds);
} // namespace ConfigOptionRules
