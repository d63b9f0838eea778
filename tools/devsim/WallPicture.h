#pragma once

#include <QByteArray>
#include <QRect>
#include <QVector>

#include <memory>

struct AVFrame;

// What a decoder's output shows, as a JPEG: the last picture of each pane of its wall window, scaled into
// the pane's place of the split; panes without a picture stay black.
namespace WallPicture {
// Places of the panes of a split (0 one pane, 1 four, 2 nine, 3 sixteen, 4 eight: one large pane of
// three quarters and seven small ones on its right and bottom) on a picture of that size; empty for an
// unknown mode. Pane n (from 1) is entry n - 1.
QVector<QRect> PaneRects(int mode, int width, int height);
// pictures[n - 1]: pane n's last picture, null for none. An empty array when the picture cannot be made.
QByteArray Compose(int mode, const QVector<std::shared_ptr<const AVFrame>>& pictures, int width);
} // namespace WallPicture
