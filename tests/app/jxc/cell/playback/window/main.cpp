// A window with a 2 x 2 playback cell panel on a simulated NVR's recordings of yesterday: for looking at
// the playback cells with a real mouse (or X input under Xvfb). It keeps its data in a fresh folder and
// prints its status line and the places to click on every change.
#include "PlaybackWindow.h"
#include "SimulatedNvr.h"

#include "support/WindowProgram.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WindowProgram program(app, "playbackwindow");
    constexpr int kChannels = 4;
    if (!program.StartDevsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                              QString::number(kChannels), QStringLiteral("--password"),
                              QStringLiteral("Play@sim:1")}) ||
        !program.OpenServer())
        return 1;
    const RefPtr<IVMSDataDEV> nvr =
        StoreSimulatedNvr(program.Server(), program.Devsim(), QStringLiteral("Hall NVR"), kChannels);
    if (!nvr)
        return 1;
    PlaybackWindow::Sources sources;
    sources.deviceId = nvr->GetID();
    sources.channels = kChannels;
    sources.day = QDate::currentDate().addDays(-1);
    int rc = 0;
    {
        PlaybackWindow window(sources);
        PrintStatusAndPlaces(window);
        window.resize(1280, 800);
        window.show();
        rc = app.exec();
    }
    return rc;
}
