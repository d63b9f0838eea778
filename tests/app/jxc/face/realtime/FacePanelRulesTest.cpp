// The real-time face panels' arithmetic as tables: tile sizes and how many a desktop takes, whole tiles
// fitted into a panel with the leftover over the gaps, and the comparison texts.
#include "face/realtime/FacePanelRules.h"

#include "VAZavu/IJXSmartFrame.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace FacePanelRules;

TEST(FacePanelRulesTest, TilesADesktopTakes)
{
    const struct
    {
        int mode;
        unsigned size;
        int kind;
        unsigned length;
        unsigned pictureWidth;
        unsigned itemHeight;
        int capacity;
    } cases[] = {
        // snapshot mode in a 250-pixel column: pictures of 120, tiles 177 high, two a row
        {kVerticalMode, 250, kFaceKind, 1080, 120, 177, 12},
        // compare mode in a 180-pixel strip: pictures and tiles 122 wide
        {kHorizontalMode, 180, kFaceKind, 1920, 122, 1, 15},
        {kVerticalMode, 250, kVehicleKind, 1080, 250, 325, 3},
        {kHorizontalMode, 30, kFaceKind, 1920, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const TileGeometry g = ResultTiles(c.mode, c.size, c.kind, kPictureRatio, c.length);
        EXPECT_EQ(g.pictureWidth, c.pictureWidth) << c.mode << " " << c.size;
        EXPECT_EQ(g.itemHeight, c.itemHeight) << c.mode << " " << c.size;
        EXPECT_EQ(g.capacity, c.capacity) << c.mode << " " << c.size;
    }
    EXPECT_EQ(CompareItemHeight(250), 182u);
    EXPECT_EQ(CompareCapacity(250, 1080), 5);
}

TEST(FacePanelRulesTest, WholeTilesFitAndTheLeftoverGoesToTheFirstGaps)
{
    EXPECT_EQ(FitCount(700, 177), 3);
    EXPECT_EQ(FitCount(503, 100), 4) << "a remainder smaller than the quotient takes one tile";
    EXPECT_EQ(FitCount(0, 100), 0);
    EXPECT_EQ(Offsets(700, 177, 3), (QVector<int>{0, 262, 523})) << "gaps of 85 and 84";
    EXPECT_EQ(Offsets(798, 182, 4), (QVector<int>{0, 206, 411, 616})) << "gaps of 24, 23 and 23";

    // a 700-pixel column of 12 snapshot tiles: three rows of two, the rest hidden
    const TileGeometry snap = ResultTiles(kVerticalMode, 250, kFaceKind, kPictureRatio, 1080);
    QVector<TileSlot> places = ResultLayout(kVerticalMode, 12, snap, 250, 250, 700);
    EXPECT_EQ(places[0].rect, QRect(0, 0, 120, 177));
    EXPECT_EQ(places[1].rect, QRect(130, 0, 120, 177));
    EXPECT_EQ(places[4].rect, QRect(0, 523, 120, 177));
    EXPECT_EQ(places[5].action, TileSlot::Place);
    EXPECT_EQ(places[6].action, TileSlot::Hide);
    // too short for two rows: the first two stay where they were, the rest hide
    places = ResultLayout(kVerticalMode, 12, snap, 250, 250, 300);
    EXPECT_EQ(places[1].action, TileSlot::Keep);
    EXPECT_EQ(places[2].action, TileSlot::Hide);
    // a row of strip tiles: the last place is right-aligned
    const TileGeometry strip = ResultTiles(kHorizontalMode, 180, kFaceKind, kPictureRatio, 1920);
    places = ResultLayout(kHorizontalMode, 15, strip, 180, 1000, 180);
    EXPECT_EQ(places[0].rect, QRect(0, 0, 122, 180));
    EXPECT_EQ(places[7].rect, QRect(878, 0, 122, 180));
    EXPECT_EQ(places[8].action, TileSlot::Hide);

    // an 800-pixel comparison column: four of five tiles; too short for two keeps only the first
    places = CompareLayout(5, 250, 800);
    EXPECT_EQ(places[3].rect, QRect(0, 616, 250, 182));
    EXPECT_EQ(places[4].action, TileSlot::Hide);
    places = CompareLayout(5, 250, 300);
    EXPECT_EQ(places[0].action, TileSlot::Keep);
    EXPECT_EQ(places[1].action, TileSlot::Hide);
}

TEST(FacePanelRulesTest, ComparisonTexts)
{
    const struct
    {
        uint32_t tenths;
        const char* text;
    } similarities[] = {{0, "0.0%"}, {875, "87.5%"}, {1000, "100.0%"}};
    for (const auto& c : similarities)
        EXPECT_EQ(SimilarityText(c.tenths), QLatin1String(c.text));
    const uint32_t packed = (13u << 12) | (5u << 6) | 9u;
    EXPECT_EQ(PackedTimeText(packed | (0x7fffu << 17)), QStringLiteral("13:05:09")) << "higher bits ignored";
}

TEST(FacePanelRulesTest, PlateTextsAreReadWithinTheirFieldsAndAtMostEightLists)
{
    const auto fill = [](char* field, size_t size, const char* text) {
        std::memset(field, 'x', size); // no terminator when the text fills the field
        std::memcpy(field, text, std::min(size, std::strlen(text) + 1));
    };
    const struct
    {
        int count;
        QString names;
    } cases[] = {{0, QString()},
                 {1, QStringLiteral("L0")},
                 {3, QStringLiteral("L0,L1,L2")},
                 {12, QStringLiteral("L0,L1,L2,L3,L4,L5,L6,L7")}};
    for (const auto& c : cases) {
        tag_JXSMART_FRAME_LPROBJ plate;
        fill(plate.number, sizeof(plate.number), "AB 123");
        fill(plate.country, sizeof(plate.country), "Ruritania-Upper-X"); // longer than its field
        for (int i = 0; i < 8; ++i)
            fill(plate.lists[i], sizeof(plate.lists[i]), QStringLiteral("L%1").arg(i).toUtf8().constData());
        plate.listCount = static_cast<uint8_t>(c.count);
        EXPECT_EQ(FacePanelRules::PlateNumber(plate), QStringLiteral("AB 123"));
        EXPECT_EQ(FacePanelRules::PlateCountry(plate), QStringLiteral("Ruritania-Upper-"));
        EXPECT_EQ(FacePanelRules::PlateListNames(plate), c.names) << c.count;
    }
}
