/*
 * Declares a miniature map that reads its canvas through a plain pointer but reports user moves by
 * signal, so it does not scroll the canvas itself.
 */
#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

class EMapImageCtrl;

// The guider's visible-area rectangle.
class ShowRect : public QWidget
{
    Q_OBJECT
public:
    explicit ShowRect(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The map in miniature with the part the canvas shows; a click or drag moves that part.
class EMapGuider : public QWidget
{
    Q_OBJECT
public:
    explicit EMapGuider(QWidget* parent = nullptr);

    void setCanvas(EMapImageCtrl* canvas) { m_canvas = canvas; }
    void setPictureSize(int width, int height) { m_pictureSize = QSize(width, height); }
    void setThumbnail(const QPixmap& pixmap);
    void updateShowRect();
    void moveShowRect(const QPoint& point);
    ShowRect* showRect() const { return m_rect; }

signals:
    // The top-left corner of the rectangle in guider pixels; a receiver has to scale it to the
    // label before scrolling.
    void showRectMove(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShowRect* m_rect;
    QPixmap m_thumbnail;
    // No item markers are painted while this is empty, which also guards the division by it.
    QSize m_pictureSize{0, 0};
    // Not owned, so it must stay valid while set; null skips markers and rectangle updates.
    EMapImageCtrl* m_canvas = nullptr;
};
