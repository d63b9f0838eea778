#pragma once

#include "Plimsa/TimeLineMarks.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class IVMSDataSCH;
class QFrame;
class QTimeEdit;

// One 24-hour time line of a schedule editor, marked in whole minutes. The mouse paints (or, in erase mode,
// clears) the minutes it is dragged over; the keyboard does the same: Left and Right move the cursor a
// minute (with Ctrl an hour), Shift extends a selection, Space or Enter paints it (clears it in erase mode),
// Delete clears it, Home and End go to the ends of the day. A locked or disabled line takes no edits.
class CTimeLineWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinutes = TimeLineMarks::kMinutes;

    explicit CTimeLineWidget(QWidget* parent = nullptr, const QColor& color = QColor(0x8e, 0xd4, 0x63));
    ~CTimeLineWidget() override;

    void SetColor(const QColor& color);
    void SetDisableColor(const QColor& color);
    // Type 1: a display line (device schedules); mouse and keyboard then leave the marks alone.
    void SetType(int type);
    int GetType() const { return m_type; }
    // A line of record times (record-server schedules): a double click on a marked run opens the line's
    // time-setting pop-up, in which the run's first and last minute are typed.
    void SetTimeRecord(bool record) { m_timeRecord = record; }
    bool IsTimeRecord() const { return m_timeRecord; }
    void InitUI();
    void SetEnable(bool enable);
    void SetLock(bool lock);
    bool IsLocked() const { return m_locked; }
    void SetErase(bool erase) { m_erase = erase; }
    bool IsErase() const { return m_erase; }
    // Fills (true) or clears the whole line and repaints.
    void DrawAll(bool fill);
    // Marks or clears minutes first .. last; Draw repaints.
    void SetTimeColorList(int first, int last, bool on) { m_marks.Mark(first, last, on); }
    void Draw() { update(); }
    // Adds the marked runs to the day of the schedule as spans of seconds (TimeLineMarks::Spans). -1 for a
    // null schedule or a day outside 0 .. 6.
    int GetSchTimeList(int day, IVMSDataSCH* schedule) const;
    // Closes the time-setting pop-up; nothing when none is open.
    void HideTimeSettingWidget();
    // The open time-setting pop-up (its first and last minute edits and its OK button), or null.
    QFrame* TimeSettingWidget() const;
    QTimeEdit* TimeSettingBegin() const { return m_settingBegin; }
    QTimeEdit* TimeSettingEnd() const { return m_settingEnd; }

    const TimeLineMarks& Marks() const { return m_marks; }
    void SetMarks(const TimeLineMarks& marks);
    // The x of the left edge of a minute, and the minute under an x (clamped to the day).
    int MinuteX(int minute) const;
    int MinuteAt(int x) const;
    int CursorMinute() const { return m_cursor; }

    QSize sizeHint() const override { return QSize(720, 20); }

signals:
    // The operator changed the marks.
    void MarksEdited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The pop-up stands in the window: it goes with the line when the line's page is left.
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Editable() const { return m_type != 1 && !m_locked && isEnabled(); }
    void ApplyStroke(int from, int to);
    // Opens the pop-up for the marked run that holds the minute, under the line; none for an unmarked one.
    void ShowTimeSetting(int minute);
    // The typed minutes replace the run the pop-up was opened for; a last minute before the first changes
    // nothing.
    void ApplyTimeSetting();

    TimeLineMarks m_marks;
    QColor m_color;
    QColor m_disableColor;
    int m_type = 0;
    bool m_timeRecord = false;
    bool m_locked = false;
    bool m_erase = false;
    bool m_dragging = false;
    int m_dragStart = 0;
    int m_cursor = 0;
    int m_anchor = -1; // start of the keyboard selection, -1 none
    // The pop-up stands in the line's window (a child of the line would be cut to its 20 pixels).
    QPointer<QFrame> m_timeSetting;
    QTimeEdit* m_settingBegin = nullptr;
    QTimeEdit* m_settingEnd = nullptr;
    TimeLineMarks::Run m_settingRun{0, 0};
};
