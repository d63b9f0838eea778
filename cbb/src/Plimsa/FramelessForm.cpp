/*
 * Gives a window its own frame: a title bar above a replaceable main widget, with dragging done by
 * hand since the system frame is switched off. Mouse events of the title bar come in through
 * eventFilter, those of the form through its mouse handlers, and both share StartDrag, m_dragging
 * and m_dragOffset. The close button and Escape lead to OnClose, and SigClosed follows once
 * closeEvent has accepted the close.
 */
#include "Plimsa/FramelessForm.h"

#include "Plimsa/FrameLessTitleBar.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

namespace ZODUD {
FramelessForm::FramelessForm(QWidget* parent, Qt::WindowFlags flags)
    : VMSPermWidget(parent, flags | Qt::Window | Qt::FramelessWindowHint),
      m_titleBar(new FrameLessTitleBar(this)), m_main(new QWidget(this)), m_frameLayout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("FramelessForm"));
    setAttribute(Qt::WA_StyledBackground);
    m_main->setObjectName(QStringLiteral("MainWidget"));
    // One pixel stays free around the children, where the styled background of the form shows as a
    // border.
    m_frameLayout->setContentsMargins(1, 1, 1, 1);
    m_frameLayout->setSpacing(0);
    m_frameLayout->addWidget(m_titleBar);
    m_frameLayout->addWidget(m_main, 1);
    m_titleBar->installEventFilter(this);
    connect(m_titleBar, &FrameLessTitleBar::SigCloseClicked, this, &FramelessForm::OnClose);
}

// Swaps the content. The old widget is deleted if the caller wants it or if m_mainIsOwn marks it
// as the form's own; otherwise it is handed back hidden and without a parent, and the caller has
// to own it from then on. A null widget changes nothing.
void FramelessForm::SetMainWidget(QWidget* widget, bool deleteOld)
{
    if (!widget)
        return;
    if (widget == m_main) {
        // another form took it meanwhile: it comes back into its place here
        if (widget->parentWidget() != this)
            SeatMainWidget(widget);
        return;
    }
    QWidget* old = m_main;
    // another form's content now: not ours to hide, hand back or delete
    if (old && old->parentWidget() != this)
        old = nullptr;
    SeatMainWidget(widget);
    m_main = widget;
    const bool own = m_mainIsOwn;
    m_mainIsOwn = false;
    if (old) {
        old->hide();
        // Deleted later rather than at once, so the swap may be started from a slot of the old
        // content.
        if (deleteOld || own)
            old->deleteLater();
        else
            old->setParent(nullptr);
    }
}

// Puts the widget into the place below the title bar, by replacing the current one if that still
// belongs to this form, else by inserting. It relies on m_main still naming the previous widget,
// so callers change m_main only afterwards.
void FramelessForm::SeatMainWidget(QWidget* widget)
{
    QWidget* current = m_main;
    // The layout hands back the item that held the current widget; it is ours to delete.
    QLayoutItem* replaced = current && current != widget && current->parentWidget() == this
                                ? m_frameLayout->replaceWidget(current, widget)
                                : nullptr;
    if (replaced)
        delete replaced;
    else
        m_frameLayout->insertWidget(m_frameLayout->indexOf(m_titleBar) + 1, widget, 1);
    widget->setParent(this);
    // A change of parent hides a widget, so it has to be shown again.
    widget->show();
}

void FramelessForm::SetTitle(const QString& title)
{
    m_titleBar->SetTitle(title);
    setWindowTitle(title);
}

QString FramelessForm::GetTitle() const
{
    return m_titleBar->Title();
}

// The grip is made on first need and later only shown or hidden. Switching off pins the present
// size, and only on a visible form.
void FramelessForm::SetResizable(bool resizable)
{
    if (resizable && !m_grip) {
        m_grip = new QSizeGrip(this);
        m_frameLayout->addWidget(m_grip, 0, Qt::AlignBottom | Qt::AlignRight);
    }
    if (m_grip)
        m_grip->setVisible(resizable);
    if (!resizable && isVisible())
        setFixedSize(size());
    else if (resizable) {
        // Lifts the limits of setFixedSize, which sets minimum and maximum alike.
        setMinimumSize(QSize(0, 0));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// While enabled, mouse events pass through the content to the form beneath; keyboard input is not
// affected.
void FramelessForm::EnableMaskMainWidget(bool enable)
{
    if (m_main)
        m_main->setAttribute(Qt::WA_TransparentForMouseEvents, enable);
}

void FramelessForm::OnClose()
{
    close();
}

void FramelessForm::OnDelayLoading() {}

void FramelessForm::showEvent(QShowEvent* event)
{
    VMSPermWidget::showEvent(event);
    if (!m_delayLoaded) {
        m_delayLoaded = true;
        // The zero timer runs OnDelayLoading from the event loop, after this show event is done,
        // and m_delayLoaded keeps it to the first show.
        QTimer::singleShot(0, this, &FramelessForm::OnDelayLoading);
    }
}

void FramelessForm::closeEvent(QCloseEvent* event)
{
    VMSPermWidget::closeEvent(event);
    if (event->isAccepted())
        emit SigClosed();
}

void FramelessForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    VMSPermWidget::keyPressEvent(event);
}

// Keeps the distance from the window corner to the pointer. A press at (130, 60) on a window at
// (100, 50) stores (30, 10); moving the pointer to (200, 80) then puts the window at (170, 70).
bool FramelessForm::StartDrag(const QPoint& globalPos, bool onTitle)
{
    if (m_movement == MoveNone || (m_movement == MoveByTitle && !onTitle) || isMaximized() || isFullScreen())
        return false;
    m_dragging = true;
    m_dragOffset = globalPos - frameGeometry().topLeft();
    return true;
}

bool FramelessForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar) {
        // Cast only once the type says it is a mouse event: the title bar gets every kind of event.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && StartDrag(mouse->globalPos(), true))
                return true;
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent*>(event)->globalPos() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Ends the drag but does not swallow the event, so the title bar still gets its
            // release.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return VMSPermWidget::eventFilter(watched, event);
}

void FramelessForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && StartDrag(event->globalPos(), false))
        return;
    VMSPermWidget::mousePressEvent(event);
}

void FramelessForm::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(event->globalPos() - m_dragOffset);
        return;
    }
    VMSPermWidget::mouseMoveEvent(event);
}

void FramelessForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    VMSPermWidget::mouseReleaseEvent(event);
}
} // namespace ZODUD
