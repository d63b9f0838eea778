#pragma once

#include <QApplication>

// A bench's application: benches draw into memory, whatever display is around.
class OffscreenApplication : public QApplication
{
public:
    OffscreenApplication(int& argc, char** argv) : QApplication(Offscreen(argc), argv) {}

private:
    // the platform is chosen before the application starts
    static int& Offscreen(int& argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};
