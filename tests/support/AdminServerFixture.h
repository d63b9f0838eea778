#pragma once

#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"

#include <gtest/gtest.h>

// A fresh embedded server in a temporary data folder, with the administrator logged in.
class AdminServerFixture : public ::testing::Test
{
protected:
    static constexpr const char* kAdmin = "admin";
    static constexpr const char* kPassword = "Start-Pass-2024";

    void SetUp() override
    {
        ASSERT_EQ(JXCInitialize(), 0);
        ASSERT_EQ(JXCCreateServer(&m_server, m_data.path()), 0);
        ASSERT_EQ(JXCCreateAdministrator(m_server, QLatin1String(kAdmin), QLatin1String(kPassword)), 0);
        ASSERT_EQ(JXCUserLogin(m_server, QLatin1String(kAdmin), QLatin1String(kPassword)), 0);
    }

    void TearDown() override
    {
        JXCDeleteServer(m_server);
        JXCInvalidate();
    }

    TempDataDir m_data;
    JXCServer* m_server = nullptr;
};
