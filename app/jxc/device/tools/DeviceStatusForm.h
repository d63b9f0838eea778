#pragma once

#include "Plimsa/FrameLessDialog.h"

// An empty frameless dialog of the device area; the devices status dialog shows device states.
class DeviceStatusForm : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit DeviceStatusForm(QWidget* parent = nullptr);
};
