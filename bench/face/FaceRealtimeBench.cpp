// Faces on every channel of a simulated recorder through the real-time face page (live cells, smart
// streams, frame handling, the capture strip and the comparison column) for a while. The simulator's faces
// cycle through persons 1-8, of whom 1-4 are in its face database, so half of the faces are compared: every
// comparison must reach the comparison thread (against the simulator's own count of faces sent), the newest
// on top; the GUI thread's longest gap (with its longest event and its wait for a core) and memory after the
// first minute are measured.
// Usage: FaceRealtimeBench [seconds=600] [channels=16] [faces a second per channel=10]; run by hand, never by
// ctest.
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/PageFaceSmart.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "../GuiThreadProbe.h"

#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"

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
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;
constexpr int kPersons = 8;
constexpr int kKnown = 4;

long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

qint64 Field(const QString& line, const QString& name)
{
    for (const QString& part : line.split(QLatin1Char(' '))) {
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1).toLongLong();
    }
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int channels = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 10;

    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(channels), QStringLiteral("--smart"), QStringLiteral("all"),
                        QStringLiteral("--smart-rate"), QString::number(rate),
                        QStringLiteral("--smart-kinds"), QStringLiteral("0")});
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
    const QString pictures = data.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = pictures;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Bench NVR"));
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetOnline(1);
    device->SetChanNumber(channels);
    device->UpdateDeviceURL();
    JXCCreateData(server, VMS_CAT_DEVICE, device.get());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= channels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Cam %1").arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    JXCBatchAddChn(server, list.get(), true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    auto* page = new PageFaceSmart(118);
    page->resize(1600, 1000);
    page->show();
    page->GetPreview()->OnSelectView(channels <= 16 ? 16 : 25);
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg);
    message->SetSourceType(PreviewDragDropMSg::Group);
    message->SetIDs({kDefaultGroup});
    page->GetPreview()->OnAddChannelIndex(0, QString::fromUtf8(message->ToJsonString()));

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

    // known faces among those each channel sent: persons cycle 1-8 from the first
    const auto knownSent = [&] {
        qint64 known = 0;
        for (int channel = 1; channel <= channels; ++channel) {
            const qint64 sent = std::max<qint64>(
                0, Field(sim.Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("sent")));
            known += sent / kPersons * kKnown + std::min<qint64>(sent % kPersons, kKnown);
        }
        return known;
    };
    QElapsedTimer run;
    run.start();
    std::vector<long> rss;
    qint64 nextSample = 60000;
    // the windows open and their decoders start in the first seconds: the gap while faces stream after that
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
    const long rssMin = rss.empty() ? 0 : *std::min_element(rss.begin(), rss.end());
    const long rssMax = rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end());
    printf("seconds=%d channels=%d faces=%d/s/channel (half of them known)\n", seconds, channels, rate);
    printf("comparisons-expected=%lld offered=%lld (%.1f/s) results=%lld top-times=[%s] newest-first=%s\n",
           static_cast<long long>(expected), static_cast<long long>(offered),
           offered * 1000.0 / run.elapsed(), static_cast<long long>(page->GetFrameHandler()->Results()),
           qPrintable(top.join(QLatin1Char(' '))), newestFirst ? "yes" : "no");
    printf("longest-gui-gap-ms=%lld (first 15 s, windows opening: %lld) rss-after-first-minute-kb=[%ld..%ld] "
           "(%.1f%%)\n",
           static_cast<long long>(runGap), static_cast<long long>(startGap), rssMin, rssMax,
           rssMin > 0 ? (rssMax - rssMin) * 100.0 / rssMin : 0.0);
    printf("longest-event-ms=%lld (%s) gui-on-core-ms=%.0f gui-waiting-for-core-ms=%.0f\n",
           static_cast<long long>(app.LongestEventMs()), qPrintable(app.LongestEvent()), app.OnCoreMs(),
           app.WaitingForCoreMs());
    const bool complete = offered >= expected;
    delete page;
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return complete ? 0 : 2;
}
