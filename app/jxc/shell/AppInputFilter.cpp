/*
 * Sorts events by type and answers whether the caller should drop them. Only the Escape case has
 * an effect of its own, and it works by posting, so the main window handles it later from the
 * event loop.
 */
#include "shell/AppInputFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace
{
// Windows are recognised by object name alone, so both strings must equal, letter for letter, the
// names the windows set.
const char* const kPlayWindow = "CPlayWindow";
const char* const kAlarmPreviewWindow = "CAlarmPreiviewWindow";

bool IsFocusOrActivation(QEvent::Type type)
{
    switch (type) {
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
        return true;
    default:
        return false;
    }
}
} // namespace

namespace AppInputFilter
{
bool Swallow(QObject* receiver, QEvent* event, QObject* mainWindow, int exitFullScreenType)
{
    if (!event)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick)
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (type == QEvent::KeyPress) {
        // A type of 0 or below, such as the -1 of a failed registration, turns the Escape handling
        // off.
        if (mainWindow && exitFullScreenType > 0 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            QCoreApplication::postEvent(mainWindow, new QEvent(static_cast<QEvent::Type>(exitFullScreenType)));
        return false;
    }
    if (IsFocusOrActivation(type) && receiver) {
        const QString name = receiver->objectName();
        if (name == QLatin1String(kPlayWindow) || name == QLatin1String(kAlarmPreviewWindow)) {
            event->ignore();
            return true;
        }
    }
    return false;
}
} // namespace AppInputFilter
