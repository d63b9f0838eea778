// A window with a 4 x 4 live cell panel on a simulated NVR: for looking at the live cells with a real
// mouse (or X input under Xvfb). It keeps its data in a fresh folder and prints its status line and the
// places to click on every change.
#include "LiveWindow.h"
#include "SimulatedNvr.h"

#include "support/WindowProgram.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WindowProgram program(app, "livewindow");
    constexpr int kChannels = 16;
    if (!program.StartDevsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                              QString::number(kChannels), QStringLiteral("--password"),
                              QStringLiteral("Live@sim:1"), QStringLiteral("--count"), QStringLiteral("2"),
                              QStringLiteral("--smart-light"), QStringLiteral("0,1,2")}) ||
        !program.OpenServer())
        return 1;
    DevsimLauncher& devsim = program.Devsim();
    const JXCHandle server = program.Server();
    const RefPtr<IVMSDataDEV> nvr = StoreSimulatedNvr(server, devsim, QStringLiteral("Hall NVR"), kChannels);
    const RefPtr<IVMSDataDEV> changed =
        StoreSimulatedNvr(server, devsim, QStringLiteral("Gate NVR"), 1, QStringLiteral("Old@sim:1"), 1);
    if (!nvr || !changed)
        return 1;
    constexpr int kAbilitySmartLight = 8; // the simulator's channels have smart lights
    nvr->SetSupport(kAbilitySmartLight, true);
    JXCUpdateDev(server, nvr.get());
    LiveWindow::Sources sources;
    sources.channels = ChannelsOf(nvr.get(), kChannels);
    sources.passwordChanged = ChannelsOf(changed.get(), 1).first();
    sources.setOffline = [&devsim](bool offline) { devsim.SetOffline(offline); };
    int rc = 0;
    {
        LiveWindow window(sources);
        PrintStatusAndPlaces(window);
        window.resize(1280, 800);
        window.show();
        window.Button(QStringLiteral("open"))->click();
        rc = app.exec();
    }
    return rc;
}
