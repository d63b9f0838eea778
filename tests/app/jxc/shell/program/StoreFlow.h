#pragma once

#include <functional>

class QString;
class VMSMainWindow;

// Whole-program checks of what the store keeps across runs, driven from the test hook.
namespace StoreFlow {
// Opens the device page, waits for its rows (bounded), logs "devlist rows=N names=[...] addresses=[...]",
// then closes the window.
void ListDevices(VMSMainWindow* window, void (*log)(const QString&),
                 std::function<void(VMSMainWindow*)> close);
} // namespace StoreFlow
