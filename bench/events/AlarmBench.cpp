// 1,000 alarms a second from 50 simulated devices for 60 s (by default), twice: every alarm stored and listed
// by the real-time event page, the longest gap of the GUI thread's event loop, memory after each burst.
// Usage: AlarmBench [seconds] [devices] [alarms per second]; run by hand, never by ctest.
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "support/BenchFigures.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/GuiGapClock.h"
#include "support/OffscreenApplication.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
// Events in the store, counted in its own file (a query answers at most a bounded number of records).
int Stored(const QString& dataFolder)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-count"));
        db.setDatabaseName(QDir(dataFolder).filePath(QStringLiteral("events.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM events"), db);
            if (query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return count;
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 60;
    const int devices = argc > 2 ? atoi(argv[2]) : 50;
    const int perSecond = argc > 3 ? atoi(argv[3]) : 1000;
    constexpr int kTickMs = 100;
    const int perDeviceTick = qMax(1, perSecond * kTickMs / 1000 / devices);

    DevsimLauncher sim({QStringLiteral("--channels"), QStringLiteral("4"), QStringLiteral("--count"),
                        QString::number(devices)});
    if (!StartSim(sim, 60000))
        return 1;
    // the page is handed the store
    BenchStore store(false, false);
    if (!store.IsOpen())
        return 1;
    const JXCHandle server = store.Server();
    for (int i = 0; i < devices; ++i) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Camera %1").arg(i + 1));
        device->SetGUID(QStringLiteral("bench-%1").arg(i));
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetIPPort(static_cast<uint16_t>(sim.httpPort(i)));
        device->SetUser(sim.user(i));
        device->SetPwd(sim.password(i));
        device->UpdateDeviceURL();
        JXCCreateData(server, VMS_CAT_DEVICE, device.get());
    }
    // As the super account (every right), which receives every alarm.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);
    auto* page = new PageEventRealtime(nullptr, server);
    page->resize(1280, 800);
    page->show();
    std::atomic<long> listed{0};
    QObject::connect(page, &PageEventRealtime::OnSigEvtData, [&listed](const QString&) { ++listed; });

    // The GUI thread's longest gap between ticks of a 5 ms timer.
    GuiGapClock gaps;

    // Let every device's event channel connect first: a channel hands over what comes after its first poll.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const long rssBefore = RssKb();

    // One burst: raised from ten threads, then drained until everything is stored and listed (bounded).
    struct Burst
    {
        long raised = 0;
        int stored = 0;
        double perSecond = 0;
        qint64 runGap = 0;
        qint64 drainMs = 0;
        long rssKb = 0;
    };
    const auto burst = [&]() {
        Burst result;
        gaps.Restart();
        const int storedBefore = Stored(store.Data().path());
        const long listedBefore = listed;
        std::atomic<long> raised{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> raisers;
        constexpr int kRaisers = 10;
        for (int r = 0; r < kRaisers; ++r) {
            raisers.emplace_back([&, r] {
                QElapsedTimer clock;
                clock.start();
                for (int tick = 0; !stop && tick < seconds * 1000 / kTickMs; ++tick) {
                    for (int d = r; d < devices; d += kRaisers) {
                        if (!sim.RaiseEvent(1 + d % 4, 0x03010002, 1, perDeviceTick, d).isEmpty())
                            raised += perDeviceTick;
                    }
                    const qint64 due = qint64(tick + 1) * kTickMs;
                    if (clock.elapsed() < due)
                        QThread::msleep(static_cast<unsigned long>(due - clock.elapsed()));
                }
            });
        }
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < seconds * 1000LL + 500)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        stop = true;
        for (auto& raiser : raisers)
            raiser.join();
        // The drain queries the store on the GUI thread: the gap is the run's.
        result.runGap = gaps.Longest();
        result.raised = raised;
        result.perSecond = raised * 1000.0 / qMax<qint64>(1, run.elapsed());
        QElapsedTimer drain;
        drain.start();
        while (drain.elapsed() < 60000) {
            app.processEvents(QEventLoop::WaitForMoreEvents);
            result.stored = Stored(store.Data().path()) - storedBefore;
            if (result.stored >= result.raised && listed - listedBefore >= result.raised)
                break;
        }
        result.drainMs = drain.elapsed();
        result.rssKb = RssKb();
        return result;
    };
    // Two equal bursts: memory that keeps growing over the second one is memory kept per alarm.
    const Burst first = burst();
    const Burst second = burst();
    for (const Burst* b : {&first, &second}) {
        printf("burst=%d seconds=%d devices=%d raised=%ld (%.0f/s) stored=%d longest-gui-gap-ms=%lld "
               "drain-ms=%lld rss-after-kb=%ld\n",
               b == &first ? 1 : 2, seconds, devices, b->raised, b->perSecond, b->stored,
               static_cast<long long>(b->runGap), static_cast<long long>(b->drainMs), b->rssKb);
    }
    printf("listed=%ld rows=%d rss-before-kb=%ld rss-growth-second-burst-kb=%ld\n", listed.load(),
           page->GetEventModel()->GetRowCount(), rssBefore, second.rssKb - first.rssKb);
    const bool complete = first.stored >= first.raised && second.stored >= second.raised &&
                          listed >= first.raised + second.raised;
    delete page;
    return complete ? 0 : 2;
}
