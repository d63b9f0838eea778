/*
 * Draws the recorded stretches with a red position line and turns mouse positions into seconds.
 * Mouse events go through MoveTo, which asks the timeline for the second under the pointer, and a
 * hit moves the line and may emit a seek. m_pressed keeps the player's SetValue from pulling the
 * line away during a drag. The derived bar adds a colour per stretch by coding a list index into
 * the stretch's kind.
 */
#include "cell/live/bars/InstantPlaybackBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {
const QColor kStretchColour(0x1d, 0x6d, 0xc3);
} // namespace

InstantPlayBar::InstantPlayBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

void InstantPlayBar::AddSegment(int start, int end, int kind)
{
    m_timeline.AddSegment(start, end, kind);
    update();
}

void InstantPlayBar::ClearSegments()
{
    m_timeline.Clear();
    update();
}

void InstantPlayBar::SetValue(int seconds)
{
    // A value that comes during a drag is dropped, not kept for later; the next one after the
    // release moves the line.
    if (!m_pressed)
        m_position = seconds;
    update();
}

bool InstantPlayBar::MoveTo(int x)
{
    // Gaps give no second and leave the line alone. On a bar 300 wide with stretches 0 to 30 and
    // 40 to 60 the scale is 5: x 100 is second 20, x 175 falls in the gap.
    const std::optional<int> second = m_timeline.SecondAt(x, width());
    if (!second)
        return false;
    m_position = *second;
    update();
    return true;
}

void InstantPlayBar::mousePressEvent(QMouseEvent* event)
{
    if (MoveTo(event->pos().x()) && m_seekOnPress)
        emit sigTimeSeeked(m_position);
    // Set even when the press missed the stretches, since a drag may start in a gap.
    m_pressed = true;
}

void InstantPlayBar::mouseMoveEvent(QMouseEvent* event)
{
    MoveTo(event->pos().x());
}

void InstantPlayBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go in a gap emits no seek, even if the drag moved the line on its way.
    if (MoveTo(event->pos().x()))
        emit sigTimeSeeked(m_position);
    m_pressed = false;
}

void InstantPlayBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // The background goes first, as the stretches and then the line are painted over it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const double scale = m_timeline.Scale(width());
    const int begin = m_timeline.Begin();
    for (const RecordTimePeriod& segment : m_timeline.Segments()) {
        painter.fillRect(QRect(static_cast<int>((segment.begin - begin) * scale), 0,
                               static_cast<int>((segment.end - segment.begin) * scale), height()),
                         SegmentColour(segment.kind));
    }
    painter.setPen(Qt::red);
    const int x = static_cast<int>((m_position - begin) * scale);
    painter.drawLine(x, 0, x, height());
}

QColor InstantPlayBar::SegmentColour(int /*kind*/) const
{
    return kStretchColour;
}

InstantPlaybackBar::InstantPlaybackBar(QWidget* parent) : InstantPlayBar(parent)
{
    SetSeekOnPress(false);
    connect(this, &InstantPlayBar::sigTimeSeeked, this, &InstantPlaybackBar::onseeked);
}

void InstantPlaybackBar::AddSegment(int start, int end, const QColor& colour)
{
    m_colours.append(colour);
    // The colour is appended first, so its index is the size less one: the first gets kind 1000,
    // the second 1001.
    InstantPlayBar::AddSegment(start, end, kColourKind + m_colours.size() - 1);
}

void InstantPlaybackBar::ClearSegments()
{
    m_colours.clear();
    InstantPlayBar::ClearSegments();
}

QColor InstantPlaybackBar::SegmentColour(int kind) const
{
    // Kinds below kColourKind give a negative index and fall back to the common colour.
    const int index = kind - kColourKind;
    return index >= 0 && index < m_colours.size() ? m_colours[index] : InstantPlayBar::SegmentColour(kind);
}
