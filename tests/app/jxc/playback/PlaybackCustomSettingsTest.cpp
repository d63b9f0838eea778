/*
 * Checks how playback settings come out of an ini file. The tests pass text to LoadFrom, which
 * writes it to disk and loads it through ZODUD::Customization, so the expectations cover the path
 * from file to struct. One test pins the defaults, the other the number limits and the fallback
 * for a bad colour.
 */
#include "playback/rules/PlaybackCustomSettings.h"

#include "support/TempDataDir.h"

#include "Plimsa/Customization.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
PlaybackCustomSettings LoadFrom(const TempDataDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("custom.ini"));
    QFile file(path);
    // Truncate matters because the second test reuses one directory: a shorter text would
    // otherwise keep the tail of the longer one before it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closing flushes the buffered bytes before the load reads the file.
    file.close();
    return PlaybackCustomSettings::Load(ZODUD::Customization(path));
}
} // namespace

TEST(PlaybackCustomSettingsTest, DefaultsWithoutTheKeys)
{
    TempDataDir dir;
    const PlaybackCustomSettings s = LoadFrom(dir, "[Other]\nx=1\n");
    EXPECT_EQ(s.colours[0], QColor(QStringLiteral("#1AC4B6")));
    EXPECT_EQ(s.colours[1], QColor(QStringLiteral("#A40010")));
    EXPECT_EQ(s.colours[2], QColor(QStringLiteral("#1CFF12")));
    EXPECT_EQ(s.barColour, QColor(QStringLiteral("#494949")));
    EXPECT_FALSE(s.persianCalendar);
    EXPECT_EQ(s.maxWndNum, 9);
    EXPECT_EQ(s.maxSyncNum, 4);
}

TEST(PlaybackCustomSettingsTest, ValuesLimitsAndUnusableColours)
{
    TempDataDir dir;
    struct Case
    {
        QByteArray text;
        int windows;
        int sync;
        bool persian;
        QColor alarm;
    };
    // Windows are held to 1 to 128, and sync cannot exceed windows: 9 windows with sync 16 give 9.
    const Case cases[] = {
        {"[Playback]\nmaxWndNum=9\nmaxSyncNum=16\n", 9, 9, false, QColor(QStringLiteral("#A40010"))},
        {"[Playback]\nmaxWndNum=0\nmaxSyncNum=0\n", 1, 1, false, QColor(QStringLiteral("#A40010"))},
        {"[Playback]\nmaxWndNum=500\nmaxSyncNum=6\n", 128, 6, false, QColor(QStringLiteral("#A40010"))},
        {"[Basic]\npresianCalendar=true\n[Color]\nColorAlarm=notacolour\n", 9, 4, true,
         QColor(QStringLiteral("#A40010"))},
        {"[Color]\nColorAlarm=#102030\n", 9, 4, false, QColor(QStringLiteral("#102030"))},
    };
    for (const Case& c : cases) {
        const PlaybackCustomSettings s = LoadFrom(dir, c.text);
        EXPECT_EQ(s.maxWndNum, c.windows) << c.text.toStdString();
        EXPECT_EQ(s.maxSyncNum, c.sync) << c.text.toStdString();
        EXPECT_EQ(s.persianCalendar, c.persian) << c.text.toStdString();
        EXPECT_EQ(s.colours[1], c.alarm) << c.text.toStdString();
    }
}
