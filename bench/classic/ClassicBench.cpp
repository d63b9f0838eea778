// The classic playback frame on a simulated NVR on loopback:
// - AxisSeek: a click on the time axis to the first picture of the clicked second in the window. The axis
//   reports the click, the engine's seek thread waits its debounce (1 s after the last click, reported
//   apart as debounce_ms) and seeks; seek_to_picture_ms runs from the seek to that picture.
// - Scrub: the picture follows a drag on the axis: a seek every 100 ms to a moment 20 s on; new pictures
//   of the sought moments shown per second.
// - NineWindows: nine windows playing recordings at 1x through the engine against nine bare libavcodec
//   decoders of the same recordings over the same HTTP, process CPU for the same wall time.
// - MonthSearch: a month of recordings of 16 channels of one recorder searched into the 16 windows' lists:
//   results listed after the device's own answer time (a bare JXMediaSearch of the same month), with the
//   workers' fixed report delay measured apart.
// Goal: the nine windows within 1.2 times the bare decoders' CPU, both keeping up (exit 2 when missed).
// Usage: ClassicBench [--benchmark_filter=...]; run by hand, never by ctest.
#include "playback/classic/axis/TimeShaft.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/CSeekTimeThread.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/classic/search/SearchObject.h"

#include "base/DevicesStatusServices.h"
#include "support/BareDecoder.h"
#include "support/BenchGoals.h"
#include "support/BenchFigures.h"
#include "support/EventLoopWait.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/RunBenchmarks.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXMediaSearch.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr int kChannels = 16;
constexpr int kWindows = 9;
constexpr int kLimitMs = 30000;
constexpr double kKeepingUp = 0.95;
constexpr double kNineWindowsGoal = 1.2;

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool WaitFor(const std::function<bool()>& done, int limitMs = kLimitMs)
{
    return ProcessEventsUntil(done, limitMs, std::chrono::microseconds(500), 1);
}

// Runs the event loop for ms, woken only by events: the measuring thread takes no core of its own.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The simulator, the store and one NVR of 16 channels, shared by every benchmark.
struct World
{
    std::unique_ptr<DevsimLauncher> sim;
    std::unique_ptr<BenchStore> store;
    JXCHandle server = nullptr;
    RefPtr<IVMSDataDEV> device;
    RefPtr<IVMSDataGRP> group;
    QDate day = QDate::currentDate().addDays(-1);

    // The server's workers end before the process does (its event store would write into a torn-down
    // database layer).
    void Stop()
    {
        group = RefPtr<IVMSDataGRP>();
        device = RefPtr<IVMSDataDEV>();
        server = nullptr;
        store.reset();
        sim.reset();
    }

    bool Start()
    {
        sim = std::make_unique<DevsimLauncher>(
            QStringList{QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels), QStringLiteral("--record-gapless")});
        if (!sim->Start())
            return false;
        store = std::make_unique<BenchStore>();
        if (!store->IsOpen())
            return false;
        server = store->Server();
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        device = store->AddNvr(*sim, kChannels);
        if (!device)
            return false;
        group = RefPtr<IVMSDataGRP>(IVMSDataGRP::CreateObject());
        return JXCGetGroup(server, IVMSDataGRP::kDefaultGroupId, group.get()) == 0;
    }
    IVMSDataGRPVideoItem* Item(int channel) const
    {
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            if (group->GetVideoItemByIndex(i)->GetChnIndex() == channel)
                return group->GetVideoItemByIndex(i);
        }
        return nullptr;
    }
    CJXTime At(int second) const
    {
        CJXTime time(day.year(), day.month(), day.day());
        time.AddMS(int64_t(second) * 1000);
        return time;
    }
};

World& TheWorld()
{
    static World world;
    static bool started = world.Start();
    if (!started)
        qFatal("ClassicBench: the simulator or the store did not start");
    return world;
}

// A shown 3 x 3 panel with the engine and the search engine on it.
struct Page
{
    std::unique_ptr<QWidget> host;
    VideoPanelPlayback* panel = nullptr;
    std::unique_ptr<CDisplayManager> engine;
    std::unique_ptr<SearchManager> search;

    Page()
    {
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        panel = new VideoPanelPlayback(host.get());
        layout->addWidget(panel);
        panel->SetGridLayout(3, 3);
        host->resize(1280, 720);
        host->show();
        engine = std::make_unique<CDisplayManager>(kWindows);
        engine->SetDisplayPanel(panel);
        engine->SetCurrentWindow(0);
        search = std::make_unique<SearchManager>(engine.get(), kWindows);
        search->SetReportDelay(0);
    }
    ~Page()
    {
        search.reset();
        engine.reset();
        host.reset();
    }
    bool Open(int wnd, int channel, const CJXTime& begin, const CJXTime& end, int stream)
    {
        World& world = TheWorld();
        IVMSDataGRPVideoItem* item = world.Item(channel);
        engine->SetWindowChannel(wnd, item->GetID(), world.group->GetID(), world.device->GetID(), channel);
        RecordSearchManager* manager = search->GetWindowManager(wnd);
        QSignalSpy ended(search.get(), &SearchManager::signalSearchEnd);
        manager->Reset();
        manager->SetType(0);
        manager->SetTimeRange(&begin, &end);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        list->Add(item);
        manager->SetChannels(list.get(), 1, {});
        manager->SetStream(stream);
        if (manager->Start() != 0 || !WaitFor([&] { return ended.count() > 0; }))
            return false;
        const QByteArray key = world.device->GetAccessKey().toUtf8();
        return engine->PlayFiles(wnd, &begin, false, false, key.constData()) == 0;
    }
    int64_t PlayMs(int wnd) const
    {
        CJXTime time;
        if (engine->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, TheWorld().At(0));
    }
    ZODUD::RenderView* View(int wnd) const { return panel->GetIndexGrid(wnd)->GetRenderView(); }
};

// Pictures painted in a view: counted as they arrive.
struct PictureCounter : QObject
{
    std::atomic<int> pictures{0};
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++pictures;
        return false;
    }
};

void Report(benchmark::State& state, const char* name, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    state.counters[std::string(name) + "_median"] = values[values.size() / 2];
    state.counters[std::string(name) + "_max"] = values.back();
}

void BM_AxisSeek(benchmark::State& state)
{
    World& world = TheWorld();
    Page page;
    if (!page.Open(0, 1, world.At(6 * 3600), world.At(23 * 3600), 2)) {
        state.SkipWithError("no playback");
        return;
    }
    // the axis of window 0 with its recording, as the page shows it
    TimeShaft axis;
    axis.resize(1450, 80);
    QVector<AxisWindowEntry> entries{{0, QStringLiteral("Grid1")}};
    axis.SetWindows(entries);
    axis.SetSelectedWindow(0);
    std::vector<AxisRecordBlock> blocks(1);
    blocks[0].channel = 0;
    blocks[0].count = 1;
    auto at = [&](int h) {
        AxisTime t;
        t.year = world.day.year();
        t.month = world.day.month();
        t.day = world.day.day();
        t.hour = h;
        return t;
    };
    blocks[0].records[0] = {0, at(6), at(23)};
    AxisTime day = at(0);
    axis.SetDaySegments(day, 1, blocks.data());
    struct Target
    {
        CDisplayManager* engine;
        QElapsedTimer clicked;
        int64_t second = 0;
    } target{page.engine.get(), {}, 0};
    axis.SetSeekCallback(
        [](int32_t window, const AxisTime* time, void* user) {
            auto* t = static_cast<Target*>(user);
            const CJXTime when(time->year, time->month, time->day, time->hour, time->minute, time->second);
            t->second = time->hour * 3600 + time->minute * 60 + time->second;
            t->clicked.start();
            t->engine->QueueSeek(window, when, false);
        },
        &target);
    axis.show();
    std::vector<double> total;
    std::vector<double> toPicture;
    int hour = 7;
    for (auto _ : state) {
        const QRect r = axis.AxisRect();
        const int x = r.left() + r.width() * hour / 24 + 3;
        hour = hour >= 21 ? 7 : hour + 1;
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(x, r.top() + 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(x, r.top() + 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&axis, &press);
        QCoreApplication::sendEvent(&axis, &release);
        const int64_t wanted = target.second * 1000;
        if (!WaitFor([&] { return page.PlayMs(0) >= wanted && page.PlayMs(0) < wanted + 1000; })) {
            state.SkipWithError("the picture did not arrive");
            return;
        }
        const double ms = double(target.clicked.elapsed());
        total.push_back(ms);
        toPicture.push_back(ms - CSeekTimeThread::kDebounceMs);
    }
    Report(state, "click_to_picture_ms", total);
    Report(state, "seek_to_picture_ms", toPicture);
    state.counters["debounce_ms"] = CSeekTimeThread::kDebounceMs;
}
BENCHMARK(BM_AxisSeek)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Scrub(benchmark::State& state)
{
    World& world = TheWorld();
    Page page;
    if (!page.Open(0, 2, world.At(6 * 3600), world.At(23 * 3600), 2)) {
        state.SkipWithError("no playback");
        return;
    }
    constexpr int kStepMs = 100;
    constexpr int kSteps = 50;
    double perSecond = 0;
    for (auto _ : state) {
        int shown = 0;
        int64_t last = -1;
        int second = 8 * 3600;
        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < kSteps; ++step) {
            second += 20;
            const CJXTime time = world.At(second);
            page.engine->SeekPlayerTime(0, &time);
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < kStepMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const int64_t now = page.PlayMs(0);
                // a new picture of a sought moment (not the one before it)
                if (now >= int64_t(second) * 1000 && now < int64_t(second + 5) * 1000 && now != last) {
                    if (last < int64_t(second) * 1000)
                        ++shown;
                    last = now;
                }
            }
        }
        perSecond = shown * 1000.0 / double(clock.elapsed());
    }
    state.counters["new_pictures_per_s"] = perSecond;
}
BENCHMARK(BM_Scrub)->Iterations(1)->Unit(benchmark::kMillisecond);

// One bare decoder: the recording over HTTP, paced to its 25 pictures a second.
void DecodePaced(const QByteArray& url, std::atomic<bool>& stop, std::atomic<int64_t>& frames)
{
    BareDecoder decoder;
    if (!decoder.Open(url))
        return;
    QElapsedTimer clock;
    clock.start();
    int64_t decoded = 0;
    decoder.Run([&stop] { return !stop; },
                [&] {
                    ++decoded;
                    ++frames;
                    const int64_t due = decoded * 40;
                    if (due > clock.elapsed())
                        QThread::msleep(static_cast<unsigned long>(due - clock.elapsed()));
                },
                [] {});
}

void BM_NineWindows(benchmark::State& state)
{
    World& world = TheWorld();
    constexpr int kSeconds = 15;
    const int from = 8 * 3600;
    double engineCpu = 0;
    double bareCpu = 0;
    double bareFramesPerSecond = 0;
    double enginePaintsPerSecond = 0;
    for (auto _ : state) {
        {
            Page page;
            for (int wnd = 0; wnd < kWindows; ++wnd) {
                if (!page.Open(wnd, wnd + 1, world.At(from), world.At(from + 3600), 1)) {
                    state.SkipWithError("no playback");
                    return;
                }
            }
            RunFor(2000);
            PictureCounter painted;
            for (int wnd = 0; wnd < kWindows; ++wnd)
                page.View(wnd)->installEventFilter(&painted);
            const double start = CpuSeconds();
            RunFor(kSeconds * 1000);
            engineCpu = CpuSeconds() - start;
            enginePaintsPerSecond = double(painted.pictures) / kSeconds;
            for (int wnd = 0; wnd < kWindows; ++wnd)
                page.View(wnd)->removeEventFilter(&painted);
        }
        // the same recordings, decoded bare over the same HTTP
        std::atomic<bool> stop{false};
        std::atomic<int64_t> frames{0};
        std::vector<std::thread> threads;
        const QString base =
            QStringLiteral("http://%1:%2@127.0.0.1:%3/wmkmedia/record?idc=%4&ids=1&begin=%5&end=%6");
        const QString begin = QDateTime(world.day, QTime(8, 0)).toString(QStringLiteral("yyyyMMddThhmmss"));
        const QString end = QDateTime(world.day, QTime(9, 0)).toString(QStringLiteral("yyyyMMddThhmmss"));
        for (int wnd = 0; wnd < kWindows; ++wnd) {
            const QByteArray url =
                base.arg(QString::fromLatin1(QUrl::toPercentEncoding(world.sim->user())),
                         QString::fromLatin1(QUrl::toPercentEncoding(world.sim->password())))
                    .arg(world.sim->httpPort())
                    .arg(wnd + 1)
                    .arg(begin, end)
                    .toUtf8();
            threads.emplace_back([url, &stop, &frames] { DecodePaced(url, stop, frames); });
        }
        // waited on the same way as the engine's side
        RunFor(2000);
        const int64_t framesBefore = frames;
        const double start = CpuSeconds();
        RunFor(kSeconds * 1000);
        bareCpu = CpuSeconds() - start;
        bareFramesPerSecond = double(frames - framesBefore) / kSeconds;
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }
    state.counters["engine_cpu_s"] = engineCpu;
    state.counters["bare_cpu_s"] = bareCpu;
    state.counters["ratio"] = bareCpu > 0 ? engineCpu / bareCpu : 0;
    // the bare decoders keep up when they decode 25 pictures a second each
    state.counters["bare_pictures_per_s"] = bareFramesPerSecond;
    state.counters["engine_paints_per_s"] = enginePaintsPerSecond;
    // the ratio counts only when both sides kept up with the recordings' 25 pictures a second
    const double source = 25.0 * kWindows;
    const bool bareKeeps = bareFramesPerSecond >= kKeepingUp * source;
    const bool engineKeeps = enginePaintsPerSecond >= kKeepingUp * source;
    const double ratio = bareCpu > 0 ? engineCpu / bareCpu : 0;
    std::printf("nine windows: engine %.1f CPU-s, %.1f paints/s; bare decoders %.1f CPU-s, %.1f pictures/s; "
                "the recordings send %.0f/s\n",
                engineCpu, enginePaintsPerSecond, bareCpu, bareFramesPerSecond, source);
    BenchGoals::Get().Check("nine windows vs nine bare decoders <= 1.2, both keeping up",
                            bareKeeps && engineKeeps
                                ? Figure("ratio %.2f", ratio)
                                : Figure("saturated: engine at %.0f %%, bare decoders at %.0f %% of the source",
                                         100.0 * enginePaintsPerSecond / source,
                                         100.0 * bareFramesPerSecond / source),
                            bareKeeps && engineKeeps && ratio <= kNineWindowsGoal);
}
BENCHMARK(BM_NineWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MonthSearch(benchmark::State& state)
{
    World& world = TheWorld();
    const QDate first = world.day.addDays(-29);
    const CJXTime begin(first.year(), first.month(), first.day());
    const CJXTime end(world.day.year(), world.day.month(), world.day.day(), 23, 59, 59);
    std::vector<double> device;
    std::vector<double> listed;
    int files = 0;
    for (auto _ : state) {
        // the device's own answer: one bare search of the same month and channels
        IJXFSSearchParam param(1);
        param.SetMediaType(1);
        for (int channel = 1; channel <= kChannels; ++channel)
            param.AddChannel(0, channel);
        param.SetStreamType(0);
        param.SetRecordType(0xFFFF);
        param.SetTimeS(begin);
        param.SetTimeE(end);
        QString url;
        world.device->GetDeviceURL(url);
        CJXFileDescList bare;
        QElapsedTimer clock;
        clock.start();
        JXMediaSearch(url.toUtf8().constData(), &param, &bare, 0, nullptr, nullptr);
        device.push_back(double(clock.elapsed()));

        Page page;
        RecordSearchManager* manager = page.search->GetWindowManager(0);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        for (int channel = 1; channel <= kChannels; ++channel)
            list->Add(world.Item(channel));
        QSignalSpy ended(page.search.get(), &SearchManager::signalSearchEnd);
        clock.restart();
        manager->Reset();
        manager->SetType(0);
        manager->SetTimeRange(&begin, &end);
        manager->SetChannels(list.get(), 1, {});
        manager->SetStream(1);
        manager->Start();
        // 16 channels, 9 windows: the channels past the ninth go to windows the page lacks
        if (!WaitFor([&] { return ended.count() >= kChannels; }, 120000)) {
            state.SkipWithError("the search did not end");
            return;
        }
        listed.push_back(double(clock.elapsed()));
        files = bare.GetCount();
    }
    Report(state, "device_answer_ms", device);
    Report(state, "listed_ms", listed);
    std::vector<double> beyond;
    for (size_t i = 0; i < listed.size(); ++i)
        beyond.push_back(listed[i] - device[i]);
    Report(state, "beyond_device_ms", beyond);
    state.counters["files"] = files;
    state.counters["report_delay_ms"] = SearchObject::kReportDelayMs;
}
BENCHMARK(BM_MonthSearch)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RunBenchmarks(argc, argv);
    TheWorld().Stop();
    return BenchGoals::Get().ExitCode();
}
