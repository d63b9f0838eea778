// A window with a 4 x 4 panel of sample live cells playing the channels of a simulated NVR: for looking
// at the cell framework with a real mouse (or xdotool under Xvfb). Prints its status line on every change.
#include "CellWindow.h"

#include "shell/AppStyleSheet.h"
#include "support/DevsimLauncher.h"
#include "support/WindowProgram.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("channels"), QStringLiteral("Channels to play (default 16)."),
                      QStringLiteral("n"), QStringLiteral("16")});
    parser.process(app);
    // the client's look: its style sheets from the bundle
    AppStyleSheet::Apply(QCoreApplication::applicationDirPath());
    const int channels = qBound(1, parser.value(QStringLiteral("channels")).toInt(), 64);

    DevsimLauncher devsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                           QString::number(channels)});
    if (!devsim.Start()) {
        std::fprintf(stderr, "cellwindow: devsim did not start: %s\n", qPrintable(devsim.Error()));
        return 1;
    }
    CellWindow window(channels, [&devsim](int channel) {
        return devsim.DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=2").arg(channel);
    });
    PrintStatusAndPlaces(window);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
