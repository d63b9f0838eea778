// A window with a 2 x 2 playback cell panel on a simulated NVR's recordings of yesterday: for looking at
// the playback cells with a real mouse (or X input under Xvfb). It keeps its data in a fresh folder and
// prints its status line and the places to click on every change.
#include "PlaybackWindow.h"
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
    constexpr int kChannels = 4;
    DevsimLauncher devsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                           QString::number(kChannels), QStringLiteral("--password"),
                           QStringLiteral("Play@sim:1")});
    if (!devsim.Start()) {
        std::fprintf(stderr, "playbackwindow: devsim did not start: %s\n", qPrintable(devsim.Error()));
        return 1;
    }
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, data.path()) != 0) {
        std::fprintf(stderr, "playbackwindow: no data store\n");
        return 1;
    }
    DevicesStatusServices::SetServer(server);
    const RefPtr<IVMSDataDEV> nvr = StoreSimulatedNvr(server, devsim, QStringLiteral("Hall NVR"), kChannels);
    if (!nvr)
        return 1;
    PlaybackWindow::Sources sources;
    sources.deviceId = nvr->GetID();
    sources.channels = kChannels;
    sources.day = QDate::currentDate().addDays(-1);
    int rc = 0;
    {
        PlaybackWindow window(sources);
        QObject::connect(&window, &PlaybackWindow::sigStatusChanged, [&window](const QString& text) {
            std::printf("status %s\n%s\n", qPrintable(text), qPrintable(window.PlacesText()));
            std::fflush(stdout);
        });
        window.resize(1280, 800);
        window.show();
        rc = app.exec();
    }
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return rc;
}
