#pragma once

#include <QString>

#include <utility>
#include <vector>

// What the alarm preview window plays for a rule's preview list: "device_channel" items separated by
// commas, one per window in order. Decided apart from the window so that it reads as a table.
struct AlarmPreviewPlan
{
    using Channel = std::pair<int, int>; // device id, channel index

    static constexpr int kMaxWindows = 4;

    struct Start
    {
        int window = 0;
        Channel channel;
    };

    // 1: one window; 2: two by two (more than one item, an empty one included).
    int gridSize = 1;
    // The channels shown after the list: every item of two pieces, in order.
    std::vector<Channel> shown;
    // The windows whose channel changes: stopped and started again on the new channel. A window the list
    // names with the channel it already shows keeps playing; windows the list does not reach keep theirs.
    std::vector<Start> starts;

    // The plan for a list, given the channels shown now. Items beyond the fourth have no window and are
    // ignored; an item that is not two pieces at "_" is skipped; a piece that is no number reads as 0.
    static AlarmPreviewPlan Make(const QString& list, const std::vector<Channel>& shownNow);
};
