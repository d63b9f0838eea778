/*
 * Tests a device record in a fixed order and stops at the first problem; the null test must
 * precede the two that use the record.
 */
#include "cell/video/DeviceCheck.h"

#include "base/DevicesStatusServices.h"
#include "cell/video/VideoActionState.h"

#include "Dovrel/IVMSDataDEV.h"

int CheckDeviceRecord(const IVMSDataDEV* device)
{
    if (!device)
        return DEVICE_CHECK_NO_DEVICE;
    if (DevicesStatusServices::IsOnline(device) != 1)
        return DEVICE_CHECK_OFFLINE;
    if (device->IsPwdChanged())
        return DEVICE_CHECK_PASSWORD_CHANGED;
    return 0;
}
