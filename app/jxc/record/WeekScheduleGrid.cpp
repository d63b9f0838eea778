/*
 * Builds the week's widgets and moves marks between its 21 time lines and a record's schedules.
 * The constructor creates everything once from a mask of button columns, and the editors then
 * reach lines and buttons by day and kind. Load turns each stored span into minutes through
 * DrawSpan and adds it to what is already drawn, so a caller that wants a fresh picture clears the
 * lines first. Save goes the other way and replaces the schedules. Copying a day works on a
 * WeekLines snapshot that is written back whole.
 */
#include "record/WeekScheduleGrid.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataSCH.h"
#include "Plimsa/CTimeLineScale.h"
#include "Plimsa/CTimeLineWidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kDayNames[kScheduleDays] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayKeys[kScheduleDays] = {"K3748_Sunday",    "K3749_Monday",   "K3750_Tuesday",
                                                 "K3751_Wednesday", "K3752_Thursday", "K3753_Friday",
                                                 "K3754_Saturday"};
// Three lines are stacked without spacing, so a day's row needs at least 60 pixels.
constexpr int kLineHeight = 20;
constexpr int kButtonSize = 26;
constexpr int kIconSize = 16;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Turns a column's flag (1, 2, 4, 8) into its slot 0 to 3 in m_groups and m_headings. It expects a
// single flag: a combination such as LockColumn | DrawColumn matches no case and ends up in slot
// 0.
int GroupIndex(WeekScheduleGrid::Column column)
{
    switch (column) {
    case WeekScheduleGrid::LockColumn:
        return 0;
    case WeekScheduleGrid::DrawColumn:
        return 1;
    case WeekScheduleGrid::ClearColumn:
        return 2;
    case WeekScheduleGrid::CopyColumn:
        return 3;
    }
    return 0;
}

// Line names by kind: m_TimeLineDrawMon, m_TimeLineDrawMon_1, m_TimeLineDrawMon_2.
QString LineName(int day, int kind)
{
    QString name = QStringLiteral("m_TimeLineDraw") + QLatin1String(kDayNames[day]);
    if (kind > 0)
        name += QStringLiteral("_%1").arg(kind);
    return name;
}
} // namespace

// Any kind other than 1 and 2 gets the colour of kind 0.
QColor WeekScheduleGrid::LineColor(int kind)
{
    if (kind == 1)
        return QColor(197, 113, 45);
    if (kind == 2)
        return QColor(79, 107, 204);
    return QColor(142, 212, 99);
}

// Paler counterparts of LineColor with the same fallback to kind 0. The colour of kind 2 is also
// translucent: alpha 204 of 255 is 80 percent opaque.
QColor WeekScheduleGrid::DisabledColor(int kind)
{
    if (kind == 1)
        return QColor(239, 210, 186);
    if (kind == 2)
        return QColor(189, 200, 236, 204);
    return QColor(225, 243, 214);
}

// The grid is the parent and so deletes the button. Equal minimum and maximum sizes keep the
// layout from stretching it, and a null tipKey leaves it without a tool tip.
QPushButton* WeekScheduleGrid::MakeButton(const QString& name, const QString& icon, const char* tipKey,
                                          bool checkable)
{
    // a picture, not a letter: a glyph in a button this small was cut by the button's padding
    auto* button = new QPushButton(this);
    button->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/%1.svg").arg(icon)));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setObjectName(name);
    button->setMinimumSize(kButtonSize, kButtonSize);
    button->setMaximumSize(kButtonSize, kButtonSize);
    button->setCheckable(checkable);
    button->setFocusPolicy(Qt::TabFocus);
    if (tipKey)
        button->setToolTip(Tr(tipKey));
    return button;
}

WeekScheduleGrid::WeekScheduleGrid(unsigned columns, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_widget_schdule"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    // All four groups are created even for columns the mask leaves out. Group can then be used
    // without a null check, and Button finds nothing in an empty group and returns null.
    for (QButtonGroup*& group : m_groups) {
        group = new QButtonGroup(this);
        // Button groups are exclusive by default, which would release Monday's checked lock as
        // soon as Tuesday's is pressed.
        group->setExclusive(false);
    }

    // Heading row: lock-all, the week label, the scale and the headings of the button columns.
    if (columns & LockColumn) {
        m_lockAll = MakeButton(QStringLiteral("m_buttonAllEdit"), QStringLiteral("schedule_lock"),
                               "K3789_LockLine", true);
        grid->addWidget(m_lockAll, 0, 0);
    }
    auto* week = new QLabel(Tr(kWeekKey), this);
    m_weekLabel = week;
    week->setObjectName(QStringLiteral("m_labelWeek"));
    week->setMinimumSize(60, 25);
    grid->addWidget(week, 0, 1);
    // The scale shares column 2 with the lines, so both get the same width and the hours stay
    // above the minutes they belong to.
    auto* scale = new CTimeLineScale(this);
    scale->setObjectName(QStringLiteral("m_TimeLineDrawSun_3"));
    grid->addWidget(scale, 0, 2);

    // The heading row and the day rows both walk this table in order, which keeps each heading
    // above its buttons. A new button column needs an entry here, a flag in Column and a slot in
    // GroupIndex.
    const struct
    {
        Column column;
        const char* suffix;
        const char* icon;
        const char* tip;
        const char* heading; // the heading row's button above the column, which names it
    } buttonColumns[] = {
        {DrawColumn, "DrawAll", "schedule_draw_all", "K3758_DrawAll", "m_buttonRsv_3"},
        {ClearColumn, "DeleteAll", "schedule_clear", "K3756_Clearall", "m_buttonRsv"},
        {CopyColumn, "Copy", "schedule_copy", "K3790_CopyTo", "m_buttonRsv_2"},
    };
    // Advances only for columns that exist, so no gap is left: with DrawColumn | CopyColumn, Draw
    // stands in column 3 and Copy in column 4.
    int headingColumn = 3;
    for (const auto& buttonColumn : buttonColumns) {
        if (!(columns & buttonColumn.column))
            continue;
        QPushButton* heading = MakeButton(QLatin1String(buttonColumn.heading),
                                          QLatin1String(buttonColumn.icon), buttonColumn.tip, false);
        // A heading only labels its column, so it is disabled and cannot be clicked.
        heading->setEnabled(false);
        heading->setFlat(true);
        m_headings[GroupIndex(buttonColumn.column)] = heading;
        grid->addWidget(heading, 0, headingColumn++);
    }

    for (int day = 0; day < kScheduleDays; ++day) {
        // Row 0 is the heading row, which puts Sunday in row 1 and Saturday in row 7.
        const int row = day + 1;
        const QString dayName = QLatin1String(kDayNames[day]);
        if (columns & LockColumn) {
            QPushButton* lock = MakeButton(QStringLiteral("m_button%1Edit").arg(dayName),
                                           QStringLiteral("schedule_lock"), "K3789_LockLine", true);
            // The id is the day, which Button looks up and idClicked delivers.
            m_groups[GroupIndex(LockColumn)]->addButton(lock, day);
            grid->addWidget(lock, row, 0);
        }
        auto* label = new QLabel(Tr(kDayKeys[day]), this);
        m_dayLabels[day] = label;
        label->setObjectName(QStringLiteral("m_label%1").arg(dayName));
        label->setMinimumSize(60, 25);
        grid->addWidget(label, row, 1);

        auto* stack = new QVBoxLayout();
        stack->setSpacing(0);
        for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
            auto* line = new CTimeLineWidget(this, LineColor(0));
            line->setObjectName(LineName(day, kind));
            line->SetColor(LineColor(kind));
            line->SetDisableColor(DisabledColor(kind));
            line->setFixedHeight(kLineHeight);
            line->setMinimumWidth(500);
            stack->addWidget(line);
            m_lines[day][kind] = line;
        }
        grid->addLayout(stack, row, 2);

        // Starts and counts like headingColumn above; a change to one must be made to the other.
        int column = 3;
        for (const auto& buttonColumn : buttonColumns) {
            if (!(columns & buttonColumn.column))
                continue;
            QPushButton* button =
                MakeButton(QStringLiteral("m_button%1%2").arg(dayName, QLatin1String(buttonColumn.suffix)),
                           QLatin1String(buttonColumn.icon), buttonColumn.tip, false);
            m_groups[GroupIndex(buttonColumn.column)]->addButton(button, day);
            grid->addWidget(button, row, column++);
        }
    }
    // Spare width goes to the lines and the scale, spare height to the empty row 8 below Saturday
    // until SetRowStretches shares it out differently.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(kScheduleDays + 1, 1);
}

// The cast relies on the constructor having installed a QGridLayout. Values are relative: 1, 2, 0
// gives the heading 1 part of 15, each day 2 and the space below none.
void WeekScheduleGrid::SetRowStretches(int heading, int day, int below)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->setRowStretch(0, heading);
    for (int row = 1; row <= kScheduleDays; ++row)
        grid->setRowStretch(row, day);
    grid->setRowStretch(kScheduleDays + 1, below);
}

// Null for a day or kind out of range. ForEachLine stays within the bounds, so its callbacks use
// the line unchecked.
CTimeLineWidget* WeekScheduleGrid::Line(int day, int kind) const
{
    if (day < 0 || day >= kScheduleDays || kind < 0 || kind >= kScheduleLineKinds)
        return nullptr;
    return m_lines[day][kind];
}

QPushButton* WeekScheduleGrid::Button(Column column, int day) const
{
    return qobject_cast<QPushButton*>(m_groups[GroupIndex(column)]->button(day));
}

QPushButton* WeekScheduleGrid::HeadingButton(Column column) const
{
    return m_headings[GroupIndex(column)];
}

QButtonGroup* WeekScheduleGrid::Group(Column column) const
{
    return m_groups[GroupIndex(column)];
}

QLabel* WeekScheduleGrid::DayLabel(int day) const
{
    return day >= 0 && day < kScheduleDays ? m_dayLabels[day] : nullptr;
}

const char* WeekScheduleGrid::DayKey(int day)
{
    return day >= 0 && day < kScheduleDays ? kDayKeys[day] : "";
}

WeekLines WeekScheduleGrid::Lines() const
{
    WeekLines lines;
    ForEachLine([&lines](CTimeLineWidget* line, int day, int kind) { lines[day][kind] = line->Marks(); });
    return lines;
}

void WeekScheduleGrid::SetLines(const WeekLines& lines)
{
    ForEachLine([&lines](CTimeLineWidget* line, int day, int kind) { line->SetMarks(lines[day][kind]); });
}

void WeekScheduleGrid::HideTimeSettings() const
{
    ForEachLine([](CTimeLineWidget* line, int, int) { line->HideTimeSettingWidget(); });
}

void WeekScheduleGrid::FillAll(bool fill) const
{
    ForEachLine([fill](CTimeLineWidget* line, int, int) { line->DrawAll(fill); });
}

// Line returns null for a day out of range, so such a call changes nothing.
void WeekScheduleGrid::FillDay(int day, bool fill) const
{
    for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
        if (CTimeLineWidget* line = Line(day, kind))
            line->DrawAll(fill);
    }
}

// The range check comes first and refuses a bad day or kind, so Line cannot return null below. A
// negative value converted to uint32_t becomes huge and is refused as well.
bool WeekScheduleGrid::DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end, SpanEnd rule)
{
    ScheduleSpanRules::MinuteRange range;
    if (!ScheduleSpanRules::SpanToMinutes(day, kind, start, end, rule, &range))
        return false;
    CTimeLineWidget* line = Line(static_cast<int>(day), static_cast<int>(kind));
    line->SetTimeColorList(range.first, range.last, true);
    line->Draw();
    return true;
}

// A span that DrawSpan refuses is skipped without changing the result, so 0 means that there was a
// record, not that every span was drawn.
int WeekScheduleGrid::Load(const IVMSDataCHNRec* record, SpanEnd rule)
{
    if (!record)
        return -1;
    for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
        const IVMSDataSCH* schedule = record->GetSchedule(kind);
        // A kind without a schedule ends this loop at once and leaves its lines untouched.
        for (int day = 0; schedule && day < kScheduleDays; ++day) {
            for (const IVMSDataSCH::tag_ITEMSCH& item : schedule->GetSchedule(day))
                DrawSpan(static_cast<uint32_t>(day), static_cast<uint32_t>(kind), item.start, item.end, rule);
        }
    }
    return 0;
}

int WeekScheduleGrid::Save(IVMSDataCHNRec* record) const
{
    if (!record)
        return -1;
    for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
        IVMSDataSCH* schedule = record->GetSchedule(kind);
        if (!schedule)
            continue;
        // Cleared once per kind, before the days are collected; doing it inside the day loop would
        // leave only Saturday's spans.
        schedule->Clear();
        for (int day = 0; day < kScheduleDays; ++day)
            Line(day, kind)->GetSchTimeList(day, schedule);
    }
    return 0;
}

void WeekScheduleGrid::SetLinesEnabled(bool enabled) const
{
    ForEachLine([enabled](CTimeLineWidget* line, int, int) { line->SetEnable(enabled); });
}

// Reads all lines, changes the copy and writes all of them back, so days outside the mask get
// their own marks again.
void WeekScheduleGrid::CopyDay(int sourceDay, unsigned dayMask)
{
    WeekLines lines = Lines();
    ScheduleSpanRules::CopyDay(lines, sourceDay, dayMask);
    SetLines(lines);
}
