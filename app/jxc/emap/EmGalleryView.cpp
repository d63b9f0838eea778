/*
 * Turns the link table into a graph of map nodes and arrows, and handles its zoom, layout and
 * background. Build empties the scene, creates nodes on demand, joins them and scatters them;
 * MarkCurrent then has to be called again, since new nodes do not start as current. The scene
 * rectangle follows the widget's size with the origin in the middle, and Shuffle and the
 * background both rely on it. Double-clicks and the refresh button only emit signals, so reacting
 * to them is left to whoever connects.
 */
#include "emap/EmGalleryView.h"

#include "emap/EMapLinkTable.h"

#include "Plimsa/Customization.h"
#include "Plimsa/autoFitPushButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWheelEvent>

#include <cmath>

namespace {
// Bounds for the total zoom of the view, not for a single step.
constexpr qreal kMinScale = 0.07;
constexpr qreal kMaxScale = 100;
} // namespace

EmGalleryView::EmGalleryView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_refresh(new AutoPushButton(this)),
      m_startColour(ZODUD::Customization().GetUxColor(QStringLiteral("UX_ProgramBackground"))),
      m_endColour(ZODUD::Customization().GetUxColor(QStringLiteral("UX_CanvasBackground")))
{
    setObjectName(QStringLiteral("emapGallery"));
    // No spatial index is kept, which suits a scene whose items move often and saves updating it
    // on each move.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    // Zooming keeps the scene point under the mouse in place.
    setTransformationAnchor(AnchorUnderMouse);
    scale(0.95, 0.95);
    setMinimumSize(400, 400);
    setWindowTitle(QStringLiteral("-----"));
    m_refresh->setObjectName(QStringLiteral("galleryRefresh"));
    m_refresh->setFixedSize(80, 28);
    m_refresh->SetFulltextWithIcon(true);
    m_refresh->setText(QCoreApplication::translate("QObject", "K0414_Refresh"));
    m_refresh->move(width() - 82, 10);
    // Passes the click on as a signal; the view does not rebuild itself.
    connect(m_refresh, &QPushButton::clicked, this, &EmGalleryView::SignalOnSceneRefresh);
}

QPushButton* EmGalleryView::RefreshButton() const
{
    return m_refresh;
}

void EmGalleryView::ScaleBy(qreal factor)
{
    // transform() returns a copy, so this measures the zoom that would result without applying it.
    // A step beyond the bounds is dropped whole, not clamped: at 90, a factor of 1.2 would give
    // 108 and nothing happens.
    const qreal unit = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (unit < kMinScale || unit > kMaxScale)
        return;
    scale(factor, factor);
    m_scene->setSceneRect(-(width() / 2), -(height() / 2), width(), height());
}

// The scene takes ownership of the item. A node also gets its view here, without which its
// double-click would reach no one.
void EmGalleryView::AddItem(QGraphicsItem* item)
{
    if (!item)
        return;
    if (item->type() == EmGalleryItem::kType)
        static_cast<EmGalleryItem*>(item)->SetView(this);
    m_scene->addItem(item);
}

// Deletes all nodes and edges, so pointers to them kept elsewhere become invalid.
void EmGalleryView::Clear()
{
    m_scene->clear();
}

EmGalleryItem* EmGalleryView::NewItem()
{
    return new EmGalleryItem(QString(), nullptr);
}

EmGalleryEdge* EmGalleryView::NewEdge(EmGalleryItem* source, EmGalleryItem* destination)
{
    return new EmGalleryEdge(source, destination);
}

QList<EmGalleryItem*> EmGalleryView::Nodes() const
{
    QList<EmGalleryItem*> nodes;
    for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder)) {
        if (item->type() == EmGalleryItem::kType)
            nodes.append(static_cast<EmGalleryItem*>(item));
    }
    return nodes;
}

EmGalleryItem* EmGalleryView::FindNode(uint32_t binder) const
{
    for (EmGalleryItem* node : Nodes()) {
        // A node without stored data reads as binder 0.
        if (node->data(EmGalleryItem::kBinderKey).toUInt() == binder)
            return node;
    }
    return nullptr;
}

EmGalleryItem* EmGalleryView::NodeFor(uint32_t binder, const std::function<QString(uint32_t)>& nameOf)
{
    if (EmGalleryItem* node = FindNode(binder))
        return node;
    EmGalleryItem* node = NewItem();
    const QString name = nameOf(binder);
    if (!name.isEmpty())
        node->SetText(name);
    // FindNode searches by this value; without it the next request for the same binder would
    // create a second node.
    node->setData(EmGalleryItem::kBinderKey, binder);
    AddItem(node);
    return node;
}

void EmGalleryView::Build(const EMapLinkTable& links, const std::function<QString(uint32_t)>& nameOf)
{
    Clear();
    for (const EMapLinkTable::Entry& entry : links.Entries()) {
        EmGalleryItem* target = NodeFor(entry.binder, nameOf);
        for (uint32_t from : entry.linking) {
            EmGalleryItem* source = NodeFor(from, nameOf);
            bool joined = false;
            // A shared edge counts in either direction. If 1 and 2 link to each other and 1 comes
            // first in the table, the arrow from 2 to 1 is drawn and the reverse one is skipped.
            for (EmGalleryEdge* edge : source->Edges())
                joined = joined || target->Edges().contains(edge);
            if (!joined)
                AddItem(NewEdge(source, target));
        }
    }
    // Comes last so that all nodes exist; their arrows follow through itemChange.
    Shuffle();
}

void EmGalleryView::MarkCurrent(uint32_t binder)
{
    for (EmGalleryItem* node : Nodes()) {
        node->SetCurrent(node->data(EmGalleryItem::kBinderKey).toUInt() == binder);
        node->update();
    }
}

// Places nodes at random but keeps each whole box inside a scene that is large enough. With a
// width of 800 and a node 107 wide, x runs from -293 to 292, so the box stays between -345 and
// 347. Nodes may still overlap.
void EmGalleryView::Shuffle()
{
    const int w = static_cast<int>(sceneRect().width());
    const int h = static_cast<int>(sceneRect().height());
    for (EmGalleryItem* node : Nodes()) {
        const int nw = static_cast<int>(node->boundingRect().width());
        const int nh = static_cast<int>(node->boundingRect().height());
        // The lower limit of 1 keeps the range valid when the scene is smaller than two nodes.
        const int y = static_cast<int>(QRandomGenerator::global()->bounded(std::max(1, h - 2 * nh)));
        const int x = static_cast<int>(QRandomGenerator::global()->bounded(std::max(1, w - 2 * nw)));
        node->setPos(x + nw - w / 2, y + nh - h / 2);
    }
}

void EmGalleryView::wheelEvent(QWheelEvent* event)
{
    // One usual wheel notch is 120, so turning forward scales by 2^-0.5, about 0.71, and turning
    // back by about 1.41.
    ScaleBy(std::pow(2.0, -event->angleDelta().y() / 240.0));
}

void EmGalleryView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        Shuffle();
        return;
    case Qt::Key_Enter:
        // Only Enter on the keypad shuffles; otherwise the key goes to the base class.
        if (event->modifiers() & Qt::KeypadModifier) {
            Shuffle();
            return;
        }
        break;
    case Qt::Key_Plus:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void EmGalleryView::resizeEvent(QResizeEvent* event)
{
    // Same rectangle as in ScaleBy, in widget pixels and regardless of zoom: 800 by 600 gives -400
    // to 400 and -300 to 300.
    m_scene->setSceneRect(-(width() / 2), -(height() / 2), width(), height());
    m_refresh->move(width() / 2 - 62, 10);
    QGraphicsView::resizeEvent(event);
}

void EmGalleryView::drawBackground(QPainter* painter, const QRectF& rect)
{
    const QRectF scene = sceneRect();
    // The two grey strips lie just outside the scene rectangle, shifted by 5, and look like its
    // shadow.
    const QRectF right(scene.right(), scene.top() + 5, 5, scene.height());
    const QRectF bottom(scene.left() + 5, scene.bottom(), scene.width(), 5);
    if (right.intersects(rect) || right.contains(rect))
        painter->fillRect(right, Qt::darkGray);
    if (bottom.intersects(rect) || bottom.contains(rect))
        painter->fillRect(bottom, Qt::darkGray);
    // The gradient spans the whole scene rather than the exposed part, so partial repaints match
    // what is already drawn.
    QLinearGradient gradient(scene.topLeft(), scene.bottomRight());
    gradient.setColorAt(0, m_startColour);
    gradient.setColorAt(1, m_endColour);
    painter->fillRect(rect.intersected(scene), gradient);
    // Without a brush, drawRect adds only the outline and leaves the gradient visible.
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(scene);
}

EmGalleryWidget::EmGalleryWidget(QWidget* parent) : QWidget(parent), m_view(new EmGalleryView(this))
{
    auto* layout = new QHBoxLayout(this);
    // No margins, so the view fills the container to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void EmGalleryWidget::resizeEvent(QResizeEvent* event)
{
    m_view->resize(size());
    QWidget::resizeEvent(event);
}
