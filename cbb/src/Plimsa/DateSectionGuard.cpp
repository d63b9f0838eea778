/*
 * Event filter for the whole application that selects the section under the cursor after a left
 * click in a writable date or time field. It acts only if the click left no text selected and the
 * field still has focus.
 */
#include "Plimsa/DateSectionGuard.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace ZODUD {
namespace {
QPointer<DateSectionGuard> g_guard;
} // namespace

void DateSectionGuard::Install()
{
    QCoreApplication* application = QCoreApplication::instance();
    // One filter is enough; the pointer clears itself when the application deletes its child.
    if (!application || g_guard)
        return;
    g_guard = new DateSectionGuard(application);
    application->installEventFilter(g_guard);
}

bool DateSectionGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* edit = line ? qobject_cast<QDateTimeEdit*>(line->parentWidget()) : nullptr;
        if (edit && !edit->isReadOnly()) {
            // Either widget may be deleted before the timer fires, hence the guarded pointers.
            QPointer<QDateTimeEdit> field(edit);
            QPointer<QLineEdit> text(line);
            // after the field has placed its cursor and chosen its section
            QTimer::singleShot(0, edit, [field, text] {
                if (field && text && !text->hasSelectedText() && field->hasFocus() &&
                    field->currentSection() != QDateTimeEdit::NoSection)
                    field->setSelectedSection(field->currentSection());
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
} // namespace ZODUD
