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
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "cell/live/PreviewCellPanel.h"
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
#include "VAZavu/IJXSmartFrame.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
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
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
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
    for (const QString& part : line.split(QLatin1Char(' '))) {
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1).toLongLong();
    }
    return -1;
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int channels = argc > 2 ? atoi(argv[2]) : 16;
    const int rate = argc > 3 ? atoi(argv[3]) : 10;
    const int slowDiskMs = argc > 4 ? atoi(argv[4]) : 0;

    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(channels), QStringLiteral("--smart"), QStringLiteral("all"),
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

    auto* page = new PageSmartDetect(114);
    page->resize(1600, 900);
    page->show();
    if (slowDiskMs > 0)
        page->GetPictureSave()->SetWriter([slowDiskMs](const QString& path, const QByteArray& bytes) {
            QThread::msleep(static_cast<unsigned long>(slowDiskMs));
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
        });
    // every channel in a window of its own
    page->GetPreview()->OnSelectView(channels <= 16 ? 16 : 25);
    RealtimeResultListPanel* results = page->GetResultPanel();
    uint64_t lastSerial = 0;
    long shown = 0;
    long outOfOrder = 0;
    long pictureCount = 0;
    QObject::connect(results, &RealtimeResultListPanel::sigResultShown, [&](int, ISmartInfo* record) {
        ++shown;
        if (record->GetSerial() != lastSerial + 1)
            ++outOfOrder;
        lastSerial = record->GetSerial();
        pictureCount += record->GetKind() == SMART_KIND_FACE ? 3 : 2;
    });
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg);
    message->SetSourceType(PreviewDragDropMSg::Group);
    message->SetIDs({kDefaultGroup});
    page->GetPreview()->OnAddChannelIndex(0, QString::fromUtf8(message->ToJsonString()));

    // the GUI thread's longest gap between ticks of a 5 ms timer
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
        for (int channel = 1; channel <= channels; ++channel)
            sent += std::max<qint64>(
                0, Field(sim.Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("sent")));
        return sent;
    };
    const double cpuStart = CpuSeconds();
    QElapsedTimer run;
    run.start();
    std::vector<long> rss;
    qint64 nextSample = 60000;
    while (run.elapsed() < seconds * 1000LL) {
        app.processEvents(QEventLoop::AllEvents, 20);
        if (run.elapsed() >= nextSample) {
            rss.push_back(RssKb());
            nextSample += 30000;
        }
    }
    const qint64 runGap = longestGap;
    // what the simulator sent by now must all come through
    const qint64 sent = sentBySim();
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 60000 && page->GetFrameHandler()->Results() < sent)
        app.processEvents(QEventLoop::AllEvents, 20);
    const qint64 handled = page->GetFrameHandler()->Results();
    const double cpu = CpuSeconds() - cpuStart;
    page->GetPreview()->OnCloseAll();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        app.processEvents(QEventLoop::AllEvents, 20);
    while (settle.elapsed() < 60000 && page->GetPictureSave()->Queued() > 0)
        app.processEvents(QEventLoop::AllEvents, 20);
    const qint64 written = page->GetPictureSave()->Written();
    const qint64 dropped = page->GetPictureSave()->Dropped();
    const qint64 failed = page->GetPictureSave()->Failed();
    const int files = FilesUnder(pictures);
    const long rssMin = rss.empty() ? 0 : *std::min_element(rss.begin(), rss.end());
    const long rssMax = rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end());

    printf("seconds=%d channels=%d rate=%d/s/channel slow-disk-ms=%d\n", seconds, channels, rate, slowDiskMs);
    printf("simulator-sent=%lld handled=%lld (%.1f/s) listed=%ld listed-out-of-order=%ld\n",
           static_cast<long long>(sent), static_cast<long long>(handled), handled * 1000.0 / run.elapsed(),
           shown, outOfOrder);
    printf("pictures-expected>=%ld written=%lld files=%d dropped=%lld failed=%lld\n", pictureCount,
           static_cast<long long>(written), files, static_cast<long long>(dropped),
           static_cast<long long>(failed));
    printf("longest-gui-gap-ms=%lld rss-after-first-minute-kb=[%ld..%ld] (%.1f%%) cpu-s=%.1f "
           "cpu-ms-per-result=%.2f\n",
           static_cast<long long>(runGap), rssMin, rssMax,
           rssMin > 0 ? (rssMax - rssMin) * 100.0 / rssMin : 0.0, cpu,
           handled > 0 ? cpu * 1000.0 / handled : 0.0);
    const bool complete =
        handled >= sent && outOfOrder == 0 && (slowDiskMs > 0 || (dropped == 0 && files == written));
    delete page;
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return complete ? 0 : 2;
}
