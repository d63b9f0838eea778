/*
 * Answers the wall page's questions from the values passed in, without state of its own.
 * CellWindows settles which window a cell shows, and ApplyPlan walks the cells on top of it,
 * gathering the views per decoder. The window pointers in between belong to the wall, so they hold
 * only while its slots are unchanged.
 */
#include "videowall/VideoWallRules.h"

#include "Dovrel/IVMSDataDEV.h"

#include <algorithm>

namespace VideoWallRules {
uint32_t NewWallId(const std::vector<std::unique_ptr<VideoWall>>& walls)
{
    // Only the last wall is looked at, so the id is new as long as ids ascend in the list: 1, 2, 5
    // give 6.
    return walls.empty() ? 1 : walls.back()->id + 1;
}

int SplitModeOfButton(int button)
{
    // Listed by button, not by mode value: button 3 gives kWallModeEight (4), button 4
    // kWallModeNine (2).
    static const int kModes[] = {kWallModeOne, kWallModeFour, kWallModeEight, kWallModeNine,
                                 kWallModeSixteen};
    return button >= 1 && button <= 5 ? kModes[button - 1] : -1;
}

std::map<int, WallWindow*> CellWindows(const VideoWall& wall)
{
    std::map<int, WallWindow*> cells;
    for (const auto& window : wall.windows) {
        if (window)
            cells.emplace(window->cellNumber, window.get());
    }
    return cells;
}

bool IsHiddenDevice(const IVMSDataDEV* device)
{
    return device && (device->GetType() == VMS_DEV_DECODER || device->IsCloudTunnel());
}

std::vector<DecoderApply> ApplyPlan(const VideoWall& wall)
{
    std::vector<DecoderApply> plan;
    const std::map<int, WallWindow*> cells = CellWindows(wall);
    // A window whose cell number lies outside 1 to views is never looked up: on a 2 x 2 wall, cell
    // 5 is dropped.
    const int views = wall.columns * wall.rows;
    for (int number = 1; number <= views; ++number) {
        const auto found = cells.find(number);
        if (found == cells.end())
            continue;
        const WallWindow* window = found->second;
        auto decoder = std::find_if(plan.begin(), plan.end(), [window](const DecoderApply& d) {
            return d.deviceId == window->deviceId;
        });
        if (decoder == plan.end()) {
            plan.push_back({window->deviceId, {}});
            // push_back may move the elements, so the iterator is taken anew.
            decoder = plan.end() - 1;
        }
        decoder->views.push_back({number, window->outputId, window->previewMode});
    }
    return plan;
}

FilterResult Filter(const QString& groupName, const QStringList& channelNames, const QString& text)
{
    FilterResult result;
    result.channelShown.fill(true, channelNames.size());
    if (text.isEmpty())
        return result;
    bool anyChannel = false;
    for (int i = 0; i < channelNames.size(); ++i) {
        result.channelShown[i] = channelNames.at(i).contains(text, Qt::CaseSensitive);
        anyChannel = anyChannel || result.channelShown[i];
    }
    // A match on the group name does not bring back channels hidden above, so a group can show
    // with none.
    result.groupShown = groupName.contains(text, Qt::CaseInsensitive) || anyChannel;
    return result;
}
} // namespace VideoWallRules
