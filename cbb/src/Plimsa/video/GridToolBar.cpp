/*
 * Moves one tool bar widget between video windows. Attach makes the given window its parent, Park
 * hides it but leaves that parent, and Detach hides it and takes the parent away.
 */
#include "Plimsa/GridToolBar.h"

namespace ZODUD {

GridToolBar::GridToolBar(QWidget* parent) : QWidget(parent) {}

GridToolBar::~GridToolBar() = default;

void GridToolBar::Refresh()
{
    update();
}

void GridToolBar::Attach(QWidget* window)
{
    // The window is recorded even when the parent stays the same, as after Park, which clears the
    // record alone.
    m_attached = window;
    if (parentWidget() != window) {
        // a new parent hides the widget: the panel shows it where it wants it
        setParent(window);
    }
}

void GridToolBar::Detach()
{
    m_attached = nullptr;
    hide();
    // Without a parent the bar is no longer deleted along with the window, so its holder has to
    // delete it.
    setParent(nullptr);
}

void GridToolBar::Park()
{
    m_attached = nullptr;
    hide();
}

void GridToolBar::ShowBitrate(QWidget*) {}
void GridToolBar::QuerySmartLight(QWidget*) {}
void GridToolBar::QueryTalkChannel(QWidget*) {}
void GridToolBar::QueryStitching(QWidget*) {}
void GridToolBar::StartLightWatch(QWidget*) {}
void GridToolBar::StopLightWatch() {}
void GridToolBar::StartAlarmOutWatch(QWidget*) {}
void GridToolBar::StopAlarmOutWatch() {}
void GridToolBar::QueryAlarmOut(QWidget*) {}
void GridToolBar::UpdateFisheye(QWidget*) {}
void GridToolBar::UpdatePlayback(QWidget*) {}
void GridToolBar::QueryListen(QWidget*) {}

} // namespace ZODUD
