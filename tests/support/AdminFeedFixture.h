#pragma once

#include "support/EventLoopWait.h"
#include "support/NoticeLog.h"
#include "support/ServerEventFeed.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The embedded server in a temporary data folder with its notices delivered to the pages as application
// events on the GUI thread, an administrator with every right logged in, busy work run at once, and the
// notifier's texts kept.
class AdminFeedFixture : public ::testing::Test
{
protected:
    static constexpr int kWaitMs = 10000;

    explicit AdminFeedFixture(const QString& adminPassword) : m_adminPassword(adminPassword) {}

    void SetUp() override
    {
        ASSERT_EQ(JXCInitialize(), 0);
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
        m_feed.Attach(m_server);
        ASSERT_EQ(JXCCreateAdministrator(m_server, QStringLiteral("admin"), m_adminPassword), 0);
        ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("admin"), m_adminPassword), 0);
        LoggedIn();
        ZODUD::BusyLoading::SetSynchronous(true);
        m_notices.Attach();
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    }

    void TearDown() override
    {
        m_notices.Detach();
        ZODUD::BusyLoading::SetSynchronous(false);
        Closing();
        JXCDeleteServer(m_server);
        m_server = nullptr;
        QCoreApplication::processEvents();
        JXCInvalidate();
        ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
    }

    // Once the administrator is in, before the pages' settings; and before the server goes.
    virtual void LoggedIn() {}
    virtual void Closing() {}

    // Every category loaded: pages get their initial data.
    void Sync() { JXCSyncronizeData(m_server, -1, true); }
    // Runs the event loop until done answers true (false when the wait ran out).
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
    {
        return RunEventLoopUntil(done, timeoutMs);
    }
    // The notices and texts the notifier showed since the last call.
    QStringList TakeNotices() { return m_notices.Take(); }

    TempDataDir m_dir;
    JXCServer* m_server = nullptr;

private:
    const QString m_adminPassword;
    ServerEventFeed m_feed;
    NoticeLog m_notices;
};
