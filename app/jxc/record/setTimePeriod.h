#pragma once

#include "record/rules/TimePeriodRules.h"

#include "Plimsa/FrameLessDialog.h"

#include <memory>

class CJXAlarmScheduleCfg;
class QCheckBox;
class QTimeEdit;

namespace Ui {
class setTimePeriod;
}

// The periods of one weekday of a device schedule to the second: six rows of begin, end and the Common, MD
// and Alarm flags, written on Save into the edited day and every ticked day of the opener's schedule.
class setTimePeriod : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit setTimePeriod(QWidget* parent = nullptr);
    ~setTimePeriod() override;

    // A day outside 0..6 is ignored.
    void SetWeekday(int day);
    void SetSchedule(CJXAlarmScheduleCfg* schedule) { m_schedule = schedule; }
    void LoadPeriods();

    // The rows as the form shows them.
    TimePeriodRules::Rows ReadRows() const;
    unsigned CheckedDays() const;
    QTimeEdit* BeginEdit(int row) const { return m_begin[row]; }
    QTimeEdit* EndEdit(int row) const { return m_end[row]; }

public slots:
    void on_btn_defaultTime_clicked();
    void on_btn_curTime_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_checkBox_all_clicked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitWidget();
    void Retranslate();
    // False, after the warning, when a row begins after it ends.
    bool CheckPeriods();
    // The record kinds (JXEmDefenseType bits) whose column heading shows: those a save writes.
    int ShownKinds() const;

    std::unique_ptr<Ui::setTimePeriod> m_ui;
    CJXAlarmScheduleCfg* m_schedule = nullptr;
    int m_weekday = -1;
    QTimeEdit* m_focused = nullptr;
    TimePeriodRules::FocusedEdit m_focusedKind = TimePeriodRules::FocusedEdit::None;
    QTimeEdit* m_begin[TimePeriodRules::kRows] = {};
    QTimeEdit* m_end[TimePeriodRules::kRows] = {};
    QCheckBox* m_common[TimePeriodRules::kRows] = {};
    QCheckBox* m_md[TimePeriodRules::kRows] = {};
    QCheckBox* m_alarm[TimePeriodRules::kRows] = {};
    QCheckBox* m_days[7] = {};
};
