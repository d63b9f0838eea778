#include "playback/classic/engine/PlayerEngineRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

using namespace PlayerEngineRules;

TEST(PlayerEngineRulesTest, SpeedLevelsStepAndWrap)
{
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
