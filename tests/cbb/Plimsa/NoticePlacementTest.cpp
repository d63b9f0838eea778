#include "Plimsa/NoticePlacement.h"

#include <gtest/gtest.h>

using ZODUD::NoticePlacement;

namespace {
const QRect kScreen(0, 0, 1600, 1000);
const QSize kNotice(320, 70);
// where a lone notice goes on a screen without controls
const QPoint kCorner(1600 - 16 - 320, 1000 - 16 - 70);

bool Overlaps(const QRect& notice, const QVector<QRect>& controls)
{
    for (const QRect& control : controls)
        if (notice.intersects(control))
            return true;
    return false;
}
} // namespace

TEST(NoticePlacementTest, ANoticeTakesTheNearestPlaceToTheCornerThatCoversNoControl)
{
    const struct
    {
        const char* name;
        QVector<QRect> controls;
        QPoint expected;
    } cases[] = {
        {"nothing shown", {}, kCorner},
        {"controls elsewhere", {QRect(20, 20, 300, 30), QRect(600, 500, 80, 26)}, kCorner},
        // places lie on an 8-pixel grid from the corner
        // a Save button in the corner: the notice goes just above it, nearer than left of it
        {"save button in the corner", {QRect(1480, 950, 100, 30)}, QPoint(kCorner.x(), 874)},
        // a row of buttons along the whole bottom: above the row
        {"button row along the bottom", {QRect(0, 900, 1600, 40)}, QPoint(kCorner.x(), 826)},
        // a column of buttons down the whole right side: left of the column
        {"button column on the right", {QRect(1500, 0, 60, 1000)}, QPoint(1176, kCorner.y())},
    };
    for (const auto& c : cases) {
        const QVector<QPoint> places = NoticePlacement::Place(kScreen, {kNotice}, c.controls);
        ASSERT_EQ(places.size(), 1) << c.name;
        const QRect notice(places.first(), kNotice);
        EXPECT_FALSE(Overlaps(notice, c.controls)) << c.name;
        EXPECT_TRUE(kScreen.contains(notice)) << c.name;
        EXPECT_EQ(places.first(), c.expected)
            << c.name << " at " << places.first().x() << "," << places.first().y();
    }
}

TEST(NoticePlacementTest, NoticesStackApartTheNewestNearestTheCorner)
{
    const QVector<QRect> controls = {QRect(1480, 950, 100, 30)};
    const QVector<QSize> sizes = {kNotice, QSize(320, 110), kNotice};
    const QVector<QPoint> places = NoticePlacement::Place(kScreen, sizes, controls);
    ASSERT_EQ(places.size(), 3);
    QVector<QRect> rects;
    for (int i = 0; i < 3; ++i)
        rects << QRect(places.at(i), sizes.at(i));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Overlaps(rects.at(i), controls)) << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(rects.at(i).adjusted(-4, -4, 4, 4).intersects(rects.at(j))) << i << " and " << j;
    }
    // newest (last) lowest, the older ones above it
    EXPECT_GT(places.at(2).y(), places.at(1).y());
    EXPECT_GT(places.at(1).y(), places.at(0).y());
}

TEST(NoticePlacementTest, WithNoFreePlaceTheNoticeCoversTheLeast)
{
    // buttons 100 x 40 all over the screen, 20 pixels apart: no place is free
    QVector<QRect> buttons;
    for (int x = 0; x < kScreen.width(); x += 120)
        for (int y = 0; y < kScreen.height(); y += 60)
            buttons << QRect(x, y, 100, 40);
    const QRect notice(NoticePlacement::Place(kScreen, {kNotice}, buttons).first(), kNotice);
    EXPECT_TRUE(kScreen.contains(notice));
    const qint64 covered = NoticePlacement::Covered(notice, buttons);
    EXPECT_GT(covered, 0);
    EXPECT_LT(covered, NoticePlacement::Covered(QRect(kCorner, kNotice), buttons));

    const QVector<QRect> full = {kScreen};
    EXPECT_EQ(NoticePlacement::Place(kScreen, {kNotice}, full).first(), kCorner)
        << "then it keeps its corner";
}
