#pragma once

#include "support/CloudsimLauncher.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "support/NoticeLog.h"
#include "support/ServerEventFeed.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A fresh local server and cloud simulator per test, one device simulator for the whole program behind the
// cloud: device kDeviceId, 4 channels, verification code kCode. Accounts alice, bob and dave (dave locks
// after three wrong passwords). The platforms come from the data folder's "config.ini", as in the client.
class CloudFixture : public ::testing::Test
{
protected:
    static constexpr int kWaitMs = 20000;
    static const QString kAlice;
    static const QString kAlicePwd;
    static const QString kBob;
    static const QString kBobPwd;
    static const QString kDave;
    static const QString kDavePwd;
    static const QString kDeviceId;
    static const QString kCode;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the cloud with the device; owner: an account the device is bound to already, or empty.
    void StartCloud(const QString& owner = QString());
    // Every data category reported loaded: the dispatchers get their initial data.
    void Sync();
    uint32_t StoreAccount(const QString& user, const QString& password, bool enabled, bool autoLogin,
                          int state, int type = 1);
    RefPtr<IVMSDataCloud> StoredAccount(uint32_t id) const;
    std::vector<RefPtr<IVMSDataDEV>> StoredDevices() const;
    QStringList Notices() const { return m_notices.Notices(); }

    // Runs act on the first visible top-level widget of type T once it shows (a modal dialog's loop).
    template <class T> static void WhenShown(std::function<void(T*)> act)
    {
        auto* timer = new QTimer();
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<T*>(widget);
                if (found && found->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    act(found);
                    return;
                }
            }
        });
        timer->start();
    }

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    std::unique_ptr<CloudsimLauncher> m_cloud;
    JXCServer* m_server = nullptr;

private:
    ServerEventFeed m_feed;
    NoticeLog m_notices;
};
