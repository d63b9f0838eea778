/*
 * Draws one hour of a day and turns clicks on it into seconds of the day. The setters store the
 * hour, the segments and the position and ask for a repaint; painting and clicking share the
 * geometry from Track, with PointOf and SecondAt converting between seconds and pixels in opposite
 * directions. Everything passed in or out counts from midnight, and only the conversions subtract
 * or add the shown hour.
 */
#include "HourStrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kSecondsPerHour = 3600;
constexpr int kLabelWidth = 50;
constexpr int kMargin = 4;
constexpr int kHeight = 28;
} // namespace

HourStrip::HourStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hourstrip"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

void HourStrip::SetHour(int hour)
{
    m_hour = qBound(0, hour, 23);
    update();
}

void HourStrip::SetSegments(const RecordTimePeriods& segments)
{
    m_segments = segments;
    update();
}

void HourStrip::SetPosition(int second)
{
    // The owner's timer reports the position again and again, so an unchanged second costs no
    // repaint.
    if (second == m_position)
        return;
    m_position = second;
    update();
}

QRect HourStrip::Track() const
{
    return QRect(kLabelWidth, kMargin, width() - kLabelWidth - kMargin, height() - 2 * kMargin);
}

QPoint HourStrip::PointOf(int second) const
{
    const QRect track = Track();
    // Seconds outside the hour are pinned to its ends, which also clips segments that cross them.
    // In hour 7, second 27000 has offset 1800, so a track 720 wide puts it at 50 + 360 = 410.
    const int offset = qBound(0, second - m_hour * kSecondsPerHour, kSecondsPerHour);
    return QPoint(track.x() + int(qint64(offset) * track.width() / kSecondsPerHour), track.center().y());
}

int HourStrip::SecondAt(int x) const
{
    const QRect track = Track();
    const int offset = qBound(0, x - track.x(), track.width());
    // Multiplying before dividing keeps the precision, and qMax avoids dividing by zero when the
    // widget is too narrow for a track.
    return m_hour * kSecondsPerHour + int(qint64(offset) * kSecondsPerHour / qMax(1, track.width()));
}

void HourStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x19, 0x1a, 0x1e));
    painter.setPen(QColor(0xc8, 0xd2, 0xdc));
    painter.drawText(QRect(0, 0, kLabelWidth, height()), Qt::AlignCenter,
                     QStringLiteral("%1:00").arg(m_hour, 2, 10, QLatin1Char('0')));
    const QRect track = Track();
    painter.fillRect(track, QColor(0x30, 0x32, 0x38));
    const int from = m_hour * kSecondsPerHour;
    for (const RecordTimePeriod& segment : m_segments) {
        if (segment.end < from || segment.begin >= from + kSecondsPerHour)
            continue;
        const QPoint left = PointOf(segment.begin);
        const QPoint right = PointOf(segment.end);
        // A short recording may round to no width at all, so at least one pixel is drawn.
        painter.fillRect(QRect(left.x(), track.y(), qMax(1, right.x() - left.x()), track.height()),
                         QColor(0x1d, 0x6d, 0xc3));
    }
    // a tick every ten minutes
    painter.setPen(QColor(0x8c, 0x96, 0xa0));
    for (int minute = 10; minute < 60; minute += 10) {
        const int x = PointOf(from + minute * 60).x();
        painter.drawLine(x, track.bottom() - 5, x, track.bottom());
    }
    // The value -1 for no position falls outside every hour and draws nothing.
    if (m_position >= from && m_position < from + kSecondsPerHour) {
        const int x = PointOf(m_position).x();
        painter.setPen(QPen(QColor(0xf0, 0xad, 0x4e), 2));
        painter.drawLine(x, 0, x, height());
    }
}

void HourStrip::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the hour label or the margins are ignored, which also keeps the emitted second
    // inside the shown hour.
    if (event->button() != Qt::LeftButton || !Track().contains(event->pos()))
        return;
    emit sigSeek(SecondAt(event->pos().x()));
}
