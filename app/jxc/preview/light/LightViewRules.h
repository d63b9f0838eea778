#pragma once

// Decisions of the lighter live-view widgets, apart from the widgets.
namespace LightViewRules {

// Streams of the stream menu, in menu order.
enum Stream { StreamAuto = 0, StreamMain = 1, StreamSub = 2, StreamThird = 3 };
constexpr int kStreamActions = 4;

// The menu position to check for a window's stream: -1 (none) for a stream outside 0 ... 3 or a menu
// without all four actions.
int CheckedStreamAction(int stream, int actions);

} // namespace LightViewRules
