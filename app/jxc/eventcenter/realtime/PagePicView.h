#pragma once

#include <QPixmap>
#include <QWidget>

// The picture of an event: centred at its own size when it fits, else scaled down keeping its aspect
// ratio; a placeholder while there is none.
class PagePicView : public QWidget
{
    Q_OBJECT
public:
    explicit PagePicView(QWidget* parent = nullptr);

    // Encoded image data of any readable format; null, empty or unreadable data leave no picture. 0.
    int SetPictureData(const uchar* data, uint length);
    bool HasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_placeholder;
};
