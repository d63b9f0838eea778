// The lighter live-view widget beside a simulated NVR of four channels, with its group tree and saved
// views: for looking at it with a real mouse (or X input under Xvfb). It keeps its data in a fresh folder
// and prints its status line on every change.
#include "LightStage.h"
#include "LightViewWindow.h"

#include "support/WindowProgram.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WindowProgram program(app, "lightview");
    constexpr int kChannels = 4;
    if (!program.StartDevsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                              QString::number(kChannels)}))
        return 1;
    int rc = 0;
    {
        LightStage stage(program.DataPath(), program.Devsim(), kChannels);
        if (!stage.Error().isEmpty()) {
            std::fprintf(stderr, "lightview: %s\n", qPrintable(stage.Error()));
            return 1;
        }
        LightViewWindow window(stage.Server());
        QObject::connect(&window, &LightViewWindow::sigStatusChanged, [](const QString& text) {
            std::printf("status %s\n", qPrintable(text));
            std::fflush(stdout);
        });
        window.resize(1280, 800);
        window.show();
        QTimer::singleShot(0, [&stage] { stage.Sync(); });
        rc = app.exec();
    }
    return rc;
}
