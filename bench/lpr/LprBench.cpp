// Plates read on every lane of a simulated plate camera through the real-time plates tab (live cells, smart
// streams, frame handling, blending, the strip's tiles) for a while: every plate handed to the strip once,
// none lost against the simulator's own count, the strip newest first, the GUI thread's longest gap (after
// the windows opened, and while they opened), the longest single event the GUI thread handled and how long it
// waited for a core, memory after the first minute and CPU per plate. Usage: LprBench [seconds=600]
// [lanes=16] [plates a second per lane=2] [lying: every picture claims 22000 x 22000 in a few hundred
// bytes]; run by hand.
#include "lpr/PageAnpr.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "lpr/realtime/PageLprRealtime.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IShowBlend.h"
#include "support/BenchFigures.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/GuiGapClock.h"
#include "support/SimDeviceRecord.h"
#include "support/SmartStream.h"

#include "../GuiThreadProbe.h"

#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int lanes = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 2;

    const bool lying = argc > 4 && QByteArray(argv[4]) == "lying";
    DevsimLauncher sim(QStringList{QStringLiteral("--plates"), QStringLiteral("--channels"),
                                   QString::number(lanes), QStringLiteral("--smart-rate"),
                                   QString::number(rate)} +
                       (lying ? QStringList{QStringLiteral("--lying-pictures")} : QStringList()));
    if (!StartSim(sim, 60000))
        return 1;
    BenchStore store;
    if (!store.IsOpen())
        return 1;
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder =
        store.Data().filePath(QStringLiteral("pictures"));
    RefPtr<IVMSDataDEV> device = OnlineSimDeviceRecord(sim, QStringLiteral("Bench lanes"), VMS_DEV_IPC);
    device->SetChanNumber(lanes);
    device->SetSupport(17, true);
    device->UpdateDeviceURL();
    JXCCreateData(store.Server(), VMS_CAT_DEVICE, device.get());
    StoreSimChannels(store.Server(), device.get(), lanes, QStringLiteral("Lane %1"), true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    auto* page = new PageAnpr(113);
    page->resize(1600, 900);
    page->show();
    PageLprRealtime* realtime = page->GetRealtimeTab();
    ShowGroupInPreview(realtime->GetPreview(), lanes);

    GuiGapClock gaps;
    const double cpuStart = CpuSeconds();
    QElapsedTimer run;
    RssSamples rss;
    const WarmedRun gapsMs = RunAfterWarmUp(app, run, seconds, gaps, rss);
    const qint64 sent = SmartSentOn(sim, lanes);
    QElapsedTimer drain;
    drain.start();
    LprSnapshotPanel* strip = realtime->GetSnapshotPanel();
    while (strip->GetTaken() < sent && drain.elapsed() < 10000)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    // newest first in the order the blending thread took them: the strip's capture times (to the second,
    // lanes' clocks differ within one) never rise from place 0 on
    bool newestFirst = true;
    QStringList shownTimes;
    for (LprView* tile : strip->GetTiles()) {
        LprInfoSnapshot* copy = tile->GetSnapshotCopy();
        if (tile->HasContent()) {
            newestFirst = newestFirst && (shownTimes.isEmpty() || copy->captureTime <= shownTimes.last());
            shownTimes << copy->captureTime;
        }
        copy->Release();
    }
    const double cpu = CpuSeconds() - cpuStart;
    printf("lanes=%d rate=%d seconds=%d sent=%lld taken=%lld lost=%lld longest-gap-ms=%lld "
           "gaps-over-%lld-ms=%d rss-first-kb=%ld "
           "rss-last-kb=%ld cpu-ms-per-plate=%.3f\n",
           lanes, rate, seconds, static_cast<long long>(sent), static_cast<long long>(strip->GetTaken()),
           static_cast<long long>(std::max<qint64>(0, sent - strip->GetTaken())),
           static_cast<long long>(gapsMs.runGapMs), static_cast<long long>(GuiGapClock::kLongGapMs),
           gapsMs.runLongGaps, rss.First(), rss.Last(),
           strip->GetTaken() > 0 ? cpu * 1000.0 / strip->GetTaken() : 0.0);
    printf("strip-times=[%s] newest-first=%s\n", qPrintable(shownTimes.join(QLatin1Char(' '))),
           newestFirst ? "yes" : "no");
    printf("handled=%lld overrun=%llu longest-gap-ms-while-opening=%lld longest-event-ms=%lld (%s) "
           "gui-on-core-ms=%.0f gui-waiting-for-core-ms=%.0f gui-major-faults=%ld\n",
           static_cast<long long>(realtime->GetFrameHandler()->Results()),
           static_cast<unsigned long long>(realtime->GetShowBlend()->Overrun()),
           static_cast<long long>(gapsMs.openingGapMs), static_cast<long long>(app.LongestEventMs()),
           qPrintable(app.LongestEvent()), app.OnCoreMs(), app.WaitingForCoreMs(), app.MajorFaults());
    printf("longest-tick-gap=[%s] machine-gap-ms=%lld machine-gaps-over-%lld-ms=%d\n",
           qPrintable(app.LongestTickGap()), static_cast<long long>(gapsMs.machineGapMs),
           static_cast<long long>(GuiGapClock::kLongGapMs), gapsMs.machineLongGaps);
    const qint64 lost = std::max<qint64>(0, sent - strip->GetTaken());
    delete page;
    // the goals it checks: every plate sent reaches the strip, newest first
    if (lost > 0 || !newestFirst) {
        fprintf(stderr, "missed: %lld plates lost, newest first %s\n", static_cast<long long>(lost),
                newestFirst ? "yes" : "no");
        return 2;
    }
    return 0;
}
