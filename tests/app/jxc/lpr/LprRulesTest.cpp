// The plate tiles' and detail dialog's decisions as tables: list texts and colours (device names shown as
// text), stepping through a panel, refusal texts, clip speeds and span, and saved picture names that stay in
// their folder whatever the device calls its channel or plate.
#include "lpr/detail/LprDetailRules.h"
#include "lpr/tile/LprViewRules.h"

#include "VAZavu/IJXSmartFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Fills the list slots in order; an empty string leaves its slot blank, which lets a test put a
// gap between two names.
tag_JXSMART_FRAME_LPROBJ Plate(std::initializer_list<const char*> lists)
{
    tag_JXSMART_FRAME_LPROBJ plate;
    int i = 0;
    for (const char* list : lists)
        std::strncpy(plate.lists[i++], list, sizeof(plate.lists[0]) - 1);
    return plate;
}
} // namespace

TEST(LprViewRulesTest, ListTextsAndColours)
{
    const tag_JXSMART_FRAME_LPROBJ none = Plate({});
    const tag_JXSMART_FRAME_LPROBJ both = Plate({"Allowlist", "", "Blocklist"});
    EXPECT_EQ(LprViewRules::ListText(0, &none), QString());
    // The blank second slot is skipped, so no double comma appears.
    EXPECT_EQ(LprViewRules::ListText(3, &both), QStringLiteral("Allowlist,Blocklist"));
    EXPECT_EQ(LprViewRules::ListText(4, &both), QStringLiteral("Stranglist"))
        << "a stranger whatever it carries";

    // Types 0 and 3 are white, and so is the unknown 9: a type without a colour of its own falls
    // back to white.
    const struct
    {
        int type;
        const char* colour;
    } colours[] = {{0, "#ffffff"}, {1, "#00f160"}, {2, "#ff0000"},
                   {3, "#ffffff"}, {4, "#ff9600"}, {9, "#ffffff"}};
    for (const auto& c : colours)
        EXPECT_EQ(LprViewRules::ListColour(c.type), QLatin1String(c.colour)) << c.type;
    EXPECT_EQ(LprViewRules::ListStyle(2), QStringLiteral("color: #ff0000;"));
    // Hours, minutes and seconds are padded to two digits.
    EXPECT_EQ(LprViewRules::TimeOfDay(7, 8, 9), QStringLiteral("07:08:09"));
}

TEST(LprDetailRulesTest, PreviousAndNextFollowThePanel)
{
    struct Case
    {
        int direction, count, current;
        bool shifted;
        int index;
        bool previous, next;
    };
    // Direction 0 is a live panel with the newest at index 0, so a higher index is older;
    // direction 1 is a record panel read from first to last. Shifted means a new plate has pushed
    // the others along. In a panel of 4, index 3 then becomes 4, just outside, and Next leads back
    // in. An index of -1 or a count of -1 turns both buttons off.
    const Case cases[] = {
        {0, 1, 0, false, 0, false, false}, // one result: both off
        {0, 3, 0, false, 0, true, false},  // live, newest: Previous (older) on
        {0, 3, 2, false, 2, false, true},  // live, oldest: Next (newer) on
        {1, 3, 0, false, 0, false, true},  // records, first: Next on
        {0, 4, 3, false, 3, false, true},
        {0, 4, 3, true, 4, false, true},  // pushed out of a full live panel: index 4, Next on
        {0, 4, 4, true, 4, false, false}, // once more: both off, the index stays
        {0, 3, -1, false, -1, false, false},
        {0, -1, 0, false, 0, false, false},
    };
    for (const Case& c : cases) {
        const LprDetailRules::Navigation n =
            LprDetailRules::Navigate(c.direction, c.count, c.current, c.shifted);
        EXPECT_EQ(n.index, c.index) << c.direction << " " << c.count << " " << c.current;
        EXPECT_EQ(n.previous, c.previous) << c.direction << " " << c.count << " " << c.current;
        EXPECT_EQ(n.next, c.next) << c.direction << " " << c.count << " " << c.current;
    }
    // The same Previous step from index 1 goes to 2 on a live panel, towards the older plate, and
    // to 0 on a record panel.
    EXPECT_EQ(LprDetailRules::Target(0, 1, false), 2);
    EXPECT_EQ(LprDetailRules::Target(1, 1, false), 0);
}

TEST(LprDetailRulesTest, RefusalsSpeedsAndClipSpan)
{
    // The texts match those of the import rows. A code without one, such as -7, is shown as its
    // number, so the operator still sees something.
    const struct
    {
        int code;
        const char* text;
    } refusals[] = {{-14, "K9746_ANPR_exceedslimit"},
                    {-13, "K9745_ANPR_validityperiod"},
                    {-2, "K9745_ANPR_validityperiod"},
                    {-11, "K9613_ANPR_SpecialCharactersnote"},
                    {-10, "K9611_ANPR_alreadyexistnote"},
                    {-1, "K9612_ANPR_NoPlateNo.note"},
                    {-7, "-7"}};
    for (const auto& r : refusals)
        EXPECT_EQ(LprDetailRules::RefusalText(r.code), QLatin1String(r.text));

    // The steps run -4, -2, 1, 2, 4, where a negative value is a fraction: -4 is a quarter of
    // normal speed. From 1, slower goes straight to -2, and both ends stay where they are.
    EXPECT_EQ(LprDetailRules::Faster(4), 4);
    EXPECT_EQ(LprDetailRules::Slower(1), -2);
    EXPECT_EQ(LprDetailRules::Faster(-4), -2);
    EXPECT_EQ(LprDetailRules::Faster(-2), 1);
    EXPECT_EQ(LprDetailRules::Slower(-4), -4);
    EXPECT_EQ(LprDetailRules::Slower(4), 2);
    EXPECT_EQ(LprDetailRules::SpeedLabel(-4), QStringLiteral("0.25x"));
    EXPECT_EQ(LprDetailRules::SpeedLabel(2), QStringLiteral("2.0x"));

    const QDateTime captured(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The clip reaches five seconds to each side of the capture: 07:08:09 gives 07:08:04 to
    // 07:08:14.
    EXPECT_EQ(LprDetailRules::ClipStart(captured), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 4)));
    EXPECT_EQ(LprDetailRules::ClipEnd(captured), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 14)));
    // Without a capture time there is no span, and the result stays invalid so that a caller can
    // tell.
    EXPECT_FALSE(LprDetailRules::ClipStart(QDateTime()).isValid());
}

TEST(LprDetailRulesTest, SavedPictureNamesStayInTheirFolder)
{
    // The folder is never created; the checks need only the path as text.
    const QString folder = QDir::tempPath() + QStringLiteral("/plates");
    const QDateTime captured(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(
        LprDetailRules::PictureFileName(folder, QStringLiteral("Gate 1"), captured, QStringLiteral("AB123")),
        folder + QStringLiteral("/Gate 1_2024_03_05_07_08_09_AB123.jpg"));
    // Names with separators, with a bare "..", and with characters that Windows does not allow in
    // file names, on the channel side and on the plate side.
    const struct
    {
        const char* channel;
        const char* plate;
    } hostile[] = {{"../../etc", "x"}, {"a/b\\c", "..\\..\\p"}, {"ch:1", "P*?<>|\""}, {"..", ".."}};
    for (const auto& h : hostile) {
        const QString path = LprDetailRules::PictureFileName(folder, QString::fromUtf8(h.channel), captured,
                                                             QString::fromUtf8(h.plate));
        ASSERT_FALSE(path.isEmpty()) << h.channel;
        const QFileInfo info(path);
        // cleanPath resolves each "..", so a name that climbed out of the folder would show up
        // here as a different path.
        EXPECT_EQ(QDir::cleanPath(info.path()), QDir::cleanPath(folder)) << path.toStdString();
        // The path check alone would miss a colon or a backslash on systems where these are
        // ordinary characters, so the file name is tested for them separately.
        EXPECT_FALSE(info.fileName().contains(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]"))))
            << path.toStdString();
    }
}
