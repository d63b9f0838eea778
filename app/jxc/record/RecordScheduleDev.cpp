/*
 * Shows a channel's device-side week on a WeekScheduleGrid built with the Draw column alone, and
 * opens a period dialog for the schedule attached through SetAlarmSchedule. When the dialog
 * returns 1, that schedule is converted into a temporary record, the lines are cleared and the
 * record is drawn on them. The lines are therefore a view: filling, clearing or copying them
 * leaves the attached schedule as it was. SaveSchedule is the way from the lines into a record.
 */
#include "record/RecordScheduleDev.h"

#include "ui_RecordScheduleDev.h"

#include "record/WeekScheduleGrid.h"
#include "record/setTimePeriod.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "Plimsa/CTimeLineWidget.h"
#include "Plimsa/CWeekCopyTo.h"

#include <QButtonGroup>
#include <QCoreApplication>

namespace {
constexpr int kSunday = 0;
constexpr int kLegendStretch = 1;
constexpr int kHeadingStretch = 1;
constexpr int kDayStretch = 2;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// InitWidget must follow setupUi because it fills the form's schedule host and colours its legend
// buttons. It is virtual, but a call from the constructor runs this class's version even when a
// derived object is being built.
RecordScheduleDev::RecordScheduleDev(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::RecordScheduleDev>())
{
    m_ui->setupUi(this);
    InitWidget();
    setObjectName(QStringLiteral("RecordScheduleDev"));
    Retranslate();
    m_copyDialog = new CWeekCopyTo(this);
}

// Defined here, where the Ui class is complete; unique_ptr could not delete the forward-declared
// type from the header.
RecordScheduleDev::~RecordScheduleDev() = default;

void RecordScheduleDev::InitWidget()
{
    m_grid = new WeekScheduleGrid(WeekScheduleGrid::DrawColumn, m_ui->m_scheduleHost);
    m_ui->m_scheduleHost->layout()->addWidget(m_grid);
    m_grid->ForEachLine([this](CTimeLineWidget* line, int day, int) {
        line->SetType(1);
        line->InitUI();
        line->installEventFilter(this);
        // the form's first day row takes no focus and no hover
        if (day == kSunday) {
            line->setFocusPolicy(Qt::NoFocus);
            line->setMouseTracking(false);
        }
    });
    m_grid->installEventFilter(this);
    // legend row 1, heading row 1, each day row 2
    m_grid->SetRowStretches(kHeadingStretch, kDayStretch, 0);
    // The legend gets 1 part and the grid 1 + 7 * 2 = 15, the sum of the grid's own row stretches,
    // so one part stands for a similar height in both layouts.
    m_ui->configLayout->setStretch(0, kLegendStretch);
    m_ui->configLayout->setStretch(1, kHeadingStretch + kScheduleDays * kDayStretch);
    // the day buttons and their heading carry no tool tip here
    m_grid->HeadingButton(WeekScheduleGrid::DrawColumn)->setToolTip(QString());
    for (int day = 0; day < kScheduleDays; ++day)
        m_grid->Button(WeekScheduleGrid::DrawColumn, day)->setToolTip(QString());
    // The grid registers each button with its day as id, so idClicked hands over the day directly.
    // qOverload picks the slot that takes a day from the two of that name.
    connect(m_grid->Group(WeekScheduleGrid::DrawColumn), &QButtonGroup::idClicked, this,
            qOverload<int>(&RecordScheduleDev::OnTimerDrawAll));
    QPushButton* swatches[] = {m_ui->m_buttonManual, m_ui->m_buttonAlarm, m_ui->m_buttonSchedule};
    // The position in the array is the kind, so each swatch takes the colour of the line with the
    // same index.
    for (int kind = 0; kind < 3; ++kind) {
        QPushButton* swatch = swatches[kind];
        swatch->setStyleSheet(QStringLiteral("background-color: %1; border: none;")
                                  .arg(WeekScheduleGrid::LineColor(kind).name()));
        swatch->setMaximumHeight(10);
        swatch->setFocusPolicy(Qt::NoFocus);
    }
}

void RecordScheduleDev::Retranslate()
{
    m_ui->m_lblid_recordm->setText(Tr("K3759_Common"));
    m_ui->m_lblid_recorda->setText(Tr("K3761_MD"));
    m_ui->m_lblid_records->setText(Tr("K3760_Alarm"));
}

void RecordScheduleDev::HideTimeSettings()
{
    m_grid->HideTimeSettings();
}

int RecordScheduleDev::ClearAllLines()
{
    HideTimeSettings();
    m_grid->FillAll(false);
    return 0;
}

void RecordScheduleDev::DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end)
{
    m_grid->DrawSpan(day, kind, start, end, SpanEnd::InEndMinute);
}

// Stores the pointer without taking ownership or redrawing the lines. Detach the schedule before
// it is destroyed, or the next day button click reads a dangling pointer.
void RecordScheduleDev::SetAlarmSchedule(CJXAlarmScheduleCfg* schedule)
{
    if (schedule)
        m_schedule = schedule;
}

int RecordScheduleDev::LoadSchedule(IVMSDataCHNRec* record)
{
    return m_grid->Load(record, SpanEnd::InEndMinute);
}

int RecordScheduleDev::SaveSchedule(IVMSDataCHNRec* record)
{
    return m_grid->Save(record);
}

void RecordScheduleDev::SetScheduleEnabled(bool enabled)
{
    setEnabled(enabled);
    m_grid->SetLinesEnabled(enabled);
}

void RecordScheduleDev::OnTimerDeleteAll(int day)
{
    HideTimeSettings();
    m_grid->FillDay(day, false);
}

void RecordScheduleDev::OnTimerDrawAll(int day)
{
    HideTimeSettings();
    if (!m_schedule)
        return;
    setTimePeriod dialog(this);
    dialog.SetWeekday(day);
    dialog.SetSchedule(m_schedule);
    dialog.LoadPeriods();
    // Any other result leaves the lines as they are.
    if (dialog.exec(ZODUD::ShowModalApp) == 1)
        LoadAlarmSchedule();
}

void RecordScheduleDev::OnTimerDeleteAll()
{
    ClearAllLines();
}

void RecordScheduleDev::OnTimerDrawAll()
{
    HideTimeSettings();
    m_grid->FillAll(true);
}

void RecordScheduleDev::OnSetErase()
{
    HideTimeSettings();
    m_grid->ForEachLine([](CTimeLineWidget* line, int, int) { line->SetErase(false); });
}

void RecordScheduleDev::OnWeekCopy(int day)
{
    HideTimeSettings();
    m_copyDialog->initUI();
    m_copyDialog->SetWeekSelection(day);
    m_copyDialog->ShowUI();
    if (m_copyDialog->exec(ZODUD::ShowModalWindow) == 1)
        m_grid->CopyDay(day, m_copyDialog->GetWeekCopyto());
}

void RecordScheduleDev::OnTimerLock(int)
{
    HideTimeSettings();
}

void RecordScheduleDev::OnTimerLockAll()
{
    HideTimeSettings();
    m_grid->ForEachLine([](CTimeLineWidget* line, int, int) { line->SetType(1); });
}

void RecordScheduleDev::LoadAlarmSchedule()
{
    if (!m_schedule)
        return;
    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    ScheduleSpanRules::DeviceScheduleToRecord(*m_schedule, *record);
    // Loading only adds marks, so without this clearing a period removed in the dialog would stay
    // visible.
    OnTimerDeleteAll();
    LoadSchedule(record.get());
}
