/*
 * Disables the handle in its constructor, so Qt delivers no mouse input to it.
 */
#include "device/tools/SplitterHandle.h"

#include <QPainter>

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    setEnabled(false);
}

void SplitterHandle::paintEvent(QPaintEvent* event)
{
    QSplitterHandle::paintEvent(event);
    QPainter painter(this);
}
