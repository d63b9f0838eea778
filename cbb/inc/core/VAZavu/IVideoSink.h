#pragma once

class QImage;

// What a player's window receives, on the window's own thread: the newest picture, the stream's status
// (message, value) and whether the window draws at all. A window is a QObject that also derives from this.
class IVideoSink
{
public:
    virtual ~IVideoSink() = default;
    virtual void OnVideoFrame(const QImage& image) = 0;
    virtual void OnVideoStatus(int message, int value) {}
    virtual void OnVideoVisible(bool visible) {}
};
