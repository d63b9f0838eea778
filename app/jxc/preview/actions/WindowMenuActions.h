#pragma once

#include "Plimsa/VideoGrid.h"

#include <QObject>

class PagePreview;
class QAction;
class WindowMenu;

// The live page's window menu at work: filled into the panel's context menu, prepared for the window it
// pops up over (what the window and its device allow), and a chosen entry routed to the page's slots
// after the right to watch the window's channel. GUI thread only.
class WindowMenuActions : public QObject
{
    Q_OBJECT

public:
    explicit WindowMenuActions(PagePreview* page);

    WindowMenu* Menu() const { return m_menu; }

    void Prepare(ZODUD::VideoGrid* window);
    void Route(QAction* action);

private:
    // The menu is gone before the coaxial panel runs its own loop.
    void RunCoaxialLater(int window);

    PagePreview* m_page;
    WindowMenu* m_menu;
};
