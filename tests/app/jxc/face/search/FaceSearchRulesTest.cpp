/*
 * Checks the rules of the face search on fixed values, with no server or device behind them. The
 * chosen channels become one device's bit mask, ages become ranges, a number of results becomes
 * pages and button states, and data sent by a device become texts and file names. The inputs sit
 * mostly at the edges of a rule, where an off-by-one would show.
 */
#include "face/search/FaceSearchRules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FaceSearchRules;

namespace {
// Builds a condition from (device, channel) pairs, all filed under the one key 7.
FaceSearchCondition Channels(std::initializer_list<std::pair<uint32_t, int>> chosen)
{
    FaceSearchCondition condition;
    for (const auto& [device, channel] : chosen)
        condition.channels[7].append(FaceSearchChannel{device, channel});
    return condition;
}
} // namespace

TEST(FaceSearchRulesTest, ChannelsOfOneDeviceMakeItsMask)
{
    struct Case
    {
        FaceSearchCondition condition;
        MaskVerdict verdict;
        uint64_t mask;
    };
    // Channel n sets bit n - 1, so 64 is the highest that fits. Channels 1 and 3 give 0x1 | 0x4 =
    // 0x5, and naming channel 1 twice adds nothing.
    const Case cases[] = {
        {Channels({}), MaskVerdict::NoChannel, 0},
        {Channels({{3, 1}}), MaskVerdict::Ok, 0x1},
        {Channels({{3, 64}}), MaskVerdict::Ok, uint64_t(1) << 63},
        {Channels({{3, 1}, {3, 3}, {3, 1}}), MaskVerdict::Ok, 0x5},
        {Channels({{3, 1}, {4, 1}}), MaskVerdict::SeveralDevices, 0},
        // channel 65 does not wrap onto channel 1
        {Channels({{3, 65}}), MaskVerdict::ChannelOutOfRange, 0},
        {Channels({{3, 0}}), MaskVerdict::ChannelOutOfRange, 0},
    };
    for (const Case& c : cases) {
        uint32_t device = 0;
        uint64_t mask = 0;
        EXPECT_EQ(DeviceMask(c.condition, &device, &mask), c.verdict);
        // Device and mask are compared for the Ok verdict only; the zeros in the other rows merely
        // fill the field.
        if (c.verdict == MaskVerdict::Ok) {
            EXPECT_EQ(device, 3u);
            EXPECT_EQ(mask, c.mask);
        }
    }
}

TEST(FaceSearchRulesTest, AgesFallIntoTheirRanges)
{
    // The ages stand on both sides of a boundary, such as 6 and 7, 12 and 13 or 95 and 96. A
    // negative age is unknown, and whatever lies above 95 stays in the last range.
    const std::pair<int, const char*> cases[] = {
        {-1, "K3564_Unknown"},        {0, "K8306_Baby"},       {6, "K8306_Baby"},
        {7, "K8307_Child"},           {12, "K8307_Child"},     {13, "K8308_Juvenile"},
        {55, "K8312_MiddleYoungAge"}, {56, "K8313_MiddleAge"}, {95, "K8316_DecliningYears"},
        {96, "K8317_Longevity"},      {255, "K8317_Longevity"}};
    for (const auto& [age, key] : cases)
        EXPECT_STREQ(AgeRangeKey(AgeRangeIndex(age)), key) << age;
    // The number itself matters and not only its text, because a search condition carries it as
    // ageRange.
    EXPECT_EQ(AgeRangeIndex(56), 8);
}

TEST(FaceSearchRulesTest, PagesHoldFiftyResults)
{
    EXPECT_EQ(PageCount(0), 0);
    EXPECT_EQ(PageCount(50), 1);
    EXPECT_EQ(PageCount(51), 2);
    EXPECT_EQ(PageRows(1, 51), 50);
    // Pages count from 1 and rows from 0. Of 51 results, page 1 takes rows 0 to 49, and page 2
    // starts at row 50 with the one that is left.
    EXPECT_EQ(PageRows(2, 51), 1);
    EXPECT_EQ(PageFirst(2), 50);
    const PagingButtons single = Buttons(1, 1);
    EXPECT_FALSE(single.first || single.previous || single.next || single.last);
    const PagingButtons middle = Buttons(2, 3);
    EXPECT_TRUE(middle.first && middle.previous && middle.next && middle.last);
    const PagingButtons first = Buttons(1, 3);
    EXPECT_TRUE(!first.first && !first.previous && first.next && first.last);
}

TEST(FaceSearchRulesTest, TextsOfResults)
{
    // Similarity comes in hundredths of a percent and is cut, not rounded: 8523 gives 85%, and 99,
    // which is 0.99%, gives 0%.
    EXPECT_EQ(SimilarityText(8523), QStringLiteral("85%"));
    EXPECT_EQ(SimilarityText(99), QStringLiteral("0%"));
    // The fourth and the eighth value are the spare words; hour, minute and second stand between
    // them.
    const FaceSearchTime time{2024, 3, 5, 0, 8, 15, 2, 0};
    EXPECT_EQ(TimeText(time), QStringLiteral("2024-03-05 08:15:02"));
    // both converters fill the fields alike and leave the two spare words 0
    for (const FaceSearchTime& converted : {ToSearchTime(CJXTime(2024, 3, 5, 8, 15, 2)),
                                            ToSearchTime(QDateTime(QDate(2024, 3, 5), QTime(8, 15, 2)))})
        EXPECT_EQ(std::memcmp(&converted, &time, sizeof(time)), 0);
    // The index passed in counts from 0 and is written from 1, so 2 becomes 3. The time loses its
    // colons, which not every file system accepts in a name.
    EXPECT_EQ(ExportFileName(1, QStringLiteral("front"), 2, time, QStringLiteral(".jpg")),
              QStringLiteral("1_front_3_2024-03-05_081502.jpg"));
    EXPECT_TRUE(IsTimeRangeValid(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)),
                                 QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1))));
    // Only whole seconds count, so an end 900 ms after the begin is the same second and makes no
    // range.
    EXPECT_FALSE(IsTimeRangeValid(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)),
                                  QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0, 900))));
}

TEST(FaceSearchRulesTest, NamesFromDevicesBecomeOneSafeSegment)
{
    // Leading dots are dropped, then separators, colons and control characters become underscores.
    // "../../etc/passwd" loses its first two dots and ends as "_.._etc_passwd"; a name with
    // nothing left becomes a single underscore.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("front"), QStringLiteral("front")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("a\\b:c\nd"), QStringLiteral("a_b_c_d")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(SafeFileComponent(text), safe) << qPrintable(text);
    // The limit counts bytes, not characters: this character takes three in UTF-8, so the 200 make
    // 600.
    EXPECT_LE(SafeFileComponent(QString(200, QChar(0x4E2D))).toUtf8().size(), kMaxNameBytes);
    const FaceSearchTime time{2024, 3, 5, 0, 8, 15, 2, 0};
    const QString folder = QStringLiteral("/tmp/out");
    EXPECT_TRUE(
        IsInside(folder, folder + QLatin1Char('/') +
                             ExportFileName(2, QStringLiteral("../../x"), 0, time, QStringLiteral(".jpg"))));
}

TEST(FaceSearchRulesTest, ResultNamesAreReadInsideTheirField)
{
    FaceSearchResult result{};
    // With all 32 bytes filled, reading has to stop at the end of the field and not run on into
    // what follows it.
    std::memset(result.picture.name, 'A', sizeof(result.picture.name)); // no terminator
    result.picture.time.year = 2024;
    EXPECT_EQ(ResultName(result, kSearchKindSample), QString(32, QLatin1Char('A')));
    // The kind passed in decides which part of a result is read: here name and channel come from
    // attr, above the name came from picture.
    FaceSearchResult attr{};
    std::strcpy(attr.attr.name, "Person 1");
    attr.attr.channel = 3;
    EXPECT_EQ(ResultName(attr, kSearchKindAttr), QStringLiteral("Person 1"));
    EXPECT_EQ(ResultChannel(attr, kSearchKindAttr), 3);
}
