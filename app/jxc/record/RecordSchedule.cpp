/*
 * Lets an operator edit a weekly recording schedule as a grid of time lines, with one row per day
 * and several line kinds per row, of which one kind is shown. The grid holds the schedule: a
 * channel record is drawn into it on load and filled from it on save, while the tool bar and day
 * buttons change only the grid in between. Setup order matters, because the form must exist before
 * the grid is placed in it, and the grid before its labels are translated. Copying a day to others
 * goes through a modal dialog and a scratch schedule.
 */
#include "record/RecordSchedule.h"

#include "ui_RecordSchedule.h"

#include "record/WeekScheduleGrid.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataSCH.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/CTimeLineWidget.h"
#include "Plimsa/CWeekCopyTo.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <utility>

namespace {
// The one line kind the operator sees. Lines of the other kinds stay in the grid, so loops over
// kScheduleLineKinds still lock and copy them.
constexpr int kVisibleKind = 2;
constexpr int kSunday = 0;
constexpr int kLineHeight = 20;
constexpr int kLineMinWidth = 500;
constexpr int kToolBarStretch = 1;
constexpr int kHeadingStretch = 1;
constexpr int kDayStretch = 2;
constexpr int kBelowStretch = 8;
constexpr int kToolIconSize = 16;

// The keys are looked up in the "QObject" context rather than this class's own, so a translation
// filed under RecordSchedule would not be found here.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

RecordSchedule::RecordSchedule(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::RecordSchedule>())
{
    m_ui->setupUi(this);
    InitWidget();
    setObjectName(QStringLiteral("RecordSchedule"));
    Retranslate();
    m_copyDialog = new CWeekCopyTo(this);
    m_copyDialog->SetDefaultButton(ZODUD::FrameLessDialog::ConfirmCancel);
}

// Defaulted here and not in the class, since the unique_ptr can delete the form only where
// Ui::RecordSchedule is a complete type.
RecordSchedule::~RecordSchedule() = default;

void RecordSchedule::InitWidget()
{
    m_grid = new WeekScheduleGrid(WeekScheduleGrid::LockColumn | WeekScheduleGrid::DrawColumn |
                                      WeekScheduleGrid::ClearColumn | WeekScheduleGrid::CopyColumn,
                                  m_ui->m_scheduleHost);
    m_ui->m_scheduleHost->layout()->addWidget(m_grid);
    m_grid->ForEachLine([this](CTimeLineWidget* line, int day, int kind) {
        if (kind == kVisibleKind)
            line->SetTimeRecord(true);
        line->SetColor(WeekScheduleGrid::LineColor(kind));
        line->SetDisableColor(WeekScheduleGrid::DisabledColor(kind));
        line->InitUI();
        line->setFixedHeight(kLineHeight);
        line->setMinimumWidth(kLineMinWidth);
        // Presses on a line reach eventFilter first, which closes the time settings left open on
        // another line.
        line->installEventFilter(this);
        // the form's first day row takes no focus and no hover
        if (day == kSunday) {
            line->setFocusPolicy(Qt::NoFocus);
            line->setMouseTracking(false);
        }
    });
    m_grid->installEventFilter(this);
    // the editor holds the day buttons' groups, which it wires
    for (const WeekScheduleGrid::Column column : {WeekScheduleGrid::DrawColumn, WeekScheduleGrid::ClearColumn,
                                                  WeekScheduleGrid::CopyColumn, WeekScheduleGrid::LockColumn})
        m_grid->Group(column)->setParent(this);
    // tool bar 1, heading row 1, each day row 2 and the space below 8
    m_grid->SetRowStretches(kHeadingStretch, kDayStretch, kBelowStretch);
    m_ui->configLayout->setStretch(0, kToolBarStretch);
    // The second item gets the sum of the grid's own row stretches, so one unit is the same share
    // in both layouts. With seven days that is 1 + 7 * 2 + 8 = 23 against the tool bar's 1.
    m_ui->configLayout->setStretch(1, kHeadingStretch + kScheduleDays * kDayStretch + kBelowStretch);
    // the tools show their pictures; their buttons carry no text
    const QSize icon(kToolIconSize, kToolIconSize);
    for (const auto& [button, picture] :
         {std::pair<QPushButton*, const char*>{m_ui->m_buttonDeleteAll, "schedule_clear"},
          {m_ui->m_buttonDrawAll, "schedule_draw_all"},
          {m_ui->m_buttonErase, "edit"}}) {
        button->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/%1.svg").arg(QLatin1String(picture))));
        button->setIconSize(icon);
    }

    // The group's button id arrives as the day index. The slots that fill or clear have a second
    // overload without a day for the tool bar, so qOverload has to pick one.
    connect(m_grid->Group(WeekScheduleGrid::DrawColumn), &QButtonGroup::idClicked, this,
            qOverload<int>(&RecordSchedule::OnTimerDrawAll));
    connect(m_grid->Group(WeekScheduleGrid::ClearColumn), &QButtonGroup::idClicked, this,
            qOverload<int>(&RecordSchedule::OnTimerDeleteAll));
    connect(m_grid->Group(WeekScheduleGrid::LockColumn), &QButtonGroup::idClicked, this,
            &RecordSchedule::OnTimerLock);
    connect(m_grid->Group(WeekScheduleGrid::CopyColumn), &QButtonGroup::idClicked, this,
            &RecordSchedule::OnWeekCopy);
    connect(m_grid->LockAllButton(), &QPushButton::clicked, this, &RecordSchedule::OnTimerLockAll);
    connect(m_ui->m_buttonErase, &QPushButton::clicked, this, &RecordSchedule::OnSetErase);
    connect(m_ui->m_buttonDeleteAll, &QPushButton::clicked, this,
            qOverload<>(&RecordSchedule::OnTimerDeleteAll));
    connect(m_ui->m_buttonDrawAll, &QPushButton::clicked, this, qOverload<>(&RecordSchedule::OnTimerDrawAll));

    HideUnusedLines();
    // The legend swatch takes its colour from the same source as the visible lines, so the two
    // cannot drift apart.
    m_ui->m_buttonSchedule->setStyleSheet(QStringLiteral("background-color: %1; border: none;")
                                              .arg(WeekScheduleGrid::LineColor(kVisibleKind).name()));
    m_ui->m_buttonSchedule->setMaximumHeight(10);
}

void RecordSchedule::HideUnusedLines()
{
    m_ui->m_buttonManual->hide();
    m_ui->m_lblid_recordm->hide();
    m_ui->m_buttonAlarm->hide();
    m_ui->m_lblid_recorda->hide();
    m_grid->ForEachLine([](CTimeLineWidget* line, int, int kind) { line->setVisible(kind == kVisibleKind); });
}

void RecordSchedule::Retranslate()
{
    m_ui->m_lblid_recordm->setText(Tr("K3731_ManualRecord"));
    m_ui->m_lblid_recorda->setText(Tr("K3733_EventRecord"));
    m_ui->m_lblid_records->setText(Tr("K3732_ScheduleRecord"));
    m_ui->m_lblid_clearall->setText(Tr("K3756_Clearall"));
    m_ui->m_lblid_drawall->setText(Tr("K3758_DrawAll"));
    m_ui->m_lblid_edit_erase->setText(Tr("K3757_Draw_Erase"));
    for (int day = 0; day < kScheduleDays; ++day)
        m_grid->DayLabel(day)->setText(Tr(WeekScheduleGrid::DayKey(day)));
    m_grid->WeekLabel()->setText(Tr(WeekScheduleGrid::kWeekKey));
}

void RecordSchedule::HideTimeSettings()
{
    m_grid->HideTimeSettings();
}

// Also serves the tool bar's clear button; the result is always 0.
int RecordSchedule::ClearAllLines()
{
    HideTimeSettings();
    m_grid->FillAll(false);
    return 0;
}

void RecordSchedule::DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end)
{
    m_grid->DrawSpan(day, kind, start, end, SpanEnd::BeforeEndMinute);
}

int RecordSchedule::LoadSchedule(IVMSDataCHNRec* record)
{
    return m_grid->Load(record, SpanEnd::BeforeEndMinute);
}

int RecordSchedule::SaveSchedule(IVMSDataCHNRec* record)
{
    return m_grid->Save(record);
}

// setChecked does not emit clicked or idClicked, so resetting the buttons runs no lock slot. The
// lines are therefore unlocked directly, and the buttons are reset to match.
void RecordSchedule::UnlockAll()
{
    m_grid->ForEachLine([](CTimeLineWidget* line, int, int) { line->SetLock(false); });
    m_grid->LockAllButton()->setChecked(false);
    for (int day = 0; day < kScheduleDays; ++day)
        m_grid->Button(WeekScheduleGrid::LockColumn, day)->setChecked(false);
}

void RecordSchedule::SetScheduleEnabled(bool enabled)
{
    setEnabled(enabled);
    m_grid->SetLinesEnabled(enabled);
}

void RecordSchedule::OnTimerDeleteAll(int day)
{
    HideTimeSettings();
    m_grid->FillDay(day, false);
}

void RecordSchedule::OnTimerDrawAll(int day)
{
    HideTimeSettings();
    m_grid->FillDay(day, true);
}

void RecordSchedule::OnTimerDeleteAll()
{
    ClearAllLines();
}

void RecordSchedule::OnTimerDrawAll()
{
    HideTimeSettings();
    m_grid->FillAll(true);
}

// The button's checked state is handed to every line, hidden ones included, so all lines share one
// drawing mode.
void RecordSchedule::OnSetErase()
{
    HideTimeSettings();
    const bool erase = m_ui->m_buttonErase->isChecked();
    m_grid->ForEachLine([erase](CTimeLineWidget* line, int, int) { line->SetErase(erase); });
}

void RecordSchedule::OnWeekCopy(int day)
{
    HideTimeSettings();
    m_copyDialog->initUI();
    m_copyDialog->SetWeekSelection(day);
    m_copyDialog->ShowUI();
    // Any result other than 1 leaves the grid as it was.
    if (m_copyDialog->exec(ZODUD::ShowModalWindow) == 1)
        ApplyWeekCopy(day);
}

void RecordSchedule::ApplyWeekCopy(int sourceDay)
{
    // The day indexes grid lines and the scratch schedule, so anything outside 0 to kScheduleDays
    // - 1 ends the copy before either is touched.
    if (sourceDay < 0 || sourceDay >= kScheduleDays)
        return;
    // One bit per day, with bit 0 for day 0: a value of 5 (1 + 4) copies to days 0 and 2, and 0
    // copies nothing.
    const unsigned days = m_copyDialog->GetWeekCopyto();
    RefPtr<IVMSDataSCH> scratch(IVMSDataSCH::CreateObject());
    for (int kind = 0; kind < kScheduleLineKinds; ++kind) {
        // The scratch schedule is reused for each kind, so it is emptied first to keep one kind's
        // spans out of the next.
        scratch->Clear();
        m_grid->Line(sourceDay, kind)->GetSchTimeList(sourceDay, scratch.get());
        // a copy: the source day may be among the targets and is cleared before it is drawn again
        const std::vector<IVMSDataSCH::tag_ITEMSCH> spans = scratch->GetSchedule(sourceDay);
        for (int day = 0; day < kScheduleDays; ++day) {
            if (!(days & (1u << day)))
                continue;
            // The target is cleared first, so the copy replaces its spans instead of adding to
            // them; an empty source line leaves the target empty.
            m_grid->Line(day, kind)->DrawAll(false);
            for (const IVMSDataSCH::tag_ITEMSCH& span : spans)
                DrawSpan(uint32_t(day), uint32_t(kind), span.start, span.end);
        }
    }
}

void RecordSchedule::OnTimerLock(int day)
{
    HideTimeSettings();
    const bool locked = m_grid->Button(WeekScheduleGrid::LockColumn, day)->isChecked();
    for (int kind = 0; kind < kScheduleLineKinds; ++kind)
        m_grid->Line(day, kind)->SetLock(locked);
}

void RecordSchedule::OnTimerLockAll()
{
    HideTimeSettings();
    const bool locked = m_grid->LockAllButton()->isChecked();
    // The day buttons are set first because the loop below reads each line's lock from its day's
    // button.
    for (int day = 0; day < kScheduleDays; ++day)
        m_grid->Button(WeekScheduleGrid::LockColumn, day)->setChecked(locked);
    m_grid->ForEachLine([this](CTimeLineWidget* line, int day, int) {
        line->SetLock(m_grid->Button(WeekScheduleGrid::LockColumn, day)->isChecked());
    });
}

// Acts only on visible lines. For the grid, which is watched too, the cast gives null, the loop is
// skipped and the event goes to the base class, as it does for hidden lines.
bool RecordSchedule::eventFilter(QObject* watched, QEvent* event)
{
    auto* line = qobject_cast<CTimeLineWidget*>(watched);
    bool visibleLine = false;
    for (int day = 0; line && day < kScheduleDays; ++day)
        visibleLine = visibleLine || m_grid->Line(day, kVisibleKind) == line;
    if (!visibleLine)
        return QWidget::eventFilter(watched, event);
    // Returning false lets the line handle the event itself; the filter only observes the press.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    // At most one line keeps its time settings open while the operator moves between days.
    if (m_lastPressed && m_lastPressed != line)
        m_lastPressed->HideTimeSettingWidget();
    m_lastPressed = line;
    return false;
}
