#include "eventcenter/realtime/PagePicView.h"

#include "support/ImageBytes.h"

#include <QBuffer>
#include <QImage>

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
} // namespace

TEST(PagePicViewTest, PlaceholderUntilAPictureSmallOnesCentredLargeOnesFittedKeepingTheirShape)
{
    PagePicView view;
    view.setStyleSheet(QStringLiteral("PagePicView { background-color: #00ff00; }"));
    view.resize(200, 100);
    EXPECT_FALSE(view.HasPicture());
    const QByteArray junk("not a picture");
    EXPECT_EQ(view.SetPictureData(reinterpret_cast<const uchar*>(junk.constData()), uint(junk.size())), 0);
    EXPECT_FALSE(view.HasPicture());

    const QByteArray small = Png(20, 10, Qt::red);
    view.SetPictureData(reinterpret_cast<const uchar*>(small.constData()), uint(small.size()));
    ASSERT_TRUE(view.HasPicture());
    QImage shown = Shown(view);
    EXPECT_EQ(QColor(shown.pixel(100, 50)), QColor(Qt::red));
    // not enlarged: 20 wide around the centre, the style sheet's background around it
    EXPECT_EQ(QColor(shown.pixel(85, 50)), QColor(0, 255, 0));

    const QByteArray large = Png(400, 100, Qt::blue);
    view.SetPictureData(reinterpret_cast<const uchar*>(large.constData()), uint(large.size()));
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
