// Media benchmarks: decode cost of the player against bare libavcodec, time to the first picture, and
// sixteen 1080p streams into tiles. Run by hand: build-*/bench/media/MediaBench.
#include "MediaTestKit.h"

#include "support/RtspServer.h"

#include "VAZavu/JXPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <chrono>
#include <ctime>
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

// A 1080p25 H.264 clip with camera-like detail (about 4 Mbit/s).
const QString& Clip1080()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString file = dir.filePath(QStringLiteral("hd.ts"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v",
                      "error",
                      "-y",
                      "-f",
                      "lavfi",
                      "-i",
                      QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1,noise=alls=6:allf=t")
                          .arg(kClipSeconds),
                      "-c:v",
                      "libx264",
                      "-preset",
                      "veryfast",
                      "-b:v",
                      "4M",
                      "-maxrate",
                      "4M",
                      "-bufsize",
                      "8M",
                      "-g",
                      "50",
                      "-pix_fmt",
                      "yuv420p",
                      "-f",
                      "mpegts",
                      file});
        if (ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0)
            path = file;
    }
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
        AVFormatContext* input = nullptr;
        if (avformat_open_input(&input, path.constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(input, nullptr) < 0) {
            state.SkipWithError("clip");
            return;
        }
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, input->streams[index]->codecpar);
        codec->thread_count = 1;
        avcodec_open2(codec, decoder, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        FrameClock clock;
        while (av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) {
                while (avcodec_receive_frame(codec, frame) == 0)
                    ++frames;
                if (paced)
                    clock.Wait();
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&input);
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

// The player on the same clip served live at its own pace, pictures into a 480x270 tile.
void BM_PlayerDecode1080p(benchmark::State& state)
{
    TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
    server.SetClip(1, Clip1080());
    server.SetClipSeconds(kClipSeconds);
    server.SetPace(1.0);
    server.Listen();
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

void BM_StartToFirstFrameHttp(benchmark::State& state)
{
    TsHttpServer server(QStringLiteral("u"), QStringLiteral("p"));
    server.SetClip(1, Clip1080());
    server.SetClipSeconds(kClipSeconds);
    server.SetPace(1.0);
    server.Listen();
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
    server.SetClip(1, Clip1080());
    server.SetClipSeconds(kClipSeconds);
    server.SetPace(1.0);
    server.Listen();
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (Clip1080().isEmpty())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
