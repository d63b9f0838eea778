#pragma once

#include "device/tools/DevicesStatusReader.h"

#include <QMetaType>

#include <cstdint>
#include <memory>

// One hand-over of a device's reading to the devices status dialog: the device and an immutable copy of
// what was read so far. Each hand-over is a record of its own, which the dialog's slot takes over and
// deletes, so nothing is shared between the worker and the GUI thread.
struct DevicesStatus
{
    uint32_t deviceId = 0;
    std::shared_ptr<const DevicesStatusReading> reading;
};
Q_DECLARE_METATYPE(DevicesStatus*)
