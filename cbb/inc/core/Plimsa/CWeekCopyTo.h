#pragma once

#include "Plimsa/FrameLessDialog.h"

class QCheckBox;

// Chooses the weekdays a day of a schedule is copied to: one box a day, Sunday first, and "all days".
class CWeekCopyTo : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CWeekCopyTo(QWidget* parent = nullptr);

    // Builds the boxes (once) and unticks them.
    void initUI();
    // The source day is ticked and cannot be unticked.
    void SetWeekSelection(int day);
    void ShowUI() {}
    // Bit d for each ticked day d.
    unsigned GetWeekCopyto() const;
    QCheckBox* DayBox(int day) const;

private:
    QCheckBox* m_all = nullptr;
    QCheckBox* m_days[7] = {};
    int m_source = -1;
};
