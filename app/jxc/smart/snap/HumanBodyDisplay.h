#pragma once

#include "smart/snap/SnapDetailDialog.h"

#include "smart/snap/SnapRecords.h"
namespace Ui {
class HumanBodyDisplay;
}

// The detail dialog of a human-body snapshot: the scene with the person's box, the person's picture, the
// capture time and what the device reported: gender, age range, coat and dress colours.
class HumanBodyDisplay : public SnapDetailDialog
{
    Q_OBJECT
public:
    explicit HumanBodyDisplay(QWidget* parent = nullptr);
    ~HumanBodyDisplay() override;

    // A null record changes nothing.
    void SetDetail(const HumanSnapRecord* record);
    Ui::HumanBodyDisplay* GetForm() const { return m_ui; }

private:
    void InitDialog();
    void SetLayoutMode(int mode);
    void ShowTexts(const HumanSnapRecord* record);

    Ui::HumanBodyDisplay* m_ui;
};
