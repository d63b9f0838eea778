#pragma once

#include <QWidget>

#include <memory>

class CJXAlarmScheduleCfg;
class CWeekCopyTo;
class IVMSDataCHNRec;
class WeekScheduleGrid;

namespace Ui {
class RecordScheduleDev;
}

// The weekly record schedule a device keeps for a channel: three lines a day (Common, MD, Alarm) that only
// show it; a day's button opens the time-period dialog, which edits the attached schedule in place.
class RecordScheduleDev : public QWidget
{
    Q_OBJECT
public:
    explicit RecordScheduleDev(QWidget* parent = nullptr);
    ~RecordScheduleDev() override;

    int ClearAllLines();
    // A null schedule is ignored: the one attached before stays.
    void SetAlarmSchedule(CJXAlarmScheduleCfg* schedule);
    CJXAlarmScheduleCfg* AlarmSchedule() const { return m_schedule; }
    int LoadSchedule(IVMSDataCHNRec* record);
    int SaveSchedule(IVMSDataCHNRec* record);
    void SetScheduleEnabled(bool enabled);

    WeekScheduleGrid* Grid() const { return m_grid; }

public slots:
    void OnTimerDeleteAll(int day);
    // Opens the time-period dialog for the day.
    void OnTimerDrawAll(int day);
    void OnTimerDeleteAll();
    void OnTimerDrawAll();
    void OnTimerSetting() {}
    void OnSetErase();
    void OnWeekCopy(int day);
    // The device editor has no lock buttons: nothing to follow.
    void OnTimerLock(int) {}
    void OnTimerLockAll();

signals:
    // The dialog saved periods into the attached schedule.
    void ScheduleEdited();

private:
    void InitWidget();
    void Retranslate();
    void HideTimeSettings();
    void LoadAlarmSchedule();

    std::unique_ptr<Ui::RecordScheduleDev> m_ui;
    WeekScheduleGrid* m_grid = nullptr;
    CWeekCopyTo* m_copyDialog = nullptr;
    CJXAlarmScheduleCfg* m_schedule = nullptr;
};
