#pragma once

#include "preview/light/PreviewWidget.h"

#include <QList>

class QAction;

// The lighter live-view widget with a window menu: the stream to ask for (automatic, main, sub, third)
// and closing one or all windows, each told to the owner.
class PreviewWidgetInteli : public PreviewWidget
{
    Q_OBJECT
public:
    explicit PreviewWidgetInteli(QWidget* parent = nullptr, int pageId = 0);

    // The stream actions in menu order (automatic, main, sub, third).
    const QList<QAction*>& StreamActions() const { return m_streamActions; }
    QAction* CloseAction() const { return m_closeAction; }
    QAction* CloseAllAction() const { return m_closeAllAction; }

signals:
    void signalSwitchStream(uint stream);

public slots:
    void OnPanelMenuTriggered(QAction* /*action*/) override {}
    void CloseWnd();
    void CloseAllWnd();
    void OnSwitchStream();
    void OnMenuPopup(void* grid);

private:
    QList<QAction*> m_streamActions;
    QAction* m_closeAction = nullptr;
    QAction* m_closeAllAction = nullptr;
};
