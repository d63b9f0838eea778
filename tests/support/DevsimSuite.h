#pragma once

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A suite sharing one simulator, started before its first test with Suite::DevsimArguments() (a public
// static of the suite, named as the template argument so that every suite has its own), and with
// kDataFolder a data folder of its own beside it. Base: ::testing::Test or a parameterised test.
template <class Suite, bool kDataFolder = false, class Base = ::testing::Test> class DevsimSuite : public Base
{
public:
    static void SetUpTestSuite()
    {
        if (kDataFolder)
            s_data = std::make_unique<TempDataDir>();
        s_devsim = std::make_unique<DevsimLauncher>(Suite::DevsimArguments());
        ASSERT_TRUE(s_devsim->Start()) << s_devsim->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        s_devsim.reset();
        s_data.reset();
    }

protected:
    static inline std::unique_ptr<TempDataDir> s_data;
    static inline std::unique_ptr<DevsimLauncher> s_devsim;
};
