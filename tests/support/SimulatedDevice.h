#pragma once

#include <QString>

class DevsimLauncher;

// Stores the simulator's first device, as if added earlier, in the data folder before the first start (no
// account exists yet); grouped: its channels join the default group once it logs in; deviceType: the
// stored type (1: a recorder, 3: an IoT camera); index: which device of the simulator. Needs the client
// library: programs using it link DUVIdoror.
void StoreSimulatedDevice(const QString& dataFolder, const DevsimLauncher& sim, const QString& name,
                          int channels, bool grouped = false, int deviceType = 1, int index = 0);
