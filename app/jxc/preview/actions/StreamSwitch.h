#pragma once

#include "preview/session/LiveViewSession.h"

#include <QObject>

#include <cstdint>

class IVMSDataPanelGrid;
class PagePreview;

// A stream chosen for a channel or a whole group of a live page: kept in the group (so that the channel
// opens with it next time) and in the page's view, whose echo opens the changed windows again. A group
// whose write the operator may not make still changes the view. GUI thread only.
class StreamSwitch : public QObject
{
    Q_OBJECT

public:
    explicit StreamSwitch(PagePreview* page);

    // A window playing that stream must open again for the code: it plays another one than the code, or for
    // automatic, than its own choice.
    static bool MustReopen(int code, int ownChoice, int playing)
    {
        return playing != (code != 0 ? code : ownChoice);
    }

    // The channel's stream in its group and its windows (window -1: all of them); refused without the
    // right to watch the channel.
    void SwitchChannel(uint32_t groupId, uint32_t channelId, int stream, int window);
    void SwitchGroup(uint32_t groupId, int stream);
    // The group written (or its write tried); the notices said.
    bool WriteChannel(uint32_t groupId, uint32_t channelId, int stream);
    bool WriteGroup(uint32_t groupId, int stream);
    // The view's records of the channel (or of every channel of the group) take the stream.
    void UpdateView(uint32_t groupId, uint32_t channelId, int stream, int window);
    void UpdateView(uint32_t groupId, int stream);
    // The panel changed a window's stream by itself: recording and listening follow to the new one.
    void FollowAutoStream(int window);

private:
    bool Notify(const LiveViewSession::StreamWrite& write);
    // The grid's stream stored; a working window on another stream is freed for the echo to open it.
    // wholeGroup: the window's own record takes the stream too.
    void Apply(IVMSDataPanelGrid* grid, int stream, bool wholeGroup);
    // Only records whose window exists and holds a record change.
    bool HasWindow(const IVMSDataPanelGrid* grid) const;

    PagePreview* m_page;
};
