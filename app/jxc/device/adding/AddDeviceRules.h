#pragma once

#include "Dovrel/IVMSDataDEV.h"

// Decisions of the add and edit forms that need no widget.
namespace AddDeviceRules {
// Whether a device added from the form joins a group with its channels: recorders and IoT devices follow the
// form's group box; a camera added alone stays out of the groups until it is put in one.
inline bool JoinsGroupWhenAdded(int type, bool groupBoxChecked)
{
    return groupBoxChecked && (IVMSDataDEV::IsXVR(type) || type == VMS_DEV_IOT);
}

// The same when an edit stores the device again: cameras, recorders and IoT devices follow the box; servers,
// speakers and decoders never join.
inline bool JoinsGroupWhenEdited(int type, bool groupBoxChecked)
{
    return groupBoxChecked && type >= VMS_DEV_IPC && type <= VMS_DEV_IOT;
}
} // namespace AddDeviceRules
