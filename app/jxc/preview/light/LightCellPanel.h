#pragma once

#include "cell/live/PreviewCellPanel.h"

class PreviewCell;
class QMenu;

// The video area of the lighter live-view widgets: live cells whose owner decides what they show. A
// right press shows the panel's own menu once the widget switches it on (and none before); the menu's
// actions are the widget's.
class LightCellPanel : public PreviewCellPanel
{
    Q_OBJECT

public:
    explicit LightCellPanel(QWidget* host);

    void SetUsingMenu(bool on) { m_usingMenu = on; }
    bool IsUsingMenu() const { return m_usingMenu; }
    QMenu* GetMenu() const { return m_ownMenu; }
    // The selected live cell, or null.
    PreviewCell* GetCurrentVideoGrid() const;
    // The cell stops and forgets its channel, so that no later page or layout change plays it again.
    void CloseWindow(Cell* cell);

signals:
    // The menu is about to show for that cell (a PreviewCell*).
    void SignalMenuPopup(void* grid);

protected:
    void PopupCellMenu(const QPoint& globalPos, bool working) override;

private:
    QMenu* m_ownMenu;
    bool m_usingMenu = false;
};
