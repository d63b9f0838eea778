#include "eventcenter/realtime/PagePicView.h"

#include "base/PictureLoader.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>

PagePicView::PagePicView(QWidget* parent)
    : QWidget(parent), m_placeholder(QStringLiteral(":res/default/image/event/no_pic.png")),
      m_loader(new PictureLoader(this))
{
}

int PagePicView::SetPictureData(const uchar* data, uint length)
{
    m_picture = QPixmap();
    m_loader->Cancel();
    // No larger than the desktop, which the view never outgrows: a picture larger than the view stays
    // larger and fills it at any size the view takes later (bounded by the view of the moment, it would be
    // drawn smaller than a view that grew).
    if (data && length > 0 && length <= uint(INT_MAX)) {
        m_loader->Load(QByteArray(reinterpret_cast<const char*>(data), int(length)), DecodeBox(),
                       Qt::KeepAspectRatio, [this](const QImage& picture) {
                           m_picture = QPixmap::fromImage(picture);
                           update();
                       });
    }
    update();
    return 0;
}

QSize PagePicView::DecodeBox() const
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize desktop = shown ? shown->virtualSize() : QSize();
    return desktop.expandedTo(size()).isEmpty() ? size() * 2 : desktop.expandedTo(size());
}

bool PagePicView::IsLoading() const
{
    return m_loader->IsLoading();
}

void PagePicView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    DrawPicture(painter, m_picture.isNull() ? m_placeholder : m_picture);
}

void PagePicView::DrawPicture(QPainter& painter, const QPixmap& picture) const
{
    if (picture.isNull())
        return;
    const int w = width();
    const int h = height();
    const int p = picture.width();
    const int q = picture.height();
    if (w >= p && h >= q) {
        painter.drawPixmap(rect().adjusted(w / 2 - p / 2, h / 2 - q / 2, p / 2 - w / 2, q / 2 - h / 2),
                           picture);
        return;
    }
    // Too large in either direction: scaled down to fit, centred. Stretched over the whole widget it would
    // lose the aspect ratio it was scaled to keep.
    const QPixmap fitted = picture.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    painter.drawPixmap((w - fitted.width()) / 2, (h - fitted.height()) / 2, fitted);
}
