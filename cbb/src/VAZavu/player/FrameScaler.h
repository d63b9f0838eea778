#pragma once

#include <QImage>
#include <QSize>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures into 32-bit images of a chosen size; the conversion context is kept while
// source and target stay the same (a stream that changes resolution gets a new one).
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // Null image when the frame cannot be converted.
    QImage Scale(const AVFrame* frame, QSize target, bool smooth);

private:
    SwsContext* m_context = nullptr;
};
