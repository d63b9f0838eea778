#pragma once

#include "VAZavu/JXPlayer.h"

class QObject;

// The panel player: a panel of views, each a player of the media library that plays one stream into the
// panel's window. Views are counted from 0. Answers 0 or a code of VAZavuError.h.
struct JXPanelViewHandle;
using JXPANELVIEW = JXPanelViewHandle*;

// A panel of views players drawing into window (null: nowhere).
int JXPanelViewCreate(JXPANELVIEW* panel, QObject* window, int views);
// Stops and deletes every view; null is ignored.
void JXPanelViewDelete(JXPANELVIEW panel);
// The view's player, or null for no panel or a view it does not have.
JXPLAYER JXPanelViewGetPlayer(JXPANELVIEW panel, int view);
int JXPanelViewOpen(JXPANELVIEW panel, int view, const char* url);
int JXPanelViewStart(JXPANELVIEW panel, int view);
int JXPanelViewStop(JXPANELVIEW panel, int view);
int JXPanelViewClose(JXPANELVIEW panel, int view);
