/*
 * Draws a camera's sector and lets the user reshape it with the mouse. A press decides which
 * handle is held, moves then change the angles or the radius, and the release drops the handle.
 * Moves that hold no handle, or come while editing is off, are passed on as signals so that the
 * owner can deal with them. The handle points are derived from the angles and the widget size, and
 * need UpdateHandles after either changes.
 */
#include "emap/EMapDrawArea.h"

#include "emap/EMapGeometry.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kHandle = 4;
const QColor kSectorColour(QStringLiteral("#44880000"));

bool NearHandle(const QPoint& handle, const QPoint& p)
{
    // The square reaches 4 pixels to each side of the handle: 4 + 4 + 1 = 9 pixels wide, matching
    // the drawn circle's radius.
    return QRect(handle - QPoint(kHandle, kHandle), QSize(2 * kHandle + 1, 2 * kHandle + 1)).contains(p);
}
} // namespace

EMapDrawArea::EMapDrawArea(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EMapDrawAreaClass"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setWindowTitle(QCoreApplication::translate("EMapDrawAreaClass", "EMapDrawArea"));
    setMouseTracking(false);
    // the form's size; an item sizes its sector from the stored radius
    resize(600, 400);
    UpdateHandles();
}

void EMapDrawArea::setRadius(int radius)
{
    const int r = EMapGeometry::ClampRadius(radius);
    // The widget is 2r wide but radius() takes 8 off the width, leaving room for the handles at
    // the rim: setRadius(100) gives a width of 200 and a radius() of 96. The signal carries 100.
    resize(2 * r, 2 * r);
    UpdateHandles();
    emit sizeChanged(r);
}

void EMapDrawArea::UpdateHandles()
{
    // QRect::center() of a 200 pixel square is (99, 99), as its right edge is 199; adding 1 gives
    // the true middle, 100.
    const QPoint centre = rect().center() + QPoint(1, 1);
    const int r = radius();
    m_start = EMapGeometry::HandlePoint(centre, r, m_startAngle);
    m_middle = EMapGeometry::HandlePoint(centre, r, (m_startAngle + m_endAngle) * 0.5);
    m_end = EMapGeometry::HandlePoint(centre, r, m_endAngle);
}

void EMapDrawArea::enterEvent(QEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void EMapDrawArea::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void EMapDrawArea::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    // The angle setters do not move the handles, so they are recomputed before the hit test. Where
    // handles overlap, the end handle wins over the middle one.
    UpdateHandles();
    if (NearHandle(m_end, event->pos()))
        m_dragEnd = true;
    else if (NearHandle(m_middle, event->pos()))
        m_dragMiddle = true;
    emit mousePress(event);
    update();
}

void EMapDrawArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    if (!m_editable) {
        emit mouseMove(event);
        return;
    }
    const QPoint centre = rect().center() + QPoint(1, 1);
    const double a = EMapGeometry::AngleAt(event->pos(), centre);
    if (m_dragEnd) {
        m_endAngle = EMapGeometry::EndAngleFor(a, m_startAngle);
    } else if (m_dragMiddle) {
        EMapGeometry::TurnSector(a, &m_startAngle, &m_endAngle);
        const QPoint d = event->pos() - centre;
        // Adding kHandle makes up for the margin that radius() subtracts: a cursor 96 pixels from
        // the centre sets 100, and radius() is 96 again, so the handle stays under the cursor
        // within the radius limits.
        setRadius(static_cast<int>(std::sqrt(double(d.x()) * d.x() + double(d.y()) * d.y()) + kHandle));
    } else {
        emit mouseMove(event);
    }
    update();
}

void EMapDrawArea::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    m_dragEnd = false;
    m_dragMiddle = false;
    emit mouseRelease(event);
    update();
}

void EMapDrawArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(kSectorColour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(kSectorColour);
    const QPoint centre = rect().center() + QPoint(1, 1);
    const int r = radius();
    const QRect square(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // drawPie counts in sixteenths of a degree and takes a span, not an end angle: 0 to 120
    // degrees becomes start 0 and span 1920.
    painter.drawPie(square, static_cast<int>(m_startAngle * 16),
                    static_cast<int>((m_endAngle - m_startAngle) * 16));
    if (!(m_hover && m_editable))
        return;
    painter.drawEllipse(square);
    UpdateHandles();
    const std::pair<QPoint, QColor> handles[] = {{m_middle, QColor(QStringLiteral("#880000"))},
                                                 {m_start, QColor(QStringLiteral("#FFFFFF"))},
                                                 {m_end, QColor(QStringLiteral("#000088"))}};
    for (const auto& handle : handles) {
        painter.setBrush(handle.second);
        painter.drawEllipse(handle.first, kHandle, kHandle);
    }
}
