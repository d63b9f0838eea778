// Entry point of every test program: one QApplication (headless under ctest), then GoogleTest.
#include "FolderReaper.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // before any thread: the reaper is a fork of this process
    FolderReaper::Start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    FolderReaper::Ended();
    return result;
}
