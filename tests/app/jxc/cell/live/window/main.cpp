// A window with a 4 x 4 live cell panel on a simulated NVR: for looking at the live cells with a real
// mouse (or X input under Xvfb). It keeps its data in a fresh folder and prints its status line and the
// places to click on every change.
#include "LiveWindow.h"
#include "SimulatedNvr.h"

#include "base/DevicesStatusServices.h"
#include "shell/AppStyleSheet.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppStyleSheet::Apply(QCoreApplication::applicationDirPath());
    auto* english = new VMSTranslator(&app);
    english->LoadLanguage(QStringLiteral("en"));
    QCoreApplication::installTranslator(english);
    constexpr int kChannels = 16;
    DevsimLauncher devsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                           QString::number(kChannels), QStringLiteral("--password"),
                           QStringLiteral("Live@sim:1"), QStringLiteral("--count"), QStringLiteral("2"),
                           QStringLiteral("--smart-light"), QStringLiteral("0,1,2")});
    if (!devsim.Start()) {
        std::fprintf(stderr, "livewindow: devsim did not start: %s\n", qPrintable(devsim.Error()));
        return 1;
    }
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, data.path()) != 0) {
        std::fprintf(stderr, "livewindow: no data store\n");
        return 1;
    }
    DevicesStatusServices::SetServer(server);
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
        QObject::connect(&window, &LiveWindow::sigStatusChanged, [&window](const QString& text) {
            std::printf("status %s\n%s\n", qPrintable(text), qPrintable(window.PlacesText()));
            std::fflush(stdout);
        });
        window.resize(1280, 800);
        window.show();
        window.Button(QStringLiteral("open"))->click();
        rc = app.exec();
    }
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return rc;
}
