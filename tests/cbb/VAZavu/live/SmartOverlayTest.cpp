// The boxes of a channel's smart stream drawn over its live pictures, from the simulator's moving person and
// vehicle: where they are drawn, in which colours, and that the player draws them only while asked.
#include "VAZavu/IVideoSink.h"
#include "player/SmartOverlay.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuSmart.h"

#include <QImage>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kWaitMs = 15000;
// Must match the number given to --smart in DevsimArguments(), or the tests wait for boxes on the
// wrong channel.
constexpr int kSmartChannel = 2;

// A window stand-in: takes pictures the way a render view does.
class PictureSink : public QObject, public IVideoSink
{
    Q_OBJECT

public:
    // A plain QObject has no size property, so this adds a dynamic one that property("size") finds
    // as it would on a widget.
    PictureSink() { setProperty("size", QSize(640, 360)); }
    int Frames() const { return m_frames; }
    QImage Last() const { return m_last; }

public slots:
    void OnVideoFrame(const QImage& image) override
    {
        // The count lets a test wait for pictures newer than a given moment, which Last() alone
        // could not tell.
        ++m_frames;
        m_last = image;
    }

private:
    int m_frames = 0;
    QImage m_last;
};

// Counts exact matches only; a blended or slightly shifted colour does not count. Converting to
// RGB32 first makes each scan line readable as QRgb, and the mask leaves alpha out of the
// comparison.
int CountColour(const QImage& picture, QColor colour)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff) ? 1 : 0;
    }
    return count;
}

// Passing itself as the template argument lets the base reach the static DevsimArguments() without
// a virtual call.
class SmartOverlayTest : public DevsimSuite<SmartOverlayTest>
{
public:
    static QStringList DevsimArguments()
    {
        return {QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--smart"),
                QStringLiteral("2")};
    }

protected:
    static QByteArray LiveAddress(int channel)
    {
        return (s_devsim->DeviceUrl() + QStringLiteral("mode=real&idc=%1&ids=2").arg(channel)).toUtf8();
    }
};

} // namespace

TEST(SmartOverlayRulesTest, BoxesScaleToThePictureAndKindsHaveTheirOwnColours)
{
    struct Case
    {
        QRect normalised;
        int width, height;
        QRect expected;
    };
    // 4096 lands on half the width and 2048 on a quarter of the height: 320 and 90 at 640x360, 960
    // and 270 at 1920x1080. A full-range box ends at (640, 360), one past the last pixel (639,
    // 359).
    const Case cases[] = {
        {QRect(QPoint(0, 0), QPoint(kSmartCoordinateMax, kSmartCoordinateMax)), 640, 360,
         QRect(QPoint(0, 0), QPoint(640, 360))},
        {QRect(QPoint(4096, 2048), QPoint(6144, 4096)), 640, 360, QRect(QPoint(320, 90), QPoint(480, 180))},
        {QRect(QPoint(4096, 2048), QPoint(6144, 4096)), 1920, 1080,
         QRect(QPoint(960, 270), QPoint(1440, 540))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmartOverlay::OnPicture(c.normalised, c.width, c.height), c.expected) << c.width;
    const QColor colours[] = {VAZavuSmartKindColour(SMART_KIND_FACE), VAZavuSmartKindColour(SMART_KIND_PLATE),
                              VAZavuSmartKindColour(SMART_KIND_HUMAN),
                              VAZavuSmartKindColour(SMART_KIND_VEHICLE)};
    // The tests below tell kinds apart by colour alone, so two equal colours would count one
    // kind's box as another's.
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(colours[a], colours[b]);
    }
}

TEST_F(SmartOverlayTest, TheChannelsBoxesAreDrawnWhereTheStreamPutsThem)
{
    MediaAddress live;
    ASSERT_EQ(ParseMediaAddress(LiveAddress(kSmartChannel), &live), 0);
    SmartOverlay overlay(live);
    ASSERT_EQ(overlay.Start(), 0);
    std::vector<SmartOverlay::Box> boxes;
    // No boxes exist until the first smart frame arrives. The last poll leaves its result in boxes
    // for the checks below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            boxes = overlay.FreshBoxes();
            return !boxes.empty();
        },
        kWaitMs));

    // On a black ground, every pixel of another colour must come from Draw.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::black);
    overlay.Draw(picture);
    for (const SmartOverlay::Box& box : boxes) {
        // A later frame may have moved the box meanwhile: check the one drawn is one of the kind's colour.
        const QRect drawn = SmartOverlay::OnPicture(box.normalised, picture.width(), picture.height());
        // An outline has a top and a bottom edge, about two widths of pixels before its sides, so
        // more than one width leaves room for overlap. QRect counts both corners: 320 to 480 is
        // 161 wide.
        EXPECT_GT(CountColour(picture, VAZavuSmartKindColour(box.kind)), drawn.width()) << box.kind;
    }
    // The three counts must add up to all 230400 pixels, so a smoothed edge, a filled area in
    // another colour or a third kind would break the sum.
    EXPECT_EQ(CountColour(picture, Qt::black) +
                  CountColour(picture, VAZavuSmartKindColour(SMART_KIND_HUMAN)) +
                  CountColour(picture, VAZavuSmartKindColour(SMART_KIND_VEHICLE)),
              640 * 360)
        << "only box outlines are drawn";
}

TEST_F(SmartOverlayTest, ThePlayerDrawsTheBoxesOnlyWhileAsked)
{
    PictureSink sink;
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, &sink, nullptr), 0);
    // The switch is refused until an address is open; the same call succeeds further down.
    EXPECT_EQ(JXPlayerEnableShowSmart(player, 1), JXPLAYER_ERR_NOT_OPEN);
    ASSERT_EQ(JXPlayerOpen(player, LiveAddress(kSmartChannel).constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.Frames() >= 3; }, kWaitMs));
    const QColor person = VAZavuSmartKindColour(SMART_KIND_HUMAN);
    // The scene may hold pixels of this colour by itself; the count goes into the failure message
    // for comparison.
    const int before = CountColour(sink.Last(), person);

    ASSERT_EQ(JXPlayerEnableShowSmart(player, 1), 0);
    // Keeps the count from the last poll, which is the yardstick once the boxes are switched off.
    int drawn = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            drawn = CountColour(sink.Last(), person);
            return drawn > 100;
        },
        kWaitMs))
        << "the person's box shows; before: " << before;

    ASSERT_EQ(JXPlayerEnableShowSmart(player, 0), 0);
    // Waiting for three newer pictures keeps Last() from being one that was drawn while the switch
    // was still on.
    const int seen = sink.Frames();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.Frames() >= seen + 3; }, kWaitMs));
    // A quarter rather than zero, as the scene may match the colour by chance: after 400 pixels
    // with the box, fewer than 100 may remain.
    EXPECT_LT(CountColour(sink.Last(), person), drawn / 4) << "no box once switched off";
    JXPlayerStop(player);
    JXPlayerDelete(player);

    JXPLAYER rtsp = nullptr;
    ASSERT_EQ(JXPlayerCreate(&rtsp, &sink, nullptr), 0);
    // The player is never started, so nothing has to answer at this address. Being open rules out
    // the not-open error, which leaves the kind of address as the reason for the refusal.
    ASSERT_EQ(JXPlayerOpen(rtsp, "rtsp://127.0.0.1:1/stream", 0), 0);
    EXPECT_EQ(JXPlayerEnableShowSmart(rtsp, 1), JXPLAYER_ERR_UNSUPPORTED) << "only a device's own streams";
    JXPlayerDelete(rtsp);
}

#include "SmartOverlayTest.moc"
