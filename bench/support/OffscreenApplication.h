#pragma once

#include "JXBase/JXWakeup.h"

#include <QApplication>

// A bench's application: benches draw into memory, whatever display is around.
class OffscreenApplication : public QApplication
{
public:
    // the GUI thread is scheduled as the client's
    OffscreenApplication(int& argc, char** argv) : QApplication(Offscreen(argc), argv)
    {
        JXRunPromptlyAfterWakeup();
    }

private:
    // the platform is chosen before the application starts
    static int& Offscreen(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};
