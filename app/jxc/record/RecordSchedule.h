#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

class CTimeLineWidget;
class CWeekCopyTo;
class IVMSDataCHNRec;
class WeekScheduleGrid;

namespace Ui {
class RecordSchedule;
}

// The weekly record schedule of a channel on a record server: seven days of three lines each, of which the
// operator sees and paints kind 2 (schedule recording); kinds 0 and 1 stay hidden but are loaded, edited by
// the whole-day buttons and saved back like it.
class RecordSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit RecordSchedule(QWidget* parent = nullptr);
    ~RecordSchedule() override;

    int ClearAllLines();
    // Marks a span of seconds on the line of its day and kind: from the minute it starts in to the minute
    // before the one it ends in (08:00:00-09:00:00 marks 480-539). Day above 6, kind above 2 or an end
    // before the start: nothing.
    void DrawSpan(uint32_t day, uint32_t kind, uint32_t start, uint32_t end);
    // Draws the record's schedules onto the lines (adding to them); -1 for a null record.
    int LoadSchedule(IVMSDataCHNRec* record);
    // Replaces the record's schedules by the lines; -1 for a null record.
    int SaveSchedule(IVMSDataCHNRec* record);
    void UnlockAll();
    void SetScheduleEnabled(bool enabled);

    WeekScheduleGrid* Grid() const { return m_grid; }
    CWeekCopyTo* CopyDialog() const { return m_copyDialog; }

public slots:
    void OnTimerDeleteAll(int day);
    void OnTimerDrawAll(int day);
    void OnTimerDeleteAll();
    void OnTimerDrawAll();
    void OnTimerSetting() {}
    void OnSetErase();
    void OnWeekCopy(int day);
    void OnTimerLock(int day);
    void OnTimerLockAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Builds the week and wires it; run once by the constructor.
    virtual void InitWidget();

private:
    void Retranslate();
    void HideTimeSettings();
    // Manual and event recording keep their lines, hidden, with their legend.
    void HideUnusedLines();
    void ApplyWeekCopy(int sourceDay);

    std::unique_ptr<Ui::RecordSchedule> m_ui;
    WeekScheduleGrid* m_grid = nullptr;
    CWeekCopyTo* m_copyDialog = nullptr;
    CTimeLineWidget* m_lastPressed = nullptr;
};
