#pragma once

#include "cell/live/PreviewParam.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>
#include <QVector>

class DevsimLauncher;

// Stores device index of the simulator as a device with its channels "Cam 1" ... (all online), logging
// in with the given password (the simulator's own when empty).
RefPtr<IVMSDataDEV> StoreSimulatedNvr(JXCHandle server, const DevsimLauncher& devsim, const QString& name,
                                      int channels, const QString& password = QString(), int index = 0);
// Live cell descriptors of the device's channels 1 ... count, the stream left to the panel.
QVector<PreviewParam> ChannelsOf(const IVMSDataDEV* device, int count);
