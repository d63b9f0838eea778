/*
 * Keeps a day's recordings per window, turns their times into pixel rectangles, paints them and
 * turns mouse positions back into times. SetDaySegments cuts recordings to the day; a later change
 * of zoom, view or size recomputes the rectangles from the stored times, and paintEvent draws the
 * result. Mouse and wheel input goes through Pick to SetCursorTime, which may itself move the view
 * to follow the selected window's cursor. SetWindows comes before the other data: it resets
 * selection, zoom and segments, and a window without a row gets no layout.
 */
#include "playback/classic/axis/TimeShaft.h"

#include "playback/classic/axis/TimeShaftRules.h"

#include "JXBase/JXPrintf.h"
#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTime>
#include <QWheelEvent>

namespace {
const QColor kBackground("#1c1c1c");
const QColor kBarArea("#3c3c3c");
const QColor kLines("#232323");
constexpr int kPointSize = 10;
const QString kBarFont = QStringLiteral("Arial");
// Microsoft YaHei
const QString kScaleFont = QStringLiteral("\u5FAE\u8F6F\u96C5\u9ED1");
// An ordinary wheel notch has a delta of 120, so it moves the cursor by 10 pixels.
constexpr int kWheelStepDivisor = 12;
// Added to the view's end, or taken from its start, to name a time in the neighbouring range.
// Neither step is longer than the shortest range, 30 minutes, so no range is skipped.
constexpr int kWheelForwardSecs = 600;
constexpr int kWheelBackSecs = 30 * 60;

// The fallback stands in only for a missing key; a value that is present is used as written.
QColor ReadColor(const QSettings& settings, const char* key, const char* fallback)
{
    return QColor(settings.value(QLatin1String(key), QLatin1String(fallback)).toString());
}

// Takes only the clock from time; the date and the spare fields stay those of date.
AxisTime FromQTime(const AxisTime& date, const QTime& time)
{
    AxisTime out = date;
    out.hour = time.hour();
    out.minute = time.minute();
    out.second = time.second();
    return out;
}
} // namespace

TimeShaft::TimeShaft(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timeshaft"));
    DAVIrovude::setAppStyle(this);
    setStyleSheet(QStringLiteral("QWidget{background-color:red;}"));
    LoadColors();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    Reset();
}

TimeShaft::~TimeShaft() = default;

// Also drops the seek callback, so a call after SetSeekCallback would silence the seeks.
void TimeShaft::LoadColors()
{
    m_seekCallback = nullptr;
    m_seekUser = nullptr;
    // the program folder's custom.ini, whatever the current folder is
    QSettings settings(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("custom.ini")),
                       QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    m_colorNormal = ReadColor(settings, "Color/ColorNormal", "#0CBFC2");
    m_colorAlarm = ReadColor(settings, "Color/ColorAlarm", "#7D0000");
    m_colorMotion = ReadColor(settings, "Color/ColorMD", "#0CBFC2");
    m_colorIntelligent = ReadColor(settings, "Color/ColorIntelligent", "#22AC38");
    m_colorTopNum = ReadColor(settings, "Color/ColorTopNum", "#ffffff");
    m_colorTimeNum = ReadColor(settings, "Color/ColorTimeNum", "#000000");
}

// Back to the 24-hour view with no windows, segments or selection. Colours, seek callback and
// smart ranges are left as they are.
void TimeShaft::Reset()
{
    m_cursorText.clear();
    m_cursorRect.clear();
    m_cursorLabelRect.clear();
    m_cursorTime.clear();
    const TimeShaftRules::ViewRange full = TimeShaftRules::ComputeViewRange(0, 0, 0);
    m_viewStart = full.start;
    m_viewEnd = full.end;
    m_pressPos = QPoint(0, 0);
    m_axisRect = QRect();
    m_intervalCount = 24;
    m_zoomMode = 0;
    m_selectedWindow = -1;
    m_windowOrder.clear();
    m_segments.clear();
    m_windowRow.clear();
    m_visibleRows = 0;
    m_firstRow = 0;
    m_windowCount = 0;
    m_lastRow = 0;
    m_scaleLabels = full.labels;
}

// The unchecking half of a toggle is ignored, so that switching from one zoom to another is
// applied once.
void TimeShaft::timeBGClickEvent(int mode, bool checked)
{
    if (!checked || mode < 0 || mode > 3)
        return;
    m_zoomMode = mode;
    m_intervalCount = TimeShaftRules::IntervalCount(mode);
    // The view comes first: Relayout converts times to pixels with the start and end set here.
    UpdateViewRange();
    Relayout();
}

void TimeShaft::SetSeekCallback(AxisSeekCallback callback, void* user)
{
    m_seekCallback = callback;
    m_seekUser = user;
}

// Drops everything Reset drops, so selection, zoom and segments have to be set again afterwards.
bool TimeShaft::SetWindows(const QVector<AxisWindowEntry>& windows)
{
    Reset();
    m_windowCount = windows.size();
    m_lastRow = m_windowCount - 1;
    m_firstRow = 0;
    m_visibleRows = qMin(m_windowCount, 1);
    for (int i = 0; i < windows.size(); ++i) {
        // Rows count from 1, because RowOfWindow answers 0 for a window that has none.
        m_windowRow[windows[i].window] = i + 1;
        m_windowOrder.append(windows[i].window);
    }
    return true;
}

// Moves by one row and wraps: with three windows, forward from row 2 leads to row 0. With fewer
// than two windows there is nothing to page.
void TimeShaft::PageRows(int direction)
{
    if (m_lastRow <= 0)
        return;
    m_firstRow = TimeShaftRules::PageRow(m_firstRow, m_lastRow, direction);
    if (direction == 0 || direction == 1)
        m_visibleRows = 1;
    // From here only windows in view have a row; SetCursorTime refuses a time for the others.
    m_windowRow.clear();
    for (int i = 0; i < m_visibleRows && m_firstRow + i < m_windowOrder.size(); ++i)
        m_windowRow[m_windowOrder[m_firstRow + i]] = i + 1;
    Relayout();
}

// Adds to the stored segments, so ClearSegments has to run first when a day is replaced. A
// recording from 23:50 of the day before to 00:20 is kept as 00:00:00 to 00:20:00; one that runs
// past midnight ends at 23:59:59.
bool TimeShaft::SetDaySegments(const AxisTime& day, int blockCount, const AxisRecordBlock* blocks)
{
    // LayoutSegment below measures against this rectangle.
    LayoutAxisRect();
    for (int b = 0; b < blockCount && blocks; ++b) {
        const AxisRecordBlock& block = blocks[b];
        // A block has room for 512 records while its count can hold up to 65535; a larger count
        // would read past the array.
        const int count = qMin<int>(block.count, kAxisBlockRecords);
        for (int i = 0; i < count; ++i) {
            AxisSegment segment;
            segment.window = block.channel;
            segment.kind = block.records[i].kind;
            segment.start = block.records[i].start;
            segment.end = block.records[i].end;
            // clipped ends take the day's date as well: a pick snapped to them seeks the day shown
            if (CompareDate(segment.start, day) < 0) {
                segment.start = day;
                segment.start.hour = segment.start.minute = segment.start.second = 0;
            } else if (CompareDate(segment.start, day) > 0) {
                continue;
            }
            if (CompareDate(segment.end, day) > 0) {
                segment.end = day;
                segment.end.hour = 23;
                segment.end.minute = 59;
                segment.end.second = 59;
            } else if (CompareDate(segment.end, day) < 0) {
                continue;
            }
            // Empty and reversed recordings are dropped here, so each stored segment has its start
            // before its end.
            if (CompareTimeOfDay(segment.start, segment.end) >= 0)
                continue;
            // A segment outside the current view is stored as well, marked not valid, since a
            // later zoom may bring it into view.
            LayoutSegment(segment);
            m_segments[block.channel].append(segment);
        }
    }
    update();
    return true;
}

bool TimeShaft::ClearSegments()
{
    m_segments.clear();
    return true;
}

// Ranges stay plain times and are laid out at each paint, so a change of view needs no work on
// them.
void TimeShaft::SetSmartRanges(const QVector<AxisTimeRange>& ranges)
{
    if (&ranges != &m_smartRanges)
        m_smartRanges = ranges;
}

// A window without a cursor gives an all-zero time.
void TimeShaft::GetCursorTime(int window, AxisTime& out) const
{
    out = m_cursorTime.value(window);
}

// A negative window means every window. The smart ranges go in both cases, since there is one list
// for the whole axis.
void TimeShaft::ClearCursorTime(int window)
{
    if (window < 0)
        m_cursorTime.clear();
    else
        m_cursorTime[window] = AxisTime();
    m_smartRanges.clear();
}

void TimeShaft::ClearAll()
{
    Reset();
    Relayout();
}

// Zero visible rows count as one, here and in the divisions by rows elsewhere. For a widget 500
// wide and 60 high the bar runs from x 10 to 490 and from y 39 to 60; QRect includes both edges,
// so its width is 481.
void TimeShaft::LayoutAxisRect()
{
    const int rows = m_visibleRows == 0 ? 1 : m_visibleRows;
    m_axisRect.setLeft(kMargin);
    m_axisRect.setRight(width() - kMargin);
    m_axisRect.setTop(height() - kRowHeight);
    m_axisRect.setBottom(height() - kRowHeight + kRowHeight * rows);
}

double TimeShaft::TimeFraction(const AxisTime& time) const
{
    return TimeShaftRules::TimeFraction(time, m_viewStart, m_viewEnd, m_zoomMode);
}

// A time outside the view gives the x of the nearer end of the view.
int TimeShaft::XOfTime(const AxisTime& time) const
{
    return static_cast<int>(m_axisRect.left() + m_axisRect.width() * TimeFraction(time));
}

// Sets rect and valid from the segment's times. A window without a row leaves the segment
// untouched.
void TimeShaft::LayoutSegment(AxisSegment& segment) const
{
    if (!m_windowRow.contains(segment.window))
        return;
    const double fs = TimeFraction(segment.start);
    const double fe = TimeFraction(segment.end);
    // TimeFraction clamps, so a segment outside the view collapses onto one edge: in a view from
    // 10:00 to 11:00, 08:00 to 09:00 gives 0 and 0, and 12:00 to 13:00 gives 1 and 1.
    if ((fs <= 0 && fe <= 0) || (fs >= 1 && fe >= 1)) {
        segment.valid = false;
        return;
    }
    const QRect& r = m_axisRect;
    const int rows = m_visibleRows == 0 ? 1 : m_visibleRows;
    int left = static_cast<int>(r.left() + r.width() * fs);
    int right = static_cast<int>(r.left() + r.width() * fe);
    // QRect::right() is left + width - 1, so a fraction of 1 lands one pixel beyond it and has to
    // be pulled back.
    left = qMax(left, r.left());
    right = qMin(right, r.right());
    // One minute is a third of a pixel on a 481-pixel day. Such a bar is widened by a pixel, to
    // the left at the right edge, so that it can be seen and clicked.
    if (right == left) {
        if (right < r.right())
            right += 1;
        else
            left -= 1;
    }
    segment.rect = QRect(QPoint(left, r.top() + 1), QPoint(right, r.top() + r.height() / rows - 1));
    segment.valid = true;
}

// Works from the stored times, so a segment that was out of view becomes valid again when the view
// reaches it. Cursor rectangles are not touched; SetCursorTime computes those.
void TimeShaft::Relayout()
{
    LayoutAxisRect();
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        for (AxisSegment& segment : it.value())
            LayoutSegment(segment);
    }
    update();
}

// Chooses the range that holds the selected window's cursor. For hours 0 to 23 the cursor then
// lies inside the view, so the SetCursorTime call below places it and does not call back here.
void TimeShaft::UpdateViewRange()
{
    // Without a selected window the view is the one around 06:00, for example 06:00 to 08:00 in
    // the two-hour zoom.
    int hour = 6;
    int minute = 0;
    if (m_selectedWindow >= 0) {
        const AxisTime cursor = m_cursorTime.value(m_selectedWindow);
        hour = cursor.hour;
        minute = cursor.minute;
    }
    const TimeShaftRules::ViewRange range = TimeShaftRules::ComputeViewRange(m_zoomMode, hour, minute);
    m_viewStart = range.start;
    m_viewEnd = range.end;
    m_scaleLabels = range.labels;
    // Cursor rectangles are in pixels of the old view, so each visible cursor that has a text is
    // placed again.
    for (int row = m_firstRow; row < m_firstRow + m_visibleRows && row < m_windowOrder.size(); ++row) {
        const int window = m_windowOrder[row];
        if (!m_cursorText.value(window).isEmpty()) {
            const AxisTime time = m_cursorTime.value(window);
            SetCursorTime(window, &time);
        }
    }
    update();
}

// Places the cursor, hides it for a null time, or moves the view when the selected window's time
// lies outside it. Returns false for a window without a row.
bool TimeShaft::SetCursorTime(int window, const AxisTime* time)
{
    if (window < 0)
        return false;
    // An empty text is what hides the cursor; its time is kept and still decides the view range.
    if (!time) {
        m_cursorText[window].clear();
        if (!m_windowRow.contains(window))
            return false;
        update();
        return true;
    }
    if (!m_windowRow.contains(window))
        return false;
    // Both ends belong to the view: in 10:00 to 11:00, the time 11:00:00 stays and 11:00:01 turns
    // to the next hour. The time is stored first because UpdateViewRange reads it to choose the
    // range.
    if (window == m_selectedWindow &&
        (CompareTimeOfDay(*time, m_viewStart) < 0 || CompareTimeOfDay(*time, m_viewEnd) > 0)) {
        m_cursorTime[window] = *time;
        UpdateViewRange();
        Relayout();
        return true;
    }
    const double f = TimeFraction(*time);
    m_cursorText[window] = QStringLiteral("%1:%2:%3")
                               .arg(time->hour, 2, 10, QLatin1Char('0'))
                               .arg(time->minute, 2, 10, QLatin1Char('0'))
                               .arg(time->second, 2, 10, QLatin1Char('0'));
    m_cursorTime[window] = *time;
    const QRect& r = m_axisRect;
    const int rows = m_visibleRows == 0 ? 1 : m_visibleRows;
    int x = static_cast<int>(r.left() + r.width() * f);
    x = qBound(r.left(), x, r.right());
    const QRect bar(QPoint(x, r.top() + 1), QPoint(x, r.top() + r.height() / rows - 1));
    m_cursorRect[window] = bar;
    // The label is centred on the cursor and pushed inwards at either edge, keeping its width.
    int left = bar.left() - kLabelBoxWidth / 2;
    int right = left + kLabelBoxWidth;
    if (left < r.left()) {
        left = r.left();
        right = left + kLabelBoxWidth;
    }
    if (right > r.right()) {
        right = r.right();
        left = right - kLabelBoxWidth;
    }
    m_cursorLabelRect[window] = QRect(QPoint(left, bar.top() - 2), QPoint(right, bar.bottom()));
    update();
    return true;
}

// Turns a pixel into a time and the window of its row. The outputs may already be written when it
// returns false, so use them only on true.
bool TimeShaft::HitTest(int x, int y, AxisTime& time, int& window) const
{
    const QRect& r = m_axisRect;
    if (!r.contains(x, y) || r.width() <= 0 || r.height() <= 0)
        return false;
    const int span = TimeShaftRules::SpanSeconds(m_zoomMode);
    // In the 24-hour view 481 pixels wide, 240 pixels from the left gives 43110 seconds, or
    // 11:58:30. The product needs 64 bits: 86400 times an offset above 24855 pixels no longer fits
    // in an int.
    const int secs = static_cast<int>(static_cast<int64_t>(x - r.left()) * span / r.width());
    time = m_viewStart;
    time.hour += secs / 3600;
    time.minute += (secs % 3600) / 60;
    time.second += secs % 60;
    // carry, so that the right half of a half-hour view gives a real time
    time.minute += time.second / 60;
    time.second %= 60;
    time.hour += time.minute / 60;
    time.minute %= 60;
    const int rows = m_visibleRows == 0 ? 1 : m_visibleRows;
    const int row = (y - r.top()) * rows / r.height() + m_firstRow;
    if (row >= m_windowOrder.size())
        return false;
    window = m_windowOrder[row];
    const QVector<AxisSegment> segments = m_segments.value(window);
    if (segments.isEmpty())
        return false;
    // The view has no date of its own. Stored segments carry the day they were cut to, so the
    // first one supplies it; without segments there is no date and no hit.
    time.year = segments.first().end.year;
    time.month = segments.first().end.month;
    time.day = segments.first().end.day;
    return true;
}

// One pixel of a 481-pixel day covers about three minutes, so a click on a bar's edge can give a
// time just outside the recording; it is moved to the nearer end. Where bars overlap, the first
// stored one wins.
bool TimeShaft::SnapToSegment(int window, int x, int y, AxisTime& time) const
{
    for (const AxisSegment& segment : m_segments.value(window)) {
        if (!segment.valid || !segment.rect.contains(x, y))
            continue;
        if (CompareTimeOfDay(time, segment.start) < 0)
            time = segment.start;
        else if (CompareTimeOfDay(time, segment.end) > 0)
            time = segment.end;
        return true;
    }
    return false;
}

// HitTest runs first because it fills the time that SnapToSegment corrects. The row under the
// pointer supplies the date; the bars tested are those of the selected window.
bool TimeShaft::Pick(int x, int y, AxisTime& time) const
{
    int window = -1;
    return HitTest(x, y, time, window) && SnapToSegment(m_selectedWindow, x, y, time);
}

// The callback receives the address of an event handler's local variable, so it must copy what it
// keeps.
void TimeShaft::Report(const AxisTime& time)
{
    if (m_seekCallback)
        m_seekCallback(m_selectedWindow, &time, m_seekUser);
}

// Moves the cursor without reporting a seek; that waits for the release.
void TimeShaft::mousePressEvent(QMouseEvent* event)
{
    AxisTime time;
    if (event->buttons() == Qt::LeftButton && Pick(event->pos().x(), event->pos().y(), time)) {
        m_pressPos = event->pos();
        SetCursorTime(m_selectedWindow, &time);
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void TimeShaft::mouseMoveEvent(QMouseEvent* event)
{
    AxisTime time;
    // The y of the press is used, so a drag may stray above or below the bar. Over a gap between
    // recordings the cursor stays where it was.
    if (event->buttons() == Qt::LeftButton && Pick(event->pos().x(), m_pressPos.y(), time)) {
        SetCursorTime(m_selectedWindow, &time);
        update();
        event->accept();
        return;
    }
    event->ignore();
}

// Uses the release point's own y, unlike the drag: letting go outside a recording reports no seek.
void TimeShaft::mouseReleaseEvent(QMouseEvent* event)
{
    AxisTime time;
    if (Pick(event->pos().x(), event->pos().y(), time)) {
        SetCursorTime(m_selectedWindow, &time);
        update();
        Report(time);
    }
}

// Shifts the cursor by pixels, so the step in time depends on the zoom: a 10-pixel notch on a
// 481-pixel axis is about 30 minutes in the 24-hour view and 75 seconds in the one-hour view.
void TimeShaft::wheelEvent(QWheelEvent* event)
{
    const QRect& r = m_axisRect;
    const int delta = event->angleDelta().y();
    const int step = delta / kWheelStepDivisor;
    const AxisTime cursor = m_cursorTime.value(m_selectedWindow);
    const double f = TimeFraction(cursor);
    int x = static_cast<int>(r.left() + r.width() * f + step);
    JXPrintf("##############current_x = %d, dis = %d, pecent = %d\n", x, delta, static_cast<int>(f));
    const double p = r.width() * f + step;
    // Leaving the right edge turns to the next range. In 10:00 to 11:00 on a 481-pixel axis, a
    // notch from 10:59 gives x 492; the view becomes 11:00 to 12:00, x becomes 11, and Pick reads
    // 11:00:07. The stored 11:10 serves to choose the range and is replaced if Pick succeeds.
    if (delta > 0 && p > r.width() && m_viewEnd.hour != 24) {
        const QTime moved =
            QTime(m_viewEnd.hour % 24, m_viewEnd.minute, m_viewEnd.second).addSecs(kWheelForwardSecs);
        m_cursorTime[m_selectedWindow] = FromQTime(cursor, moved);
        UpdateViewRange();
        Relayout();
        x -= r.width();
    } else if (delta <= 0 && p < 0 && (m_viewStart.hour != 0 || m_viewStart.minute != 0)) {
        // Half an hour before the start lies in the previous range at each zoom: from 10:00, 09:30
        // selects 08:00 to 10:00 in the two-hour view. A view starting at 00:00 has no earlier
        // range in the day.
        const QTime moved = QTime(m_viewStart.hour, m_viewStart.minute, 0).addSecs(-kWheelBackSecs);
        m_cursorTime[m_selectedWindow] = FromQTime(cursor, moved);
        UpdateViewRange();
        Relayout();
        x += r.width();
    }
    AxisTime time;
    // Bars begin one pixel below the top of the axis, so this y meets them. A step that lands on
    // no recording is not reported.
    if (Pick(x, m_axisRect.top() + 1, time)) {
        SetCursorTime(m_selectedWindow, &time);
        update();
        event->accept();
        Report(time);
        return;
    }
    event->ignore();
}

void TimeShaft::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateViewRange();
    Relayout();
}

// Paints from back to front: bar, recordings, smart ranges, scale, and last the cursor, so that no
// bar or line covers it.
void TimeShaft::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect& r = m_axisRect;
    painter.setBrush(kBarArea);
    painter.setPen(kBarArea);
    QFont font(kBarFont, kPointSize, QFont::Bold, true);
    painter.setFont(font);
    painter.drawRect(r);
    if (m_selectedWindow >= 0) {
        for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
            if (it.key() != m_selectedWindow)
                continue;
            for (const AxisSegment& segment : it.value()) {
                if (!segment.valid)
                    continue;
                if (segment.kind == 0 || segment.kind == 4) {
                    painter.setBrush(m_colorNormal);
                    painter.setPen(m_colorNormal);
                } else if (segment.kind == 1 || segment.kind == 2) {
                    painter.setBrush(m_colorAlarm);
                    painter.setPen(m_colorAlarm);
                }
                painter.drawRect(segment.rect);
            }
        }
        for (const AxisTimeRange& range : m_smartRanges) {
            if (CompareTimeOfDay(range.start, range.end) > 0)
                continue;
            AxisSegment segment;
            segment.window = m_selectedWindow;
            segment.start = range.start;
            segment.end = range.end;
            // A range without length that sits exactly on the view's start would have both
            // fractions 0 and be left out; one extra second gives it a width.
            if (CompareTimeOfDay(range.start, range.end) == 0) {
                const QTime moved = QTime(range.end.hour % 24, range.end.minute, range.end.second).addSecs(1);
                segment.end = FromQTime(range.end, moved);
            }
            LayoutSegment(segment);
            if (!segment.valid)
                continue;
            painter.setBrush(m_colorIntelligent);
            painter.setPen(m_colorIntelligent);
            painter.drawRect(segment.rect);
        }
    }
    painter.setPen(kLines);
    // The interval count is 24, 12 or 10, so the division is always defined.
    const double w = static_cast<double>(r.width()) / m_intervalCount;
    for (int i = 1; i <= m_intervalCount; ++i) {
        const int x = static_cast<int>(i * w + r.left() + 1);
        painter.drawLine(x, r.top(), x, static_cast<int>(r.top() + r.height() + 1));
    }
    painter.save();
    painter.setPen(m_colorTopNum);
    painter.setFont(QFont(kScaleFont, kPointSize));
    // There is one label more than there are intervals. The first is aligned left and the last
    // right, so that neither hangs over the ends of the bar.
    for (int i = 0; i <= m_intervalCount && i < m_scaleLabels.size(); ++i) {
        const int top = r.top() - kLabelHeight;
        if (i == 0) {
            painter.drawText(QRect(r.left(), top, static_cast<int>(w), kLabelHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, m_scaleLabels[i]);
        } else if (i == m_intervalCount) {
            painter.drawText(
                QRect(static_cast<int>(r.left() + i * w - w), top, static_cast<int>(w), kLabelHeight),
                Qt::AlignRight | Qt::AlignVCenter, m_scaleLabels[i]);
        } else {
            painter.drawText(
                QRect(static_cast<int>(r.left() + i * w - w / 2 + 2), top, static_cast<int>(w), kLabelHeight),
                Qt::AlignCenter, m_scaleLabels[i]);
        }
    }
    // Brings back the bar font, which the cursor label below is drawn with.
    painter.restore();
    painter.setPen(kLines);
    for (int i = 1; i <= m_visibleRows; ++i) {
        const int y = r.top() + kRowHeight * i + 1;
        painter.drawLine(r.left(), y, r.right() + 1, y);
    }
    if (m_selectedWindow >= 0 && m_windowRow.contains(m_selectedWindow) &&
        !m_cursorText.value(m_selectedWindow).isEmpty()) {
        const AxisTime cursor = m_cursorTime.value(m_selectedWindow);
        // SetCursorTime clamps the rectangle to the axis, so a cursor outside the view would
        // otherwise show at an edge as if it belonged there.
        if (CompareTimeOfDay(cursor, m_viewStart) >= 0 && CompareTimeOfDay(cursor, m_viewEnd) <= 0) {
            painter.setPen(Qt::white);
            painter.setBrush(Qt::white);
            painter.drawRect(m_cursorRect.value(m_selectedWindow));
            painter.setPen(m_colorTimeNum);
            painter.drawText(m_cursorLabelRect.value(m_selectedWindow), Qt::AlignCenter,
                             m_cursorText.value(m_selectedWindow));
        }
    }
}
