#pragma once

#include <QString>

class CJXTime;
struct PlaybackState;

// Decisions of a playback cell that need no widget: the two presses of a clip and the text a failure
// shows.
namespace PlaybackCellRules {

enum class ClipStep {
    Started, // the first press: the clip's start is marked
    Ended,   // the second press: start and end are marked, the clip dialog comes next
};
// Marks the play time as the clip's start or end, toggling the state's clip flag.
ClipStep MarkClip(PlaybackState* state, const CJXTime& playTime);

// The text shown for a failure of the cell (empty for 0): info is, as a rule, the cell's display name.
QString ErrorText(int code, const QString& info, const QString& cellName);
// The text shown for a failure of a picture cell's search or fetch (empty for 0).
QString PictureErrorText(int code, const QString& name);

} // namespace PlaybackCellRules
