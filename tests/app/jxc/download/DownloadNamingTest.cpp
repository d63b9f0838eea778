// How the download service names its files and puts credentials into cloud addresses.
#include "download/DownloadNaming.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace DownloadNaming;

// DurationText drops the fraction of a second, so 59999 ms gives "59S", and leaves out parts that
// are zero, so 3600000 ms is "1H". Times from 0 to 999 ms still give "1S", and a negative time
// gives an empty text. For 3725000 ms: 3725 s = 1 x 3600 + 2 x 60 + 5, hence "1H2M5S".
TEST(DownloadNaming, DurationSuffixes)
{
    const struct
    {
        qint64 ms;
        const char* text;
    } cases[] = {{5400000, "1H30M"}, {3725000, "1H2M5S"}, {3600000, "1H"},   {7261000, "2H1M1S"},
                 {125000, "2M5S"},   {60000, "1M"},       {59999, "59S"},    {1000, "1S"},
                 {999, "1S"},        {0, "1S"},           {-1000, ""},       {3599000, "59M59S"}};
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(DownloadNaming, RuleFilledWithDashedGuidChannelStreamAndTimes)
{
    NameParts parts;
    parts.guid = QStringLiteral("aa:bb:cc");
    // Channel and stream count from zero here, but the name shows them plus one: 0 and 0 become
    // "1-1", and 3 and 1 below become "4-2".
    parts.channel = 0;
    parts.stream = 0;
    parts.start = QDateTime(QDate(2026, 3, 4), QTime(8, 5, 9));
    parts.spanMs = 3725000;
    const QString rule = QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS");
    parts.format = 3;
    EXPECT_EQ(SaveName(rule, parts), QStringLiteral("aa-bb-cc-1-1-20260304-080509-1H2M5S.mp4"));
    // An unknown format leaves the extension empty and a negative span leaves the duration empty.
    // The dash and the dot around them stay, so the name ends in "-.".
    parts.format = 9;
    parts.spanMs = -5000;
    EXPECT_EQ(SaveName(rule, parts), QStringLiteral("aa-bb-cc-1-1-20260304-080509-."));
    parts.format = 1;
    parts.spanMs = 400;
    parts.channel = 3;
    parts.stream = 1;
    EXPECT_EQ(SaveName(rule, parts), QStringLiteral("aa-bb-cc-4-2-20260304-080509-1S.dav"));
}

TEST(DownloadNaming, RepeatsAndLongNames)
{
    EXPECT_EQ(NumberedName(QStringLiteral("x-1S.mp4"), 1), QStringLiteral("x-1S(1).mp4"));
    EXPECT_EQ(NumberedName(QStringLiteral("x-1S.mp4"), 2), QStringLiteral("x-1S(2).mp4"));
    const QByteArray fitted = FitSaveName(QString(300, QLatin1Char('n')) + QStringLiteral(".avi"));
    // The input has 304 bytes. The stem is cut and the extension survives whole.
    EXPECT_EQ(fitted.size(), 255);
    EXPECT_TRUE(fitted.endsWith(".avi"));
    // a long name keeps its number: the stem gives way, not the "(n)"
    const QString longName = QString(253, QLatin1Char('n')) + QStringLiteral(".avi");
    // The name has 257 bytes already. "(12).avi" needs 8 of the 255, which leaves 247 for the
    // stem.
    const QByteArray numbered = FitNumberedName(longName, 12);
    EXPECT_EQ(numbered.size(), 255);
    EXPECT_TRUE(numbered.endsWith("(12).avi"));
    // the first free one of the numbered names
    const QSet<QByteArray> taken{"a.mp4", "a(1).mp4", "a(3).mp4"};
    const auto isTaken = [&taken](const QByteArray& name) { return taken.contains(name); };
    // A start at 0 tries the plain name first, then "(1)", and stops at the gap "(2)". A start at
    // 3 goes straight to "(3)", finds it taken and returns "(4)", without going back to the gap.
    EXPECT_EQ(FreeSaveName(QStringLiteral("a.mp4"), 0, isTaken), QByteArray("a(2).mp4"));
    EXPECT_EQ(FreeSaveName(QStringLiteral("a.mp4"), 3, isTaken), QByteArray("a(4).mp4"));
    EXPECT_EQ(FreeSaveName(QStringLiteral("b.mp4"), 0, isTaken), QByteArray("b.mp4"));
}

TEST(DownloadNaming, CredentialsGoBeforeTheCloudId)
{
    const QByteArray part = CredentialPart(QStringLiteral("admin"), QStringLiteral("p&w/1"));
    // "&" and "/" separate the fields of an address, so inside a password they have to be
    // percent-encoded.
    EXPECT_EQ(part, QByteArray("/authen=admin&p%26w%2F1")) << "a password cannot break the address";
    EXPECT_EQ(CredentialPart(QStringLiteral("admin"), QString()), QByteArray("/authen=admin"));
    const struct
    {
        const char* address;
        // Credentials go in directly before "/cloudid=", and an older "/authen=" section in front
        // of it is replaced. An "/authen=" behind the cloud id is left alone, and an address
        // without a cloud id comes back unchanged.
        const char* result;
    } cases[] = {
        {"tovi://h:1/mode=file&type=rec&filename=a/cloudid=C9", "tovi://h:1/mode=file&type=rec&filename=a/authen=u&p/cloudid=C9"},
        {"tovi://h:1/mode=file/authen=old&x/cloudid=C9", "tovi://h:1/mode=file/authen=u&p/cloudid=C9"},
        {"tovi://h:1/mode=file/cloudid=C9/authen=old", "tovi://h:1/mode=file/cloudid=C9/authen=old"},
        {"tovi://h:1/mode=file&filename=a", "tovi://h:1/mode=file&filename=a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithCredentials(QByteArray(c.address), "/authen=u&p"), QByteArray(c.result)) << c.address;
}
