#include "Plimsa/ToastLabel.h"

#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QTimer>

namespace ZODUD {
namespace {
constexpr int kGap = 4;
constexpr int kMaxWidth = 360;
} // namespace

ToastLabel* ToastLabel::pop(QWidget* widget, const QString& text, int placement, int pointSize, int ms)
{
    if (!widget || !widget->window())
        return nullptr;
    const QString shown = VMSTranslator::Text(text);
    return new ToastLabel(widget, shown, placement, pointSize, ms);
}

ToastLabel::ToastLabel(QWidget* anchor, const QString& text, int placement, int pointSize, int ms)
    : QLabel(text, anchor->window()), m_anchor(anchor), m_placement(placement), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ToastLabel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setMaximumWidth(kMaxWidth);
    QFont shownFont = font();
    if (pointSize > 0)
        shownFont.setPixelSize(pointSize);
    setFont(shownFont);
    setMargin(6);
    adjustSize();
    Place();
    raise();
    show();
    m_timer->setSingleShot(true);
    m_timer->setInterval(ms > 0 ? ms : kDefaultMs);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    m_timer->start();
}

void ToastLabel::Place()
{
    if (!m_anchor)
        return;
    QWidget* host = parentWidget();
    const QPoint topLeft = m_anchor->mapTo(host, QPoint(0, 0));
    QPoint at = m_placement == Right ? QPoint(topLeft.x() + m_anchor->width() + kGap, topLeft.y())
                                     : QPoint(topLeft.x(), topLeft.y() + m_anchor->height() + kGap);
    at.setX(qBound(0, at.x(), qMax(0, host->width() - width())));
    at.setY(qBound(0, at.y(), qMax(0, host->height() - height())));
    move(at);
}
} // namespace ZODUD
