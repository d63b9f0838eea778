#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QStringList>

namespace Ui {
class AddPresetDlg;
}

// Asks which preset joins a tour, with its stay time and speed within the device's ranges.
class AddPresetDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddPresetDlg(QWidget* parent = nullptr);
    ~AddPresetDlg() override;

    void SetPresetItems(const QStringList& texts);
    void SetSpeedRange(int minimum, int maximum, bool changeable);
    void SetStayTimeRange(int minimum, int maximum);
    void SetSpeedValue(int speed);
    void SetStayTimeValue(int seconds);
    // -1 when none is chosen.
    int GetPresetIndex() const;
    // 0 when the text is not a number.
    int GetSpeedValue() const;
    int GetStayTimeValue() const;
    Ui::AddPresetDlg* GetForm() const { return m_ui; }

private:
    Ui::AddPresetDlg* m_ui;
};
