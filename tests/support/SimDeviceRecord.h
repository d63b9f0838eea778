#pragma once

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>

class DevsimLauncher;

// A device record that reaches simulated device `index` on loopback, online, as the device page fills it in;
// not stored yet, so that the caller can add its channels and abilities first.
RefPtr<IVMSDataDEV> SimDeviceRecord(const DevsimLauncher& sim, const QString& name, int type, int index = 0);
