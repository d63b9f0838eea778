// CSV as spreadsheets write and read it, as tables of cases: quoting, line ends, byte-order marks, text
// fed in pieces, formula cells written as text and read back, encodings that are not UTF-8 refused, and the
// bounds on what a hostile file makes the reader keep.
#include "base/CsvFile.h"
#include "base/CsvText.h"

#include <QFile>
#include <QLocale>
#include <QTextCodec>
#include <QRegExp>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <sys/stat.h>
#include <sys/types.h>

namespace {
using Lines = QList<QStringList>;

// Turns readable text into the bytes a file in this encoding would hold. Qt must know the codec by
// this name, since codecForName returns null for an unknown one and the result is used at once.
// The two helpers below work the same way.
QByteArray Gbk(const QString& text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

QByteArray ShiftJis(const QString& text)
{
    return QTextCodec::codecForName("Shift-JIS")->fromUnicode(text);
}

QByteArray Big5(const QString& text)
{
    return QTextCodec::codecForName("Big5")->fromUnicode(text);
}

struct ParseCase
{
    // Printed when a check fails and also turned into the test's name, so it must stay unique once
    // its punctuation has become underscores.
    const char* name;
    // A plain literal is copied only up to its first zero byte. UTF-16 text is full of zero bytes,
    // so that case is built by Utf16Le with explicit lengths.
    QByteArray bytes;
    Lines lines;
};

// Carries no state of its own; it only lets one test body run once for each ParseCase.
class CsvParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CsvParseTest, ReadsCellsAsWritten)
{
    // The whole text in one call gives the reference; the reader below must reach the same lines
    // however the bytes are cut.
    EXPECT_EQ(CsvText::Parse(GetParam().bytes), GetParam().lines) << GetParam().name;
    // fed a byte at a time (a file read in pieces cuts anywhere: in a CR LF, a quote pair, a character)
    CsvText::Reader reader;
    for (const char byte : GetParam().bytes)
        ASSERT_TRUE(reader.Feed(QByteArray(1, byte))) << GetParam().name;
    // A last line without a line end, like "c,d" in "a,b\nc,d", can only be known to be complete
    // here, so Finish comes before TakeLines.
    ASSERT_TRUE(reader.Finish()) << GetParam().name;
    EXPECT_EQ(reader.TakeLines(), GetParam().lines) << GetParam().name;
}

// Puts the byte-order mark FF FE before the text's 16-bit units, two bytes each: "AB1" becomes 2 +
// 6 = 8 bytes. The units are copied as they lie in memory, which is little-endian order on a
// little-endian machine.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// The apostrophe cases show the rule for reading a guard back: it goes only when the rest would
// itself need one. "'=1+2" becomes "=1+2" and "''=x" loses just its first apostrophe, while "'abc"
// stays whole. For quotes, only one that opens a cell, blanks before it aside, quotes anything;
// later ones are text, so "c" followed by "d" in quotes keeps the second pair.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, CsvParseTest,
    ::testing::Values(ParseCase{"plain LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"old CR", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"no last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
                      ParseCase{"empty cells kept", "a,,\n,b,\n", {{"a", "", ""}, {"", "b", ""}}},
                      ParseCase{"quoted comma", "\"Smith, Jo\",x\n", {{"Smith, Jo", "x"}}},
                      ParseCase{"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}},
                      ParseCase{"line end in quotes", "\"two\r\nlines\",x\r\n", {{"two\r\nlines", "x"}}},
                      ParseCase{"UTF-8 mark", "\xEF\xBB\xBFPlate No,Owner\r\n", {{"Plate No", "Owner"}}},
                      ParseCase{"UTF-8 text",
                                "\xC3\x85sa,\xE5\xBC\xA0\n",
                                {{QString::fromUtf8("\xC3\x85sa"), QString::fromUtf8("\xE5\xBC\xA0")}}},
                      ParseCase{"UTF-16 mark",
                                Utf16Le(QStringLiteral("AB1,\u00C5sa\r\n")),
                                {{"AB1", QString::fromUtf8("\xC3\x85sa")}}},
                      ParseCase{"empty line kept", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
                      ParseCase{"quote after text is text", "a\"b,\"c\" \"d\"\n", {{"a\"b", "c \"d\""}}},
                      ParseCase{"padded quote", "  \"a,b\",c\n", {{"a,b", "c"}}},
                      ParseCase{
                          "guarded formula", "'=1+2,\"'@SUM(1,1)\",'-3\n", {{"=1+2", "@SUM(1,1)", "-3"}}},
                      ParseCase{"apostrophe kept before text", "'abc,''=x\n", {{"'abc", "'=x"}}},
                      ParseCase{"unmatched quote to the end", "\"a,b\nc,d\n", {{"a,b\nc,d\n"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so "CR LF"
        // becomes "CR_LF".
        return QString::fromLatin1(info.param.name)
            .replace(QRegExp(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
            .toStdString();
    });

TEST(CsvWriteTest, EveryCellReadsBackAsItWas)
{
    // Each cell tries one thing the writer must handle: a comma, quotes, blanks at the edges,
    // nothing at all, a line end, text beyond ASCII and a trailing tab.
    const QStringList cells{QStringLiteral("AB123"),
                            QStringLiteral("Smith, Jo"),
                            QStringLiteral("say \"hi\""),
                            QStringLiteral(" padded "),
                            QString(),
                            QStringLiteral("two\nlines"),
                            QString::fromUtf8("\xE5\xBC\xA0\xE4\xB8\x89"),
                            QStringLiteral("2026-01-02 03:04:05\t")};
    const QByteArray line = CsvText::Line(cells);
    // the platform's line end: LF alone here
    EXPECT_TRUE(line.endsWith("\n") && !line.endsWith("\r\n"));
    // The cell with blanks at its edges is quoted to keep them, and the empty cell is simply
    // nothing between two commas.
    EXPECT_TRUE(line.startsWith("AB123,\"Smith, Jo\",\"say \"\"hi\"\"\",\" padded \",,")) << line.constData();
    // Two joined lines must come back as two: the LF that ends each one separates them, while the
    // quoted LF in "two\nlines" does not.
    EXPECT_EQ(CsvText::Parse(line + line), (Lines{cells, cells}));
}

TEST(CsvFormulaTest, CellsASpreadsheetWouldRunAreWrittenAsTextAndReadBackAsTheyWere)
{
    const struct
    {
        QString text;
        // Whether the writer puts an apostrophe before the text. In either case the reader must
        // give back the text as it was.
        bool guarded;
    } cases[] = {
        {QStringLiteral("=1+2"), true},
        {QStringLiteral("=cmd|' /C calc'!A0"), true},
        {QStringLiteral("@SUM(1+1)"), true},
        {QStringLiteral("+1+1"), true},
        {QStringLiteral("-2+3"), true},
        {QStringLiteral("\t=1+2"), true},
        {QStringLiteral("\r=1+2"), true},
        {QStringLiteral("=HYPERLINK(\"http://x\",\"a, b\")"), true},
        {QStringLiteral("--"), false}, // dashes alone are no formula: the export's "no time"
        {QStringLiteral("-"), false},
        {QStringLiteral("'--"), false},
        {QStringLiteral("-\t"), false}, // the failure report's "no time" with its tab
        {QStringLiteral("\t"), false},
        {QStringLiteral("-\t1"), true},
        {QStringLiteral("-12"), false}, // a number computes nothing: a device's error code as it is
        {QStringLiteral("-0.5"), false},
        {QStringLiteral("'-12"), true}, // read back with its own apostrophe
        {QStringLiteral("-12-1"), true},
        {QStringLiteral("-1e5"), true},
        {QStringLiteral("'=1+2"), true}, // read back with its own apostrophe
        {QStringLiteral("''@x"), true},
        {QStringLiteral("'plain"), false},
        {QStringLiteral("a=b"), false},
        {QStringLiteral(" =1+2"), false}, // quoted for its blank; a spreadsheet keeps a leading blank as text
        {QStringLiteral("AB123"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        // The second cell is a fixed "x", so the line ends in a known way and the first cell can
        // be cut out even when it holds commas, as the HYPERLINK one does.
        const QByteArray line = CsvText::Line({c.text, QStringLiteral("x")});
        // Quoting is undone by hand here, outer quotes first and then the doubled ones, because
        // CsvText::Parse would also take off the apostrophe that is being checked.
        QString written = QString::fromUtf8(line.left(line.lastIndexOf(",x\n")));
        if (written.startsWith(QLatin1Char('"')))
            written =
                written.mid(1, written.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        EXPECT_EQ(written, c.guarded ? QLatin1Char('\'') + c.text : c.text) << c.text.toStdString();
        // Two kinds of text may start with a dash or tab and still go unguarded: dashes, blanks
        // and tabs alone, and a plain negative number. "-0.5" matches the second pattern; "-1e5"
        // and "-12-1" match neither, so they need the apostrophe.
        const bool computesNothing =
            std::all_of(written.begin(), written.end(),
                        [](QChar c) { return QStringLiteral("- \t").contains(c); }) ||
            QRegExp(QStringLiteral("-[0-9]+(\\.[0-9]+)?")).exactMatch(written);
        // Checks the written text without looking at the guarded column, so a wrong entry in the
        // table cannot let a formula's first character through.
        if (!written.isEmpty() && !computesNothing)
            EXPECT_FALSE(QStringLiteral("=+-@\t\r").contains(written.front())) << c.text.toStdString();
        const Lines read = CsvText::Parse(line);
        // A carriage return inside a cell, as in "\r=1+2", must not split the line, so exactly one
        // line is expected.
        ASSERT_EQ(read.size(), 1) << c.text.toStdString();
        EXPECT_EQ(read.first(), (QStringList{c.text, QStringLiteral("x")})) << c.text.toStdString();
    }
}

TEST(CsvEncodingTest, TextThatIsNotUtf8IsRefusedNamingWhatItLooksLike)
{
    const struct
    {
        const char* name;
        // Some literals are split after a hex escape because the escape takes in every hex digit
        // that follows: \xED directly before the letter a would be read as one longer escape.
        QByteArray bytes;
        const char* looksLike; // null: read
    } cases[] = {
        {"Latin-1 accents", "Plate No,Owner\r\nAB1,Jos\xE9 M\xFCller\r\n", "Windows-1252"},
        {"Latin-1 at the very end", "AB1,Jos\xE9", "Windows-1252"},
        {"UTF-8 cut at the end", "AB1,Jos\xC3", "Windows-1252"},
        {"overlong slash", "AB1,\xC0\xAF", "Windows-1252"},
        {"UTF-16 half", "AB1,\xED\xA0\x80", "Windows-1252"},
        {"bytes no code page has", "AB1,\x81\x8D\x90", "8-bit"},
        {"Japanese in Shift-JIS", ShiftJis(QStringLiteral("車両番号,氏名\r\n品川300あ1234,山田太郎\r\n")),
         "Shift-JIS"},
        {"katakana in Shift-JIS", ShiftJis(QStringLiteral("ナンバー,ヤマダ\r\n")), "Shift-JIS"},
        {"Chinese in GBK", Gbk(QStringLiteral("车牌号,车主\r\n京A12345,张三\r\n")), "GBK"},
        {"two Chinese characters in GBK", Gbk(QStringLiteral("粤B,陈\r\n")), "GBK"},
        {"Chinese in Big5", Big5(QStringLiteral("車牌號碼,車主\r\n京A12345,張三\r\n")), "Big5"},
        {"two Chinese characters in Big5", Big5(QStringLiteral("臺北,陳\r\n")), "Big5"},
        {"Spanish accents before plain letters",
         "AB1,Se\xF1"
         "or Garc\xED"
         "a\r\n",
         "Windows-1252"},
        {"UTF-8", "AB1,Jos\xC3\xA9 M\xC3\xBCller\r\n", nullptr},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "AB1,\xE5\xBC\xA0\r\n",
         nullptr},
        {"two bytes", "ab", nullptr},
    };
    for (const auto& c : cases) {
        QString refusal;
        const Lines lines = CsvText::Parse(c.bytes, &refusal);
        // For text that is accepted, an empty refusal is not enough: a replacement character in a
        // cell would mean that bytes were lost in decoding without a word.
        if (!c.looksLike) {
            EXPECT_TRUE(refusal.isEmpty()) << c.name;
            EXPECT_FALSE(lines.isEmpty()) << c.name;
            for (const QStringList& cells : lines)
                for (const QString& cell : cells)
                    EXPECT_FALSE(cell.contains(QChar::ReplacementCharacter)) << c.name;
            continue;
        }
        // A refusal is all or nothing. In "Latin-1 accents" the first line is plain ASCII, yet it
        // is not returned either.
        EXPECT_TRUE(lines.isEmpty()) << c.name;
        EXPECT_TRUE(refusal.contains(QLatin1String("UTF-8"))) << c.name;
        // The message must carry the encoding's name, or "8-bit" for bytes that fit none of the
        // encodings tried.
        EXPECT_TRUE(refusal.contains(QLatin1String(c.looksLike))) << c.name << ": " << refusal.toStdString();
    }
}

TEST(CsvControlTest, ControlCharactersAreFound)
{
    // The rule reaches beyond ASCII: U+0085 and the line separator U+2028 count as controls, while
    // accented and Chinese letters do not. A tab counts too, even between two letters.
    const struct
    {
        QString text;
        bool control;
    } cases[] = {
        {QStringLiteral("AB1"), false},        {QString::fromUtf8("Zo\xC3\xAB \xE5\xBC\xA0"), false},
        {QStringLiteral("Smith, Jo"), false},  {QString(QChar(0)) + QStringLiteral("AB1"), true},
        {QStringLiteral("AB\x01"), true},      {QStringLiteral("A\tB"), true},
        {QStringLiteral("A\r\nB"), true},      {QStringLiteral("A\x1B[31m"), true},
        {QStringLiteral("A\x7F"), true},       {QString(QChar(0x85)), true},
        {QString(QChar::LineSeparator), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvText::HasControl(c.text), c.control) << c.text.toStdString();
}

TEST(CsvBoundsTest, AHostileFileKeepsNoMoreThanTheBoundsOfACellAndALine)
{
    // one cell of 3 MB: kept cut to one character past the bound, so that a reader sees it was too long
    const QByteArray huge = "a," + QByteArray(3 << 20, 'x') + ",b\n";
    Lines lines = CsvText::Parse(huge);
    // The text over the bound is dropped without losing the place in the line, so the comma after
    // the 3,145,728 characters still ends the cell and "b" arrives as the third one.
    ASSERT_EQ(lines.size(), 1);
    ASSERT_EQ(lines[0].size(), 3);
    EXPECT_EQ(lines[0][1].size(), CsvText::kMaxCellChars + 1);
    EXPECT_EQ(lines[0][2], QStringLiteral("b"));
    // a quote that is never closed holds the rest of the file in one cell: bounded the same way
    lines = CsvText::Parse("\"" + QByteArray(200000, '\n'));
    // The 200,000 line ends all lie inside the open quote, so they make one line and not 200,000.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].size(), CsvText::kMaxCellChars + 1);
    // a line of a million commas keeps the bound's cells
    lines = CsvText::Parse(QByteArray(1000000, ',') + "\nz\n");
    ASSERT_EQ(lines.size(), 2);
    // A million commas stand for 1,000,001 cells; those past the bound are dropped while the line
    // is still read to its end.
    EXPECT_EQ(lines[0].size(), CsvText::kMaxLineCells);
    // The bound applies to each line by itself: the next one starts afresh and is complete.
    EXPECT_EQ(lines[1], QStringList{QStringLiteral("z")});
}

// What a caller keeps of a file's lines grows with the file: one longer than the bound is refused before a
// byte of it is read.
TEST(CsvFileTest, AFileLongerThanTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plate No,Owner\r\n");
    ASSERT_TRUE(file.resize(CsvFile::kMaxFileBytes + 1)); // sparse: nothing of it is written
    file.close();
    // The bound itself is still allowed: with a bound of 1000, a file of 1000 bytes is read and
    // one of 1001 is refused. The small bounds go in as an argument, so the comparison is tested
    // without large files.
    const struct
    {
        qint64 size;
        qint64 bound;
        CsvFile::Outcome outcome;
    } cases[] = {
        {CsvFile::kMaxFileBytes + 1, CsvFile::kMaxFileBytes, CsvFile::kTooLarge},
        {1001, 1000, CsvFile::kTooLarge},
        {1000, 1000, CsvFile::kRead},
    };
    for (const auto& c : cases) {
        // The same file is cut down from case to case. At 1000 bytes it still holds the 16 bytes
        // of the header line, followed by zero bytes, which is enough for a successful read.
        ASSERT_TRUE(QFile::resize(path, c.size));
        int lines = 0;
        // The handler's result is true on each call, so it never stops the read itself, and its
        // counter shows whether any line was handed over.
        const CsvFile::Result result = CsvFile::Read(
            path, [&lines](const QStringList&) { return ++lines > 0; }, {}, nullptr, c.bound);
        EXPECT_EQ(result.outcome, c.outcome) << c.size;
        if (c.outcome == CsvFile::kTooLarge) {
            EXPECT_EQ(lines, 0) << c.size;
            // The user is told the limit in the locale's own format, so the expected text is made
            // by the same QLocale call.
            EXPECT_TRUE(result.refusal.contains(QLocale().formattedDataSize(c.bound)))
                << result.refusal.toStdString();
        }
    }
}

TEST(CsvFileTest, OnlyRegularFilesAreReadInPiecesUntilStoppedOrCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rows.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    constexpr int kRows = 300000; // several pieces
    // Rows are 11 to 16 bytes long, about 4.7 million bytes in all, so the read cannot be done in
    // a single small step.
    for (int i = 0; i < kRows; ++i)
        file.write("AB" + QByteArray::number(i) + ",Owner\r\n");
    file.close();

    // to the end: every line, progress rising to 100
    int count = 0;
    QList<int> shown;
    CsvFile::Result result = CsvFile::Read(
        path, [&count](const QStringList&) { return ++count > 0; }, [&shown](int p) { shown << p; });
    EXPECT_EQ(result.outcome, CsvFile::kRead);
    EXPECT_EQ(count, kRows);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 100);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // More than two reports show that progress is given during the read and not only at its end.
    EXPECT_GT(shown.size(), 2);

    // the handler stops it: no further piece is read
    count = 0;
    shown.clear();
    // The handler returns true for nine lines and false at the tenth, so a count of exactly 10
    // shows that no line follows the false, not even one that had already been read from the file.
    result = CsvFile::Read(
        path, [&count](const QStringList&) { return ++count < 10; }, [&shown](int p) { shown << p; });
    EXPECT_EQ(result.outcome, CsvFile::kStopped);
    EXPECT_EQ(count, 10);
    // Progress may not have been reported at all by then, but it must not claim that the whole
    // file was read.
    EXPECT_TRUE(shown.isEmpty() || shown.last() < 100);

    // cancelled from another thread's flag: ends before the next piece
    std::atomic<bool> cancel{false};
    count = 0;
    result = CsvFile::Read(
        path,
        [&](const QStringList&) {
            // Set from inside the handler, so the flag is certain to go up while the read is under
            // way, with no timing between threads to depend on.
            cancel.store(true);
            ++count;
            // Stays true so that the read can end early only through the flag: false would give
            // kStopped instead of kCancelled.
            return true;
        },
        {}, &cancel);
    EXPECT_EQ(result.outcome, CsvFile::kCancelled);
    // Lines of the current piece may still arrive after the flag is set, so the exact count is
    // left open; only the end of the file must not be reached.
    EXPECT_LT(count, kRows);

    // what is no regular file is never opened: a pipe would block, a device never ends
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    // No one writes to this pipe, so an ordinary open for reading would wait for a writer and hang
    // the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.csv"));
    // The name looks like a normal file and only the link's target is a device, so the check has
    // to look at what the link leads to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // A folder and a path that does not exist end the same way as the pipe and the device:
    // kUnreadable, with no call of the handler.
    for (const QString& bad : {fifo, zero, dir.path(), dir.filePath(QStringLiteral("none.csv"))}) {
        count = 0;
        EXPECT_EQ(CsvFile::Read(bad, [&count](const QStringList&) { return ++count > 0; }).outcome,
                  CsvFile::kUnreadable)
            << bad.toStdString();
        EXPECT_EQ(count, 0);
    }

    // a file that turns out not to be UTF-8 halfway is refused, naming its encoding
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The byte E9 comes after 300,000 valid rows, so the read is well under way before anything
    // can be refused.
    file.write("Z1,Jos\xE9\r\n");
    file.close();
    result = CsvFile::Read(path, [](const QStringList&) { return true; });
    // The handler gets lines while the file is still being read, so a caller may already hold some
    // when this outcome comes and must decide by the outcome whether to keep them.
    EXPECT_EQ(result.outcome, CsvFile::kRefused);
    EXPECT_TRUE(result.refusal.contains(QLatin1String("Windows-1252"))) << result.refusal.toStdString();
}
} // namespace
