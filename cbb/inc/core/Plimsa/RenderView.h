#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace ZODUD {
class RenderViewCtrl;

// The surface a player draws into: its pointer is the player's window. It paints the newest picture
// centred with its aspect ratio kept, and a text instead of a frozen picture while the stream is away.
class RenderView : public QWidget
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
    void SetZoom(bool zoom) { m_zoom = zoom; }
    bool GetZoom() const { return m_zoom; }
    // The mouse on a dewarped fisheye view (RenderViewCtrl.h).
    RenderViewCtrl* GetViewCtrl() const { return m_viewCtrl; }
    void SetFEViewId(int id);
    // The view shows a dewarped picture: its mouse goes to the view controller's signals.
    void SetFEDisplay(bool on);

    // A text over the view (an error of the stream); empty removes it.
    void SetStatusText(const QString& text);
    QString StatusText() const { return m_status; }
    bool HasPicture() const { return !m_picture.isNull(); }
    QSize PictureSize() const { return m_picture.size(); }
    // The last picture as decoded (full size).
    QImage Picture() const { return m_picture; }

    // Where a picture of this size is drawn inside the area: centred, aspect ratio kept.
    static QRect PictureRect(QSize picture, const QRect& area);
    // The text shown for a player message (empty: none).
    static QString StatusTextFor(int message, int value);

signals:
    // Every stream message the view was shown (from its player or handed in).
    void sigVideoStatus(int message, int value);

public slots:
    // Called by the player on this view's thread.
    void OnVideoFrame(const QImage& image);
    void OnVideoStatus(int message, int value);
    void OnVideoVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QString m_status;
    bool m_stopped = false;
    bool m_visible = true;
    bool m_resizeEnabled = true;
    bool m_zoom = false;
    RenderViewCtrl* m_viewCtrl;
};
} // namespace ZODUD
