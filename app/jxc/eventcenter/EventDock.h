#pragma once

class QDockWidget;

// The dock copy of the real-time event page at the bottom of the main window: created on the first call,
// the same dock afterwards; null while there is no main window.
QDockWidget* GetEventDock();
