#pragma once

#include "emap/EmGalleryItem.h"

#include <QGraphicsView>
#include <QWidget>

#include <functional>

class AutoPushButton;
class EMapLinkTable;
class QPushButton;

// The gallery of all maps: a node per map and an arrow per hot-zone link; nodes can be dragged, the view
// zoomed and the nodes scattered anew; a double-click on a node asks for its map.
class EmGalleryView : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr qreal kZoomStep = 1.2;

    explicit EmGalleryView(QWidget* parent = nullptr);

    virtual void ScaleBy(qreal factor);
    void AddItem(QGraphicsItem* item);
    void Clear();
    EmGalleryItem* NewItem();
    EmGalleryEdge* NewEdge(EmGalleryItem* source, EmGalleryItem* destination);
    // The node of a binder, or null.
    EmGalleryItem* FindNode(uint32_t binder) const;
    // Nodes from the link table (names by nameOf), at most one arrow per pair of maps, then scattered.
    void Build(const EMapLinkTable& links, const std::function<QString(uint32_t)>& nameOf);
    // Exactly the node of binder shows current.
    void MarkCurrent(uint32_t binder);
    QList<EmGalleryItem*> Nodes() const;
    QPushButton* RefreshButton() const;

signals:
    void SignalItemClicked(EmGalleryItem* node);
    void SignalOnSceneRefresh();

public slots:
    void ZoomIn() { ScaleBy(kZoomStep); }
    void ZoomOut() { ScaleBy(1 / kZoomStep); }
    void Shuffle();

protected:
    void timerEvent(QTimerEvent*) override {}
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    EmGalleryItem* NodeFor(uint32_t binder, const std::function<QString(uint32_t)>& nameOf);

    QGraphicsScene* m_scene;
    AutoPushButton* m_refresh;
    QColor m_startColour;
    QColor m_endColour;
};

// The gallery's container in the e-map page.
class EmGalleryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EmGalleryWidget(QWidget* parent = nullptr);
    EmGalleryView* View() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EmGalleryView* m_view;
};
