/*
 * Draws the day axis with its cursor, time label, zoom and page buttons, and keeps each playback
 * window's segments. The map of segments is the master copy; the axis holds what is drawn and is
 * rebuilt from the map by Refresh. Playback time enters through SetCurTime, mouse input through
 * OnTimeOffset, and both end in LocateCursor, which places cursor and label. A page offset records
 * that the operator has paged away from the current time; until it returns to zero, the cursor
 * stays hidden and playback does not turn the page.
 */
#include "playback/timeline/TimeControlBar.h"

#include "playback/timeline/TimeCtrlCursor.h"
#include "playback/timeline/TimeCtrlInner.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kButtonSize = 16;
constexpr int kButtonsRight = 44;
constexpr int kButtonRight = 22;
constexpr int kButtonTop = 14;
constexpr int kButtonBottom = 38;
constexpr int kCursorTop = 26;
constexpr int kLabelFontPx = 12;
constexpr int kTextPadding = 6; // room either side of a time text
constexpr int kLabelTop = 54;
constexpr int kTipHeight = 14;
constexpr int kToolTipMs = 10000;
constexpr int kZoomIn = 1;
constexpr int kZoomOut = 2;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

TimeControlBar::TimeControlBar(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("font-size:12px;"));
    m_axis = new TimeCtrlInner(this);
    m_axis->setObjectName(QStringLiteral("timeAxis"));
    m_zoomIn = MakeButton("btnZoomIn", "K10524_Zoom In", QStringLiteral("+"));
    m_zoomOut = MakeButton("btnZoomOut", "K10525_Zoom Out", QStringLiteral("-"));
    m_prev = MakeButton("btnPrevInterval", "K10507_PreviousPeriod", QStringLiteral("<"));
    m_next = MakeButton("btnNxtInterval", "K10508_NextPeriod", QStringLiteral(">"));
    // Created after the axis and the buttons, since Qt stacks later siblings on top; the cursor
    // and label must lie over the axis.
    m_cursor = new TimeCtrlCursor(this);
    m_cursor->setObjectName(QStringLiteral("timeCursor"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("timeLabel"));
    QFont font = m_label->font();
    font.setPixelSize(kLabelFontPx);
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("00:00:00"));
    m_label->setStyleSheet(QStringLiteral("color:#F7B817;"));
    // the widest time of day the label shows, in its own font
    m_label->setFixedWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("00:00:00")) + kTextPadding);
    m_cursor->move(TimeAxis::kLeftMargin, kCursorTop);
    m_label->move(TimeAxis::kLeftMargin - m_label->width() / 2, kLabelTop);
    setFixedHeight(kHeight);

    connect(m_cursor, &TimeCtrlCursor::sigTimeOffset, this, &TimeControlBar::OnTimeOffset);
    connect(m_axis, &TimeCtrlInner::sigTimeOffset, this, &TimeControlBar::OnTimeOffset);
    connect(m_axis, &TimeCtrlInner::sigTimeClear, this, &TimeControlBar::OnTimeClear);
    connect(m_axis, &TimeCtrlInner::sigTimeTipShow, this, &TimeControlBar::OnTimeTipShow);
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { OnZoom(kZoomIn); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { OnZoom(kZoomOut); });
    connect(m_prev, &QPushButton::clicked, this, &TimeControlBar::OnPrevInterval);
    connect(m_next, &QPushButton::clicked, this, &TimeControlBar::OnNextInterval);
}

QPushButton* TimeControlBar::MakeButton(const char* name, const char* tip, const QString& glyph)
{
    auto* button = new QPushButton(glyph, this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setToolTip(Tr(tip));
    button->setToolTipDuration(kToolTipMs);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TimeControlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_zoomOut->move(w - kButtonsRight, kButtonTop);
    m_zoomIn->move(w - kButtonRight, kButtonTop);
    m_prev->move(w - kButtonsRight, kButtonBottom);
    m_next->move(w - kButtonRight, kButtonBottom);
    m_axis->setFixedWidth(qMax(0, w - kButtonsRight));
    m_axis->move(0, 0);
    // The pixel position of the current time depends on the axis width, so it is worked out again
    // after the resize. Passing the shown window gets past SetCurTime's window check.
    SetCurTime(m_shownWnd, m_time);
}

void TimeControlBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Qt::red);
    // The tip is measured in the painter's font and centred on its x; the box may start left of
    // the widget for a tip near the edge.
    const int tipWidth = painter.fontMetrics().horizontalAdvance(m_tip) + kTextPadding;
    painter.drawText(QRect(m_tipX - tipWidth / 2, 0, tipWidth, kTipHeight), Qt::AlignCenter, m_tip);
    painter.end();
    QWidget::paintEvent(event);
}

void TimeControlBar::AddSegments(int wnd, const TimeSegments& list)
{
    m_segments[wnd] += list;
    for (const TimeSegment& segment : list)
        m_axis->AddSegment(segment);
}

// Drops one colour from the window's stored list, then rebuilds the axis from what is left. A
// window without a list changes nothing.
void TimeControlBar::RemoveSegments(int wnd, const QColor& color)
{
    auto found = m_segments.find(wnd);
    if (found == m_segments.end())
        return;
    found->erase(std::remove_if(found->begin(), found->end(),
                                [&color](const TimeSegment& segment) { return segment.color == color; }),
                 found->end());
    m_axis->ClearSegments(false);
    for (const TimeSegment& segment : qAsConst(*found))
        m_axis->AddSegment(segment);
}

// A window of -1 drops the lists of all windows. Otherwise the axis is cleared only if the removed
// window is the shown one.
void TimeControlBar::RemoveWnd(int wnd)
{
    if (wnd == -1) {
        m_segments.clear();
        m_axis->ClearSegments(true);
        return;
    }
    if (!m_segments.contains(wnd))
        return;
    m_segments.remove(wnd);
    if (wnd == m_shownWnd)
        m_axis->ClearSegments(true);
}

void TimeControlBar::SelectWnd(int wnd, int seconds)
{
    if (wnd == m_shownWnd)
        return;
    // Set before the clear, because the Refresh that the clear leads to looks up this window, and
    // SetCurTime ignores any other.
    m_shownWnd = wnd;
    m_axis->ClearSegments(true);
    if (!m_segments.contains(wnd)) {
        // With no list stored, the selection goes back to -1, so that selecting the same window
        // later, once it has segments, is not dismissed as already shown.
        m_shownWnd = -1;
        return;
    }
    SetCurTime(wnd, seconds);
    // the clear drew the window's list already (through Refresh): draw it once
    Refresh();
}

void TimeControlBar::SetCurTime(int wnd, int seconds)
{
    // The unsigned comparison rejects negative seconds as well, since -1 turns into 4294967295.
    // The day's end, 86400, is accepted.
    if (wnd != m_shownWnd || uint(seconds) > uint(TimeAxis::kDaySeconds))
        return;
    // The time is stored even during a drag, but the cursor is left to the mouse.
    m_time = seconds;
    if (m_cursor->IsDragging())
        return;
    // After paging away, the page stays put while the time lies outside it. Once the time falls
    // within the displayed page, the offset is cleared and the cursor shows and follows again.
    if (m_pageOffset != 0) {
        const int pageSeconds = m_axis->GetMinutesPerPage() * 60;
        const int page = m_axis->GetPage();
        if (!(page * pageSeconds <= m_time && m_time < (page + 1) * pageSeconds)) {
            LocateCursor(false);
            return;
        }
        m_pageOffset = 0;
    }
    LocateCursor(true);
}

void TimeControlBar::Refresh()
{
    m_axis->ClearSegments(false);
    const auto found = m_segments.constFind(m_shownWnd);
    if (found != m_segments.constEnd())
        for (const TimeSegment& segment : *found)
            m_axis->AddSegment(segment);
    m_axis->update();
}

void TimeControlBar::SetBarColor(const QColor& color)
{
    m_axis->SetBarColor(color);
    m_axis->update();
}

// Only stores the segment, ignoring one that is reversed or leaves the day; Refresh must follow
// for it to be drawn. Begin and end may be equal.
void TimeControlBar::AddSegment(int wnd, int begin, int end, const QColor& color)
{
    if (end < begin || begin < 0 || end > TimeAxis::kDaySeconds)
        return;
    m_segments[wnd] << TimeSegment{begin, end, color};
}

// Any negative window means the shown one. Only the stored list is changed, so the axis needs a
// Refresh afterwards.
void TimeControlBar::ClipSegments(int wnd, const QColor& color)
{
    const int which = wnd < 0 ? m_shownWnd : wnd;
    auto found = m_segments.find(which);
    if (found != m_segments.end())
        TimeAxis::ClipSegments(&*found, color);
}

// Gives a point in this bar's coordinates, 49 pixels below the axis's top, or a null point when
// the axis yields a negative x for the time.
QPoint TimeControlBar::PointOf(int seconds) const
{
    const int x = m_axis->SecondsToX(seconds);
    if (x < 0)
        return QPoint();
    return m_axis->geometry().topLeft() + QPoint(x, 49);
}

void TimeControlBar::ShowCursor(bool show)
{
    m_cursor->setVisible(show);
    m_label->setVisible(show);
}

// Places cursor and label at the current time. Without show they are hidden and the displayed page
// stays, yet their x is still updated for the page the time belongs to.
void TimeControlBar::LocateCursor(bool show)
{
    ShowCursor(show);
    m_label->setText(TimeAxis::SecondsText(m_time));
    const int minutesPerPage = m_axis->GetMinutesPerPage();
    const int page = TimeAxis::PageOf(m_time, m_axis->GetPageCount(), minutesPerPage);
    if (page < 0)
        return;
    const int pageSeconds = minutesPerPage * 60;
    const int length = m_axis->AxisLength();
    // With pages of 7200 seconds and length 600, second 9000 lies 1800 into page 1, so x is 600 x
    // 1800 / 7200 + 28 = 178.
    int x = int(double(length) * (m_time - page * pageSeconds) / pageSeconds + TimeAxis::kLeftMargin);
    if (show)
        m_axis->SetPage(page);
    x = qBound(TimeAxis::kLeftMargin, x, TimeAxis::kLeftMargin + length);
    m_cursor->move(x, m_cursor->y());
    m_label->move(x - m_label->width() / 2, m_label->y());
}

// Role 0 brings a global x that must be mapped into this bar, while role 1 is used as it comes.
// Both are held to the axis and announce the chosen time; other roles move the cursor without
// either.
void TimeControlBar::OnTimeOffset(int x, int role)
{
    if (role == 0)
        x = mapFromGlobal(QPoint(x, 0)).x();
    if (role == 0 || role == 1)
        x = qBound(TimeAxis::kLeftMargin, x, TimeAxis::kLeftMargin + m_axis->AxisLength());
    // Cleared so that the cursor shows again and later playback times are followed.
    m_pageOffset = 0;
    m_time = m_axis->XToSeconds(x);
    LocateCursor(true);
    if (role == 0 || role == 1)
        EmitSelectTime();
}

void TimeControlBar::EmitSelectTime()
{
    m_label->setText(TimeAxis::SecondsText(m_time));
    const auto found = m_segments.constFind(m_shownWnd);
    if (found == m_segments.constEnd())
        return;
    // The flag tells the receiver whether the chosen second falls within a stored segment, ends
    // included. Without a list for the shown window nothing is emitted.
    emit sigSelectTime(m_time, TimeAxis::Contains(*found, m_time));
}

// Goes back to midnight and redraws the stored list, so a caller that wants another time must set
// it after the clear.
void TimeControlBar::OnTimeClear()
{
    m_pageOffset = 0;
    m_time = 0;
    LocateCursor(true);
    Refresh();
}

void TimeControlBar::OnTimeTipShow(int x, const QString& tip)
{
    // An x of -1 keeps the previous position, so the text can change or vanish without moving.
    if (x != -1)
        m_tipX = x;
    m_tip = tip;
    update();
}

void TimeControlBar::OnZoom(int direction)
{
    int level = m_axis->GetZoomLevel();
    if (direction == kZoomIn)
        ++level;
    else if (direction == kZoomOut)
        --level;
    else
        return;
    // ZoomOf returns null beyond either end of the table, which makes a further click there do
    // nothing.
    if (!TimeAxis::ZoomOf(level))
        return;
    m_pageOffset = 0;
    // The new level must be in place before LocateCursor, which reads the page length and turns to
    // the page holding the unchanged time.
    m_axis->SetZoomLevel(level);
    Refresh();
    LocateCursor(true);
}

// Turns the page without changing the time. The offset counts steps from the cursor's page, so one
// step back and one forward bring it to 0 and the cursor reappears.
void TimeControlBar::OnPrevInterval()
{
    if (m_axis->GetPage() == 0)
        return;
    --m_pageOffset;
    m_axis->SetPage(m_axis->GetPage() - 1);
    ShowCursor(m_pageOffset == 0);
}

void TimeControlBar::OnNextInterval()
{
    // Pages count from 0, so the last of 12 is 11 and the step stops there.
    if (m_axis->GetPage() >= m_axis->GetPageCount() - 1)
        return;
    ++m_pageOffset;
    m_axis->SetPage(m_axis->GetPage() + 1);
    ShowCursor(m_pageOffset == 0);
}
