#pragma once

#include "support/ServerEventFeed.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QString>

class DevsimLauncher;

// The embedded server in a data folder with an operator logged in and its notices delivered as
// application events, holding the simulator's NVR ("Cam 1" ...), a group "Hall" of its channels and a
// saved view "Pair" of the group's channels 3 and 4 in windows 0 and 1.
class LightStage
{
public:
    LightStage(const QString& dataFolder, const DevsimLauncher& devsim, int channels);
    ~LightStage();
    LightStage(const LightStage&) = delete;
    LightStage& operator=(const LightStage&) = delete;

    // Empty when the stage stands.
    QString Error() const { return m_error; }
    JXCServer* Server() const { return m_server; }
    const IVMSDataDEV* Device() const { return m_device.get(); }
    const IVMSDataGRP* Group() const { return m_group.get(); }
    const IVMSDataPanelVIEW* View() const { return m_view.get(); }
    // Every category reported loaded: the panels read their data.
    void Sync();

private:
    bool Build(const DevsimLauncher& devsim, int channels);

    JXCServer* m_server = nullptr;
    ServerEventFeed m_feed;
    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    RefPtr<IVMSDataPanelVIEW> m_view;
    QString m_error;
};
