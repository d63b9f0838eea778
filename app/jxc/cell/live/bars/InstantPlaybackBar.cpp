#include "cell/live/bars/InstantPlaybackBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
const QColor kStretchColour(0x1d, 0x6d, 0xc3);
} // namespace

InstantPlaybackBar::InstantPlaybackBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

void InstantPlaybackBar::AddSegment(int start, int end, int kind)
{
    m_timeline.AddSegment(start, end, kind);
    update();
}

void InstantPlaybackBar::ClearSegments()
{
    m_timeline.Clear();
    update();
}

void InstantPlaybackBar::SetValue(int seconds)
{
    if (!m_pressed)
        m_position = seconds;
    update();
}

bool InstantPlaybackBar::MoveTo(int x)
{
    const std::optional<int> second = m_timeline.SecondAt(x, width());
    if (!second)
        return false;
    m_position = *second;
    update();
    return true;
}

void InstantPlaybackBar::mousePressEvent(QMouseEvent* event)
{
    if (MoveTo(event->pos().x()))
        emit onseeked(m_position);
    m_pressed = true;
}

void InstantPlaybackBar::mouseMoveEvent(QMouseEvent* event)
{
    MoveTo(event->pos().x());
}

void InstantPlaybackBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (MoveTo(event->pos().x()))
        emit onseeked(m_position);
    m_pressed = false;
}

void InstantPlaybackBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const double scale = m_timeline.Scale(width());
    const int begin = m_timeline.Begin();
    for (const RecordTimePeriod& segment : m_timeline.Segments()) {
        painter.fillRect(QRect(static_cast<int>((segment.begin - begin) * scale), 0,
                               static_cast<int>((segment.end - segment.begin) * scale), height()),
                         kStretchColour);
    }
    painter.setPen(Qt::red);
    const int x = static_cast<int>((m_position - begin) * scale);
    painter.drawLine(x, 0, x, height());
}
