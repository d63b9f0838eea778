// Pictures decoded for a place that shows them: never on the GUI thread, which turns while a decode runs;
// the last request's picture is the one shown, and a place that goes away gets none.
#include "base/PictureLoader.h"

#include "support/DecodeWatch.h"
#include "support/EventLoopWait.h"
#include "support/ImageBytes.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {
constexpr int kWaitMs = 10000;

// What a place was shown: the picture's size, an invalid size for none.
PictureLoader::Shown Into(QList<QSize>* shown)
{
    return [shown](const QImage& picture) { shown->append(picture.isNull() ? QSize() : picture.size()); };
}
} // namespace

TEST(PictureLoaderTest, DecodesOffTheGuiThreadWhileItTurnsAndShowsTheLastRequestOnly)
{
    DecodeWatch watch;
    PictureLoader loader;
    // a slow decode: the worker waits until the GUI thread's timer has fired
    QSemaphore turned;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&turned] { turned.release(); });
    ticker.start(5);
    bool waited = false;
    QList<QSize> shown;
    loader.Run(
        [&] {
            waited = turned.tryAcquire(3, kWaitMs);
            return OutsidePicture::Decode(PlainImage(320, 240, Qt::red, "JPEG"), QSize(64, 64));
        },
        Into(&shown));
    EXPECT_TRUE(loader.IsLoading());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !loader.IsLoading(); }, kWaitMs));
    EXPECT_TRUE(waited) << "the GUI thread turned while the picture was decoded";
    EXPECT_EQ(shown, QList<QSize>{QSize(64, 48)});
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_EQ(watch.OffGui(), 1);

    // three requests at once: only the last one's picture is shown
    shown.clear();
    for (int width : {100, 200, 300})
        loader.Load(PlainImage(width, 100, Qt::blue, "PNG"), QSize(), Qt::KeepAspectRatio, Into(&shown));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !loader.IsLoading(); }, kWaitMs));
    PictureLoader::Pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QList<QSize>{QSize(300, 100)});

    // a refused picture answers null; a cancelled request and a loader that went away answer nothing
    shown.clear();
    loader.Load(LyingJpeg(7680, 4320, true), QSize(64, 64), Qt::KeepAspectRatio, Into(&shown));
    ASSERT_TRUE(RunEventLoopUntil([&] { return !loader.IsLoading(); }, kWaitMs));
    EXPECT_EQ(shown, QList<QSize>{QSize()});
    shown.clear();
    loader.Load(PlainImage(10, 10, Qt::blue, "PNG"), QSize(), Qt::KeepAspectRatio, Into(&shown));
    loader.Cancel();
    auto gone = std::make_unique<PictureLoader>();
    gone->Load(PlainImage(10, 10, Qt::blue, "PNG"), QSize(), Qt::KeepAspectRatio, Into(&shown));
    gone.reset();
    PictureLoader::Pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(loader.IsLoading());
}

// The decoders are shared by every picture of the client: a decode whose place went away, or was asked for
// another picture, gives its decoder back at its next read; pictures whose scans would hold a decoder are
// refused before any decode, and the good picture asked for beside them is shown.
TEST(PictureLoaderTest, ARunningDecodeEndsWhenItsPlaceGoesAndHostilePicturesHoldNoDecoder)
{
    const QByteArray large = ManyScanJpeg(1600, 1200, 0, true);
    std::atomic<int> verdict{-1};
    QSemaphore started;
    QSemaphore gone;
    // a decode that starts once the test let it, its verdict kept
    const PictureLoader::Job heldDecode = [&] {
        started.release();
        gone.tryAcquire(1, kWaitMs);
        OutsidePicture::Verdict result = OutsidePicture::Verdict::Ok;
        const QImage picture = OutsidePicture::Decode(large, QSize(), Qt::KeepAspectRatio, &result);
        verdict = int(result);
        return picture;
    };
    auto loader = std::make_unique<PictureLoader>();
    QList<QSize> shown;
    loader->Run(heldDecode, Into(&shown));
    ASSERT_TRUE(started.tryAcquire(1, kWaitMs));
    loader.reset();
    gone.release();
    PictureLoader::Pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(verdict, int(OutsidePicture::Verdict::Cancelled));
    EXPECT_TRUE(shown.isEmpty());

    // a later request overtakes a running one
    PictureLoader place;
    started.acquire(started.available());
    verdict = -1;
    place.Run(heldDecode, Into(&shown));
    ASSERT_TRUE(started.tryAcquire(1, kWaitMs));
    place.Load(PlainImage(40, 30, Qt::blue, "PNG"), QSize(), Qt::KeepAspectRatio, Into(&shown));
    gone.release();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !place.IsLoading(); }, kWaitMs));
    EXPECT_EQ(verdict, int(OutsidePicture::Verdict::Cancelled));
    EXPECT_EQ(shown, QList<QSize>{QSize(40, 30)});

    // two hostile pictures and a good one, each for its own place
    DecodeWatch watch;
    shown.clear();
    PictureLoader first;
    PictureLoader second;
    PictureLoader good;
    first.Load(ManyScanJpeg(1024, 768, 3000), QSize(160, 120), Qt::KeepAspectRatio, Into(&shown));
    second.Load(ManyScanJpeg(1024, 768, 3000), QSize(160, 120), Qt::KeepAspectRatio, Into(&shown));
    good.Load(PlainImage(320, 240, Qt::red, "JPEG"), QSize(160, 120), Qt::KeepAspectRatio, Into(&shown));
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return !first.IsLoading() && !second.IsLoading() && !good.IsLoading(); }, kWaitMs));
    EXPECT_EQ(shown.count(QSize()), 2) << "the hostile ones are refused";
    EXPECT_EQ(shown.count(QSize(160, 120)), 1);
    EXPECT_EQ(watch.OffGui(), 1) << "only the good picture was decoded";
}

// Pictures made to hold a decoder for as long as every limit lets them (dense scans, megabytes of them) from
// ten places, then a camera's snapshot: the snapshot is shown while they are still being decoded, each of
// them still comes, and a place that goes away takes its decode with it wherever it runs.
TEST(PictureLoaderTest, PicturesThatHoldADecoderLongStepAsideForTheOthers)
{
    constexpr int kHeavy = 10;
    // the decodes step aside sooner than the client's own (a test on a busy machine keeps its margin)
    PictureLoader::SetSlowMs(20);
    const std::shared_ptr<void> restore(nullptr, [](void*) { PictureLoader::SetSlowMs(PictureLoader::kSlowMs); });
    const QByteArray heavy = ManyScanJpeg(3000, 2000, 6, true);
    ASSERT_EQ(OutsidePicture::Inspect(heavy).verdict, OutsidePicture::Verdict::Ok) << "within every limit";
    std::vector<std::unique_ptr<PictureLoader>> places;
    QList<QSize> heavyShown;
    for (int i = 0; i < kHeavy; ++i) {
        places.push_back(std::make_unique<PictureLoader>());
        places.back()->Load(heavy, QSize(300, 200), Qt::KeepAspectRatio, Into(&heavyShown));
    }
    PictureLoader snapshot;
    int heavyBefore = -1;
    QSize shown;
    snapshot.Load(PlainImage(640, 360, Qt::red, "JPEG"), QSize(320, 180), Qt::KeepAspectRatio,
                  [&](const QImage& picture) {
                      heavyBefore = heavyShown.size();
                      shown = picture.size();
                  });
    ASSERT_TRUE(RunEventLoopUntil([&] { return !snapshot.IsLoading() && heavyShown.size() == kHeavy; }, 60000))
        << heavyShown.size() << " of the heavy pictures came";
    EXPECT_EQ(shown, QSize(320, 180));
    // behind the decoders' queue it would come after all but the last of them; it waits at most for those
    // that took the slow lane's places before it came
    EXPECT_GE(heavyBefore, 0);
    EXPECT_LE(heavyBefore, PictureLoader::kSlowDecoders) << "the snapshot waited behind the heavy pictures";
    EXPECT_EQ(heavyShown.count(QSize(300, 200)), kHeavy) << "the heavy pictures are decoded all the same";

    // places that go away while their pictures wait or decode, in either lane: nothing is decoded for them
    heavyShown.clear();
    DecodeWatch watch;
    for (auto& place : places)
        place->Load(heavy, QSize(300, 200), Qt::KeepAspectRatio, Into(&heavyShown));
    // both lanes taken, and decodes given back to wait for the slow one
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return watch.OffGui() > PictureLoader::kDecoders + PictureLoader::kSlowDecoders; }, kWaitMs));
    places.clear();
    PictureLoader::Pool()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(heavyShown.isEmpty());
}
