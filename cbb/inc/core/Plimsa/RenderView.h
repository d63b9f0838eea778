#pragma once

#include "VAZavu/IVideoSink.h"

#include <QByteArray>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace ZODUD {
class RenderViewCtrl;

// The surface a player draws into: its pointer is the player's window. It paints the newest picture
// centred with its aspect ratio kept, and a text instead of a frozen picture while the stream is away.
class RenderView : public QWidget, public IVideoSink
{
    Q_OBJECT

public:
    explicit RenderView(QWidget* parent = nullptr);
    ~RenderView() override;

    // Stops drawing (and forgets the picture) or draws again.
    void SetStop(bool stop);
    bool IsStopped() const { return m_stopped; }
    void SetEnResize(bool enable) { m_resizeEnabled = enable; }
    void SetGeometry(const QRect& rect);
    // Digital zoom: while on, a box dragged with the left button shows that part of the picture, the
    // wheel zooms in and out about the pointer and the right button shows the whole picture again. Off
    // shows the whole picture.
    void SetZoom(bool zoom);
    bool GetZoom() const { return m_zoom; }
    // The part of the picture shown (parts of its width and height, 0-1).
    QRectF ZoomPart() const { return m_zoomPart; }
    // The mouse on a dewarped fisheye view (RenderViewCtrl.h).
    RenderViewCtrl* GetViewCtrl() const { return m_viewCtrl; }
    void SetFEViewId(int id);
    // The view shows a dewarped picture: its mouse goes to the view controller's signals.
    void SetFEDisplay(bool on);
    // A frame round the view marks it (the dewarped view under the mouse).
    void SetHighlight(bool on);
    bool IsHighlighted() const { return m_highlight; }

    // A text over the view (an error of the stream); empty removes it.
    void SetStatusText(const QString& text);
    QString StatusText() const { return m_status; }
    // A line naming what the view shows (a live window's device and channel), drawn above the status text
    // while one shows.
    void SetStatusTitle(const QString& title);
    bool HasPicture() const { return !m_picture.isNull(); }
    QSize PictureSize() const { return m_picture.size(); }
    // The last picture as decoded (full size).
    QImage Picture() const { return m_picture; }

    // What StartDrawGraph draws and GetGraphDetail reads.
    enum GraphKind {
        kGraphLine = 0,   // one line dragged with the left button
        kGraphRegion = 1, // an area of kGraphRegionCorners corners clicked one after another
        kGraphGrid = 2,   // rectangles dragged with the left button, read as a grid
    };
    static constexpr int kGraphRegionCorners = 4;
    // Points of a line or an area as GetGraphDetail gives them: x and y in parts of kGraphPointScale of the
    // picture's width and height, each a 32-bit little-endian integer.
    static constexpr int kGraphPointScale = 10000;
    static constexpr int kGraphLineBytes = 2 * 2 * 4;
    static constexpr int kGraphRegionBytes = kGraphRegionCorners * 2 * 4;

    // Drawing over the picture of a kind above; keep leaves what was drawn before, otherwise every drawing
    // goes. While drawing, the view takes the mouse.
    void StartDrawGraph(int kind, int keep);
    // Ends the drawing and removes the areas drawn.
    void StopDrawGraph();
    void ClearGraph();
    // The whole picture becomes the one drawn area.
    void DrawFullArea();
    bool IsDrawingGraph() const { return m_drawing; }
    // What was drawn of a kind: the line's two ends (kGraphLineBytes), the area's corners in the order
    // clicked (kGraphRegionBytes), or the rectangles as a grid of 128 x 64 cells over the picture, row by
    // row, one bit a cell: bit (column % 8) of byte row x 16 + column / 8 (1,024 bytes). -1 for an unknown
    // kind, nothing drawn, or an area not closed yet.
    int GetGraphDetail(int kind, QByteArray* area) const;
    // The playback engine's names of the three drawing calls.
    int startDrawGeometry(int kind, int flag)
    {
        StartDrawGraph(kind, flag);
        return 0;
    }
    void stopDrawGeometry() { StopDrawGraph(); }
    int getGeometryPos(int kind, QByteArray* area) const { return GetGraphDetail(kind, area); }
    // The areas, as parts of the picture (0-1).
    const QList<QRectF>& GraphAreas() const { return m_areas; }
    // The line and the area's corners, as parts of the picture (0-1).
    QLineF GraphLine() const { return m_line; }
    QPolygonF GraphRegion() const { return m_region; }

    // Where a picture of this size is drawn inside the area: centred, aspect ratio kept.
    static QRect PictureRect(QSize picture, const QRect& area);
    // The text shown for a player message (empty: none).
    static QString StatusTextFor(int message, int value);

signals:
    // Every stream message the view was shown (from its player or handed in).
    void sigVideoStatus(int message, int value);
    // The picture's size changed (empty: the view shows no picture any more).
    void sigPictureSizeChanged(const QSize& size);

public slots:
    // Called by the player on this view's thread.
    void OnVideoFrame(const QImage& image) override;
    void OnVideoStatus(int message, int value) override;
    void OnVideoVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A part of the picture kept inside it, no smaller than the deepest zoom, its sides in the picture's
    // proportion.
    static QRectF FitZoomPart(const QRectF& part);
    // A point of the view as a part of the whole picture, through the zoom.
    QPointF ZoomedPart(const QPoint& point) const;
    // The point as a part of the picture's rectangle, clamped to it.
    QPointF PicturePart(const QPoint& point) const;
    QRect PictureArea() const;
    // The mouse while a line or an area is drawn; false for the other kinds and when not drawing.
    bool DrawShapeMouse(QMouseEvent* event);
    void PaintShapes(QPainter& painter) const;

    bool m_drawing = false;
    int m_drawKind = kGraphGrid;
    QList<QRectF> m_areas;
    QLineF m_line;
    QPolygonF m_region;
    bool m_dragging = false;
    QPointF m_dragFrom;
    QImage m_picture;
    QString m_status;
    QString m_statusTitle;
    bool m_stopped = false;
    bool m_visible = true;
    bool m_resizeEnabled = true;
    bool m_zoom = false;
    QRectF m_zoomPart{0, 0, 1, 1};
    bool m_zoomDragging = false;
    QPointF m_zoomFrom;
    QRectF m_zoomBox; // the box being dragged, in parts of the whole picture
    bool m_highlight = false;
    RenderViewCtrl* m_viewCtrl;
};
} // namespace ZODUD
