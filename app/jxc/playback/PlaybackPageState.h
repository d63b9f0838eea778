#pragma once

#include "playback/rules/PlaybackPageRules.h"

#include "cell/layout/SplitLayout.h"
#include "cell/video/RecordTimePeriod.h"

#include "JXBase/CJXTime.h"

#include <QColor>
#include <QPair>
#include <QSet>
#include <QTimer>

// Everything the playback page keeps besides its widgets.
struct PlaybackPageState
{
    // Record types of the filter.
    static constexpr int kAllRecords = 1;
    static constexpr int kSmartResult = 2;

    int maxWndNum = 9;
    int maxSyncNum = 4;
    int nonConcernedSpeed = 1;
    int concernedSpeed = 1;
    int recordTypeMode = kAllRecords;
    int searchSource = 0; // 1 device, 2 recorder
    bool syncOn = false;
    bool finderShown = true;
    bool fileBarShown = false;
    bool persianCalendar = false;
    bool skipNonFocus = false;
    bool busy = false; // a search or filter runs: the poll and unloading leave the windows alone
    CJXTime dayStart;
    QColor colours[3];
    QColor barColour;
    QTimer pollTimer;
    QTimer slideTimer;
    // Record-day words by (source, stream) slot (PlaybackPageRules::DayMaskSlot), by channel.
    PlaybackPageRules::DayMasks dayMasks[4];
    // (tree item id, channel id) of the checked channels.
    QSet<QPair<uint32_t, uint32_t>> checkedChannels;
    QVector<RecordSegment> periods;
    SplitLayout currentLayout;
};
