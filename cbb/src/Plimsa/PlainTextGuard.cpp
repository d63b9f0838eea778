#include "Plimsa/PlainTextGuard.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace ZODUD {
namespace {
QPointer<PlainTextGuard> g_guard;
} // namespace

void PlainTextGuard::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || g_guard)
        return;
    g_guard = new PlainTextGuard(application);
    application->installEventFilter(g_guard);
}

bool PlainTextGuard::IsInstalled()
{
    return !g_guard.isNull();
}

bool PlainTextGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && label->textFormat() != Qt::PlainText && !label->property(kRichTextProperty).toBool())
            label->setTextFormat(Qt::PlainText);
    }
    return QObject::eventFilter(watched, event);
}
} // namespace ZODUD
