#include "cell/panel/ToolbarChoice.h"

#include "cell/live/bars/ToolBarRules.h"
#include "cell/playback/bars/PlaybackToolBar.h"

namespace ToolbarChoice {

int LiveButtonCode(int button)
{
    switch (button) {
    case TOOL_SNAPSHOT:
        return CodeSnapshot;
    case TOOL_INSTANT_PLAY:
        return CodeVideo;
    case TOOL_TALK_CHANNEL:
    case TOOL_TALK_DEVICE:
        return CodeTalk;
    case TOOL_DIGITAL_ZOOM:
        return CodeMagnify;
    case TOOL_LOCAL_RECORD:
        return CodeRecord;
    default:
        return kNoCode;
    }
}

int PlaybackButtonCode(int button)
{
    switch (button) {
    case PLAYBACK_TOOL_SNAPSHOT:
        return CodeSnapshot;
    case PLAYBACK_TOOL_CLIP:
        return CodeVideo;
    case PLAYBACK_TOOL_DIGITAL_ZOOM:
        return CodeMagnify;
    default:
        return kNoCode;
    }
}

bool Allows(int code, const QList<int>& chosen)
{
    return code == kNoCode || chosen.contains(code);
}

} // namespace ToolbarChoice
