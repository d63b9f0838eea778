#pragma once

class QEvent;
class QObject;

// Input rules of the whole program, applied by the application's notify before normal delivery.
namespace AppInputFilter
{
// True when the event must not be delivered: a right-button double-click, and focus and activation
// events of the player and alarm preview windows. A key press of Escape posts the main window's
// exit-full-screen event (when there is a main window) and is still delivered.
bool Swallow(QObject* receiver, QEvent* event, QObject* mainWindow, int exitFullScreenType);
} // namespace AppInputFilter
