#pragma once

#include <QWidget>

#include <cstdint>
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
    // Marks a span of seconds on the line of its day and kind, up to the minute that holds its end second
    // (00:00:00-23:59:59 marks the whole day). Day above 6, kind above 2 or an end before the start:
    // nothing.
    void DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end);
    // A null schedule is ignored: the one attached before stays.
    void SetAlarmSchedule(CJXAlarmScheduleCfg* schedule);
    // Lets go of the attached schedule: the day buttons open nothing until one is attached again.
    void DetachAlarmSchedule() { m_schedule = nullptr; }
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
    // The device editor has no lock buttons: it only closes the pop-ups.
    void OnTimerLock(int day);
    void OnTimerLockAll();

protected:
    virtual void InitWidget();

private:
    void Retranslate();
    void HideTimeSettings();
    void LoadAlarmSchedule();

    std::unique_ptr<Ui::RecordScheduleDev> m_ui;
    WeekScheduleGrid* m_grid = nullptr;
    CWeekCopyTo* m_copyDialog = nullptr;
    CJXAlarmScheduleCfg* m_schedule = nullptr;
};
