/*
 * Draws one page of the day axis and converts between x and seconds. The zoom level sets the
 * minutes per tick and per page, the page number picks the stretch of the day, and painting,
 * presses and tips work from that same state and the current width. Mouse input is not acted on
 * here but sent out as signals.
 */
#include "playback/timeline/TimeCtrlInner.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMajorTop = 28;
constexpr int kBaseline = 38;
constexpr int kMinorTop = 33;
constexpr int kMiddleMinorTop = 30;
constexpr int kLabelTop = 14;
constexpr int kLabelWidth = 60;
constexpr int kLabelHeight = 14;
constexpr int kBarTop = 44;
constexpr int kBarHeight = 10;
const char kPenColor[] = "#C9C9C9";
} // namespace

TimeCtrlInner::TimeCtrlInner(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    setFixedHeight(kHeight);
    setStyleSheet(QStringLiteral("background:transparent;font-size:12px;"));
    SetZoomLevel(0);
    SetPage(0);
}

// The labels are not rebuilt here, so a successful change has to be followed by SetPage, as in the
// constructor; until then the old level's labels stay.
bool TimeCtrlInner::SetZoomLevel(int level)
{
    const TimeAxis::ZoomLevel* zoom = TimeAxis::ZoomOf(level);
    if (!zoom)
        return false;
    m_zoom = level;
    m_minutesPerTick = zoom->minutesPerTick;
    m_minutesPerPage = zoom->minutesPerPage;
    m_pageCount = zoom->pages;
    update();
    return true;
}

void TimeCtrlInner::SetPage(int page)
{
    m_page = page;
    m_labels = TimeAxis::PageLabels(page, m_minutesPerTick);
    update();
}

void TimeCtrlInner::ClearSegments(bool reset)
{
    m_drawn.clear();
    if (reset) {
        SetPage(0);
        // Sent after SetPage, so a directly connected listener already finds page 0 and an empty
        // drawn list.
        emit sigTimeClear();
    }
    update();
}

int TimeCtrlInner::SecondsToX(int seconds) const
{
    return TimeAxis::SecondsToX(seconds, m_page, m_minutesPerPage, AxisLength());
}

int TimeCtrlInner::XToSeconds(int x) const
{
    return TimeAxis::XToSeconds(x, m_page, m_minutesPerPage, AxisLength());
}

void TimeCtrlInner::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(QLatin1String(kPenColor)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    const TimeAxis::Geometry geometry = TimeAxis::GeometryOf(width());
    const int spacing = geometry.spacing;
    const int left = TimeAxis::kLeftMargin;
    for (int i = 0; i <= TimeAxis::kTicksPerPage; ++i) {
        const int x = left + i * spacing;
        painter.drawLine(x, kBaseline, x, kMajorTop);
        painter.drawText(QRect(i * spacing - 2, kLabelTop, kLabelWidth, kLabelHeight), Qt::AlignCenter,
                         m_labels.value(i));
    }
    const bool fifths = m_zoom == 3 || m_zoom == 4;
    for (int i = 0; i < TimeAxis::kTicksPerPage; ++i) {
        const int x = left + i * spacing;
        const int parts = fifths ? 5 : 6;
        for (int k = 1; k < parts; ++k) {
            // In sixths the third minor tick is the half-way mark and is drawn taller; fifths have
            // no middle tick.
            const int top = !fifths && k == 3 ? kMiddleMinorTop : kMinorTop;
            // Multiplying before dividing keeps the rounding from adding up: a spacing of 64 in
            // sixths gives 10, 21, 32, 42, 53 and not 10, 20, 30, 40, 50.
            const int minorX = x + k * spacing / parts;
            painter.drawLine(minorX, kBaseline, minorX, top);
        }
    }
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawLine(left, kBaseline, left + geometry.length, kBaseline);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(left, kBarTop, geometry.length, kBarHeight), m_barColor);
    for (const TimeSegment& segment : qAsConst(m_drawn)) {
        const int x1 = SecondsToX(segment.begin);
        const int x2 = SecondsToX(segment.end);
        // SecondsToX gives -1 for a time before the page and -2 for one after it, so a segment
        // that begins after the page or ends before it is skipped; one that only sticks out is cut
        // at the axis end.
        if (x1 == -2 || x2 == -1)
            continue;
        const int from = x1 == -1 ? left : x1;
        const int to = x2 == -2 ? left + geometry.length : x2;
        // Both corners belong to the rectangle, hence the -1: rows 44 to 53 make 10. A segment
        // whose ends share an x is still one pixel wide.
        painter.fillRect(QRect(QPoint(from, kBarTop), QPoint(to, kBarTop + kBarHeight - 1)), segment.color);
    }
}

void TimeCtrlInner::mousePressEvent(QMouseEvent* event)
{
    // Role 1 goes with an x local to the axis, where the cursor sends role 0 with a global one.
    emit sigTimeOffset(event->pos().x(), 1);
}

void TimeCtrlInner::mouseMoveEvent(QMouseEvent* event)
{
    const int x = qBound(TimeAxis::kLeftMargin, event->pos().x(), TimeAxis::kLeftMargin + AxisLength());
    emit sigTimeTipShow(x, TimeAxis::SecondsText(XToSeconds(x)));
}

void TimeCtrlInner::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit sigTimeTipShow(-1, QString());
}
