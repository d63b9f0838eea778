#pragma once

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>

class DevsimLauncher;

// A device record that reaches simulated device `index` on loopback (SimDeviceRecord), marked online as the
// device page fills it in; not stored yet, so that the caller can add its channels and abilities first.
RefPtr<IVMSDataDEV> OnlineSimDeviceRecord(const DevsimLauncher& sim, const QString& name, int type, int index = 0);
// Stores channels 1..count of a stored device, online and named by nameFormat (%1: the channel's number), in
// the default group when grouped; the store's code. Programs using it link the client library.
int StoreSimChannels(JXCHandle server, const IVMSDataDEV* device, int count, const QString& nameFormat,
                     bool grouped);
