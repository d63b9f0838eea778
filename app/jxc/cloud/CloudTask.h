#pragma once

#include <functional>

class QWidget;

// Cloud calls wait for the cloud: they run off the GUI thread while a busy cover lies over the widget that
// asked, and the answer comes back on the GUI thread while that widget lives.
namespace CloudTask {
// work runs on a worker (it may only use what it captured by value); done gets its result. false when the
// widget is covered by another task already (nothing runs).
bool Run(QWidget* cover, std::function<int()> work, std::function<void(int result)> done);
} // namespace CloudTask
