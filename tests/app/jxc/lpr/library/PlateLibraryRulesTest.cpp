// The library page's decisions as tables: the icons a node offers, the name of a new library, the rename
// refusals and the plate filter's pattern.
#include "lpr/library/PlateLibraryRules.h"

#include <QRegExp>

#include <gtest/gtest.h>

namespace {
using namespace PlateLibraryRules;

TEST(PlateLibraryRulesTest, RecordersManageTheirLibrariesOtherDevicesOnlyShowThem)
{
    // For a type 1 device the device row offers bit 4 and its library rows bits 1 and 2 together.
    // The two masks share no bit, so a clicked action belongs to one kind of row only.
    EXPECT_EQ(DeviceMask(1), 4);
    EXPECT_EQ(LibraryMask(1), 3);
    for (int type : {0, 2, 5})
        EXPECT_EQ(DeviceMask(type) | LibraryMask(type), 0) << type;
}

TEST(PlateLibraryRulesTest, TheClickedIconIsThePositionthSetBit)
{
    // The position counts set bits, not bit numbers: kAddLibrary is position 0 in kDeviceNodeMask,
    // yet position 2 in kAllActionsMask. An empty mask, a negative position or one past the last
    // set bit gives -1.
    const struct
    {
        int mask;
        int position;
        int action;
    } cases[] = {{kLibraryNodeMask, 0, kDeleteLibrary},
                 {kLibraryNodeMask, 1, kRenameLibrary},
                 {kLibraryNodeMask, 2, -1},
                 {kDeviceNodeMask, 0, kAddLibrary},
                 {kDeviceNodeMask, 1, -1},
                 {0, 0, -1},
                 {kAllActionsMask, 2, kAddLibrary},
                 {kLibraryNodeMask, -1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ActionAt(c.mask, c.position), c.action) << c.mask << " " << c.position;
}

TEST(PlateLibraryRulesTest, ANewLibraryTakesTheFirstFreeDefaultName)
{
    EXPECT_EQ(NewLibraryName({}), QStringLiteral("New Library1"));
    // A gap is filled before the numbering goes on: with 1 and 3 in use the answer is 2, not 4.
    EXPECT_EQ(NewLibraryName({QStringLiteral("New Library1"), QStringLiteral("New Library3")}),
              QStringLiteral("New Library2"));
    QStringList all;
    for (int n = 1; n <= kMaxLibraries; ++n)
        all << QStringLiteral("New Library%1").arg(n);
    // With the numbers 1 to kMaxLibraries used up the answer is an empty string, so an empty name
    // means that no default name is left.
    EXPECT_TRUE(NewLibraryName(all).isEmpty());
}

TEST(PlateLibraryRulesTest, ARenameIsSentOnlyWhenNewShortAndFree)
{
    const QStringList names{QStringLiteral("Staff"), QStringLiteral("Visitors")};
    // The limit counts UTF-8 bytes, not characters. The accented letter takes two bytes, so 29 + 2
    // = 31 passes, while 30 + 2 = 32 is refused although it is only 31 characters long.
    const QString bytes31 = QString(29, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9"); // 31 bytes
    const QString bytes32 = QString(30, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9"); // 32 bytes
    const struct
    {
        // Staff is itself in the list of names but is reported as unchanged, so the comparison
        // with the current name has to come before the search for a taken one.
        QString wanted;
        RenameCheck check;
    } cases[] = {{QStringLiteral("Staff"), kRenameUnchanged},
                 {QString(), kRenameUnchanged},
                 {QStringLiteral("Visitors"), kNameTaken},
                 {bytes32, kNameTooLong},
                 {bytes31, kRenameSend},
                 {QStringLiteral("Lane block"), kRenameSend}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckRename(QStringLiteral("Staff"), c.wanted, names), c.check) << c.wanted.toStdString();
}

TEST(PlateLibraryRulesTest, TheFilterMatchesAnyWordAsItStands)
{
    const struct
    {
        QString text;
        QString row;
        bool shown;
    } cases[] = {{QString(), QStringLiteral("AB123"), true},
                 {QStringLiteral("ab1"), QStringLiteral("AB123"), true},
                 {QStringLiteral("zz  123"), QStringLiteral("AB123"), true},
                 {QStringLiteral("zz yy"), QStringLiteral("AB123"), false},
                 {QStringLiteral("A.1"), QStringLiteral("AB123"), false},
                 {QStringLiteral("A.1"), QStringLiteral("XA.1"), true},
                 {QStringLiteral("C++"), QStringLiteral("C++ Ltd"), true},
                 {QStringLiteral("("), QStringLiteral("AB123"), false}};
    for (const auto& c : cases) {
        // Case is ignored by the flag given here, not by the pattern text; without it "ab1" would
        // not find AB123.
        const QRegExp pattern(FilterPattern(c.text), Qt::CaseInsensitive);
        // An invalid QRegExp matches nothing, so the "(" case would pass for the wrong reason
        // without this check.
        ASSERT_TRUE(pattern.isValid()) << c.text.toStdString();
        EXPECT_EQ(pattern.indexIn(c.row) >= 0, c.shown)
            << c.text.toStdString() << " / " << c.row.toStdString();
    }
}
} // namespace
