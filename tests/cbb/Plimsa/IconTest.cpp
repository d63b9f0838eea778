#include "Plimsa/DAVIrovude.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {
// Count of pixels that are not fully transparent: a drawn icon has some.
int InkedPixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return inked;
}
} // namespace

TEST(IconTest, EveryShippedPictureLoadsAndIsDrawn)
{
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/res/default/image"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isFile())
            continue;
        ++pictures;
        const QPixmap pixmap(path);
        ASSERT_FALSE(pixmap.isNull()) << path.toStdString();
        // the one picture meant to show nothing: what a hidden control's arrow names
        if (it.fileName() == QLatin1String("null.png")) {
            EXPECT_EQ(InkedPixels(pixmap), 0) << path.toStdString();
            continue;
        }
        EXPECT_GT(InkedPixels(pixmap), 0) << path.toStdString();
    }
    EXPECT_GT(pictures, 30);
}

TEST(IconTest, LibraryLookupsFindTheDrawings)
{
    for (const char* name : {"device", "chn_video_online", "chn_ips_offline", "lock", "unlock", "user"})
        EXPECT_FALSE(DAVIrovude::getCommonIcon(QString::fromLatin1(name)).pixmap(24, 24).isNull()) << name;
    EXPECT_FALSE(DAVIrovude::getLockIcon(4).pixmap(24, 24).isNull());
    EXPECT_FALSE(
        DAVIrovude::getIcon(QStringLiteral("preview"), QStringLiteral("view_normal.png"), 0, 0).isNull());
    // A name without an alias still finds the drawing of its base name.
    EXPECT_FALSE(
        DAVIrovude::getIcon(QStringLiteral("remotecfg"), QStringLiteral("wall.png"), 30, 30).isNull());

    // Tiles of the tab sprite and of the status sprite are cut at their places.
    const QIcon live = DAVIrovude::clip(30, 0, 30, 30, QStringLiteral("image/common/tabicon.png"));
    ASSERT_FALSE(live.isNull());
    EXPECT_GT(InkedPixels(live.pixmap(30, 30)), 0);
    const QIcon offline = DAVIrovude::clip(
        0, 22, 70, 22, QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png"));
    EXPECT_GT(InkedPixels(offline.pixmap(70, 22)), 0);
    EXPECT_TRUE(DAVIrovude::getCommonIcon(QStringLiteral("no_such_picture")).pixmap(24, 24).isNull());
}
