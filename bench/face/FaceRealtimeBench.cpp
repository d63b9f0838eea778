// Faces on every channel of a simulated recorder through the real-time face page (live cells, smart
// streams, frame handling, the capture strip and the comparison column) for a while. The simulator's faces
// cycle through persons 1-8, of whom 1-4 are in its face database, so half of the faces are compared: every
// comparison must reach the comparison thread (against the simulator's own count of faces sent), the newest
// on top; the GUI thread's longest gap (with its longest event and its wait for a core) and memory after the
// first minute are measured.
// Usage: FaceRealtimeBench [seconds=600] [channels=16] [faces a second per channel=10] [lying: every picture
// claims 22000 x 22000 in a few hundred bytes]; run by hand, never by ctest.
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/PageFaceSmart.h"
#include "support/BenchFigures.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/GuiGapClock.h"
#include "support/SmartStream.h"

#include "../GuiThreadProbe.h"

#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"

#include "Plimsa/VMSPermWidget.h"

#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace {
constexpr int kPersons = 8;
constexpr int kKnown = 4;
} // namespace

int main(int argc, char** argv)
{
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int channels = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 10;

    const bool lying = argc > 4 && QByteArray(argv[4]) == "lying";
    DevsimLauncher sim(QStringList{QStringLiteral("--type"), QStringLiteral("NVR"),
                                   QStringLiteral("--channels"), QString::number(channels),
                                   QStringLiteral("--smart"), QStringLiteral("all"),
                                   QStringLiteral("--smart-rate"), QString::number(rate),
                                   QStringLiteral("--smart-kinds"), QStringLiteral("0")} +
                       (lying ? QStringList{QStringLiteral("--lying-pictures")} : QStringList()));
    if (!StartSim(sim, 60000))
        return 1;
    BenchStore store;
    if (!store.IsOpen())
        return 1;
    store.UsePictureFolder();
    store.AddNvr(sim, channels);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    auto* page = new PageFaceSmart(118);
    page->resize(1600, 1000);
    page->show();
    ShowGroupInPreview(page->GetPreview(), channels);

    GuiGapClock gaps;

    // known faces among those each channel sent: persons cycle 1-8 from the first
    const auto knownSent = [&] {
        qint64 known = 0;
        for (int channel = 1; channel <= channels; ++channel) {
            const qint64 sent = SmartSent(sim, channel);
            known += sent / kPersons * kKnown + std::min<qint64>(sent % kPersons, kKnown);
        }
        return known;
    };
    QElapsedTimer run;
    RssSamples rss;
    const WarmedRun gapsMs = RunAfterWarmUp(app, run, seconds, gaps, rss);
    const qint64 expected = knownSent();
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 60000 && page->Offered() < expected)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 offered = page->Offered();
    QStringList top;
    for (int place = 0; place < 3 && page->GetComparePanel()->GetTile(place); ++place)
        top << page->GetComparePanel()->GetTile(place)->GetTimeLabel()->text();
    // newest first: the top tiles' times ("hh:mm:ss" of one day) never rise from the top down
    QStringList ordered = top;
    std::sort(ordered.begin(), ordered.end(), std::greater<QString>());
    const bool newestFirst = !top.isEmpty() && ordered == top;
    page->GetPreview()->OnCloseAll();
    printf("seconds=%d channels=%d faces=%d/s/channel (half of them known)\n", seconds, channels, rate);
    printf("comparisons-expected=%lld offered=%lld (%.1f/s) results=%lld top-times=[%s] newest-first=%s\n",
           static_cast<long long>(expected), static_cast<long long>(offered),
           offered * 1000.0 / run.elapsed(), static_cast<long long>(page->GetFrameHandler()->Results()),
           qPrintable(top.join(QLatin1Char(' '))), newestFirst ? "yes" : "no");
    printf("longest-gui-gap-ms=%lld gaps-over-%lld-ms=%d (first 15 s, windows opening: %lld) "
           "rss-after-first-minute-kb=[%ld..%ld] (%.1f%%)\n",
           static_cast<long long>(gapsMs.runGapMs), static_cast<long long>(GuiGapClock::kLongGapMs),
           gapsMs.runLongGaps, static_cast<long long>(gapsMs.openingGapMs), rss.Min(), rss.Max(),
           rss.GrowthPercent());
    printf(
        "longest-event-ms=%lld (%s) gui-on-core-ms=%.0f gui-waiting-for-core-ms=%.0f gui-major-faults=%ld\n",
        static_cast<long long>(app.LongestEventMs()), qPrintable(app.LongestEvent()), app.OnCoreMs(),
        app.WaitingForCoreMs(), app.MajorFaults());
    printf("longest-tick-gap=[%s] machine-gap-ms=%lld machine-gaps-over-%lld-ms=%d\n",
           qPrintable(app.LongestTickGap()), static_cast<long long>(gapsMs.machineGapMs),
           static_cast<long long>(GuiGapClock::kLongGapMs), gapsMs.machineLongGaps);
    const bool complete = offered >= expected;
    delete page;
    return complete ? 0 : 2;
}
