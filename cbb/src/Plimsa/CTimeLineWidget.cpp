#include "Plimsa/CTimeLineWidget.h"

#include "Dovrel/IVMSDataSCH.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kMinutesPerHour = 60;
const QColor kBackground(0xf4, 0xf5, 0xf7);
const QColor kHourTick(0xc8, 0xcc, 0xd2);
const QColor kCursor(0x30, 0x30, 0x30);
} // namespace

CTimeLineWidget::CTimeLineWidget(QWidget* parent, const QColor& color)
    : QWidget(parent), m_color(color), m_disableColor(color.lighter(160))
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(500, 20);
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

int CTimeLineWidget::MinuteX(int minute) const
{
    return static_cast<int>(static_cast<qint64>(minute) * width() / kMinutes);
}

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
        const bool erase = m_erase;
        if (event->key() == Qt::Key_Delete)
            m_erase = true;
        ApplyStroke(m_anchor >= 0 ? m_anchor : m_cursor, m_cursor);
        m_erase = erase;
        m_anchor = -1;
        return;
    }
    case Qt::Key_Escape:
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
    if (extend && m_anchor < 0)
        m_anchor = m_cursor;
    else if (!extend)
        m_anchor = -1;
    m_cursor = std::clamp(target, 0, kMinutes - 1);
    update();
}

int CTimeLineWidget::GetSchTimeList(int day, IVMSDataSCH* schedule) const
{
    if (!schedule || day < 0 || day > 6)
        return -1;
    for (const auto& span : m_marks.Spans())
        schedule->Add(day, span.first, static_cast<int>(span.second - span.first));
    return 0;
}
