#pragma once

#include "JXBase/CJXTime.h"

#include <QString>

class CJXFileDescList;

// The plain parts of the event video operations: the period searched for an event, the files cut to it
// and the player's title.
namespace EventVideoRules {
// The period of an event: its times without milliseconds, the end moved 1000 ms later when it comes less
// than a second after the start.
void SearchRange(const CJXTime& start, const CJXTime& end, CJXTime* from, CJXTime* to);
// Cuts the found files to the period (a file reaching beyond it keeps only its part inside, its size in
// proportion) and drops files outside it: the player and the download get the event's own recording.
void CutToRange(CJXFileDescList* files, const CJXTime& from, const CJXTime& to);
// "channel_device_source type (hh:mm:ss - hh:mm:ss)".
QString PlaybackTitle(const QString& channel, const QString& device, uint32_t source, const QString& typeName,
                      const CJXTime& from, const CJXTime& to);
} // namespace EventVideoRules
