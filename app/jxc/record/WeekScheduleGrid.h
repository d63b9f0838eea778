#pragma once

#include "record/rules/ScheduleSpanRules.h"

#include <QWidget>

class CTimeLineWidget;
class IVMSDataCHNRec;
class QButtonGroup;
class QLabel;
class QPushButton;

// The week of a schedule editor: a heading row with the hour scale and one row per weekday, Sunday first,
// each with its three time lines (kinds 0, 1, 2, stacked) and the day's buttons. Both schedule editors build
// their week with it; which button columns exist is theirs to say.
class WeekScheduleGrid : public QWidget
{
    Q_OBJECT
public:
    enum Column : unsigned {
        LockColumn = 0x1,  // checkable lock button before the day's name
        DrawColumn = 0x2,  // after the lines: fill the day (or open the period dialog)
        ClearColumn = 0x4, // clear the day
        CopyColumn = 0x8,  // copy the day to other days
    };

    WeekScheduleGrid(unsigned columns, QWidget* parent = nullptr);

    CTimeLineWidget* Line(int day, int kind) const;
    // The day's button of a column (null when the grid has no such column).
    QPushButton* Button(Column column, int day) const;
    // The buttons of a column with the day as id, not exclusive.
    QButtonGroup* Group(Column column) const;
    // The heading row's button above a column's day buttons (null when the grid has no such column).
    QPushButton* HeadingButton(Column column) const;
    // The lock-all button of the heading row (LockColumn only).
    QPushButton* LockAllButton() const { return m_lockAll; }
    // The day's name label and the heading row's "week" label, and the text key each shows.
    QLabel* DayLabel(int day) const;
    QLabel* WeekLabel() const { return m_weekLabel; }
    static const char* DayKey(int day);
    static constexpr char kWeekKey[] = "K3755_Week";

    WeekLines Lines() const;
    void SetLines(const WeekLines& lines);
    // How the heading row, each day row and the space below the days share height the week has to spare.
    void SetRowStretches(int heading, int day, int below);

    // What both editors do to their week.
    void HideTimeSettings() const;
    // Fills (true) or clears every line, or the three lines of one day.
    void FillAll(bool fill) const;
    void FillDay(int day, bool fill) const;
    // Marks a span of seconds on the line of its day and kind by the editor's end rule and repaints the
    // line; false (nothing drawn) for a day above 6, a kind above 2 or an end before the start.
    bool DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end, SpanEnd rule);
    // Draws every span of the record's schedules onto the lines (adding to them); -1 for a null record.
    int Load(const IVMSDataCHNRec* record, SpanEnd rule);
    // Replaces the record's schedules by what the lines show (CTimeLineWidget::GetSchTimeList); -1 for a
    // null record.
    int Save(IVMSDataCHNRec* record) const;
    void SetLinesEnabled(bool enabled) const;
    // Copies the day's lines to the days of the mask.
    void CopyDay(int sourceDay, unsigned dayMask);
    // Every line at once.
    template <class Function> void ForEachLine(Function function) const
    {
        for (int day = 0; day < kScheduleDays; ++day) {
            for (int kind = 0; kind < kScheduleLineKinds; ++kind)
                function(Line(day, kind), day, kind);
        }
    }

    static QColor LineColor(int kind);
    static QColor DisabledColor(int kind);

private:
    QPushButton* MakeButton(const QString& name, const QString& icon, const char* tipKey, bool checkable);

    CTimeLineWidget* m_lines[kScheduleDays][kScheduleLineKinds] = {};
    QButtonGroup* m_groups[4] = {};
    QPushButton* m_headings[4] = {};
    QPushButton* m_lockAll = nullptr;
    QLabel* m_dayLabels[kScheduleDays] = {};
    QLabel* m_weekLabel = nullptr;
};
