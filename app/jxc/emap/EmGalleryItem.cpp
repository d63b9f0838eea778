/*
 * Draws the nodes and arrows of the map gallery and keeps them joined. An edge registers itself
 * with both of its nodes when it is built; a node that moves then tells its edges to work out
 * their end points again. Those stored points drive both the bounding rectangle and the painting
 * of the arrow. A double-click travels the other way, through the node's view pointer to a signal
 * of the view.
 */
#include "emap/EmGalleryItem.h"

#include "emap/EmGalleryView.h"

#include "Plimsa/Customization.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace {
// The background of a node that is not the current map, read once.
const QColor& OtherColour()
{
    static const QColor colour =
        ZODUD::Customization().GetUxColor(QStringLiteral("UX_ContrastForegroundLight"));
    return colour;
}
} // namespace

EmGalleryItem::EmGalleryItem(const QString& text, EmGalleryView* view)
    : m_view(view), m_text(text.isEmpty() ? QStringLiteral("??") : text), m_background(NormalColour()),
      m_textColour(ZODUD::Customization().GetUxColor(QStringLiteral("UX_Font")))
{
    setFlag(ItemIsMovable);
    // Without this flag Qt does not report position changes to itemChange, and the arrows would
    // stay behind when a node moves.
    setFlag(ItemSendsGeometryChanges);
    // The painted node is cached, so a change of text or colour shows only after update().
    setCacheMode(DeviceCoordinateCache);
    // Puts nodes below the edges, which keep the default 0, so an arrow tip that reaches into a
    // box stays visible.
    setZValue(-1);
    setCursor(Qt::PointingHandCursor);
}

QColor EmGalleryItem::NormalColour()
{
    return QColor(29, 107, 195, 255);
}

void EmGalleryItem::SetText(const QString& text)
{
    m_text = text;
    update();
}

void EmGalleryItem::SetCurrent(bool current)
{
    m_current = current;
    SetBackground(current ? QGuiApplication::palette().color(QPalette::Highlight) : OtherColour());
}

void EmGalleryItem::SetBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

void EmGalleryItem::AddEdge(EmGalleryEdge* edge)
{
    if (!edge)
        return;
    m_edges.append(edge);
    edge->Adjust();
}

QRectF EmGalleryItem::boundingRect() const
{
    // The 3 extra units to the right and below hold the black shadow: x runs from -52 to 55 and y
    // from -25 to 28.
    return QRectF(-kWidth / 2, -kHeight / 2, kWidth + 3, kHeight + 3);
}

QPainterPath EmGalleryItem::shape() const
{
    QPainterPath path;
    // roundness 3 made uniform around the wider than high rectangle, as QPainterPath::addRoundRect
    // (rect, 3) draws it: the horizontal roundness shrinks by height / width
    constexpr int kRoundness = 3;
    // Integer division gives 3 * 50 / 104 = 1. Relative radii are percentages of half the side, so
    // the corners measure about 0.52 by 0.75 units.
    const int horizontal = static_cast<int>(kRoundness * kHeight / kWidth);
    path.addRoundedRect(QRectF(-kWidth / 2, -kHeight / 2, kWidth, kHeight), horizontal, kRoundness,
                        Qt::RelativeSize);
    return path;
}

void EmGalleryItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    // The black box fills the whole bounding rectangle; the coloured shape then covers all but the
    // strip at the right and bottom.
    painter->drawRoundedRect(boundingRect(), 3, 3);
    painter->fillPath(shape(), m_background);
    const QFontMetrics metrics = option->fontMetrics;
    const int available = static_cast<int>(boundingRect().width()) - 2;
    QString text = m_text;
    int width = metrics.horizontalAdvance(text);
    // The limit is 107 - 2 = 105. Longer text is cut to 104 and centred as if 103 wide, so it
    // starts at x = -51.
    if (width >= available) {
        text = metrics.elidedText(text, Qt::ElideRight, available - 1);
        width = available - 2;
    }
    painter->setPen(m_textColour);
    // y = 0 is the text's baseline, so the letters stand mostly above the middle of the box.
    painter->drawText(-(width / 2), 0, text);
}

void EmGalleryItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsObject::mousePressEvent(event);
}

void EmGalleryItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    update();
    QGraphicsObject::mouseReleaseEvent(event);
}

void EmGalleryItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_view)
        emit m_view->SignalItemClicked(this);
    // The base handler still runs on this node after the signal, so a directly connected slot must
    // not delete it.
    QGraphicsObject::mouseDoubleClickEvent(event);
}

QVariant EmGalleryItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // At this point the new position is already in force, so Adjust reads the right coordinates.
    if (change == ItemPositionHasChanged) {
        for (EmGalleryEdge* edge : m_edges)
            edge->Adjust();
    }
    return QGraphicsObject::itemChange(change, value);
}

// Both nodes must be non-null, as they are used at once. The members are set before AddEdge
// because AddEdge calls back into Adjust.
EmGalleryEdge::EmGalleryEdge(EmGalleryItem* source, EmGalleryItem* destination)
    : m_source(source), m_destination(destination)
{
    // Lets clicks on an arrow reach the node under it.
    setAcceptedMouseButtons(Qt::NoButton);
    source->AddEdge(this);
    destination->AddEdge(this);
    Adjust();
}

void EmGalleryEdge::Adjust()
{
    if (!m_source || !m_destination)
        return;
    const QLineF line(mapFromItem(m_source, 0, 0), mapFromItem(m_destination, 0, 0));
    // Must come before the end points change, because boundingRect is computed from them and the
    // scene has to know the old area.
    prepareGeometryChange();
    // For overlapping nodes both ends fall on one point, and paint then draws nothing.
    if (m_source->collidesWithItem(m_destination, Qt::IntersectsItemShape)) {
        m_sourcePoint = m_destinationPoint = line.p1();
        return;
    }
    const qreal length = line.length();
    if (qFuzzyIsNull(length)) {
        m_sourcePoint = m_destinationPoint = line.p1();
        return;
    }
    // The offset lies on an ellipse with half axes 52 and 25 inside the box. For centres 300
    // across and 400 down the distance is 500, so the offset is (31.2, 20).
    const QPointF sourceEdge(EmGalleryItem::kWidth * line.dx() / (2 * length),
                             EmGalleryItem::kHeight * line.dy() / (2 * length));
    m_sourcePoint = line.p1() + sourceEdge;
    m_destinationPoint = line.p2() - sourceEdge;
}

QRectF EmGalleryEdge::boundingRect() const
{
    if (!m_source || !m_destination)
        return QRectF();
    // Gives 3 units per side: half of the arrow head's width of 5 plus half of the pen.
    const qreal extra = (m_arrowSize + 1) / 2.0;
    return QRectF(m_sourcePoint, QSizeF(m_destinationPoint.x() - m_sourcePoint.x(),
                                        m_destinationPoint.y() - m_sourcePoint.y()))
        .normalized()
        .adjusted(-extra, -extra, extra, extra);
}

void EmGalleryEdge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_source || !m_destination)
        return;
    const QLineF line(m_sourcePoint, m_destinationPoint);
    if (qFuzzyCompare(line.length(), qreal(0.0)))
        return;
    painter->setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(line);
    // dy is negated because y grows downwards on the scene. For a line pointing right the angle is
    // 0, and the head's back corners lie 4.33 behind the tip and 2.5 to either side.
    const double angle = std::atan2(-line.dy(), line.dx());
    auto arrowPoint = [this](const QPointF& p, double a) {
        return p + QPointF(std::sin(a) * m_arrowSize, std::cos(a) * m_arrowSize);
    };
    painter->setBrush(Qt::white);
    painter->drawPolygon(QPolygonF() << line.p2() << arrowPoint(line.p2(), angle - M_PI / 3)
                                     << arrowPoint(line.p2(), angle - M_PI + M_PI / 3));
    if (!m_oneWay)
        painter->drawPolygon(QPolygonF() << line.p1() << arrowPoint(line.p1(), angle + M_PI / 3)
                                         << arrowPoint(line.p1(), angle + M_PI - M_PI / 3));
}
