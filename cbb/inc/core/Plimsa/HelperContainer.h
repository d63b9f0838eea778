#pragma once

#include "Plimsa/FramelessForm.h"

#include <QPointer>

namespace ZODUD {
// Pop-over panel docked inside a host widget along its right (orientation 1) or left (0) edge, with the
// library's title bar over a client widget. It follows the host's size while shown.
class HelperContainer : public FramelessForm
{
    Q_OBJECT
public:
    enum Orientation { DockLeft = 0, DockRight = 1 };

    HelperContainer(QWidget* host, QWidget* client, Qt::WindowFlags flags = {});
    ~HelperContainer() override;

    QWidget* GetHost() const { return m_host; }
    QWidget* GetClient() const { return GetMainWidget(); }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    // false: the client is handed back (unparented) instead of deleted with the container.
    void SetAutoDeleteClient(bool autoDelete) { m_autoDeleteClient = autoDelete; }
    bool IsAutoDeleteClient() const { return m_autoDeleteClient; }
    // Closing (title bar, Escape) only hides the panel.
    void SetCloseHide(bool hide = true) { m_closeHide = hide; }
    // Dims the rest of the host while the panel shows.
    void EnableMask(bool enable);
    // Fits the panel to its client, docks it to the host and (show = true) shows it.
    void Ajust2Fit(bool show);
    void Dismiss();
    bool IsAnchored() const { return m_anchored && isVisible(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnClose() override;

signals:
    void SigDismissed();

private:
    void Dock();

    QPointer<QWidget> m_host;
    QWidget* m_mask = nullptr;
    int m_orientation = DockRight;
    bool m_autoDeleteClient = true;
    bool m_closeHide = false;
    bool m_anchored = false;
};

} // namespace ZODUD
