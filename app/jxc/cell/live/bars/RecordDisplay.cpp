/*
 * Counts a recording's seconds with a widget timer and paints them beside a blinking dot. Start
 * zeroes the count, starts the timer and shows the widget. Every tick adds one, repaints with the
 * dot dark and arms a single shot that lights it again. Stop ends the timer and hides the widget.
 */
#include "cell/live/bars/RecordDisplay.h"

#include "cell/live/PreviewCellRules.h"

#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

namespace {
constexpr int kTickMs = 1000;
constexpr int kDarkMs = 200;
constexpr int kDotMax = 12;
constexpr int kDotX = 3;
constexpr int kTextPointSize = 10;
constexpr int kTextRightMargin = 3;
} // namespace

RecordDisplay::RecordDisplay(QWidget* parent) : QWidget(parent)
{
    hide();
}

RecordDisplay::~RecordDisplay()
{
    Stop();
}

void RecordDisplay::Start()
{
    if (m_running)
        return;
    m_dotVisible = true;
    m_running = true;
    m_elapsed = 0;
    m_timerId = startTimer(kTickMs);
    show();
}

void RecordDisplay::Stop()
{
    if (!m_running)
        return;
    killTimer(m_timerId);
    // m_elapsed is left alone, so Elapsed and Text give the last length until the next Start.
    m_running = false;
    m_timerId = -1;
    hide();
}

QString RecordDisplay::Text() const
{
    return PreviewCellRules::RecordTimeText(m_elapsed);
}

void RecordDisplay::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    ++m_elapsed;
    m_dotVisible = false;
    update();
    QTimer::singleShot(kDarkMs, this, [this] {
        m_dotVisible = true;
        update();
    });
}

void RecordDisplay::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget 20 pixels high gets a 12 pixel dot at y = (20 - 12) / 2 = 4; one lower than 12
    // shrinks the dot to its height.
    const int d = qMin(height(), kDotMax);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dotVisible ? QColor(Qt::red) : QColor(Qt::transparent));
    painter.drawEllipse(QRect(kDotX, (height() - d) / 2, d, d));
    QFont font = painter.font();
    font.setPointSize(kTextPointSize);
    painter.setFont(font);
    painter.setPen(Qt::red);
    const QString text = Text();
    const int advance = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText(QRect(width() - advance - kTextRightMargin, 0, advance, height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
}
