#include "eventcenter/realtime/PagePicView.h"

#include "support/ImageBytes.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QByteArray Png(int width, int height, QColor color)
{
    return PlainImage(width, height, color, "PNG");
}

QImage Shown(PagePicView& view)
{
    return view.grab().toImage();
}

// Hands the bytes over and waits while they are decoded off the GUI thread.
void Show(PagePicView& view, const QByteArray& bytes)
{
    EXPECT_EQ(view.SetPictureData(reinterpret_cast<const uchar*>(bytes.constData()), uint(bytes.size())), 0);
    EXPECT_TRUE(QTest::qWaitFor([&view] { return !view.IsLoading(); }, 10000));
}
} // namespace

TEST(PagePicViewTest, PlaceholderUntilAPictureSmallOnesCentredLargeOnesFittedKeepingTheirShape)
{
    PagePicView view;
    view.setStyleSheet(QStringLiteral("PagePicView { background-color: #00ff00; }"));
    view.resize(200, 100);
    EXPECT_FALSE(view.HasPicture());
    Show(view, QByteArray("not a picture"));
    EXPECT_FALSE(view.HasPicture());

    Show(view, Png(20, 10, Qt::red));
    ASSERT_TRUE(view.HasPicture());
    QImage shown = Shown(view);
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(Qt::red));
    // not enlarged: 20 wide around the centre, the style sheet's background around it
    EXPECT_EQ(QColor(shown.pixel(85, 50)), QColor(0, 255, 0));

    Show(view, Png(400, 100, Qt::blue));
    shown = Shown(view);
    EXPECT_EQ(QColor(shown.pixel(2, 50)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(197, 50)), QColor(Qt::blue));
    // four times as wide as high: scaled down to 200 x 50 and centred, not stretched over the view's height
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(100, 27)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(100, 3)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(100, 96)), QColor(0, 255, 0));

    view.SetPictureData(nullptr, 0);
    EXPECT_FALSE(view.HasPicture());
}

// A picture larger than the view still fills it after the view grows: it is not decoded to the size the view
// had when the picture came.
TEST(PagePicViewTest, ALargePictureFillsTheViewAfterTheViewGrows)
{
    PagePicView view;
    view.setStyleSheet(QStringLiteral("PagePicView { background-color: #00ff00; }"));
    view.resize(100, 50);
    Show(view, Png(800, 400, Qt::blue));
    ASSERT_TRUE(view.HasPicture());
    view.resize(400, 200);
    const QImage shown = Shown(view);
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(396, 196)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(200, 100)), QColor(Qt::blue));
}
