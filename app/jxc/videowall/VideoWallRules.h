#pragma once

#include "videowall/VideoWall.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class IVMSDataDEV;

// What the video wall page decides without a screen: ids of new walls, the split of each split button,
// which window each cell of a wall shows, what applying a wall asks of each decoder, and the group tree's
// filter.
namespace VideoWallRules {
// The last wall's id + 1, or 1 for an empty list.
uint32_t NewWallId(const std::vector<std::unique_ptr<VideoWall>>& walls);
// Split mode of split button n (1 to 5: one, four, eight, nine, sixteen panes); -1 for any other.
int SplitModeOfButton(int button);
// The window of each cell number; of two windows on one cell the first counts, empty slots are skipped.
std::map<int, WallWindow*> CellWindows(const VideoWall& wall);
// A channel the group tree leaves out: a decoder's output, or a channel reached through the client's cloud
// tunnel.
bool IsHiddenDevice(const IVMSDataDEV* device);

// What applying a wall asks of one decoder: lay its wall out as the wall, let its old outputs go, then for
// each wall window view in order show the output and split it.
struct DecoderApply
{
    struct View
    {
        int number = 0; // the wall window view's number, from 1
        int32_t outputId = 0;
        int32_t previewMode = 0;
    };
    uint32_t deviceId = 0;
    std::vector<View> views;
};
// Per decoder, in the order their first window comes; the views of cells without a window are left out.
std::vector<DecoderApply> ApplyPlan(const VideoWall& wall);

// Rows the filter of the group tree shows: a group whose name contains the text (case ignored) shows with
// the channels whose names contain it (case kept); any other group shows only when one of its channels'
// names contains the text, with those channels. An empty text shows everything.
struct FilterResult
{
    bool groupShown = true;
    QVector<bool> channelShown;
};
FilterResult Filter(const QString& groupName, const QStringList& channelNames, const QString& text);
} // namespace VideoWallRules
