#pragma once

#include "smart/snap/SnapDetailDialog.h"

#include "smart/snap/SnapRecords.h"
namespace Ui {
class VehicleShapeDisplay;
}

// The detail dialog of a vehicle snapshot: the scene with the vehicle's box, the vehicle's picture and the
// capture time.
class VehicleShapeDisplay : public SnapDetailDialog
{
    Q_OBJECT
public:
    explicit VehicleShapeDisplay(QWidget* parent = nullptr);
    ~VehicleShapeDisplay() override;

    // A null record changes nothing.
    void SetDetail(const VehicleSnapRecord* record);
    Ui::VehicleShapeDisplay* GetForm() const { return m_ui; }

private:
    void SetLayoutMode(int mode);
    // The record's two texts and its snapshot time.
    void ShowTexts(const VehicleSnapRecord* record);

    Ui::VehicleShapeDisplay* m_ui;
};
