#pragma once

#include "Dovrel/IVMSDataDEV.h"

// Decisions of the add and edit forms that need no widget.
namespace AddDeviceRules {
// Whether a device stored from the form joins a group with its channels: cameras, recorders and IoT
// devices follow the form's group box, whether added or edited; servers, speakers and decoders never join.
inline bool JoinsGroup(int type, bool groupBoxChecked)
{
    return groupBoxChecked && type >= VMS_DEV_IPC && type <= VMS_DEV_IOT;
}
} // namespace AddDeviceRules
