// Media benchmarks: decode cost of the player against bare libavcodec, a picture's scaling into a tile,
// time to the first picture, walls of 16 and 64 tiles in a real window against as many bare decoders (64
// painted by OpenGL too), and recovery after a device outage. Goals, each printed as met or MISSED (exit 2
// when one is missed): a wall within 1.15 of its bare decoders' cores, both keeping up with the sources; the
// first picture within 300 ms; every tile painting again within 1 s of the device's return.
// Run by hand: VMS_BUILD_DIR=build build/bench/media/MediaBench. Without a DISPLAY it starts its own Xvfb
// and the window is drawn through xcb; QT_QPA_PLATFORM=offscreen draws into memory instead.
#include "CJXPlayer.h"
#include "FrameScaler.h"
#include "GlWall.h"
#include "JXPlayerHandle.h"
#include "MediaTestKit.h"

#include "../support/BareDecoder.h"
#include "../support/BenchGoals.h"

#include "support/DevsimLauncher.h"
#include "support/RtspServer.h"

#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kClipSeconds = 8;
constexpr int kStreams = 16;
constexpr int kRunSeconds = 10;
const QSize kTile(480, 270);

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds of every thread but the main one: the players' decode threads (the main thread also runs
// the loopback server of the benchmark, so it is counted apart).
double WorkerCpuSeconds()
{
    const QString self = QString::number(getpid());
    double ticks = 0.0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tid : tasks) {
        if (tid == self)
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // fields after the command name in parentheses: utime and stime are the 12th and 13th
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double RssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0.0;
}

// Runs the event loop, sleeping between events as a GUI thread does, for the given time.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class Predicate> bool SpinUntil(Predicate done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// A 25 fps H.264 clip with camera-like detail, made once per run.
QString MakeClip(const QString& name, QSize size, const QString& bitrate)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v",
                  "error",
                  "-y",
                  "-f",
                  "lavfi",
                  "-i",
                  QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3,noise=alls=6:allf=t")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(kClipSeconds),
                  "-c:v",
                  "libx264",
                  "-preset",
                  "veryfast",
                  "-b:v",
                  bitrate,
                  "-maxrate",
                  bitrate,
                  "-bufsize",
                  bitrate,
                  "-g",
                  "50",
                  "-pix_fmt",
                  "yuv420p",
                  "-f",
                  "mpegts",
                  file});
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0 ? file : QString();
}

// 1080p at about 4 Mbit/s: a camera's main stream.
const QString& Clip1080()
{
    static const QString path = MakeClip(QStringLiteral("hd.ts"), QSize(1920, 1080), QStringLiteral("4M"));
    return path;
}

// 640x360 at about 512 kbit/s: a sub stream, the size the simulator serves.
const QString& ClipSub()
{
    static const QString path = MakeClip(QStringLiteral("sub.ts"), QSize(640, 360), QStringLiteral("512k"));
    return path;
}

// Sleeps until the next picture of a 25 fps stream is due.
class FrameClock
{
public:
    void Wait()
    {
        m_due += std::chrono::microseconds(kFrameUs);
        std::this_thread::sleep_until(m_due);
    }

private:
    static constexpr int kFrameUs = 40000;
    std::chrono::steady_clock::time_point m_due = std::chrono::steady_clock::now();
};

struct Player
{
    explicit Player(QSize size) : sink(size)
    {
        JXPlayerCreate(&handle, &sink, nullptr);
        JXPlayerAttachStream(handle, log.Callback(), &IJXCallback::OnSignal);
    }
    ~Player()
    {
        JXPlayerStop(handle);
        JXPlayerDetachStream(handle, log.Callback(), &IJXCallback::OnSignal);
        JXPlayerDelete(handle);
    }
    FrameSink sink;
    MessageLog log;
    JXPLAYER handle = nullptr;
};

// Bare libavcodec: demux and decode the clip, same thread settings as the player. Flat out, or paced at
// the clip's 25 fps as a live stream arrives: a core that idles between pictures decodes each one slower
// (caches and clocks go cold; about a third more CPU per frame on a virtual machine), so the paced figure
// is the fair base for the player, which can only decode pictures as the camera sends them.
void BareDecode(benchmark::State& state, bool paced)
{
    const QByteArray path = Clip1080().toUtf8();
    int64_t frames = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        {
            BareDecoder decoder;
            if (!decoder.Open(path)) {
                state.SkipWithError("clip");
                return;
            }
            FrameClock clock;
            decoder.Run([] { return true; }, [&frames] { ++frames; },
                        [&] {
                            if (paced)
                                clock.Wait();
                        });
        }
        cpu += CpuSeconds() - start;
    }
    state.counters["cpu_ms_per_frame"] = frames > 0 ? cpu * 1000.0 / double(frames) : 0.0;
    state.counters["frames"] = double(frames);
}

void BM_BareDecode1080p(benchmark::State& state)
{
    BareDecode(state, false);
}
BENCHMARK(BM_BareDecode1080p)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BareDecodePaced1080p(benchmark::State& state)
{
    BareDecode(state, true);
}
BENCHMARK(BM_BareDecodePaced1080p)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 1080p clip served at its own pace, as a camera sends it.
void ServeLive(TsHttpServer& server)
{
    server.SetClip(1, Clip1080());
    server.SetClipSeconds(kClipSeconds);
    server.SetPace(1.0);
    server.Listen();
}

// The player on the same clip served live at its own pace, pictures into a 480x270 tile.
void BM_PlayerDecode1080p(benchmark::State& state)
{
    TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
    ServeLive(server);
    for (auto _ : state) {
        Player player(kTile);
        JXPlayerOpen(player.handle, server.Address("u", "p").toUtf8().constData(), 0);
        JXPlayerStart(player.handle);
        SpinUntil([&] { return player.sink.Frames() > 0; }, 10000);
        const double start = WorkerCpuSeconds();
        const double mainStart = CpuSeconds();
        const int framesBefore = player.sink.Frames();
        Spin(kRunSeconds * 1000);
        const double cpu = WorkerCpuSeconds() - start;
        const double all = CpuSeconds() - mainStart;
        const int shown = player.sink.Frames() - framesBefore;
        state.counters["cpu_ms_per_frame"] = shown > 0 ? cpu * 1000.0 / shown : 0.0;
        state.counters["main_thread_ms_per_frame"] = shown > 0 ? (all - cpu) * 1000.0 / shown : 0.0;
        state.counters["frames_shown"] = shown;
    }
}
BENCHMARK(BM_PlayerDecode1080p)->Iterations(1)->Unit(benchmark::kMillisecond);

// From JXPlayerStart to the first picture in the window, on loopback.
void StartToFirstFrame(benchmark::State& state, const QString& url)
{
    for (auto _ : state) {
        Player player(kTile);
        JXPlayerOpen(player.handle, url.toUtf8().constData(), 0);
        QElapsedTimer timer;
        timer.start();
        JXPlayerStart(player.handle);
        if (!SpinUntil([&] { return player.sink.Frames() > 0; }, 10000)) {
            state.SkipWithError("no picture");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// One decoded picture into a tile of the given size (source width, height, tile width, height): what each
// picture costs a player besides its decode. Odd tile sizes too, as layouts give them.
void BM_ScalePicture(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        state.SkipWithError("frame");
        return;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : height / 2;
        for (int i = 0; i < frame->linesize[plane] * rows; ++i)
            frame->data[plane][i] = uint8_t(i * 7 + plane * 31); // detail, so no path is trivial
    }
    FrameScaler scaler;
    const QSize tile(int(state.range(2)), int(state.range(3)));
    for (auto _ : state) {
        const QImage picture = scaler.Scale(frame, tile, false);
        benchmark::DoNotOptimize(picture.constBits());
    }
    av_frame_free(&frame);
}
BENCHMARK(BM_ScalePicture)
    ->Args({640, 360, 238, 134}) // sub stream into an 8x8 wall
    ->Args({640, 360, 239, 135})
    ->Args({1920, 1080, 478, 270}) // main stream into a 4x4 wall
    ->Args({1920, 1080, 479, 269})
    ->Args({640, 360, 958, 539}) // sub stream enlarged into a 2x2 wall
    ->Unit(benchmark::kMicrosecond);

void BM_StartToFirstFrameHttp(benchmark::State& state)
{
    TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
    ServeLive(server);
    StartToFirstFrame(state, server.Address("u", "p"));
}
BENCHMARK(BM_StartToFirstFrameHttp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrameRtsp(benchmark::State& state)
{
    RtspServer server;
    if (!server.Start()) {
        state.SkipWithError("RTSP server");
        return;
    }
    StartToFirstFrame(state, server.Url());
}
BENCHMARK(BM_StartToFirstFrameRtsp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sixteen 1080p25 streams decoded into 480x270 tiles: cores used and memory per stream.
void BM_SixteenStreams1080p(benchmark::State& state)
{
    TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
    ServeLive(server);
    for (auto _ : state) {
        const double rssBefore = RssMiB();
        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < kStreams; ++i) {
            players.push_back(std::make_unique<Player>(kTile));
            JXPlayerOpen(players.back()->handle, server.Address("u", "p").toUtf8().constData(), 0);
            JXPlayerStart(players.back()->handle);
        }
        SpinUntil(
            [&] {
                for (const auto& p : players) {
                    if (p->sink.Frames() == 0)
                        return false;
                }
                return true;
            },
            20000);
        Spin(2000); // settle
        int framesBefore = 0;
        for (const auto& p : players)
            framesBefore += p->sink.Frames();
        const double cpuStart = CpuSeconds();
        const double workerStart = WorkerCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        Spin(kRunSeconds * 1000);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double cores = (WorkerCpuSeconds() - workerStart) / seconds;
        state.counters["cores_with_main_thread"] = (CpuSeconds() - cpuStart) / seconds;
        int frames = -framesBefore;
        for (const auto& p : players)
            frames += p->sink.Frames();
        state.counters["cores"] = cores;
        state.counters["fps_per_stream"] = double(frames) / kStreams / seconds;
        state.counters["MiB_per_stream"] = (RssMiB() - rssBefore) / kStreams;
    }
}
BENCHMARK(BM_SixteenStreams1080p)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- walls of tiles in a real window ----

const QSize kScreen(1920, 1080);
constexpr int kRounds = 3;
constexpr int kRoundSeconds = 6;
constexpr int kGapSeconds = 5;
const char kServerThread[] = "tsserver";

int64_t NowNs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

double TicksToSeconds(const QByteArray& stat)
{
    // fields after the command name in parentheses: utime and stime are the 12th and 13th
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds of this process's threads, by name: the loopback server's thread apart from the rest, the
// GUI (main) thread apart too.
struct ThreadCpu
{
    double server = 0.0;
    double gui = 0.0;
    double all = 0.0;

    static ThreadCpu Now()
    {
        ThreadCpu cpu;
        const QString self = QString::number(getpid());
        const QStringList tasks =
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& tid : tasks) {
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const double seconds = TicksToSeconds(line);
            const QByteArray name =
                line.mid(line.indexOf('(') + 1, line.lastIndexOf(')') - line.indexOf('(') - 1);
            if (name == kServerThread)
                cpu.server += seconds;
            if (tid == self)
                cpu.gui += seconds;
        }
        cpu.all = CpuSeconds(); // threads that ended meanwhile count too
        return cpu;
    }
};

// The X server the window is drawn by, when this run started one.
class DisplayServer
{
public:
    static DisplayServer& Get()
    {
        static DisplayServer server;
        return server;
    }
    // Starts Xvfb on a free display and points DISPLAY at it; false when it does not come up.
    bool Start()
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray display;
        QElapsedTimer wait;
        wait.start();
        while (!display.contains('\n') && wait.elapsed() < 10000 && m_process.waitForReadyRead(10000))
            display += m_process.readAllStandardOutput();
        if (!display.contains('\n'))
            return false;
        qputenv("DISPLAY", ":" + display.trimmed());
        return true;
    }
    bool Running() const { return m_process.state() == QProcess::Running; }
    double CpuSeconds() const
    {
        if (!Running())
            return 0.0;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        return stat.open(QIODevice::ReadOnly) ? TicksToSeconds(stat.readAll()) : 0.0;
    }
    ~DisplayServer()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};

// A render view that notes when pictures come and when one is painted.
class BenchTile : public ZODUD::RenderView
{
    Q_OBJECT

public:
    int Frames() const { return m_frames; }
    int Painted() const { return m_painted; }
    // Pictures painted: each picture handed over counts once when a paint shows it.
    int Shown() const { return m_shown; }
    // From now on, the time of the first picture that comes and is painted.
    void Mark()
    {
        m_marked = true;
        m_sawFrame = false;
        m_shownNs = -1;
    }
    int64_t ShownNs() const { return m_shownNs; }

public slots:
    void OnVideoFrame(const QImage& image) override
    {
        ++m_frames;
        m_newPicture = true;
        if (m_marked)
            m_sawFrame = true;
        RenderView::OnVideoFrame(image);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        RenderView::paintEvent(event);
        if (!HasPicture())
            return;
        ++m_painted;
        if (m_newPicture) {
            ++m_shown;
            m_newPicture = false;
        }
        if (m_marked && m_sawFrame && m_shownNs < 0)
            m_shownNs = NowNs();
    }

private:
    int m_frames = 0;
    int m_painted = 0;
    int m_shown = 0;
    bool m_newPicture = false;
    bool m_marked = false;
    bool m_sawFrame = false;
    int64_t m_shownNs = -1;
};

// The loopback live endpoint on a thread of its own, so that the GUI thread only draws.
class ServerThread
{
public:
    ServerThread()
    {
        m_thread.reset(QThread::create([this] {
            TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
            server.SetClip(1, Clip1080());
            server.SetClip(2, ClipSub());
            server.SetClipSeconds(kClipSeconds);
            server.SetPace(1.0);
            const bool listening = server.Listen();
            m_address.set_value(listening
                                    ? std::make_pair(server.Address("u", "p", 1), server.Address("u", "p", 2))
                                    : std::make_pair(QString(), QString()));
            QEventLoop loop;
            m_loop = &loop;
            m_started.set_value();
            loop.exec();
        }));
        m_thread->setObjectName(QString::fromLatin1(kServerThread));
        auto address = m_address.get_future();
        auto started = m_started.get_future();
        m_thread->start();
        m_addresses = address.get();
        started.wait();
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        m_thread->wait();
    }
    QString Main() const { return m_addresses.first; }
    QString Sub() const { return m_addresses.second; }

private:
    std::unique_ptr<QThread> m_thread;
    std::promise<std::pair<QString, QString>> m_address;
    std::promise<void> m_started;
    std::pair<QString, QString> m_addresses;
    QEventLoop* m_loop = nullptr;
};

// A side x side grid of tiles filling a screen-sized window, one player each.
class Wall
{
public:
    Wall(int side, const QStringList& addresses)
    {
        m_window.resize(kScreen);
        auto* grid = new QGridLayout(&m_window);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(1);
        for (int i = 0; i < side * side; ++i) {
            auto* tile = new BenchTile;
            grid->addWidget(tile, i / side, i % side);
            m_tiles.push_back(tile);
        }
        m_window.show();
        SpinUntil([&] { return m_window.isVisible(); }, 2000);
        Spin(200); // the layout gives the tiles their size before the players ask for it
        for (int i = 0; i < int(m_tiles.size()); ++i) {
            JXPLAYER player = nullptr;
            JXPlayerCreate(&player, m_tiles[size_t(i)], nullptr);
            JXPlayerOpen(player, addresses.at(i % addresses.size()).toUtf8().constData(), 0);
            m_players.push_back(player);
        }
    }
    ~Wall()
    {
        for (JXPLAYER player : m_players) {
            JXPlayerStop(player);
            JXPlayerDelete(player);
        }
        Spin(50); // the players' relays go on the GUI thread
    }
    void Start()
    {
        for (JXPLAYER player : m_players)
            JXPlayerStart(player);
    }
    void Stop()
    {
        for (JXPLAYER player : m_players)
            JXPlayerStop(player);
        Spin(50);
    }
    bool AllShowing(int timeoutMs)
    {
        return SpinUntil(
            [&] {
                return std::all_of(m_tiles.begin(), m_tiles.end(),
                                   [](BenchTile* t) { return t->Painted() > 0; });
            },
            timeoutMs);
    }
    int Frames() const
    {
        int frames = 0;
        for (BenchTile* tile : m_tiles)
            frames += tile->Frames();
        return frames;
    }
    int64_t Shown() const
    {
        int64_t shown = 0;
        for (BenchTile* tile : m_tiles)
            shown += tile->Shown();
        return shown;
    }
    int64_t Decoded() const
    {
        int64_t decoded = 0;
        for (JXPLAYER player : m_players)
            decoded += int64_t(player->player.PicturesDecoded());
        return decoded;
    }
    void Mark()
    {
        for (BenchTile* tile : m_tiles)
            tile->Mark();
    }
    // Once every tile painted a picture that came after Mark: the latest of those times, else -1.
    int64_t AllShownNs(int timeoutMs)
    {
        SpinUntil(
            [&] {
                return std::all_of(m_tiles.begin(), m_tiles.end(),
                                   [](BenchTile* t) { return t->ShownNs() >= 0; });
            },
            timeoutMs);
        int64_t latest = 0;
        for (BenchTile* tile : m_tiles) {
            if (tile->ShownNs() < 0)
                return -1;
            latest = std::max(latest, tile->ShownNs());
        }
        return latest;
    }
    const std::vector<BenchTile*>& Tiles() const { return m_tiles; }
    // With MEDIABENCH_SHOTS set to a folder, the window as painted now goes there as name.png.
    void Shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("MEDIABENCH_SHOTS");
        if (!folder.isEmpty())
            m_window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    int Count() const { return int(m_tiles.size()); }

private:
    QWidget m_window;
    std::vector<BenchTile*> m_tiles;
    std::vector<JXPLAYER> m_players;
};

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Longest time the GUI thread went without turning its event loop (a 1 ms timer that came late): as seen
// on the wall clock (work and waiting for a core on a loaded machine), and the GUI thread's own CPU time
// in the longest such stretch of work (what video work blocks it for).
struct GuiGap
{
    double wallMs = 0.0;
    double busyMs = 0.0;
};

GuiGap LongestGuiGap(int seconds)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int64_t last = NowNs();
    double lastCpu = ThreadCpuMs();
    GuiGap gap;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const int64_t now = NowNs();
        const double cpu = ThreadCpuMs();
        gap.wallMs = std::max(gap.wallMs, double(now - last) / 1e6 - 1.0);
        gap.busyMs = std::max(gap.busyMs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    tick.start(1);
    Spin(seconds * 1000);
    tick.stop();
    return gap;
}

struct WallFigures
{
    double cores = 0.0;    // this process without the loopback server: decode, scaling, hand-over, painting
    double guiCores = 0.0; // of which the GUI thread
    double xCores = 0.0;   // the X server drawing the window
    double decodedPerSecond = 0.0; // over all tiles
    double handedPerSecond = 0.0;  // to the windows (a player drops a picture while its window holds one)
    double shownPerSecond = 0.0;
};

// Over the given time, of a wall whose pictures decoded and shown (over all tiles) the two counters give.
template <class Decoded, class Handed, class Shown>
WallFigures MeasureWall(int seconds, Decoded decoded, Handed handed, Shown shown)
{
    const ThreadCpu before = ThreadCpu::Now();
    const double xBefore = DisplayServer::Get().CpuSeconds();
    const int64_t decodedBefore = decoded();
    const int64_t handedBefore = handed();
    const int64_t shownBefore = shown();
    QElapsedTimer clock;
    clock.start();
    Spin(seconds * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const ThreadCpu after = ThreadCpu::Now();
    WallFigures figures;
    figures.cores = ((after.all - before.all) - (after.server - before.server)) / elapsed;
    figures.guiCores = (after.gui - before.gui) / elapsed;
    figures.xCores = (DisplayServer::Get().CpuSeconds() - xBefore) / elapsed;
    figures.decodedPerSecond = double(decoded() - decodedBefore) / elapsed;
    figures.handedPerSecond = double(handed() - handedBefore) / elapsed;
    figures.shownPerSecond = double(shown() - shownBefore) / elapsed;
    return figures;
}

struct BareFigures
{
    double cores = 0.0;
    double decodedPerSecond = 0.0; // over all decoders
};

// count bare decoders, each on its own thread, each decoding the clip (looped) as it would arrive: one
// picture every 40 ms. The cores they use and the pictures they decode over the given time.
BareFigures BareDecoders(const QString& clip, int count, int seconds)
{
    std::atomic<bool> stop{false};
    std::atomic<int64_t> frames{0};
    std::vector<std::thread> threads;
    const QByteArray path = clip.toUtf8();
    for (int n = 0; n < count; ++n) {
        threads.emplace_back([&, n] {
            pthread_setname_np(pthread_self(), "bare"); // apart in profiles
            // players start at different moments too
            std::this_thread::sleep_for(std::chrono::microseconds(40000 * n / count));
            FrameClock clock;
            while (!stop) {
                BareDecoder decoder;
                if (!decoder.Open(path))
                    break;
                decoder.Run([&stop] { return !stop; }, [&frames] { ++frames; }, [&clock] { clock.Wait(); });
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // all running
    const double start = CpuSeconds();
    const int64_t framesBefore = frames;
    QElapsedTimer clock;
    clock.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    BareFigures figures;
    figures.cores = (CpuSeconds() - start) / elapsed;
    figures.decodedPerSecond = double(frames - framesBefore) / elapsed;
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    return figures;
}

double g_sixteenMainCores = 0.0;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

int CoresToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(sysconf(_SC_NPROCESSORS_ONLN));
}

// A side keeps up when it handles at least this share of the pictures the sources send.
constexpr double kKeepingUp = 0.95;
constexpr double kWallGoal = 1.15;

// Each round's figures of a wall and of the bare decoders measured next to it; reported as medians.
struct WallRounds
{
    std::vector<double> bare;
    std::vector<double> bareDecoded;
    std::vector<double> tiles;
    std::vector<double> ratios;
    std::vector<double> gui;
    std::vector<double> x;
    std::vector<double> decoded;
    std::vector<double> handed;
    std::vector<double> shown;

    void Add(const BareFigures& bareFigures, const WallFigures& figures)
    {
        bare.push_back(bareFigures.cores);
        bareDecoded.push_back(bareFigures.decodedPerSecond);
        tiles.push_back(figures.cores);
        ratios.push_back(figures.cores / std::max(bareFigures.cores, 1e-6));
        gui.push_back(figures.guiCores);
        x.push_back(figures.xCores);
        decoded.push_back(figures.decodedPerSecond);
        handed.push_back(figures.handedPerSecond);
        shown.push_back(figures.shownPerSecond);
    }
    // Both sides handled at least kKeepingUp of the pictures count sources sent.
    bool KeptUp(int count) const
    {
        const double least = kKeepingUp * 25.0 * count;
        return Median(decoded) >= least && Median(shown) >= least && Median(bareDecoded) >= least;
    }
    void Report(benchmark::State& state, int count) const
    {
        state.counters["bare_cores"] = Median(bare);
        state.counters["tiles_cores"] = Median(tiles);
        if (KeptUp(count)) {
            state.counters["ratio"] = Median(ratios);
            state.counters["ratio_worst"] = *std::max_element(ratios.begin(), ratios.end());
        }
        state.counters["gui_thread_cores"] = Median(gui);
        state.counters["x_server_cores"] = Median(x);
        state.counters["fps_per_tile"] = Median(shown) / count;
    }
    // Prints both sides' pictures decoded and shown a second and checks the goal: the ratio counts only
    // when both sides kept up with the sources. A side that did not is saturated: one that decoded too few
    // pictures would need its cores scaled up to the source rate; a wall that decoded them all but showed
    // too few came late on its GUI thread (a player drops a picture while its window still holds one).
    void Check(const char* name, int count) const
    {
        const double source = 25.0 * count;
        const int cores = CoresToRunOn();
        const double wallDecoded = Median(decoded);
        const double wallShown = Median(shown);
        const double bareDone = Median(bareDecoded);
        std::printf("%s, the sources sending %.0f pictures/s, on %d cores:\n", name, source, cores);
        std::printf("  wall: decoded %.1f/s, handed to the windows %.1f/s, shown %.1f/s; %.2f cores (GUI thread "
                    "%.2f) + %.2f in the X server\n",
                    wallDecoded, Median(handed), wallShown, Median(tiles), Median(gui), Median(x));
        std::printf("  bare decoders: decoded %.1f/s, shown %.1f/s (nothing to show: done when decoded), "
                    "%.2f cores\n",
                    bareDone, bareDone, Median(bare));
        const bool wallDecodes = wallDecoded >= kKeepingUp * source;
        const bool wallShows = wallShown >= kKeepingUp * source;
        const bool bareKeeps = bareDone >= kKeepingUp * source;
        std::string figure;
        if (wallDecodes && wallShows && bareKeeps) {
            figure = Figure("ratio %.2f (rounds %.2f-%.2f), both keeping up", Median(ratios),
                            *std::min_element(ratios.begin(), ratios.end()),
                            *std::max_element(ratios.begin(), ratios.end()));
        } else {
            figure = "saturated:";
            if (!wallDecodes)
                figure += Figure(" the wall decoded %.0f %% of the source, needs about %.1f cores;",
                                 100.0 * wallDecoded / source, Median(tiles) * source / std::max(wallDecoded, 1.0));
            else if (!wallShows)
                figure += Figure(" the wall decoded all, showed %.0f %% (its GUI thread late);",
                                 100.0 * wallShown / source);
            if (!bareKeeps)
                figure += Figure(" the bare decoders decoded %.0f %% of the source, need about %.1f cores;",
                                 100.0 * bareDone / source, Median(bare) * source / std::max(bareDone, 1.0));
            figure += Figure(" %d to run on", cores);
        }
        std::printf("  %s\n", figure.c_str());
        BenchGoals::Get().Check(Figure("%s wall vs bare decoders <= %.2f, both keeping up", name, kWallGoal),
                                figure, wallDecodes && wallShows && bareKeeps && Median(ratios) <= kWallGoal);
    }
};

// side x side tiles of one stream kind against as many bare decoders in the same run: the two take turns
// (other work on the machine comes and goes, so each round compares neighbours in time) and the figures are
// the rounds' medians. Then the GUI thread's longest gap and the memory per tile.
void WallAgainstBare(benchmark::State& state, int side, bool main)
{
    const int count = side * side;
    ServerThread server;
    if (server.Main().isEmpty()) {
        state.SkipWithError("server");
        return;
    }
    for (auto _ : state) {
        WallRounds rounds;
        double playingMiB = 0.0;
        auto wall = std::make_unique<Wall>(side, QStringList{main ? server.Main() : server.Sub()});
        for (int round = 0; round < kRounds; ++round) {
            const BareFigures bare = BareDecoders(main ? Clip1080() : ClipSub(), count, kRoundSeconds);
            wall->Mark();
            wall->Start();
            if (wall->AllShownNs(20000) < 0) {
                state.SkipWithError("a tile shows nothing");
                return;
            }
            Spin(2000); // settle
            if (round == 0) {
                playingMiB = RssMiB();
                wall->Shoot(QStringLiteral("wall%1").arg(count));
            }
            rounds.Add(bare, MeasureWall(
                                 kRoundSeconds, [&] { return wall->Decoded(); },
                                 [&] { return int64_t(wall->Frames()); }, [&] { return wall->Shown(); }));
            if (round + 1 < kRounds)
                wall->Stop();
        }
        const GuiGap gap = LongestGuiGap(kGapSeconds);
        // memory of the playing wall: what goes when it goes (freed heap handed back first)
        wall.reset();
        malloc_trim(0);
        const double perTileMiB = (playingMiB - RssMiB()) / count;
        rounds.Report(state, count);
        rounds.Check(main ? "16 x 1080p25" : "64 x 360p25", count);
        state.counters["gui_gap_max_ms"] = gap.wallMs;
        state.counters["gui_busy_max_ms"] = gap.busyMs;
        state.counters["MiB_per_tile"] = perTileMiB;
        const double wallCores = Median(rounds.tiles) + Median(rounds.x);
        if (main)
            g_sixteenMainCores = wallCores;
        else if (g_sixteenMainCores > 0.0)
            state.counters["of_16_main_budget"] = wallCores / g_sixteenMainCores;
    }
}

void BM_Wall16Main1080p(benchmark::State& state)
{
    WallAgainstBare(state, 4, true);
}
BENCHMARK(BM_Wall16Main1080p)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Wall64Sub360p(benchmark::State& state)
{
    WallAgainstBare(state, 8, false);
}
BENCHMARK(BM_Wall64Sub360p)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same 64 sub streams painted by OpenGL from their YUV planes (GlWall: textures and a converting
// shader) instead of RGB pictures scaled by swscale, against as many bare decoders in the same run. Here GL
// is Mesa's software renderer, whose threads count with the players'.
void BM_Wall64Sub360pOpenGl(benchmark::State& state)
{
    constexpr int kSide = 8;
    ServerThread server;
    if (server.Sub().isEmpty()) {
        state.SkipWithError("server");
        return;
    }
    for (auto _ : state) {
        WallRounds rounds;
        GlWall wall(kSide);
        wall.resize(kScreen);
        wall.show();
        SpinUntil([&] { return wall.isVisible(); }, 2000);
        Spin(200);
        for (int round = 0; round < kRounds; ++round) {
            const BareFigures bare = BareDecoders(ClipSub(), wall.Count(), kRoundSeconds);
            std::vector<std::unique_ptr<CJXPlayer>> players;
            for (int i = 0; i < wall.Count(); ++i) {
                players.push_back(std::make_unique<CJXPlayer>(nullptr));
                players.back()->SetFrameTap(wall.Tap(i));
                players.back()->Open(server.Sub().toUtf8());
                players.back()->Start();
            }
            if (!SpinUntil([&] { return wall.AllPainted(); }, 20000)) {
                state.SkipWithError("a tile shows nothing");
                return;
            }
            Spin(2000); // settle
            const QString shots = qEnvironmentVariable("MEDIABENCH_SHOTS");
            if (round == 0 && !shots.isEmpty())
                wall.grabFramebuffer().save(QDir(shots).filePath(QStringLiteral("wall64gl.png")));
            const auto decoded = [&players] {
                int64_t pictures = 0;
                for (const auto& player : players)
                    pictures += int64_t(player->PicturesDecoded());
                return pictures;
            };
            const auto shown = [&wall] { return int64_t(wall.Frames()); };
            rounds.Add(bare, MeasureWall(kRoundSeconds, decoded, shown, shown));
            players.clear(); // each stops and joins its thread
            Spin(50);
        }
        rounds.Report(state, wall.Count());
    }
}
BENCHMARK(BM_Wall64Sub360pOpenGl)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the simulator: first picture and recovery ----

QString LiveAddress(const DevsimLauncher& devsim, int channel, int stream)
{
    return devsim.DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=%2").arg(channel).arg(stream);
}

constexpr double kFirstPictureGoalMs = 300.0;

// From JXPlayerStart to the first picture painted in a window, on the simulator's main stream. Arg 0: a
// channel nobody watches (the device starts encoding for this client); 1: one another client watches
// already (the client joins mid-way through a group of pictures, as with a camera that always encodes).
void BM_FirstPictureFromSimulator(benchmark::State& state)
{
    const bool watched = state.range(0) == 1;
    DevsimLauncher devsim({QStringLiteral("--channels"), QStringLiteral("16")});
    if (!devsim.Start()) {
        state.SkipWithError("devsim");
        return;
    }
    int channel = 0;
    std::vector<double> times;
    for (auto _ : state) {
        channel = channel % 16 + 1;
        const QString address = LiveAddress(devsim, channel, 1);
        std::unique_ptr<Player> other;
        if (watched) {
            other = std::make_unique<Player>(kTile);
            JXPlayerOpen(other->handle, address.toUtf8().constData(), 0);
            JXPlayerStart(other->handle);
            SpinUntil([&] { return other->sink.Frames() > 0; }, 10000);
            Spin(400 + 97 * channel % 1200); // somewhere in the group of pictures
        }
        Wall wall(1, {address});
        wall.Mark();
        const int64_t start = NowNs();
        wall.Start();
        const int64_t shown = wall.AllShownNs(10000);
        if (shown < 0) {
            state.SkipWithError("no picture");
            return;
        }
        state.SetIterationTime(double(shown - start) / 1e9);
        times.push_back(double(shown - start) / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["worst_ms"] = times.empty() ? 0.0 : times.back();
    if (!times.empty())
        BenchGoals::Get().Check(watched ? "first picture of a watched channel <= 300 ms"
                                        : "first picture of a channel nobody watches <= 300 ms",
                                Figure("median %.0f ms, worst %.0f ms", times[times.size() / 2], times.back()),
                                times.back() <= kFirstPictureGoalMs);
}
BENCHMARK(BM_FirstPictureFromSimulator)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr double kRecoveryGoalMs = 1000.0;

void CheckRecovery(benchmark::State& state, const std::string& goal, const std::vector<double>& times)
{
    const double worst = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
    state.counters["worst_ms"] = worst;
    if (!times.empty())
        BenchGoals::Get().Check(goal, Figure("every tile painting again at most %.0f ms after", worst),
                                worst <= kRecoveryGoalMs);
}

// A 4 x 4 wall of the simulator's sixteen sub streams, showing; null (and the run skipped) when a tile shows
// nothing.
std::unique_ptr<Wall> SixteenTileWall(const DevsimLauncher& devsim, benchmark::State& state)
{
    QStringList addresses;
    for (int channel = 1; channel <= 16; ++channel)
        addresses << LiveAddress(devsim, channel, 2);
    auto wall = std::make_unique<Wall>(4, addresses);
    wall->Start();
    if (!wall->AllShowing(20000)) {
        state.SkipWithError("a tile shows nothing");
        return nullptr;
    }
    return wall;
}

// Sixteen sub-stream tiles on one simulated device; the device leaves the network for the given time and
// comes back: the time from its return until every tile painted a new picture. Outages shorter than the
// player's read time-out (5 s) keep the connections; longer ones go through the retry back-off (100 ms
// doubling to 500 ms).
void BM_RecoveryAfterOutage(benchmark::State& state)
{
    const int outageMs = int(state.range(0));
    DevsimLauncher devsim({QStringLiteral("--channels"), QStringLiteral("16")});
    if (!devsim.Start()) {
        state.SkipWithError("devsim");
        return;
    }
    const std::unique_ptr<Wall> wall = SixteenTileWall(devsim, state);
    if (!wall)
        return;
    std::vector<double> times;
    for (auto _ : state) {
        Spin(1000);
        devsim.SetOffline(true);
        Spin(outageMs);
        wall->Shoot(QStringLiteral("outage%1ms").arg(outageMs));
        wall->Mark();
        const int64_t back = NowNs();
        devsim.SetOffline(false);
        const int64_t shown = wall->AllShownNs(20000);
        if (shown < 0) {
            state.SkipWithError("a tile stayed dark");
            return;
        }
        state.SetIterationTime(double(shown - back) / 1e9);
        times.push_back(double(shown - back) / 1e6);
        wall->Shoot(QStringLiteral("back%1ms").arg(outageMs));
    }
    CheckRecovery(state, Figure("recovery after %d s off the network <= 1 s", outageMs / 1000), times);
}
BENCHMARK(BM_RecoveryAfterOutage)
    ->Arg(3000)
    ->Arg(9000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same wall; the device's program ends for the given time (its streams reset, its port refuses) and
// starts again on the same port: the time from its ready line until every tile painted a new picture. The
// players find it by their retry back-off alone.
void BM_RecoveryAfterRestart(benchmark::State& state)
{
    const int outageMs = int(state.range(0));
    auto devsim =
        std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--channels"), QStringLiteral("16")});
    if (!devsim->Start()) {
        state.SkipWithError("devsim");
        return;
    }
    const QStringList again = {QStringLiteral("--channels"), QStringLiteral("16"),
                               QStringLiteral("--port"),     QString::number(devsim->httpPort()),
                               QStringLiteral("--password"), devsim->password()};
    const std::unique_ptr<Wall> wall = SixteenTileWall(*devsim, state);
    if (!wall)
        return;
    std::vector<double> times;
    for (auto _ : state) {
        Spin(1000);
        devsim.reset();
        Spin(outageMs);
        wall->Mark();
        devsim = std::make_unique<DevsimLauncher>(again);
        if (!devsim->Start()) {
            state.SkipWithError("devsim did not start again on its port");
            return;
        }
        const int64_t back = NowNs();
        const int64_t shown = wall->AllShownNs(20000);
        if (shown < 0) {
            state.SkipWithError("a tile stayed dark");
            return;
        }
        state.SetIterationTime(double(shown - back) / 1e9);
        times.push_back(double(shown - back) / 1e6);
    }
    CheckRecovery(state, Figure("recovery after the device's program was away %d s <= 1 s", outageMs / 1000),
                  times);
}
BENCHMARK(BM_RecoveryAfterRestart)->Arg(9000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool ownDisplay =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (ownDisplay && !DisplayServer::Get().Start()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QApplication app(argc, argv);
    fprintf(stderr, "window drawn by: %s%s\n", qPrintable(QGuiApplication::platformName()),
            ownDisplay ? " on Xvfb (its CPU counted as x_server_cores)" : "");
    benchmark::Initialize(&argc, argv);
    if (Clip1080().isEmpty() || ClipSub().isEmpty())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchGoals::Get().ExitCode();
}

#include "MediaBench.moc"
