#pragma once

#include "cell/live/PreviewParam.h"

#include <QString>

class IVMSDataPanelGrid;

// The windows of the page's panel as the live view drives them, by index across every screen page. The
// page hands the session one over its panel; tests hand their own. Asking about a window the panel does
// not have answers as for an empty window and does nothing.
class LiveWindows
{
public:
    virtual ~LiveWindows() = default;

    virtual int Count() const = 0;
    // The channel the window shows (no channel: ids 0).
    virtual PreviewParam Shown(int window) const = 0;
    // The window is bound to a channel (`ZODUD::VideoPanelGrid::GetBinded`).
    virtual bool Bound(int window) const = 0;
    // The window's player runs.
    virtual bool IsPlaying(int window) const = 0;
    // The window reports an error of its stream.
    virtual bool HasFailed(int window) const = 0;
    // The address the window plays now; it carries credentials and is never logged.
    virtual QString PlayingUrl(int window) const = 0;
    // The stream the window plays for a requested one (0: the stream the panel chooses for it).
    virtual int RealStream(int window, int stream) const = 0;
    // The address the window would play for an automatic stream, from the record's address (credentials
    // inside: never logged).
    virtual QString RealUrl(int /*window*/, const QString& url) const { return url; }
    // The grid record the window holds, with what it is doing now (recording, listening, zoom, the stream
    // it plays); null for a window that shows nothing.
    virtual const IVMSDataPanelGrid* Record(int /*window*/) { return nullptr; }

    // The window is made when the panel has none yet (beyond the shown page it waits hidden); false when
    // the panel cannot hold it.
    virtual bool Make(int window) = 0;
    // The window plays the grid record's channel (the view's record, or one the tour hands over).
    virtual void Play(int window, const IVMSDataPanelGrid* grid) = 0;
    virtual void PlayTourChannel(int window, const IVMSDataPanelGrid* grid) = 0;
    // Frees what the window did for its channel (talk, recording, PTZ, play marks) and closes it.
    virtual void Reset(int window) = 0;
    // Closes the window's stream; the next application of the view opens it again.
    virtual void Close(int window) = 0;
    // A playing window stops and plays its channel again (`ReopenPlay`), with the device as stored now.
    virtual void Reopen(int window) = 0;
    // Stops and plays the record's address again, keeping listening, local recording and zoom.
    virtual void ReopenKeepingState(int window, const IVMSDataPanelGrid* grid) = 0;
    // The window tells whether its device's password changed.
    virtual void SetPasswordChanged(int window, bool changed) = 0;
    // A window that cannot play until its device's password is given again.
    virtual void Lock(int window) = 0;
    // The window says the stream is not supported and stops.
    virtual void RefuseStream(int window) = 0;
};
