#pragma once

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>

class DevsimLauncher;

// The client's store in a fresh data folder, opened as the program opens it and handed to the pages; closed
// again when the object goes, so that the server's workers end before the process does.
class BenchStore
{
public:
    // freshConfiguration: a configuration loaded before (by an earlier part of the bench) is dropped first.
    // forPages: the pages find the store through DevicesStatusServices (else the bench hands it over).
    explicit BenchStore(bool freshConfiguration = false, bool forPages = true);
    ~BenchStore();
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    bool IsOpen() const { return m_open; }
    JXCHandle Server() const { return m_server; }
    const TempDataDir& Data() const { return m_data; }
    // A pictures folder inside the data folder, made and set as the configuration's picture folder.
    QString UsePictureFolder();
    // The simulator's recorder as "Bench NVR" with its channels (in the default group when grouped); null
    // when the store did not take it.
    RefPtr<IVMSDataDEV> AddNvr(const DevsimLauncher& sim, int channels, bool grouped = true);

private:
    TempDataDir m_data;
    JXCHandle m_server = nullptr;
    bool m_open = false;
    bool m_forPages;
};

// Starts the simulator, saying on stderr why it did not start.
bool StartSim(DevsimLauncher& sim, int limitMs);
