#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs a device task on the global thread pool under the library's spinner over cover, then hands its
// result to answer on the GUI thread while context lives. The task must hold copies of what it uses: it
// may outlive context.
namespace FaceBusy {
void Run(QWidget* cover, QObject* context, std::function<int()> task, std::function<void(int)> answer);
// Tasks still running (tests wait for none).
int Running();
} // namespace FaceBusy
