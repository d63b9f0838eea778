/*
 * Paints the latest video picture into a widget, fitted and centred, with drawn shapes, selection
 * boxes, a highlight frame and a status text on top. Frames and status messages arrive through
 * OnVideoFrame and OnVideoStatus, which store state and call update; paintEvent then draws from
 * that state. Mouse input goes to line and region drawing first, then to digital zoom, then to
 * area drawing. Shapes and zoom are kept as parts of the picture from 0 to 1, not as pixels, so
 * they survive a resize or a change of picture size.
 */
#include "Plimsa/RenderView.h"

#include "Plimsa/RenderViewCtrl.h"

#include "VAZavu/JXPlayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <QtEndian>

#include <cmath>

namespace ZODUD {
namespace {
const QColor kBackground(0x19, 0x1a, 0x1e);
const QColor kTextColour(0xc8, 0xc8, 0xc8);
const QColor kPositioningBox(0x2e, 0xcc, 0x71);
const QColor kHighlight(0xf3, 0x9c, 0x12);
constexpr int kHighlightWidth = 2;
const QColor kAreaColour(0x1d, 0x6d, 0xc3);
constexpr int kGraphArea = 2;
constexpr int kGridColumns = 128;
constexpr int kGridRows = 64;
// One bit per cell: 128 * 64 / 8 = 1024 bytes, 16 bytes to a row.
constexpr int kGridBytes = kGridColumns * kGridRows / 8;
constexpr int kAreaFillAlpha = 60;
constexpr double kDeepestZoom = 1.0 / 16; // the smallest part of the picture a zoom shows
constexpr double kWheelZoomStep = 1.25;   // per wheel notch
constexpr double kSmallestBox = 0.02;     // a shorter drag is a click, not a box
const QRectF kWholePicture(0, 0, 1, 1);
} // namespace

RenderView::RenderView(QWidget* parent) : QWidget(parent), m_viewCtrl(new RenderViewCtrl(this))
{
    // This promises Qt that paintEvent fills the whole widget, since Qt no longer clears the
    // background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(16, 16);
}

RenderView::~RenderView() = default;

void RenderView::SetFEViewId(int id)
{
    m_viewCtrl->SetFEViewId(id);
}

void RenderView::SetFEDisplay(bool on)
{
    m_viewCtrl->SetFEDisplay(on);
}

void RenderView::SetHighlight(bool on)
{
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

void RenderView::SetStop(bool stop)
{
    m_stopped = stop;
    // The size signal goes out when there was a picture to drop, so a second stop in a row does
    // not repeat it.
    if (stop && !m_picture.isNull()) {
        m_picture = QImage();
        emit sigPictureSizeChanged(QSize());
    }
    update();
}

void RenderView::SetZoom(bool zoom)
{
    // Switching in either direction starts again from the whole picture and drops a box that is
    // still being dragged.
    m_zoom = zoom;
    m_zoomDragging = false;
    m_zoomPart = kWholePicture;
    update();
}

QRectF RenderView::FitZoomPart(const QRectF& part)
{
    const double side = qBound(kDeepestZoom, qMax(part.width(), part.height()), 1.0);
    const QPointF centre = part.center();
    return QRectF(qBound(0.0, centre.x() - side / 2, 1.0 - side),
                  qBound(0.0, centre.y() - side / 2, 1.0 - side), side, side);
}

QPointF RenderView::ZoomedPart(const QPoint& point) const
{
    const QPointF inView = PicturePart(point);
    return QPointF(m_zoomPart.x() + inView.x() * m_zoomPart.width(),
                   m_zoomPart.y() + inView.y() * m_zoomPart.height());
}

void RenderView::wheelEvent(QWheelEvent* event)
{
    if (!m_zoom || event->angleDelta().y() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    const QPointF at = ZoomedPart(event->position().toPoint());
    // Zooming in shrinks the part to 0.8 of its size: from the whole picture with the pointer in
    // the middle, it runs from 0.1 to 0.9. FitZoomPart may still shift the result near an edge.
    const double factor = event->angleDelta().y() > 0 ? 1.0 / kWheelZoomStep : kWheelZoomStep;
    // the point under the pointer stays where it is
    const QRectF zoomed(at.x() - (at.x() - m_zoomPart.x()) * factor,
                        at.y() - (at.y() - m_zoomPart.y()) * factor, m_zoomPart.width() * factor,
                        m_zoomPart.height() * factor);
    m_zoomPart = FitZoomPart(zoomed);
    event->accept();
    update();
}

void RenderView::SetGeometry(const QRect& rect)
{
    if (m_resizeEnabled)
        setGeometry(rect);
}

void RenderView::SetStatusText(const QString& text)
{
    m_status = text;
    update();
}

void RenderView::SetStatusTitle(const QString& title)
{
    if (title == m_statusTitle)
        return;
    m_statusTitle = title;
    // The title is painted together with a status text, so without one there is nothing to
    // repaint.
    if (!m_status.isEmpty())
        update();
}

// Fits the picture into the area with its proportions kept and centres it. A 1920x1080 picture in
// an 800x600 area becomes 800x450, 75 pixels from the top. An empty picture or area gives a null
// rect, which callers test for.
QRect RenderView::PictureRect(QSize picture, const QRect& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QPoint topLeft(area.x() + (area.width() - fitted.width()) / 2,
                         area.y() + (area.height() - fitted.height()) / 2);
    return QRect(topLeft, fitted);
}

// Picks the text for a message that means the stream is away; value 0 reads as no stream in the
// login and offline cases. For other messages the result is empty, and OnVideoStatus takes that as
// a sign to leave the picture alone.
QString RenderView::StatusTextFor(int message, int value)
{
    switch (message) {
    case JXPLAYER_MSG_STREAM_ERROR:
        if (value == JXPLAYER_ERR_STREAM_NOT_OPENED)
            return tr("K1007_StreamNotOpened");
        return value == 0 ? tr("K1008_NoStream") : tr("K3564_Unknown");
    case JXPLAYER_MSG_LOGIN_FAILED:
        return value == 0 ? tr("K1008_NoStream") : tr("K0460_LoginFail");
    case JXPLAYER_MSG_OFFLINE:
        return value == 0 ? tr("K1008_NoStream") : tr("K1005_DevOffline");
    default:
        return QString();
    }
}

void RenderView::OnVideoFrame(const QImage& image)
{
    // A frame may still arrive after the stop; taking it would bring back the picture that SetStop
    // cleared.
    if (m_stopped)
        return;
    // Compared before m_picture is replaced. After a stop the old size is that of a null image, so
    // the first new frame announces its size again.
    const bool resized = image.size() != m_picture.size();
    m_picture = image;
    m_status.clear();
    update();
    if (resized)
        emit sigPictureSizeChanged(image.size());
}

void RenderView::OnVideoStatus(int message, int value)
{
    // Listeners get the message first and in every case, even when the view has no text for it.
    emit sigVideoStatus(message, value);
    if (message == int(JXPLAYER_MSG_CONNECTED)) {
        SetStatusText(QString());
        return;
    }
    const QString text = StatusTextFor(message, value);
    if (text.isEmpty())
        return;
    // the stream is away: say so instead of freezing on the last picture
    m_picture = QImage();
    SetStatusText(text);
}

void RenderView::OnVideoVisible(bool visible)
{
    m_visible = visible;
    update();
}

void RenderView::StartDrawGraph(int kind, int keep)
{
    if (kind != kGraphLine && kind != kGraphRegion && kind != kGraphGrid)
        return;
    m_drawKind = kind;
    // With keep set, earlier shapes stay and new ones are added to them or replace them; otherwise
    // drawing starts empty.
    if (!keep) {
        m_areas.clear();
        m_line = QLineF();
        m_region.clear();
    }
    m_drawing = true;
    m_dragging = false;
    setCursor(Qt::CrossCursor);
    update();
}

void RenderView::StopDrawGraph()
{
    m_areas.clear();
    m_drawing = false;
    m_dragging = false;
    unsetCursor();
    update();
}

void RenderView::DrawFullArea()
{
    // One rect over the whole picture replaces the drawn ones; GetGraphDetail turns it into a grid
    // with each bit set.
    m_areas = {QRectF(0, 0, 1, 1)};
    update();
}

void RenderView::ClearGraph()
{
    m_areas.clear();
    m_line = QLineF();
    m_region.clear();
    update();
}

// Writes the drawn shape as bytes and returns 0, or returns -1 and leaves the array untouched when
// there is no such shape. Lines and regions become x, y pairs of 32-bit little-endian integers
// scaled by kGraphPointScale, so a line takes 16 bytes. Areas become a bit grid in which
// overlapping rects simply merge.
int RenderView::GetGraphDetail(int kind, QByteArray* area) const
{
    if (!area)
        return -1;
    if (kind == kGraphLine || kind == kGraphRegion) {
        QPolygonF points = m_region;
        if (kind == kGraphLine)
            points = QPolygonF(QVector<QPointF>{m_line.p1(), m_line.p2()});
        // A line without length and a region whose corners are not all placed count as not drawn.
        if ((kind == kGraphLine && m_line.isNull()) ||
            (kind == kGraphRegion && m_region.size() != kGraphRegionCorners))
            return -1;
        area->clear();
        for (const QPointF& point : points) {
            for (const double part : {point.x(), point.y()}) {
                const qint32 value = qToLittleEndian(qint32(std::lround(part * kGraphPointScale)));
                area->append(reinterpret_cast<const char*>(&value), sizeof value);
            }
        }
        return 0;
    }
    if (kind != kGraphArea || m_areas.isEmpty())
        return -1;
    area->fill('\0', kGridBytes);
    for (const QRectF& part : m_areas) {
        // A cell that is touched at all is taken. A left edge of 0.1 gives floor(12.8) = 12, and a
        // right edge of 0.2 gives ceil(25.6) - 1 = 25. The -1 keeps a rect that ends exactly on a
        // cell border out of the next cell: 0.5 gives 63, not 64.
        const int left = qBound(0, int(std::floor(part.left() * kGridColumns)), kGridColumns - 1);
        const int right = qBound(0, int(std::ceil(part.right() * kGridColumns)) - 1, kGridColumns - 1);
        const int top = qBound(0, int(std::floor(part.top() * kGridRows)), kGridRows - 1);
        const int bottom = qBound(0, int(std::ceil(part.bottom() * kGridRows)) - 1, kGridRows - 1);
        for (int row = top; row <= bottom; ++row) {
            // The leftmost column is the lowest bit of its byte: row 1, column 10 lands in byte 1
            // * 16 + 1 = 17, bit 2.
            for (int column = left; column <= right; ++column)
                (*area)[row * (kGridColumns / 8) + column / 8] =
                    char(uchar(area->at(row * (kGridColumns / 8) + column / 8)) | (1u << (column % 8)));
        }
    }
    return 0;
}

QRect RenderView::PictureArea() const
{
    const QRect picture = PictureRect(m_picture.size(), rect());
    // Without a picture the whole view stands in for it, so shapes can be drawn before the first
    // frame.
    return picture.isEmpty() ? rect() : picture;
}

// Turns a view point into a part of the shown picture, ignoring the zoom. Points on the bars are
// held at the nearest edge: with the picture at y 75 and 800x450 in size, (400, 30) gives (0.5,
// 0). The lower limit of 1 on the size prevents a division by zero.
QPointF RenderView::PicturePart(const QPoint& point) const
{
    const QRect area = PictureArea();
    return QPointF(qBound(0.0, double(point.x() - area.x()) / qMax(1, area.width()), 1.0),
                   qBound(0.0, double(point.y() - area.y()) / qMax(1, area.height()), 1.0));
}

void RenderView::mousePressEvent(QMouseEvent* event)
{
    if (DrawShapeMouse(event))
        return;
    // Drawing goes before zoom: while a graph is being drawn, presses do not reach the zoom. In
    // zoom mode the right button returns to the whole picture.
    if (m_zoom && !m_drawing) {
        if (event->button() == Qt::RightButton) {
            m_zoomPart = kWholePicture;
            update();
        } else if (event->button() == Qt::LeftButton) {
            m_zoomDragging = true;
            m_zoomFrom = ZoomedPart(event->pos());
            m_zoomBox = QRectF(m_zoomFrom, m_zoomFrom);
        }
        // taken, so that the drag's moves and release come here
        event->accept();
        return;
    }
    if (!m_drawing || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragFrom = PicturePart(event->pos());
    // The new area starts as a point, and moves and the release rewrite this last entry.
    m_areas.append(QRectF(m_dragFrom, m_dragFrom));
    event->accept();
    update();
}

void RenderView::mouseMoveEvent(QMouseEvent* event)
{
    if (DrawShapeMouse(event))
        return;
    if (m_zoomDragging) {
        m_zoomBox = QRectF(m_zoomFrom, ZoomedPart(event->pos())).normalized();
        event->accept();
        update();
        return;
    }
    // ClearGraph can empty the list in the middle of a drag, and last() must not be called on an
    // empty list.
    if (!m_drawing || !m_dragging || m_areas.isEmpty()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_areas.last() = QRectF(m_dragFrom, PicturePart(event->pos())).normalized();
    event->accept();
    update();
}

void RenderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (DrawShapeMouse(event))
        return;
    if (m_zoomDragging) {
        m_zoomDragging = false;
        m_zoomBox = QRectF(m_zoomFrom, ZoomedPart(event->pos())).normalized();
        // The limit is relative to the part shown, so it means the same distance on screen at any
        // zoom: about 16 by 9 pixels for a picture shown at 800x450. A box that is too small in
        // either direction leaves the zoom as it was.
        if (m_zoomBox.width() >= kSmallestBox * m_zoomPart.width() &&
            m_zoomBox.height() >= kSmallestBox * m_zoomPart.height())
            m_zoomPart = FitZoomPart(m_zoomBox);
        m_zoomBox = QRectF();
        event->accept();
        update();
        return;
    }
    if (!m_drawing || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (!m_areas.isEmpty()) {
        m_areas.last() = QRectF(m_dragFrom, PicturePart(event->pos())).normalized();
        // a click without a drag draws nothing
        if (m_areas.last().width() <= 0 || m_areas.last().height() <= 0)
            m_areas.removeLast();
    }
    event->accept();
    update();
}

// Handles the mouse for lines and regions and returns true when it has taken the event; the three
// mouse handlers ask it first and go on themselves after false. A line is dragged from press to
// release, while a region gains a corner with each left press.
bool RenderView::DrawShapeMouse(QMouseEvent* event)
{
    if (!m_drawing || (m_drawKind != kGraphLine && m_drawKind != kGraphRegion))
        return false;
    const QPointF at = PicturePart(event->pos());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return false;
        if (m_drawKind == kGraphLine) {
            m_dragging = true;
            m_line = QLineF(at, at);
        } else {
            // a closed area makes way for a new one
            if (m_region.size() >= kGraphRegionCorners)
                m_region.clear();
            m_region.append(at);
        }
        break;
    case QEvent::MouseMove:
        // A move that changes nothing is still taken, so it does not go on to the area code in the
        // caller.
        if (m_drawKind == kGraphLine && m_dragging)
            m_line.setP2(at);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        if (m_drawKind == kGraphLine && m_dragging) {
            m_dragging = false;
            m_line.setP2(at);
            // a click without a drag draws no line
            if (m_line.p1() == m_line.p2())
                m_line = QLineF();
        }
        break;
    default:
        return false;
    }
    event->accept();
    update();
    return true;
}

void RenderView::PaintShapes(QPainter& painter) const
{
    if (m_line.isNull() && m_region.isEmpty())
        return;
    const QRect area = PictureArea();
    // Scales a part back to view pixels, the reverse of PicturePart, using the picture rect of
    // this very paint.
    const auto place = [&area](const QPointF& part) {
        return QPointF(area.x() + part.x() * area.width(), area.y() + part.y() * area.height());
    };
    painter.setPen(QPen(kAreaColour, 2));
    if (!m_line.isNull())
        painter.drawLine(place(m_line.p1()), place(m_line.p2()));
    QPolygonF corners;
    for (const QPointF& part : m_region)
        corners.append(place(part));
    // An unfinished region is an open line with a dot at each corner, so even the first click
    // shows; with its last corner it becomes a closed, filled shape.
    if (m_region.size() < kGraphRegionCorners) {
        painter.drawPolyline(corners);
        for (const QPointF& corner : corners)
            painter.drawEllipse(corner, 2, 2);
        return;
    }
    QColor fill = kAreaColour;
    fill.setAlpha(kAreaFillAlpha);
    painter.setBrush(fill);
    painter.drawPolygon(corners);
    painter.setBrush(Qt::NoBrush);
}

bool RenderView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A style sheet's polish takes the opaque flag back from any widget it gives a box; the view fills every
    // pixel itself, and without the flag each new picture repaints the cell and every widget beneath it.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

// Paints from back to front: background, picture, positioning box, areas, shapes, zoom box,
// highlight, status text. Later layers cover earlier ones, so the order matters.
void RenderView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const bool shown = !m_stopped && m_visible && !m_picture.isNull();
    const QRect target = shown ? PictureRect(m_picture.size(), rect()) : QRect();
    // an opaque picture covers its own rect: filling under it too would write every pixel twice a frame
    if (target.isEmpty() || m_picture.hasAlphaChannel()) {
        painter.fillRect(rect(), kBackground);
    } else {
        // The bars are what remains of the view around the picture: an 800x450 picture in an
        // 800x600 view leaves two strips 75 pixels high.
        for (const QRect& bar : QRegion(rect()).subtracted(target))
            painter.fillRect(bar, kBackground);
    }
    if (shown && m_zoom && m_zoomPart != kWholePicture) {
        // The zoom part in picture pixels: a part starting at 0.25 and 0.5 wide on a picture 1920
        // wide reads 960 pixels from 480 on.
        const QRectF source(m_zoomPart.x() * m_picture.width(), m_zoomPart.y() * m_picture.height(),
                            m_zoomPart.width() * m_picture.width(), m_zoomPart.height() * m_picture.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(target), m_picture, source);
    } else if (shown) {
        // At equal size the pixels are copied without scaling.
        if (target.size() == m_picture.size()) {
            painter.drawImage(target.topLeft(), m_picture);
        } else {
            // between a resize and the next picture of the new size
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, m_picture);
        }
    }
    // This box is in view pixels, not picture parts, so it is drawn without conversion; it is null
    // when no box is being dragged.
    const QRect box = m_viewCtrl->PTZ3DBox();
    if (!box.isNull()) {
        painter.setPen(QPen(kPositioningBox, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (!m_areas.isEmpty()) {
        const QRect area = PictureArea();
        QColor fill = kAreaColour;
        fill.setAlpha(kAreaFillAlpha);
        painter.setPen(QPen(kAreaColour, 2));
        painter.setBrush(fill);
        for (const QRectF& part : m_areas)
            painter.drawRect(QRectF(area.x() + part.x() * area.width(), area.y() + part.y() * area.height(),
                                    part.width() * area.width(), part.height() * area.height()));
        painter.setBrush(Qt::NoBrush);
    }
    PaintShapes(painter);
    if (m_zoomDragging && !m_zoomBox.isEmpty() && !target.isEmpty()) {
        // the box in view coordinates, through the zoom shown now
        const QRectF part((m_zoomBox.x() - m_zoomPart.x()) / m_zoomPart.width(),
                          (m_zoomBox.y() - m_zoomPart.y()) / m_zoomPart.height(),
                          m_zoomBox.width() / m_zoomPart.width(), m_zoomBox.height() / m_zoomPart.height());
        painter.setPen(QPen(kPositioningBox, 1));
        painter.drawRect(QRectF(target.x() + part.x() * target.width(),
                                target.y() + part.y() * target.height(), part.width() * target.width(),
                                part.height() * target.height()));
    }
    if (m_highlight) {
        painter.setPen(QPen(kHighlight, kHighlightWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is two pixels wide and centred on the outline; moved in by one pixel, it stays
        // inside the view.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (!m_status.isEmpty()) {
        painter.setPen(kTextColour);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         m_statusTitle.isEmpty() ? m_status : m_statusTitle + QLatin1Char('\n') + m_status);
    }
}
} // namespace ZODUD
