/*
 * Checks the playback engine's rules as plain functions on literal values, without a player,
 * device or window. Tables of cases cover the speed levels, the rewriting of cloud addresses and
 * the choice of a start file. The list rules share one layout, files from 8 to 9 and from 10 to 11
 * o'clock, whose gap and edges are where the rules differ.
 */
#include "playback/classic/engine/PlayerEngineRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

using namespace PlayerEngineRules;

TEST(PlayerEngineRulesTest, SpeedLevelsStepAndWrap)
{
    // Levels run from -3 to 4. Level 3 has the value 8 and level -3 the value -8, doubling with
    // each step away from 0. A step past either end returns to level 0: faster from 4, slower from
    // -3.
    const struct
    {
        int level;
        int value;
        int faster;
        int slower;
    } cases[] = {{-3, -8, -2, 0}, {-2, -4, -1, -3}, {-1, -2, 0, -2}, {0, 1, 1, -1},
                 {1, 2, 2, 0},    {2, 4, 3, 1},     {3, 8, 4, 2},    {4, 16, 0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedValue(c.level), c.value) << c.level;
        EXPECT_EQ(FasterLevel(c.level), c.faster) << c.level;
        EXPECT_EQ(SlowerLevel(c.level), c.slower) << c.level;
    }
}

TEST(PlayerEngineRulesTest, CloudAddressesGainTheirAuthenticationBeforeTheCloudPart)
{
    // The log-in goes in before the cloud part or replaces one already there. An address with its
    // log-in after the cloud part, or with no cloud part, stays as it is. The & inside the
    // password becomes %26, since a bare & separates user and password.
    const struct
    {
        const char* uri;
        const char* expected;
    } cases[] = {
        {"tovi://h:1/mode=file&type=rec&filename=a/cloudid=C9",
         "tovi://h:1/mode=file&type=rec&filename=a/authen=u&p%26w/cloudid=C9"},
        {"tovi://h:1/mode=file&filename=a/authen=old&x/cloudid=C9",
         "tovi://h:1/mode=file&filename=a/authen=u&p%26w/cloudid=C9"},
        {"tovi://h:1/mode=file&filename=a/cloudid=C9/authen=old&x",
         "tovi://h:1/mode=file&filename=a/cloudid=C9/authen=old&x"},
        {"tovi://h:1/mode=file&filename=a/authen=old&x", "tovi://h:1/mode=file&filename=a/authen=old&x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewriteCloudAuthen(QString::fromLatin1(c.uri), QStringLiteral("u"), QStringLiteral("p&w")),
                  QString::fromLatin1(c.expected));
}

TEST(PlayerEngineRulesTest, StartFileBoundaryFollowsTheDirection)
{
    CJXFileDescList files;
    for (int hour : {8, 10}) {
        CJXFileDesc file;
        file.SetTimeS(CJXTime(2024, 5, 1, hour, 0, 0));
        file.SetTimeE(CJXTime(2024, 5, 1, hour + 1, 0, 0));
        files.AddCopy(file);
    }
    // Forwards a file includes its start but not its end, backwards the reverse: 9:00 finds
    // nothing forwards but file 0 backwards. A time in the gap, such as 9:30, gives -1.
    const struct
    {
        CJXTime time;
        int direction;
        int index;
    } cases[] = {
        {CJXTime(2024, 5, 1, 8, 0, 0), 1, 0},   {CJXTime(2024, 5, 1, 8, 0, 0), -1, -1},
        {CJXTime(2024, 5, 1, 9, 0, 0), 1, -1},  {CJXTime(2024, 5, 1, 9, 0, 0), -1, 0},
        {CJXTime(2024, 5, 1, 10, 30, 0), 1, 1}, {CJXTime(2024, 5, 1, 9, 30, 0), 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindStartFile(files, c.time, c.direction), c.index)
            << c.time.ToString().toStdString() << c.direction;
}

TEST(PlayerEngineRulesTest, StartTimeOfAListAndItsFirstStartRaisedToTheSearch)
{
    CJXFileDescList files;
    for (int hour : {8, 10}) {
        CJXFileDesc file;
        file.SetTimeS(CJXTime(2024, 5, 1, hour, 0, 0));
        file.SetTimeE(CJXTime(2024, 5, 1, hour + 1, 0, 0));
        files.AddCopy(file);
    }
    // Here both edges belong to a file: 9:00 is kept as the start time, although a forward
    // FindStartFile finds no file for it.
    const struct
    {
        CJXTime time;
        CJXTime start;
    } cases[] = {
        {CJXTime(2024, 5, 1, 8, 0, 0), CJXTime(2024, 5, 1, 8, 0, 0)},
        {CJXTime(2024, 5, 1, 9, 0, 0), CJXTime(2024, 5, 1, 9, 0, 0)},
        {CJXTime(2024, 5, 1, 10, 30, 0), CJXTime(2024, 5, 1, 10, 30, 0)},
        // in no file: the list's first start
        {CJXTime(2024, 5, 1, 9, 30, 0), CJXTime(2024, 5, 1, 8, 0, 0)},
        {CJXTime(2024, 5, 1, 12, 0, 0), CJXTime(2024, 5, 1, 8, 0, 0)},
    };
    for (const auto& c : cases) {
        CJXTime out;
        EXPECT_TRUE(StartTimeInFiles(&files, &c.time, out));
        EXPECT_EQ(out, c.start) << c.time.ToString().toStdString();
    }
    // A recognisable value that shows a missing list or time leaves the output alone.
    CJXTime untouched(2000, 1, 1, 0, 0, 0);
    const CJXTime noon(2024, 5, 1, 12, 0, 0);
    EXPECT_FALSE(StartTimeInFiles(nullptr, &noon, untouched));
    EXPECT_FALSE(StartTimeInFiles(&files, nullptr, untouched));
    EXPECT_EQ(untouched, CJXTime(2000, 1, 1, 0, 0, 0));

    // The calls work on the same list one after another. An empty time and one before the first
    // start change nothing; 8:20 then moves the first start from 8:00, and the second file keeps
    // its own.
    RaiseFirstStart(files, CJXTime());
    EXPECT_EQ(files.GetAt(0)->GetTimeS(), CJXTime(2024, 5, 1, 8, 0, 0));
    RaiseFirstStart(files, CJXTime(2024, 5, 1, 7, 0, 0));
    EXPECT_EQ(files.GetAt(0)->GetTimeS(), CJXTime(2024, 5, 1, 8, 0, 0));
    RaiseFirstStart(files, CJXTime(2024, 5, 1, 8, 20, 0));
    EXPECT_EQ(files.GetAt(0)->GetTimeS(), CJXTime(2024, 5, 1, 8, 20, 0));
    EXPECT_EQ(files.GetAt(1)->GetTimeS(), CJXTime(2024, 5, 1, 10, 0, 0));
}
