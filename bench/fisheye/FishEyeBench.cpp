// Cost of dewarping: a 1280x1280 fisheye picture (planar YUV, as the decoder gives it) into four 640x360
// views per picture (the fisheye picture itself and three perspective views), with the remap tables
// already built, on 1 and 4 threads; and the cost of rebuilding the tables when every view changes.
// Baseline of the same run: what a player without dewarping pays to scale that picture into four windows
// of that size (swscale, fast bilinear, to 32-bit RGB).
#include "JXFishEye/CJXFishEyeDewarper.h"

#include <benchmark/benchmark.h>

#include <QImage>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

namespace {
constexpr int kSource = 1280;
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 360;

FishEyeFrame SourceFrame()
{
    static std::vector<uint8_t> buffer = [] {
        std::vector<uint8_t> bytes(size_t(kSource) * kSource * 3 / 2);
        for (int y = 0; y < kSource; ++y)
            for (int x = 0; x < kSource; ++x)
                bytes[size_t(y) * kSource + x] = uint8_t((x ^ y) & 0xff);
        for (size_t i = size_t(kSource) * kSource; i < bytes.size(); ++i)
            bytes[i] = uint8_t(96 + i % 64);
        return bytes;
    }();
    FishEyeFrame frame;
    frame.width = kSource;
    frame.height = kSource;
    frame.planes[0] = buffer.data();
    frame.planes[1] = buffer.data() + size_t(kSource) * kSource;
    frame.planes[2] = frame.planes[1] + size_t(kSource / 2) * (kSource / 2);
    frame.strides[0] = kSource;
    frame.strides[1] = kSource / 2;
    frame.strides[2] = kSource / 2;
    return frame;
}

std::unique_ptr<CJXFishEyeDewarper> FourViews(int threads)
{
    CJXFishEyeDewarper::SetThreadNum(4);
    auto dewarper = std::make_unique<CJXFishEyeDewarper>(FISHEYE_INSTALL_CEILING, 416, FISHEYE_MAIN_ORIGINAL,
                                                         1280, 544, 272, 0);
    dewarper->SetSubViewNum(3);
    dewarper->SetSubWorkerNum(threads);
    dewarper->SetLineMask(0);
    dewarper->SetViewSize(kFishEyeMainView, kViewWidth, kViewHeight);
    for (int i = 0; i < 3; ++i)
        dewarper->SetViewSize(i, kViewWidth, kViewHeight);
    return dewarper;
}

// Remapping alone: the tables exist, every picture is four views.
void BM_DewarpFourViews(benchmark::State& state)
{
    auto dewarper = FourViews(static_cast<int>(state.range(0)));
    const FishEyeFrame frame = SourceFrame();
    dewarper->Process(frame); // builds the tables
    for (auto _ : state)
        dewarper->Process(frame);
    state.counters["views_per_s"] = benchmark::Counter(4.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DewarpFourViews)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture after every view changed (a drag or a resize): the tables are built again, then applied.
void BM_RebuildAndDewarpFourViews(benchmark::State& state)
{
    auto dewarper = FourViews(static_cast<int>(state.range(0)));
    const FishEyeFrame frame = SourceFrame();
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i)
            dewarper->SetNormalZ(step % 360 + i * 120, i);
        dewarper->SetViewSize(kFishEyeMainView, kViewWidth, kViewHeight - step % 2);
        ++step;
        dewarper->Process(frame);
    }
}
BENCHMARK(BM_RebuildAndDewarpFourViews)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
// Baseline: the plain picture scaled into four windows of the views' size.
void BM_BaselineScaleFourWindows(benchmark::State& state)
{
    const FishEyeFrame frame = SourceFrame();
    SwsContext* scale = sws_getContext(kSource, kSource, AV_PIX_FMT_YUV420P, kViewWidth, kViewHeight,
                                       AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    QImage windows[4];
    for (auto& window : windows)
        window = QImage(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        for (auto& window : windows) {
            uint8_t* out[1] = {window.bits()};
            const int outStride[1] = {static_cast<int>(window.bytesPerLine())};
            sws_scale(scale, frame.planes, frame.strides, 0, kSource, out, outStride);
        }
        benchmark::DoNotOptimize(windows[3].constBits());
    }
    sws_freeContext(scale);
}
BENCHMARK(BM_BaselineScaleFourWindows)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
