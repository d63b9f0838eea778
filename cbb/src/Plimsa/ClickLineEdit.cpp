/*
 * Emits SignalClicked when the left button is released inside the field.
 */
#include "Plimsa/ClickLineEdit.h"

#include <QMouseEvent>

void ClickLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit SignalClicked();
}
