#pragma once

#include <QPixmap>
#include <QWidget>

class PictureLoader;
class QPainter;

// The picture of an event: centred at its own size when it fits, else scaled down keeping its aspect
// ratio and centred; a placeholder while there is none. The background follows the style sheet.
class PagePicView : public QWidget
{
    Q_OBJECT
public:
    explicit PagePicView(QWidget* parent = nullptr);

    // Encoded image data of any readable format, decoded off the GUI thread and shown when ready; null,
    // empty or unreadable data leave no picture. 0.
    int SetPictureData(const uchar* data, uint length);
    // The same under the name the real-time page's callers use.
    int LoadPicture(const uchar* data, uint length) { return SetPictureData(data, length); }
    bool HasPicture() const { return !m_picture.isNull(); }
    // A picture handed over and not decoded yet.
    bool IsLoading() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPicture(QPainter& painter, const QPixmap& picture) const;
    // The largest size a picture is decoded to: the desktop's, or the view's when it is larger.
    QSize DecodeBox() const;

    QPixmap m_picture;
    QPixmap m_placeholder;
    PictureLoader* m_loader;
};
