#include "cell/live/bars/BarButton.h"

#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace {
// what the style sheet adds to a tool button's size beyond its box model
constexpr int kSheetToolButtonExtra = 3;
} // namespace

BarButton::BarButton(const QString& picture, QWidget* parent)
    : QToolButton(parent), m_picture(Picture(picture))
{
}

QIcon BarButton::Picture(const QString& path)
{
    // GUI thread only, as every widget
    static QHash<QString, QIcon> pictures;
    auto found = pictures.find(path);
    if (found == pictures.end())
        found = pictures.insert(path, QIcon(path));
    return found.value();
}

void BarButton::LeavePictureToSheet()
{
    m_picture = QIcon();
    update();
}

void BarButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (m_picture.isNull())
        return;
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // the style sheet's contents box, where it draws an image: inside border and padding (even on both
    // sides); the sheet's size of an empty tool button is that box's frame plus a constant of its own
    const QSize frame = style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(0, 0), this) -
                        QSize(kSheetToolButtonExtra, kSheetToolButtonExtra);
    const QRect contents =
        rect().adjusted(frame.width() / 2, frame.height() / 2, -(frame.width() - frame.width() / 2),
                        -(frame.height() - frame.height() / 2));
    QPainter painter(this);
    m_picture.paint(&painter, contents, Qt::AlignCenter);
}

void toolbuttonExSignal::enterEvent(QEvent* event)
{
    BarButton::enterEvent(event);
    emit sigEnter();
}

void toolbuttonExSignal::leaveEvent(QEvent* event)
{
    BarButton::leaveEvent(event);
    emit sigLeave();
}
