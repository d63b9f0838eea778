// Detections with pictures on every channel of a simulated recorder through the AI-detection page (live
// cells, smart streams, frame handling, blending, picture saving, the result list) for a while: every result
// listed once and in order, none lost against the simulator's own count, every picture on disk, the GUI
// thread's longest gap, memory after the first minute and CPU per result. With slow-disk-ms each picture
// write takes that long: the bounded picture queue then drops its oldest, and the bench says how many.
// Usage: SmartBench [seconds=600] [channels=16] [detections a second per channel=10] [slow-disk-ms=0]; run
// by hand, never by ctest.
#include "smart/detect/PageSmartDetect.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/records/ISmartInfo.h"
#include "smart/workers/IPictureSave.h"
#include "support/BenchFigures.h"
#include "support/BenchGoals.h"
#include "support/DevsimLauncher.h"
#include "support/GuiGapClock.h"
#include "support/SimulatedRecorder.h"
#include "support/SmartStream.h"
#include "support/OffscreenApplication.h"

#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {
int FilesUnder(const QString& folder)
{
    int files = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    return files;
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int channels = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 10;
    const int slowDiskMs = argc > 4 ? atoi(argv[4]) : 0;

    SimulatedRecorder recorder(channels, {QStringLiteral("--smart"), QStringLiteral("all"),
                                          QStringLiteral("--smart-rate"), QString::number(rate)});
    if (!recorder.Start(60000, false, true))
        return 1;
    DevsimLauncher& sim = recorder.Sim();
    const QString pictures = recorder.Store().UsePictureFolder();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    auto* page = new PageSmartDetect(114);
    page->resize(1600, 900);
    page->show();
    if (slowDiskMs > 0)
        page->GetPictureSave()->SetWriter([slowDiskMs](const QString& path, const QByteArray& bytes) {
            QThread::msleep(static_cast<unsigned long>(slowDiskMs));
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
        });
    RealtimeResultListPanel* results = page->GetResultPanel();
    uint64_t lastSerial = 0;
    long shown = 0;
    long outOfOrder = 0;
    long skipped = 0;
    long pictureCount = 0;
    QObject::connect(results, &RealtimeResultListPanel::sigResultShown, [&](int, ISmartInfo* record) {
        ++shown;
        // A gap is no disorder: the blending thread drops results no pass took before newer ones came
        // (the tiles show only the newest).
        if (record->GetSerial() <= lastSerial)
            ++outOfOrder;
        else
            skipped += static_cast<long>(record->GetSerial() - lastSerial - 1);
        lastSerial = record->GetSerial();
        pictureCount += record->GetKind() == SMART_KIND_FACE ? 3 : 2;
    });
    // every channel in a window of its own
    ShowGroupInPreview(page->GetPreview(), channels);

    // the GUI thread's longest gap between ticks of a 5 ms timer
    GuiGapClock gaps;
    const double cpuStart = CpuSeconds();
    QElapsedTimer run;
    run.start();
    RssSamples rss;
    while (run.elapsed() < seconds * 1000LL) {
        app.processEvents(QEventLoop::WaitForMoreEvents);
        rss.Poll(run.elapsed());
    }
    const qint64 runGap = gaps.Longest();
    // what the simulator sent by now must all come through
    const qint64 sent = SmartSentOn(sim, channels);
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 60000 && page->GetFrameHandler()->Results() < sent)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 handled = page->GetFrameHandler()->Results();
    const double cpu = CpuSeconds() - cpuStart;
    page->GetPreview()->OnCloseAll();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    while (settle.elapsed() < 60000 && page->GetPictureSave()->Queued() > 0)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 written = page->GetPictureSave()->Written();
    const qint64 dropped = page->GetPictureSave()->Dropped();
    const qint64 failed = page->GetPictureSave()->Failed();
    const int files = FilesUnder(pictures);

    printf("seconds=%d channels=%d rate=%d/s/channel slow-disk-ms=%d\n", seconds, channels, rate, slowDiskMs);
    printf("simulator-sent=%lld handled=%lld (%.1f/s) listed=%ld listed-out-of-order=%ld "
           "passed-over-unseen=%ld\n",
           static_cast<long long>(sent), static_cast<long long>(handled), handled * 1000.0 / run.elapsed(),
           shown, outOfOrder, skipped);
    printf("pictures-expected>=%ld written=%lld files=%d dropped=%lld failed=%lld\n", pictureCount,
           static_cast<long long>(written), files, static_cast<long long>(dropped),
           static_cast<long long>(failed));
    printf("longest-gui-gap-ms=%lld rss-after-first-minute-kb=[%ld..%ld] (%.1f%%) cpu-s=%.1f "
           "cpu-ms-per-result=%.2f\n",
           static_cast<long long>(runGap), rss.Min(), rss.Max(), rss.GrowthPercent(), cpu,
           handled > 0 ? cpu * 1000.0 / handled : 0.0);
    BenchGoals& goals = BenchGoals::Get();
    goals.Check("every detection the simulator sent handled",
                Figure("%lld of %lld", static_cast<long long>(handled), static_cast<long long>(sent)),
                handled >= sent);
    goals.Check("results listed newest first", Figure("%ld listed, %ld out of order", shown, outOfOrder),
                outOfOrder == 0);
    if (slowDiskMs == 0)
        goals.Check("every picture written",
                    Figure("%lld written, %d files, %lld dropped", static_cast<long long>(written), files,
                           static_cast<long long>(dropped)),
                    dropped == 0 && files == written);
    delete page;
    return goals.ExitCode();
}
