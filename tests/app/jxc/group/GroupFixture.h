#pragma once

#include "support/AdminFeedFixture.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

class IVMSDataPreviewScreen;
class IVMSList;

// The embedded server in a temporary data folder with its notices delivered as application events on
// the GUI thread, an administrator logged in, English texts, and what the group tests build on it.
class GroupFixture : public AdminFeedFixture
{
protected:
    GroupFixture() : AdminFeedFixture(QStringLiteral("Group-Pass-2024")) {}

    void LoggedIn() override;
    void Closing() override;
    // The notices and texts the notifier showed since the last call, once queued events are handled.
    QStringList TakeNotices();

    // A device with channels (1281) and alarm inputs (1282) named "<name> cam <n>" and "<name> in <n>"; the
    // server does not watch it, so it is online only when a test reports it so.
    RefPtr<IVMSDataDEV> AddDevice(const QString& name, int channels, int alarmIns, uint16_t port = 0,
                                  uint16_t type = VMS_DEV_NVR);
    // A stored group holding the given inputs (channel and alarm-input records) of their devices.
    RefPtr<IVMSDataGRP> AddGroup(const QString& name, const std::vector<IVMSData*>& inputs = {});
    // A stored group holding every channel of a stored device.
    RefPtr<IVMSDataGRP> AddGroupOfChannels(const QString& name, uint32_t deviceId);
    // The current user's live-view screen 1 ("Main") stored into screen; the store's answer.
    int AddMainScreen(RefPtr<IVMSDataPreviewScreen>& screen);
    RefPtr<IVMSDataGRP> StoredGroup(uint32_t id) const;
    // Inputs of a device as stored.
    RefPtr<IVMSList> Inputs(uint32_t deviceId, uint32_t type) const;
    // The current user holds rights 9, 12 and 15 on every stored group item and device, except the items
    // (object type, id) listed in denied.
    void GrantRights(const std::vector<std::pair<uint32_t, uint32_t>>& denied = {});
};
