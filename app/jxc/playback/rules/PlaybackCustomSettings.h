#pragma once

#include <QColor>

namespace ZODUD {
class Customization;
}

// What the playback page takes from the customisation file: window and synchronous-play limits, the time
// line's colours and whether the Persian calendar is offered. Read once per page.
struct PlaybackCustomSettings
{
    static constexpr int kMaxWindows = 128;

    QColor colours[3]; // record segments: 0 normal, 1 event, 2 filter or smart-search result
    QColor barColour;  // the empty time line
    bool persianCalendar = false;
    int maxWndNum = 9;
    int maxSyncNum = 4;

    // A missing file, key or unusable colour gives the default. The window limit is kept within the grid's
    // 1..128, the synchronous limit within 1..the window limit.
    static PlaybackCustomSettings Load(const ZODUD::Customization& custom);
};
