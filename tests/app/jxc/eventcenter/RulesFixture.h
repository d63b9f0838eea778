#pragma once

#include "support/TempDataDir.h"

#include "support/ServerEventFeed.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The embedded server with its notices delivered to the pages as application events, an administrator with
// every right, English texts, the notices shown, and devices stored with their channels in the default
// group (so that they get their event rules).
class RulesFixture : public ::testing::Test
{
protected:
    static constexpr int kWaitMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // Every category loaded: pages get their initial data.
    void Sync();
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);
    QStringList TakeNotices();
    // A stored device of that type with channels 1..channels in the default group; its id.
    uint32_t AddDevice(const QString& name, int channels, uint16_t type, uint16_t port);

    TempDataDir m_dir;
    JXCServer* m_server = nullptr;

private:
    ServerEventFeed m_feed;
    QStringList m_notices;
    QMetaObject::Connection m_noticeConnection;
};
