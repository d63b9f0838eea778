#pragma once

#include "shell/controlpanel/PanelNavButton.h"

class QMenu;

// Button of one preview view: opens the view on a click and offers, in its menu, to rename and rebind
// it, delete it, or call it back from another monitor.
class PanelPreviewButton : public PanelNavButton
{
    Q_OBJECT
public:
    explicit PanelPreviewButton(QWidget* parent = nullptr);

    QMenu* GetMenu() const { return m_menu; }

signals:
    void SignalDeletePreview();
    void SignalSetPreviewScreen();
    void SignalPreviewRecall();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnDeleteTriggered();

    QMenu* m_menu;
};
