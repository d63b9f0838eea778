#pragma once

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

class DevsimLauncher;

// A recorder of the simulator as a fixture stores it in an open store.
struct StoredNvr
{
    QString name;
    int channels = 4;
    QString channelName = QStringLiteral("Cam %1"); // %1: the channel's number
    bool grouped = true;                            // the channels join the default group
    int online = 1;
    int offlineChannel = 0; // this channel (from 1) is stored offline; 0: none
    uint64_t ability = 0;
};

// Stores the device and its channels as the device page does; a failed store fails the test. Needs the
// client library: programs using it link DUVIdoror.
RefPtr<IVMSDataDEV> AddStoredNvr(JXCHandle server, const DevsimLauncher& sim, const StoredNvr& nvr);
