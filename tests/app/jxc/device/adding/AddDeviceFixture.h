#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

class AddDeviceDialog;
class QComboBox;
class QLineEdit;
class QWidget;

// A fresh local server per test and one device simulator for the whole program.
class AddDeviceFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Stored devices, in id order.
    std::vector<RefPtr<IVMSDataDEV>> StoredDevices() const;
    RefPtr<IVMSDataDEV> StoredDevice(uint32_t id) const;
    // Texts of the failure notices shown since the test began.
    QStringList Notices() const;
    // Waits for a status record of the device saying it is online.
    bool WaitOnline(uint32_t deviceId, int timeoutMs);

    // The operator's choice of a box's entry: the list opened, the entry reached with the keys, Return.
    static void ChooseEntry(QComboBox* box, int index);

    template <class T> static T* Child(QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    JXCServer* m_server = nullptr;

private:
    RefPtr<IJXCallback> m_serverCallback;
    mutable std::mutex m_mutex;
    std::vector<uint32_t> m_online;
    QStringList m_notices;
};
