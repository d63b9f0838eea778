/*
 * Paints a ruler of 24 hours across the widget's width, with a tick at each hour and a number at
 * every second one.
 */
#include "Plimsa/CTimeLineScale.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kHours = 24;
constexpr int kLabelEvery = 2;
} // namespace

CTimeLineScale::CTimeLineScale(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(500, 25);
}

void CTimeLineScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    for (int hour = 0; hour <= kHours; ++hour) {
        // Scaling by width() - 1 puts hour 24 on the last visible pixel: at width 481, hour 12
        // falls on 240 and hour 24 on 480.
        const int x = std::min(hour * (width() - 1) / kHours, width() - 1);
        painter.drawLine(x, height() - (hour % kLabelEvery ? 3 : 6), x, height() - 1);
        if (hour % kLabelEvery)
            continue;
        const QString text = QString::number(hour);
        const int textWidth = metrics.horizontalAdvance(text);
        // Labels are centred on their tick, but 0 and 24 are pushed inwards so that they are not
        // cut off at the edges.
        const int left = std::clamp(x - textWidth / 2, 0, width() - textWidth);
        painter.drawText(left, height() - 8, text);
    }
}
