/*
 * Declares the two kinds of graphics item that make up the gallery's graph. Nodes and edges point
 * at each other: a node lists its edges to move them along, and an edge reads its nodes' positions
 * to place its ends. Neither deletes the other; once added, the scene owns them both.
 */
#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QList>

class EmGalleryEdge;
class EmGalleryView;

// A map in the gallery: a rounded box with the map's name; item data 82 holds its binder id.
class EmGalleryItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ Background WRITE SetBackground)
public:
    // The view recognises nodes by this number before it casts a QGraphicsItem, so it must differ
    // from the edge's.
    static constexpr int kType = QGraphicsItem::UserType + 1;
    static constexpr int kBinderKey = 82;
    // Size of the box without its shadow; edges use it too, to find where an arrow meets a node.
    static constexpr int kWidth = 104;
    static constexpr int kHeight = 50;

    EmGalleryItem(const QString& text, EmGalleryView* view);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    void SetCurrent(bool current);
    bool IsCurrent() const { return m_current; }
    QColor Background() const { return m_background; }
    void SetBackground(const QColor& colour);
    // Stores the pointer without taking ownership and has the edge adjust at once; null is
    // ignored.
    void AddEdge(EmGalleryEdge* edge);
    const QList<EmGalleryEdge*>& Edges() const { return m_edges; }
    // The view may be null, in which case a double-click emits nothing.
    void SetView(EmGalleryView* view) { m_view = view; }
    static QColor NormalColour();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return kType; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QList<EmGalleryEdge*> m_edges;
    EmGalleryView* m_view;
    QString m_text;
    bool m_current = false;
    QColor m_background;
    QColor m_textColour;
};

// A hot-zone link in the gallery: an arrow from the map carrying the hot zone to the map it opens.
class EmGalleryEdge : public QGraphicsItem
{
public:
    static constexpr int kType = QGraphicsItem::UserType + 2;

    EmGalleryEdge(EmGalleryItem* source, EmGalleryItem* destination);

    // Recomputes both end points; needed whenever one of the nodes has moved.
    void Adjust();
    EmGalleryItem* Source() const { return m_source; }
    EmGalleryItem* Destination() const { return m_destination; }
    QPointF SourcePoint() const { return m_sourcePoint; }
    QPointF DestinationPoint() const { return m_destinationPoint; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return kType; }

private:
    EmGalleryItem* m_source;
    EmGalleryItem* m_destination;
    // End points in the edge's own coordinates, both equal when there is nothing to draw.
    QPointF m_sourcePoint;
    QPointF m_destinationPoint;
    qreal m_arrowSize = 5.0;
    // When false, a second head is drawn at the source end.
    bool m_oneWay = true;
};
