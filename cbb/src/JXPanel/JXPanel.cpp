/*
 * Groups a fixed number of players into one panel and passes open, start, stop and close calls to
 * the player of a given view. Creating a panel creates its players at once, all with the same
 * window object, and the set stays as it is until the panel is deleted. A null panel or an index
 * out of range gives VAZAVU_ERR_NOT_OPEN, or a null player from the getter.
 */
#include "JXPanel/JXPanel.h"

#include "VAZavu/VAZavuError.h"

#include <vector>

struct JXPanelViewHandle
{
    std::vector<JXPLAYER> players;
};

namespace {
// A panel can hold no more views than a grid has windows.
constexpr int kMaxViews = 128;

// A panel of 4 views takes indexes 0 to 3.
JXPLAYER ViewPlayer(JXPANELVIEW panel, int view)
{
    if (!panel || view < 0 || view >= static_cast<int>(panel->players.size()))
        return nullptr;
    return panel->players[static_cast<size_t>(view)];
}
} // namespace

int JXPanelViewCreate(JXPANELVIEW* panel, QObject* window, int views)
{
    if (!panel)
        return VAZAVU_ERR_ARGUMENT;
    *panel = nullptr;
    if (views < 1 || views > kMaxViews)
        return VAZAVU_ERR_ARGUMENT;
    auto* made = new JXPanelViewHandle();
    for (int i = 0; i < views; ++i) {
        JXPLAYER player = nullptr;
        const int result = JXPlayerCreate(&player, window, nullptr);
        if (result != VAZAVU_OK) {
            // The list holds only players already created, so a failure at the third view deletes
            // the first two.
            JXPanelViewDelete(made);
            return result;
        }
        made->players.push_back(player);
    }
    *panel = made;
    return VAZAVU_OK;
}

void JXPanelViewDelete(JXPANELVIEW panel)
{
    if (!panel)
        return;
    for (JXPLAYER player : panel->players) {
        JXPlayerStop(player);
        JXPlayerClose(player);
        JXPlayerDelete(player);
    }
    delete panel;
}

// The panel keeps ownership; JXPanelViewDelete also deletes this player.
JXPLAYER JXPanelViewGetPlayer(JXPANELVIEW panel, int view)
{
    return ViewPlayer(panel, view);
}

int JXPanelViewOpen(JXPANELVIEW panel, int view, const char* url)
{
    JXPLAYER player = ViewPlayer(panel, view);
    return player ? JXPlayerOpen(player, url, 0) : VAZAVU_ERR_NOT_OPEN;
}

int JXPanelViewStart(JXPANELVIEW panel, int view)
{
    JXPLAYER player = ViewPlayer(panel, view);
    return player ? JXPlayerStart(player) : VAZAVU_ERR_NOT_OPEN;
}

int JXPanelViewStop(JXPANELVIEW panel, int view)
{
    JXPLAYER player = ViewPlayer(panel, view);
    return player ? JXPlayerStop(player) : VAZAVU_ERR_NOT_OPEN;
}

int JXPanelViewClose(JXPANELVIEW panel, int view)
{
    JXPLAYER player = ViewPlayer(panel, view);
    return player ? JXPlayerClose(player) : VAZAVU_ERR_NOT_OPEN;
}
