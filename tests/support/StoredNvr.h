#pragma once

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

class DevsimLauncher;
class IVMSDataCHN;

// A device of the simulator (a recorder unless type says otherwise) as a fixture stores it in an open store.
struct StoredNvr
{
    QString name;
    int channels = 4;
    QString channelName = QStringLiteral("Cam %1"); // %1: the channel's number
    bool grouped = true;                            // the channels join the default group
    int online = 1;
    int offlineChannel = 0; // this channel (from 1) is stored offline; 0: none
    uint64_t ability = 0;
    uint16_t type = VMS_DEV_NVR;
    int index = 0;                // which device of the simulator
    bool synced = false;          // stored as already synchronised with the device
    bool channelRecords = true;   // false: only the device record, its channels left to the client
    QString password = QString(); // the one the client logs in with; empty: the simulator's own
};

// A device record of device index of the simulator: its name and type, reached over the device protocol on
// loopback with the simulator's user and password; not stored.
RefPtr<IVMSDataDEV> SimDeviceRecord(const DevsimLauncher& sim, int index, const QString& name, uint16_t type);
// A channel record of a stored device: its number (from 1) and name.
RefPtr<IVMSDataCHN> MakeChannelRecord(const IVMSDataDEV& device, int index, const QString& name);

// Stores the device and its channels as the device page does into device; answers the first failing
// store's code (0: stored). Needs the client library: programs using it link DUVIdoror.
int StoreSimDevice(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr,
                   RefPtr<IVMSDataDEV>& device);
// StoreSimDevice where a failed store fails the test.
RefPtr<IVMSDataDEV> AddStoredNvr(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr);
