/*
 * Edits the recording periods of one weekday in six rows of widgets and copies the result to the
 * ticked days on Save. The opener has to call SetSchedule and SetWeekday before LoadPeriods, which
 * does nothing without both. InitWidget gathers the form's widgets into arrays by row and by day,
 * and loading and reading work on those arrays. Save reads the rows back, has them checked, and
 * changes the opener's schedule object in place. Decisions about rows, default times and days come
 * from TimePeriodRules; the code here moves values between those rules and the widgets.
 */
#include "record/setTimePeriod.h"

#include "ui_setTimePeriod.h"

#include "JXConfig/CJXAlarmScheduleCfg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTime>

using namespace TimePeriodRules;

namespace {
constexpr int kDays = 7;
// Seconds are part of the format so that the operator can see and edit them.
constexpr char kTimeFormat[] = "HH:mm:ss";

// Looks the key up in the "QObject" translation context; a key without a translation comes back
// unchanged and is shown as it is.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QTime ToQTime(const CJXTime& time)
{
    return QTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

// Milliseconds are dropped: 08:15:30.750 set by the current-time button is saved as 8, 15, 30.
CJXTime FromQTime(const QTime& time)
{
    return JXTimeOfDay(time.hour(), time.minute(), time.second());
}
} // namespace

setTimePeriod::setTimePeriod(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::setTimePeriod>())
{
    m_ui->setupUi(GetMainWidget());
    setObjectName(QStringLiteral("setTimePeriodDialog"));
    SetDefaultButton(NoButton);
    resize(720, 480);
    InitWidget();
}

// Defaulted here and not in the header, because unique_ptr needs the complete Ui::setTimePeriod
// type to delete it.
setTimePeriod::~setTimePeriod() = default;

void setTimePeriod::InitWidget()
{
    // Runs before m_days is filled, which is why Retranslate reaches the day boxes through the
    // form and not through the array.
    Retranslate();
    Ui::setTimePeriod& ui = *m_ui;
    QTimeEdit* begins[] = {ui.timeEdit_begin1, ui.timeEdit_begin2, ui.timeEdit_begin3,
                           ui.timeEdit_begin4, ui.timeEdit_begin5, ui.timeEdit_begin6};
    QTimeEdit* ends[] = {ui.timeEdit_end1, ui.timeEdit_end2, ui.timeEdit_end3,
                         ui.timeEdit_end4, ui.timeEdit_end5, ui.timeEdit_end6};
    QCheckBox* commons[] = {ui.checkBox_timer1, ui.checkBox_timer2, ui.checkBox_timer3,
                            ui.checkBox_timer4, ui.checkBox_timer5, ui.checkBox_timer6};
    QCheckBox* mds[] = {ui.checkBox_detect1, ui.checkBox_detect2, ui.checkBox_detect3,
                        ui.checkBox_detect4, ui.checkBox_detect5, ui.checkBox_detect6};
    QCheckBox* alarms[] = {ui.checkBox_alarm1, ui.checkBox_alarm2, ui.checkBox_alarm3,
                           ui.checkBox_alarm4, ui.checkBox_alarm5, ui.checkBox_alarm6};
    // The position in this list is the weekday number, 0 for Sunday to 6 for Saturday. SetWeekday,
    // CheckedDays and the key list in Retranslate depend on the same order.
    QCheckBox* days[] = {ui.checkBox_sunday,    ui.checkBox_monday,   ui.checkBox_tuesday,
                         ui.checkBox_wednesday, ui.checkBox_thursday, ui.checkBox_friday,
                         ui.checkBox_sathurday};
    // Each row list above holds six widgets, so kRows cannot grow unless the form and the lists
    // grow with it.
    for (int row = 0; row < kRows; ++row) {
        m_begin[row] = begins[row];
        m_end[row] = ends[row];
        m_common[row] = commons[row];
        m_md[row] = mds[row];
        m_alarm[row] = alarms[row];
        for (QTimeEdit* edit : {begins[row], ends[row]}) {
            // Installed before the focus is set below, so that the first begin edit is already
            // remembered when it receives the focus.
            edit->installEventFilter(this);
            edit->setDisplayFormat(QLatin1String(kTimeFormat));
        }
    }
    for (int day = 0; day < kDays; ++day)
        m_days[day] = days[day];
    ui.timeEdit_begin1->setFocus();
    connect(ui.btn_ok, &QPushButton::clicked, this, &setTimePeriod::on_btn_ok_clicked);
    connect(ui.btn_cancel, &QPushButton::clicked, this, &setTimePeriod::on_btn_cancel_clicked);
    connect(ui.btn_defaultTime, &QPushButton::clicked, this, &setTimePeriod::on_btn_defaultTime_clicked);
    connect(ui.btn_curTime, &QPushButton::clicked, this, &setTimePeriod::on_btn_curTime_clicked);
    // Uses clicked and not toggled: when SetWeekday unticks this box from code, the slot must not
    // run and change the day boxes.
    connect(ui.checkBox_all, &QCheckBox::clicked, this, &setTimePeriod::on_checkBox_all_clicked);
}

void setTimePeriod::Retranslate()
{
    Ui::setTimePeriod& ui = *m_ui;
    ui.btn_defaultTime->setText(Tr("K3763_DefaulTime"));
    ui.btn_curTime->setText(Tr("K3764_CurTime"));
    ui.label_normal->setText(Tr("K3759_Common"));
    ui.label_detection->setText(Tr("K3761_MD"));
    ui.label_alarm->setText(Tr("K3760_Alarm"));
    QLabel* periods[] = {ui.label_period1, ui.label_period2, ui.label_period3,
                         ui.label_period4, ui.label_period5, ui.label_period6};
    for (int row = 0; row < kRows; ++row)
        periods[row]->setText(QStringLiteral("%1%2").arg(Tr("K3762_Time")).arg(row + 1));
    ui.groupBox->setTitle(Tr("K0640_CopyTo"));
    ui.checkBox_all->setText(Tr("K3758_DrawAll"));
    const char* dayKeys[] = {"K3748_Sunday",   "K3749_Monday", "K3750_Tuesday", "K3751_Wednesday",
                             "K3752_Thursday", "K3753_Friday", "K3754_Saturday"};
    QCheckBox* days[] = {ui.checkBox_sunday,    ui.checkBox_monday,   ui.checkBox_tuesday,
                         ui.checkBox_wednesday, ui.checkBox_thursday, ui.checkBox_friday,
                         ui.checkBox_sathurday};
    for (int day = 0; day < kDays; ++day)
        days[day]->setText(Tr(dayKeys[day]));
    ui.btn_ok->setText(Tr("K0009_Save"));
    ui.btn_cancel->setText(Tr("K0010_Cancel"));
}

void setTimePeriod::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    ZODUD::FrameLessDialog::changeEvent(event);
}

// Remembers the last time edit that received the focus. A click on the default-time or
// current-time button can take the focus away, so their slots use this memory instead of asking
// which widget has the focus now. The event is only observed and still goes to the base class.
bool setTimePeriod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int row = 0; row < kRows; ++row) {
            if (watched == m_begin[row]) {
                m_focused = m_begin[row];
                m_focusedKind = FocusedEdit::Begin;
                break;
            }
            if (watched == m_end[row]) {
                m_focused = m_end[row];
                m_focusedKind = FocusedEdit::End;
                break;
            }
        }
    }
    return ZODUD::FrameLessDialog::eventFilter(watched, event);
}

void setTimePeriod::SetWeekday(int day)
{
    // The cast lets one comparison cover both ends: -1 becomes a huge unsigned value and is
    // refused just like 7.
    if (static_cast<unsigned>(day) >= static_cast<unsigned>(kDays))
        return;
    m_weekday = day;
    m_ui->checkBox_all->setChecked(false);
    // Every box is enabled again first, because the day edited before was left disabled.
    for (QCheckBox* box : m_days) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    // The edited day is ticked and locked, so CheckedDays includes it on Save.
    m_days[day]->setChecked(true);
    m_days[day]->setEnabled(false);
}

void setTimePeriod::LoadPeriods()
{
    if (!m_schedule || m_weekday < 0)
        return;
    const int count = m_schedule->GetPeriodCount(m_weekday);
    const Rows rows = LoadRows(*m_schedule, m_weekday);
    // Only the rows the day has are filled: with a count of 2, rows 0 and 1 are set and rows 2 to
    // 5 keep what they show. The second bound stops a larger count from running past the widget
    // arrays.
    for (int row = 0; row < count && row < kRows; ++row) {
        const Row& value = rows[static_cast<size_t>(row)];
        m_begin[row]->setTime(ToQTime(value.begin));
        m_end[row]->setTime(ToQTime(value.end));
        m_common[row]->setChecked(value.flags & JX_DEFENSE_COMMON);
        m_md[row]->setChecked(value.flags & JX_DEFENSE_MD);
        m_alarm[row]->setChecked(value.flags & JX_DEFENSE_ALARM);
    }
}

Rows setTimePeriod::ReadRows() const
{
    Rows rows;
    for (int row = 0; row < kRows; ++row) {
        Row& value = rows[static_cast<size_t>(row)];
        value.begin = FromQTime(m_begin[row]->time());
        value.end = FromQTime(m_end[row]->time());
        value.flags = (m_common[row]->isChecked() ? JX_DEFENSE_COMMON : 0) |
                      (m_md[row]->isChecked() ? JX_DEFENSE_MD : 0) |
                      (m_alarm[row]->isChecked() ? JX_DEFENSE_ALARM : 0);
    }
    return rows;
}

// Bit n stands for weekday n: Sunday and Tuesday ticked give 1 | 4 = 5.
unsigned setTimePeriod::CheckedDays() const
{
    unsigned mask = 0;
    for (int day = 0; day < kDays; ++day) {
        if (m_days[day]->isChecked())
            mask |= 1u << day;
    }
    return mask;
}

void setTimePeriod::on_btn_defaultTime_clicked()
{
    // Until one of the edits has had the focus there is no target, and the click does nothing.
    if (m_focused)
        m_focused->setTime(ToQTime(DefaultTime(m_focusedKind)));
}

void setTimePeriod::on_btn_curTime_clicked()
{
    if (m_focused)
        m_focused->setTime(QTime::currentTime());
}

int setTimePeriod::ShownKinds() const
{
    const Ui::setTimePeriod& ui = *m_ui;
    int kinds = 0;
    // Asks isHidden and not isVisible, which is also false while the dialog itself is off screen
    // and would then drop the kind.
    kinds |= ui.label_normal->isHidden() ? 0 : JX_DEFENSE_COMMON;
    kinds |= ui.label_detection->isHidden() ? 0 : JX_DEFENSE_MD;
    kinds |= ui.label_alarm->isHidden() ? 0 : JX_DEFENSE_ALARM;
    return kinds;
}

bool setTimePeriod::CheckPeriods()
{
    // A negative result means that no row was refused; 0 is already a refusal, of the first row.
    if (FirstRefusedRow(ReadRows()) < 0)
        return true;
    QMessageBox::warning(this, Tr("K4705_Message"), Tr("K4754_ErrMsgAboutTime"), QMessageBox::Ok);
    return false;
}

void setTimePeriod::on_btn_ok_clicked()
{
    // A refused row keeps the dialog open with the input intact, and the schedule is not touched.
    if (!CheckPeriods())
        return;
    if (!m_schedule || m_weekday < 0 || m_weekday >= kDays)
        return;
    SaveRows(ReadRows(), CheckedDays(), ShownKinds(), *m_schedule);
    // Closes with 1 after a save, while Cancel closes with 0, so the opener can tell whether the
    // schedule was written.
    done(1);
}

void setTimePeriod::on_btn_cancel_clicked()
{
    done(0);
}

void setTimePeriod::on_checkBox_all_clicked(bool checked)
{
    // Unticked, it unticks the other days: otherwise unticking it would change nothing (readme).
    const unsigned mask = TickAllDays(m_weekday, checked);
    // The edited day is skipped, since its locked box has to stay ticked.
    for (int day = 0; day < kDays; ++day) {
        if (day != m_weekday)
            m_days[day]->setChecked(mask & (1u << day));
    }
}
