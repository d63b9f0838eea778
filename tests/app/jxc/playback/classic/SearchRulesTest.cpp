#include "playback/classic/search/SearchRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
CJXFileDesc File(int h1, int m1, int s1, int h2, int m2, int s2, int day1 = 1, int day2 = 1,
                 const char* name = "f")
{
    CJXFileDesc file;
    file.SetTimeS(CJXTime(2024, 5, day1, h1, m1, s1));
    file.SetTimeE(CJXTime(2024, 5, day2, h2, m2, s2));
    file.SetFileName(name);
    return file;
}

QVector<DaySpan> Spans(std::initializer_list<std::pair<int, int>> list)
{
    QVector<DaySpan> spans;
    for (const auto& p : list)
        spans.append(DaySpan{p.first, p.second});
    return spans;
}

constexpr int H = 3600;
} // namespace

TEST(SearchRulesTest, ChannelMasks)
{
    const struct
    {
        QList<int> channels;
        std::array<uint64_t, 4> words;
    } cases[] = {
        {{1}, {1, 0, 0, 0}},           {{64}, {uint64_t(1) << 63, 0, 0, 0}},
        {{65}, {0, 1, 0, 0}},          {{129, 256}, {0, 0, 1, uint64_t(1) << 63}},
        {{0, 257, 300}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchRules::ChannelMaskWords(c.channels), c.words);
}

TEST(SearchRulesTest, PackedFileTime)
{
    EXPECT_EQ(CJXTime(2024, 5, 1, 8, 30, 15).GetRADEVI(), 0x6142878Fu);
}

TEST(SearchRulesTest, DayCoverageAndItsGaps)
{
    // files as (h1, m1, s1, h2, m2, s2, day1, day2) on 2024-05-01; the covered spans and the gaps
    const struct
    {
        const char* what;
        std::vector<CJXFileDesc> files;
        QVector<DaySpan> covered;
        QVector<DaySpan> gaps;
    } cases[] = {
        {"two spans to the day's last second",
         {File(0, 0, 0, 8, 0, 0), File(9, 0, 0, 23, 59, 59)},
         Spans({{0, 8 * H}, {9 * H, 86399}}),
         Spans({{8 * H, 9 * H}, {86399, 86400}})},
        {"one span inside the day", {File(10, 0, 0, 11, 0, 0)}, Spans({{10 * H, 11 * H}}),
         Spans({{0, 10 * H}, {11 * H, 86400}})},
        {"one span from midnight leaves its afternoon a gap", {File(0, 0, 0, 12, 0, 0)}, Spans({{0, 12 * H}}),
         Spans({{12 * H, 86400}})},
        {"a file inside an earlier one shrinks nothing",
         {File(0, 0, 0, 12, 0, 0), File(1, 0, 0, 2, 0, 0)},
         Spans({{0, 12 * H}}),
         Spans({{12 * H, 86400}})},
        {"files out of time order",
         {File(14, 0, 0, 15, 0, 0), File(5, 0, 0, 6, 0, 0), File(5, 30, 0, 7, 0, 0)},
         Spans({{5 * H, 7 * H}, {14 * H, 15 * H}}),
         Spans({{0, 5 * H}, {7 * H, 14 * H}, {15 * H, 86400}})},
        {"a file over midnight counts from 00:00:00", {File(23, 0, 0, 1, 0, 0, 0, 1)}, Spans({{0, H}}),
         Spans({{H, 86400}})},
    };
    for (const auto& c : cases) {
        CJXFileDescList files;
        for (const CJXFileDesc& file : c.files)
            files.AddCopy(file);
        EXPECT_EQ(SearchRules::BuildDayCoverage(files, false), c.covered) << c.what;
        EXPECT_EQ(SearchRules::BuildDayCoverage(files, true), c.gaps) << c.what;
    }
    EXPECT_TRUE(SearchRules::BuildDayCoverage(CJXFileDescList(), true).isEmpty());
}

TEST(SearchRulesTest, FillSpansAreEveryPartOfTheGapsTheCoverHolds)
{
    const struct
    {
        const char* what;
        QVector<DaySpan> gaps;
        QVector<DaySpan> cover;
        QVector<DaySpan> fill;
    } cases[] = {
        {"a cover span inside a gap", Spans({{8 * H, 9 * H}, {86399, 86400}}),
         Spans({{8 * H + 600, 8 * H + 3000}}), Spans({{8 * H + 600, 8 * H + 3000}})},
        {"a cover span after the first gap fills the second", Spans({{H, 2 * H}, {5 * H, 6 * H}}),
         Spans({{5 * H + 1800, 5 * H + 2700}}), Spans({{5 * H + 1800, 5 * H + 2700}})},
        {"a gap holding two cover spans gets both", Spans({{12 * H, 86400}}),
         Spans({{0, 14 * H}, {15 * H, 86399}}), Spans({{12 * H, 14 * H}, {15 * H, 86399}})},
        {"a cover span over two gaps fills both", Spans({{H, 2 * H}, {3 * H, 4 * H}}), Spans({{0, 86399}}),
         Spans({{H, 2 * H}, {3 * H, 4 * H}})},
        {"cover only beside the gaps", Spans({{H, 2 * H}}), Spans({{0, H}, {2 * H, 3 * H}}), Spans({})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchRules::FillSpans(c.gaps, c.cover), c.fill) << c.what;
}

TEST(SearchRulesTest, AFileIsHeldOnceByNameStreamAndTimes)
{
    CJXFileDescList files;
    files.AddCopy(File(0, 0, 0, 12, 0, 0, 1, 1, "M"));
    EXPECT_TRUE(SearchRules::HoldsFile(files, File(0, 0, 0, 12, 0, 0, 1, 1, "M")));
    EXPECT_FALSE(SearchRules::HoldsFile(files, File(0, 0, 0, 12, 0, 1, 1, 1, "M")));
    EXPECT_FALSE(SearchRules::HoldsFile(files, File(0, 0, 0, 12, 0, 0, 1, 1, "N")));
    CJXFileDesc sub = File(0, 0, 0, 12, 0, 0, 1, 1, "M");
    sub.SetStreamType(1);
    EXPECT_FALSE(SearchRules::HoldsFile(files, sub));
}

TEST(SearchRulesTest, MergeInTimeOrder)
{
    const struct
    {
        CJXFileDesc fill;
        QStringList order;
    } cases[] = {
        {File(8, 10, 0, 8, 50, 0, 1, 1, "M"), {"A", "M", "B"}},
        {File(7, 0, 0, 10, 0, 0, 1, 1, "M"), {"A", "B", "M"}},
    };
    for (const auto& c : cases) {
        CJXFileDescList sub;
        sub.AddCopy(File(0, 0, 0, 8, 0, 0, 1, 1, "A"));
        sub.AddCopy(File(9, 0, 0, 23, 59, 59, 1, 1, "B"));
        CJXFileDescList fill;
        fill.AddCopy(c.fill);
        CJXFileDescList out;
        SearchRules::MergeInTimeOrder(fill, sub, out);
        QStringList names;
        for (const CJXFileDesc* file : out)
            names << file->GetFileName().ToQString();
        EXPECT_EQ(names, c.order);
    }
}

TEST(SearchRulesTest, DeviceFileNamesNeverEscape)
{
    const struct
    {
        const char* name;
    } cases[] = {{"../../etc/passwd"}, {"a&pathname=/tmp/x"}, {"dir/file.mp4"}, {".."}, {"c:\\x"}, {""}};
    for (const auto& c : cases) {
        const QString safe = SearchRules::SafeFileName(QString::fromUtf8(c.name));
        EXPECT_FALSE(safe.contains(QLatin1Char('/'))) << c.name;
        EXPECT_FALSE(safe.contains(QLatin1Char('\\'))) << c.name;
        EXPECT_FALSE(safe.contains(QLatin1Char('&'))) << c.name;
        EXPECT_FALSE(safe.contains(QStringLiteral(".."))) << c.name;
        EXPECT_FALSE(safe.isEmpty()) << c.name;
        const QString uri =
            SearchRules::RecordFileUri(QStringLiteral("tovi://127.0.0.1:8000"), QStringLiteral("admin"),
                                       QStringLiteral("p@ss&w/rd"), false, QString::fromUtf8(c.name));
        // one name part: nothing of the name adds a parameter or a path part (the password's "&" stays in
        // the user info, before the host)
        EXPECT_EQ(uri.mid(uri.indexOf(QLatin1Char('@'))).count(QLatin1Char('&')), 2) << uri.toStdString();
        EXPECT_EQ(uri.count(QLatin1Char('/')), 3) << uri.toStdString();
    }
}

TEST(SearchRulesTest, ARecordFileKeepsItsDevicesWholeAccessAddress)
{
    const struct
    {
        const char* access;
        const char* user;
        const char* password;
        bool tls;
        const char* uri;
    } cases[] = {
        // a cloud device is reached through its cloud id
        {"wmks://127.0.0.1:9/cloudid=AB12", "u", "p", false,
         "wmks://u:p@127.0.0.1:9/cloudid=AB12/mode=file&type=rec&filename=n"},
        // an address without a port gets none
        {"tovi://127.0.0.1", "u", "p", false, "tovi://u:p@127.0.0.1/mode=file&type=rec&filename=n"},
        {"tovi://admin:*****@127.0.0.1:8000", "admin", "se/cret", false,
         "tovi://admin:se%2Fcret@127.0.0.1:8000/mode=file&type=rec&filename=n"},
        // an encoded password keeps its "%" escapes
        {"tovi://127.0.0.1:8000", "admin", "Cell@sim:1", false,
         "tovi://admin:Cell%40sim:1@127.0.0.1:8000/mode=file&type=rec&filename=n"},
        {"tovi://127.0.0.1:8000/tls=1", "u", "p", true,
         "tovi://u:p@127.0.0.1:8000/tls=1/tls=1/mode=file&type=rec&filename=n"},
        {"tovi://127.0.0.1:8000/tls=1", "u", "p", false,
         "tovi://u:p@127.0.0.1:8000/tls=1/mode=file&type=rec&filename=n"},
        // a TLS device whose address lacks "tls=1" gets the plain form
        {"tovi://127.0.0.1:8000", "u", "p", true, "tovi://u:p@127.0.0.1:8000/mode=file&type=rec&filename=n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchRules::RecordFileUri(QString::fromUtf8(c.access), QString::fromUtf8(c.user),
                                             QString::fromUtf8(c.password), c.tls, QStringLiteral("n")),
                  QString::fromUtf8(c.uri))
            << c.access;
    }
}

TEST(SearchRulesTest, OnvifTimesUseTheOffsetOfTheirOwnMoment)
{
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // before and after the change to summer time on 2024-03-31 at 02:00
    const CJXTime before = SearchRules::ToUtc(CJXTime(2024, 3, 31, 1, 30, 0));
    const CJXTime after = SearchRules::ToUtc(CJXTime(2024, 3, 31, 3, 30, 0));
    CJXTime early;
    CJXTime late;
    const bool parsedEarly = SearchRules::ParseOnvifTime(QStringLiteral("2024-03-31T00:30:00Z"), &early);
    const bool parsedLate = SearchRules::ParseOnvifTime(QStringLiteral("20240331T013000Z"), &late);
    CJXTime bad;
    const bool parsedBad = SearchRules::ParseOnvifTime(QStringLiteral("yesterday"), &bad);
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    EXPECT_EQ(before, CJXTime(2024, 3, 31, 0, 30, 0));
    EXPECT_EQ(after, CJXTime(2024, 3, 31, 1, 30, 0));
    ASSERT_TRUE(parsedEarly);
    ASSERT_TRUE(parsedLate);
    EXPECT_EQ(early, CJXTime(2024, 3, 31, 1, 30, 0));
    EXPECT_EQ(late, CJXTime(2024, 3, 31, 3, 30, 0));
    EXPECT_FALSE(parsedBad);
}

TEST(SearchRulesTest, OnlyPlainTokensNameRecordings)
{
    EXPECT_TRUE(SearchRules::IsSafeToken(QStringLiteral("ch01_s1_20240501T080000.rec")));
    for (const char* token : {"../x", "a&pathname=/tmp", "a/b", ".hidden", "", "a b"})
        EXPECT_FALSE(SearchRules::IsSafeToken(QString::fromLatin1(token))) << token;
    EXPECT_EQ(SearchRules::OnvifRecordUri(QStringLiteral("tovi://h:80"), QStringLiteral("u"),
                                          QStringLiteral("p&/"), QStringLiteral("t1")),
              QStringLiteral("tovi://h:80/mode=file&type=rec&filename=t1/authen=u&p%26%2F"));
}
