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

#include <memory>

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
