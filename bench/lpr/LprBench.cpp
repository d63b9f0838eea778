// Plates read on every lane of a simulated plate camera through the real-time plates tab (live cells, smart
// streams, frame handling, blending, the strip's tiles) for a while: every plate handed to the strip once,
// none lost against the simulator's own count, the strip newest first, the GUI thread's longest gap (after
// the windows opened, and while they opened), the longest single event the GUI thread handled and how long it
// waited for a core, memory after the first minute and CPU per plate. Usage: LprBench [seconds=600]
// [lanes=16] [plates a second per lane=2]; run by hand.
#include "lpr/PageAnpr.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "lpr/realtime/PageLprRealtime.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IShowBlend.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "../GuiThreadProbe.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;

long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

qint64 Field(const QString& line, const QString& name)
{
    for (const QString& part : line.split(QLatin1Char(' ')))
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1).toLongLong();
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int lanes = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 2;

    DevsimLauncher sim({QStringLiteral("--plates"), QStringLiteral("--channels"), QString::number(lanes),
                        QStringLiteral("--smart-rate"), QString::number(rate)});
    if (!sim.Start(60000)) {
        fprintf(stderr, "devsim: %s\n", qPrintable(sim.Error()));
        return 1;
    }
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, data.path()) != 0)
        return 1;
    DevicesStatusServices::SetServer(server);
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder =
        data.filePath(QStringLiteral("pictures"));
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Bench lanes"));
    device->SetType(VMS_DEV_IPC);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetOnline(1);
    device->SetChanNumber(lanes);
    device->SetSupport(17, true);
    device->UpdateDeviceURL();
    JXCCreateData(server, VMS_CAT_DEVICE, device.get());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= lanes; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Lane %1").arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    JXCBatchAddChn(server, list.get(), true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    auto* page = new PageAnpr(113);
    page->resize(1600, 900);
    page->show();
    PageLprRealtime* realtime = page->GetRealtimeTab();
    realtime->GetPreview()->OnSelectView(lanes <= 16 ? 16 : 25);
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg);
    message->SetSourceType(PreviewDragDropMSg::Group);
    message->SetIDs({kDefaultGroup});
    realtime->GetPreview()->OnAddChannelIndex(0, QString::fromUtf8(message->ToJsonString()));

    QElapsedTimer gapClock;
    gapClock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = gapClock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start(5);
    const auto sentBySim = [&] {
        qint64 sent = 0;
        for (int lane = 1; lane <= lanes; ++lane)
            sent += std::max<qint64>(
                0, Field(sim.Smart(QStringLiteral("idc=%1").arg(lane)), QStringLiteral("sent")));
        return sent;
    };
    const double cpuStart = CpuSeconds();
    QElapsedTimer run;
    run.start();
    std::vector<long> rss;
    qint64 nextSample = 60000;
    // the windows open and their decoders start in the first seconds: the gap while plates stream after that
    constexpr qint64 kWarmUpMs = 15000;
    qint64 startGap = -1;
    // waits for the next event (the ticker's at the latest): a loop that polls would keep a core busy that
    // the decoders and the simulator need
    while (run.elapsed() < seconds * 1000LL) {
        app.processEvents(QEventLoop::WaitForMoreEvents);
        if (startGap < 0 && run.elapsed() >= kWarmUpMs) {
            startGap = longestGap;
            longestGap = 0;
            app.Measure(true);
        }
        if (run.elapsed() >= nextSample) {
            rss.push_back(RssKb());
            nextSample += 30000;
        }
    }
    const qint64 runGap = longestGap;
    app.Measure(false);
    const qint64 sent = sentBySim();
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
    const long first = rss.empty() ? -1 : rss.front();
    const long last = rss.empty() ? -1 : rss.back();
    printf("lanes=%d rate=%d seconds=%d sent=%lld taken=%lld lost=%lld longest-gap-ms=%lld rss-first-kb=%ld "
           "rss-last-kb=%ld cpu-ms-per-plate=%.3f\n",
           lanes, rate, seconds, static_cast<long long>(sent), static_cast<long long>(strip->GetTaken()),
           static_cast<long long>(std::max<qint64>(0, sent - strip->GetTaken())),
           static_cast<long long>(runGap), first, last,
           strip->GetTaken() > 0 ? cpu * 1000.0 / strip->GetTaken() : 0.0);
    printf("strip-times=[%s] newest-first=%s\n", qPrintable(shownTimes.join(QLatin1Char(' '))),
           newestFirst ? "yes" : "no");
    printf("handled=%lld overrun=%llu longest-gap-ms-while-opening=%lld longest-event-ms=%lld (%s) "
           "gui-on-core-ms=%.0f gui-waiting-for-core-ms=%.0f\n",
           static_cast<long long>(realtime->GetFrameHandler()->Results()),
           static_cast<unsigned long long>(realtime->GetShowBlend()->Overrun()),
           static_cast<long long>(startGap), static_cast<long long>(app.LongestEventMs()),
           qPrintable(app.LongestEvent()), app.OnCoreMs(), app.WaitingForCoreMs());
    delete page;
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return 0;
}
