/*
 * Paints the small map with item markers and keeps its rectangle in step with the canvas in both
 * directions. updateShowRect follows the canvas's sizes and scroll values without emitting
 * anything, while a mouse press or drag moves the rectangle and emits showRectMove. That split
 * keeps a scroll update from echoing back as a new move.
 */
#include "emap/EMapGuider.h"

#include "emap/EMapGeometry.h"
#include "emap/EMapImageCtrl.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMarkerWidth = 60;
constexpr int kMarkerHeight = 66;
} // namespace

void ShowRect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Partly transparent, so that the thumbnail under the rectangle stays visible.
    painter.fillRect(rect(), QColor(255, 255, 0, 120));
    painter.setPen(QPen(QColor(123, 123, 123, 123), 5));
    const QPoint corners[] = {{0, 0}, {width(), 0}, {width(), height()}, {0, height()}, {0, 0}};
    painter.drawPolyline(corners, 5);
}

EMapGuider::EMapGuider(QWidget* parent) : QWidget(parent), m_rect(new ShowRect(this))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    setPalette(palette);
    setAutoFillBackground(true);
    m_rect->setGeometry(0, 0, 100, 100);
    m_rect->show();
}

void EMapGuider::setThumbnail(const QPixmap& pixmap)
{
    m_thumbnail = pixmap.copy();
    repaint();
}

void EMapGuider::updateShowRect()
{
    if (!m_canvas)
        return;
    const QRect shown = EMapGeometry::GuiderRect(
        m_canvas->size(), m_canvas->label()->size(), size(),
        QPoint(m_canvas->horizontalScrollBar()->value(), m_canvas->verticalScrollBar()->value()));
    // An unsized label yields a null rectangle; the previous geometry is then kept.
    if (shown.isNull())
        return;
    m_rect->setGeometry(shown);
}

void EMapGuider::moveShowRect(const QPoint& point)
{
    const QPoint at = EMapGeometry::GuiderRectAt(point, m_rect->size(), size());
    // The rectangle stops at the guider's edges, and the signal carries the place it reached, not
    // the raw mouse position.
    m_rect->move(at);
    emit showRectMove(at.x(), at.y());
}

void EMapGuider::mousePressEvent(QMouseEvent* event)
{
    // Presses on the rectangle arrive here too, since ShowRect does not handle them and Qt passes
    // them to the parent in its coordinates.
    if (event->button() == Qt::LeftButton)
        moveShowRect(event->pos());
    event->accept();
}

void EMapGuider::mouseMoveEvent(QMouseEvent* event)
{
    // The exact comparison ignores a drag while another button is held as well.
    if (event->buttons() == Qt::LeftButton)
        moveShowRect(event->pos());
    event->accept();
}

void EMapGuider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void EMapGuider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_thumbnail);
    if (m_canvas && !m_pictureSize.isEmpty() && m_canvas->itemCount() > 0) {
        const QSize label = m_canvas->label()->size();
        if (label.width() > 0 && label.height() > 0) {
            // Marker size is scaled by the picture and position by the label, so zooming does not
            // change the marker size: a 200 wide guider and a 1200 wide picture give 200 * 60 /
            // 1200 = 10.
            const int w = width() * kMarkerWidth / m_pictureSize.width();
            const int h = height() * kMarkerHeight / m_pictureSize.height();
            for (int i = 0; i < m_canvas->itemCount(); ++i) {
                const QRect item = m_canvas->itemRect(i);
                painter.fillRect(item.x() * width() / label.width(), item.y() * height() / label.height(), w,
                                 h, QColor(255, 0, 0));
            }
        }
    }
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws a rectangle one pixel wider and higher than its size, so it is shrunk
    // to keep the right and bottom lines inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
