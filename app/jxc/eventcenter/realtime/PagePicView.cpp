#include "eventcenter/realtime/PagePicView.h"

#include <QPainter>

PagePicView::PagePicView(QWidget* parent)
    : QWidget(parent), m_placeholder(QStringLiteral(":res/default/image/event/no_pic.png"))
{
}

int PagePicView::SetPictureData(const uchar* data, uint length)
{
    m_picture = QPixmap();
    if (data && length > 0)
        m_picture.loadFromData(data, length);
    update();
    return 0;
}

void PagePicView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& shown = m_picture.isNull() ? m_placeholder : m_picture;
    if (shown.isNull())
        return;
    QSize size = shown.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(target, shown);
}
