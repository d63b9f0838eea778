/*
 * Shows a day as a bar of minutes and lets the user mark or erase ranges by mouse, by keyboard or
 * through a small popup with begin and end times. Mouse and keyboard strokes go through
 * ApplyStroke, which changes m_marks, repaints and emits MarksEdited; the popup does the same from
 * ApplyTimeSetting. MinuteX and MinuteAt convert between minutes and pixels for painting and
 * input. GetSchTimeList finally copies the marks into a schedule. SetMarks and DrawAll change the
 * marks without emitting the signal.
 */
#include "Plimsa/CTimeLineWidget.h"

#include "Dovrel/IVMSDataSCH.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>

#include <algorithm>

namespace {
constexpr int kMinutesPerHour = 60;
const QColor kBackground(0xf4, 0xf5, 0xf7);
const QColor kHourTick(0xc8, 0xcc, 0xd2);
const QColor kCursor(0x30, 0x30, 0x30);
const char kMinuteFormat[] = "HH:mm";

// The minute must be below 1440: 1439 gives 23:59, while 1440 would ask for hour 24, which QTime
// treats as invalid.
QTime MinuteTime(int minute)
{
    return QTime(minute / kMinutesPerHour, minute % kMinutesPerHour);
}

int TimeMinute(const QTime& time)
{
    return time.hour() * kMinutesPerHour + time.minute();
}
} // namespace

CTimeLineWidget::CTimeLineWidget(QWidget* parent, const QColor& color)
    : QWidget(parent), m_color(color), m_disableColor(color.lighter(160))
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(500, 20);
}

CTimeLineWidget::~CTimeLineWidget()
{
    // The popup is a child of the top-level window, not of this widget, so it would outlive the
    // widget if it were not deleted here.
    delete m_timeSetting;
}

void CTimeLineWidget::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void CTimeLineWidget::SetDisableColor(const QColor& color)
{
    m_disableColor = color;
    update();
}

void CTimeLineWidget::SetType(int type)
{
    m_type = type;
    setFocusPolicy(type == 1 ? Qt::NoFocus : Qt::StrongFocus);
}

void CTimeLineWidget::InitUI()
{
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // rectangle itself, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void CTimeLineWidget::SetEnable(bool enable)
{
    setEnabled(enable);
    update();
}

void CTimeLineWidget::SetLock(bool lock)
{
    m_locked = lock;
    // Ends a stroke in progress, so that further mouse moves paint nothing until a new press.
    m_dragging = false;
    update();
}

void CTimeLineWidget::DrawAll(bool fill)
{
    if (fill)
        m_marks.Fill();
    else
        m_marks.Clear();
    update();
}

void CTimeLineWidget::SetMarks(const TimeLineMarks& marks)
{
    m_marks = marks;
    update();
}

// Gives the left edge of a minute, and for kMinutes the widget's full width. The product is taken
// in 64 bits so that it cannot overflow on the way.
int CTimeLineWidget::MinuteX(int minute) const
{
    return static_cast<int>(static_cast<qint64>(minute) * width() / kMinutes);
}

// For a 1440-minute day on 720 pixels, x = 30 gives (31 * 1440 - 1) / 720 = 61, and MinuteX(61) is
// 30 again. The clamp matters during a drag, when the pointer may be outside the widget and x
// negative or beyond the width.
int CTimeLineWidget::MinuteAt(int x) const
{
    if (width() <= 0)
        return 0;
    // The minute painted over the pixel: the last one whose left edge (MinuteX) is at or before x.
    const qint64 minute = (static_cast<qint64>(x + 1) * kMinutes - 1) / width();
    return static_cast<int>(std::clamp<qint64>(minute, 0, kMinutes - 1));
}

void CTimeLineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const QColor fill = isEnabled() ? m_color : m_disableColor;
    for (const TimeLineMarks::Run& run : m_marks.Runs()) {
        const int left = MinuteX(run.first);
        // Runs include their last minute, so the right edge is where the next minute begins. A
        // short run can round to zero pixels on a narrow widget; the minimum of 1 below keeps it
        // visible.
        const int right = MinuteX(run.second + 1);
        painter.fillRect(QRect(left, 0, std::max(1, right - left), height()), fill);
    }
    painter.setPen(kHourTick);
    for (int hour = 1; hour < 24; ++hour) {
        const int x = MinuteX(hour * kMinutesPerHour);
        painter.drawLine(x, height() - 4, x, height() - 1);
    }
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_locked)
        painter.fillRect(rect(), QColor(0, 0, 0, 24));
    if (hasFocus() && Editable()) {
        painter.setPen(kCursor);
        if (m_anchor >= 0) {
            const int first = std::min(m_anchor, m_cursor);
            const int last = std::max(m_anchor, m_cursor);
            painter.drawRect(QRect(MinuteX(first), 1, MinuteX(last + 1) - MinuteX(first), height() - 3));
        }
        const int x = MinuteX(m_cursor);
        painter.drawLine(x, 0, x, height());
    }
}

// Accepts the two ends in either order, so strokes to the left work like those to the right. It
// emits MarksEdited on each call, hence repeatedly during one drag.
void CTimeLineWidget::ApplyStroke(int from, int to)
{
    m_marks.Mark(std::min(from, to), std::max(from, to), !m_erase);
    update();
    emit MarksEdited();
}

void CTimeLineWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !Editable()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragStart = MinuteAt(event->pos().x());
    m_cursor = m_dragStart;
    // A mouse stroke drops any range selected from the keyboard.
    m_anchor = -1;
    ApplyStroke(m_dragStart, m_dragStart);
}

void CTimeLineWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_cursor = MinuteAt(event->pos().x());
    // The stroke always runs from the press point, so minutes the pointer jumped over between two
    // move events are covered too.
    ApplyStroke(m_dragStart, m_cursor);
}

void CTimeLineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_cursor = MinuteAt(event->pos().x());
        ApplyStroke(m_dragStart, m_cursor);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CTimeLineWidget::keyPressEvent(QKeyEvent* event)
{
    if (!Editable()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int step = (event->modifiers() & Qt::ControlModifier) ? kMinutesPerHour : 1;
    int target = 0;
    bool moves = true;
    switch (event->key()) {
    case Qt::Key_Left:
        target = m_cursor - step;
        break;
    case Qt::Key_Right:
        target = m_cursor + step;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = kMinutes - 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete: {
        // Delete erases whatever the current mode is, by switching m_erase for this one stroke and
        // then putting it back. The stroke covers the selection, or just the cursor's minute when
        // there is none.
        const bool erase = m_erase;
        if (event->key() == Qt::Key_Delete)
            m_erase = true;
        ApplyStroke(m_anchor >= 0 ? m_anchor : m_cursor, m_cursor);
        m_erase = erase;
        m_anchor = -1;
        return;
    }
    case Qt::Key_Escape:
        // Escape is consumed only while there is a selection to drop. Otherwise it goes to the
        // base class, so that a surrounding dialog can still react to it.
        if (m_anchor >= 0) {
            m_anchor = -1;
            update();
            return;
        }
        moves = false;
        break;
    default:
        moves = false;
        break;
    }
    if (!moves) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The anchor has to be taken before the cursor moves. From minute 60, Shift+Ctrl+Right sets
    // the anchor to 60 and the cursor to 120, and Space then strokes 60 to 120 inclusive. A move
    // without Shift drops the selection.
    if (extend && m_anchor < 0)
        m_anchor = m_cursor;
    else if (!extend)
        m_anchor = -1;
    m_cursor = std::clamp(target, 0, kMinutes - 1);
    update();
}

void CTimeLineWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_timeRecord || !Editable()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The first press of the double click has already gone through mousePressEvent. When marking,
    // it has painted this minute, so there is a run to edit; when erasing, it has removed it and
    // no popup opens.
    ShowTimeSetting(MinuteAt(event->pos().x()));
}

void CTimeLineWidget::hideEvent(QHideEvent* event)
{
    // As a child of the window, the popup would otherwise stay on screen when this widget is
    // hidden, for example by a page change.
    HideTimeSettingWidget();
    QWidget::hideEvent(event);
}

void CTimeLineWidget::ShowTimeSetting(int minute)
{
    HideTimeSettingWidget();
    const std::vector<TimeLineMarks::Run> runs = m_marks.Runs();
    const auto run = std::find_if(runs.begin(), runs.end(), [minute](const TimeLineMarks::Run& each) {
        return minute >= each.first && minute <= each.second;
    });
    if (run == runs.end())
        return;
    // The original bounds are kept because ApplyTimeSetting must unmark this run before it marks
    // the edited one.
    m_settingRun = *run;
    QWidget* host = window();
    m_timeSetting = new QFrame(host);
    m_timeSetting->setObjectName(QStringLiteral("TimeSettingWidget"));
    m_timeSetting->setFrameShape(QFrame::StyledPanel);
    m_timeSetting->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(m_timeSetting);
    layout->setContentsMargins(6, 4, 6, 4);
    m_settingBegin = new QTimeEdit(MinuteTime(run->first), m_timeSetting);
    m_settingEnd = new QTimeEdit(MinuteTime(run->second), m_timeSetting);
    for (QTimeEdit* edit : {m_settingBegin, m_settingEnd})
        edit->setDisplayFormat(QLatin1String(kMinuteFormat));
    auto* apply = new QPushButton(QCoreApplication::translate("QObject", "K0048_OK"), m_timeSetting);
    apply->setObjectName(QStringLiteral("btnTimeSettingOk"));
    layout->addWidget(m_settingBegin);
    layout->addWidget(new QLabel(QStringLiteral("~"), m_timeSetting));
    layout->addWidget(m_settingEnd);
    layout->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, &CTimeLineWidget::ApplyTimeSetting);
    m_timeSetting->adjustSize();
    const QPoint below = mapTo(host, QPoint(MinuteX(run->first), height()));
    // Keeps the popup within the window's width. The inner max stops the upper bound from going
    // negative when the popup is wider than the window, which std::clamp does not allow.
    m_timeSetting->move(std::clamp(below.x(), 0, std::max(0, host->width() - m_timeSetting->width())),
                        below.y());
    m_timeSetting->show();
    m_timeSetting->raise();
    m_settingBegin->setFocus();
}

void CTimeLineWidget::ApplyTimeSetting()
{
    if (!m_timeSetting)
        return;
    const int first = TimeMinute(m_settingBegin->time());
    const int last = TimeMinute(m_settingEnd->time());
    // An end before the begin changes nothing and leaves the popup open for correction. Equal
    // times are accepted and mark a single minute.
    if (last < first)
        return;
    // Unmarking comes first so that a run can shrink: 08:00~10:00 edited to 09:00~10:00 loses its
    // first hour. In the reverse order, the overlap would be erased again.
    m_marks.Mark(m_settingRun.first, m_settingRun.second, false);
    m_marks.Mark(first, last, true);
    HideTimeSettingWidget();
    update();
    emit MarksEdited();
}

QFrame* CTimeLineWidget::TimeSettingWidget() const
{
    return m_timeSetting;
}

void CTimeLineWidget::HideTimeSettingWidget()
{
    if (!m_timeSetting)
        return;
    m_timeSetting->hide();
    // Deletion is deferred because this can run inside the clicked signal of the popup's own
    // button. The pointers are cleared at once, so a new popup can be made straight away.
    m_timeSetting->deleteLater();
    m_timeSetting = nullptr;
    m_settingBegin = nullptr;
    m_settingEnd = nullptr;
}

// Adds each span to the given day as a start and a length. Returns -1 for a null schedule or a day
// outside 0 to 6, and 0 otherwise, even when nothing is marked.
int CTimeLineWidget::GetSchTimeList(int day, IVMSDataSCH* schedule) const
{
    if (!schedule || day < 0 || day > 6)
        return -1;
    for (const auto& span : m_marks.Spans())
        schedule->Add(day, span.first, static_cast<int>(span.second - span.first));
    return 0;
}
