#include "FrameRelay.h"
#include "VAZavu/IVideoSink.h"

#include <QImage>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
constexpr int kWaitMs = 5000;

// A window as the relay sees it: a video sink.
class Window : public QObject, public IVideoSink
{
    Q_OBJECT

public:
    int frames = 0;
    QImage last;

public slots:
    void OnVideoFrame(const QImage& image) override
    {
        ++frames;
        last = image;
    }
};

QImage Picture(QRgb colour)
{
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

TEST(FrameRelayTest, EachWindowGetsOnlyTheNewestPicture)
{
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<FrameRelay*> relays;
    for (int i = 0; i < 8; ++i) {
        windows.push_back(std::make_unique<Window>());
        relays.push_back(new FrameRelay(windows.back().get()));
    }
    QCoreApplication::processEvents(); // attached

    // posted from a decode thread, two pictures each: the window gets the newest
    std::unique_ptr<QThread> decoder(QThread::create([&relays] {
        for (FrameRelay* relay : relays) {
            relay->PostFrame(Picture(qRgb(255, 0, 0)));
            relay->PostFrame(Picture(qRgb(0, 0, 255)));
        }
    }));
    decoder->start();
    ASSERT_TRUE(decoder->wait(kWaitMs));
    for (FrameRelay* relay : relays)
        EXPECT_TRUE(relay->Busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.back()->frames > 0; }, kWaitMs));
    // every relay handed its newest picture over, once
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(1, windows[i]->frames) << i;
        EXPECT_EQ(qRgb(0, 0, 255), windows[i]->last.pixel(0, 0)) << i;
        EXPECT_FALSE(relays[i]->Busy()) << i;
    }

    // relays come and go: the ones left go on delivering
    for (size_t i = 0; i + 1 < relays.size(); ++i)
        delete relays[i];
    QCoreApplication::processEvents();
    relays.back()->PostFrame(Picture(qRgb(0, 255, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.back()->frames == 2; }, kWaitMs));
    EXPECT_EQ(qRgb(0, 255, 0), windows.back()->last.pixel(0, 0));
    delete relays.back();

    // a relay made after all others went gets its pictures too
    Window late;
    std::unique_ptr<FrameRelay> relay(new FrameRelay(&late));
    QCoreApplication::processEvents();
    relay->PostFrame(Picture(qRgb(0, 255, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.frames == 1; }, kWaitMs));
    relay.reset();
}

#include "FrameRelayTest.moc"
