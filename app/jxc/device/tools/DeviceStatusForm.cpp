#include "device/tools/DeviceStatusForm.h"

DeviceStatusForm::DeviceStatusForm(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
}
