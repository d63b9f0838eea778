/*
 * Docks a panel at the left or right edge inside a host widget, with an optional dimming mask
 * behind it. Ajust2Fit sizes, places and shows the panel, the event filter on the host keeps it
 * fitted while the host changes size, and Dismiss hides panel and mask together.
 */
#include "Plimsa/HelperContainer.h"

#include <QEvent>

namespace ZODUD {
namespace {
constexpr int kMinWidth = 200;
}

HelperContainer::HelperContainer(QWidget* host, QWidget* client, Qt::WindowFlags flags)
    : FramelessForm(host, flags), m_host(host)
{
    // Docked inside the host rather than a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("HelperContainer"));
    SetMovementMode(MoveNone);
    if (client)
        SetMainWidget(client, true);
    if (host)
        host->installEventFilter(this);
    hide();
}

HelperContainer::~HelperContainer()
{
    // a client another form took meanwhile stays there
    if (!m_autoDeleteClient && GetMainWidget() && GetMainWidget()->parentWidget() == this) {
        // Without auto-delete the client must leave before the child widgets are destroyed; it
        // ends up hidden and without a parent, for the caller to own.
        QWidget* client = GetMainWidget();
        client->hide();
        client->setParent(nullptr);
    }
}

void HelperContainer::EnableMask(bool enable)
{
    if (enable && !m_mask && m_host) {
        m_mask = new QWidget(m_host);
        m_mask->setObjectName(QStringLiteral("HelperMask"));
        m_mask->setStyleSheet(QStringLiteral("#HelperMask { background-color: rgba(0, 0, 0, 60); }"));
        m_mask->hide();
    } else if (!enable && m_mask) {
        delete m_mask;
        m_mask = nullptr;
    }
}

void HelperContainer::Ajust2Fit(bool show)
{
    if (QWidget* client = GetMainWidget())
        client->adjustSize();
    adjustSize();
    Dock();
    m_anchored = true;
    if (show) {
        if (m_mask) {
            m_mask->setGeometry(m_host->rect());
            m_mask->show();
            // The mask is raised first and the panel after it, so the panel lies above the mask
            // and the mask above the rest of the host.
            m_mask->raise();
        }
        this->show();
        raise();
    }
}

void HelperContainer::Dismiss()
{
    // Read before hide, so dismissing a hidden panel emits no signal.
    const bool wasShown = isVisible();
    hide();
    if (m_mask)
        m_mask->hide();
    m_anchored = false;
    if (wasShown)
        emit SigDismissed();
}

void HelperContainer::OnClose()
{
    if (m_closeHide) {
        Dismiss();
        return;
    }
    Dismiss();
    FramelessForm::OnClose();
}

bool HelperContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && isVisible()) {
        Dock();
        if (m_mask)
            m_mask->setGeometry(m_host->rect());
    }
    return FramelessForm::eventFilter(watched, event);
}

// The width follows the size hint, at least 200 but no wider than the host. A hint of 150 in a
// host 800 wide gives 200, at x 600 on the right; a host 120 wide gives 120.
void HelperContainer::Dock()
{
    if (!m_host)
        return;
    const QRect area = m_host->rect();
    const int width = qMin(area.width(), qMax(kMinWidth, sizeHint().width()));
    const int x = m_orientation == DockLeft ? 0 : area.width() - width;
    setGeometry(x, 0, width, area.height());
}
} // namespace ZODUD
