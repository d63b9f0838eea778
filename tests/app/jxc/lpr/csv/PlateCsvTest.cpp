// The plate CSV files as tables of cases: the plate import checks its rows as the device expects them, stops
// at what a library holds, and the files written read back as they were, with no cell a spreadsheet runs.
#include "base/CsvText.h"
#include "lpr/csv/PlateCsv.h"

#include "base/CsvFile.h"

#include "ZOZizIRI/JXCGIPlate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <atomic>

namespace {
using Lines = QList<QStringList>;

// One data line under the standard header, and what the import makes of it.
struct RowCase
{
    // Also becomes the test's name, with its blanks made underscores, so it may hold only letters,
    // digits and blanks and must differ from the other rows' names.
    const char* name;
    // Without a line end, which the test adds. A quoted cell may still hold one, as the case of
    // the number "AB\r\n123" does.
    QByteArray line;
    // 0 for a row that passes, otherwise the code of the reason it was held back. A failed row is
    // still returned, with its cells, so the fields below are expected for those as well.
    int check;
    QString number;
    QString owner;
    // Not compared when the check is kPlateNoNumber; the value in such a row has no effect.
    bool limited;
    // "-" stands for no period, however the file wrote it: "-", "--" and an empty cell all come
    // back as "-", and so does an end time whose start is a dash.
    QString start;
    QString end;
};

class PlateImportRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(PlateImportRowTest, ChecksTheRowAsTheDeviceNeedsIt)
{
    const RowCase& c = GetParam();
    // The limit is kPlateMax so that the single row is judged by its content and not by a lack of
    // room.
    const PlateCsv::ImportRead read =
        PlateCsv::ReadImport("Plate No,Owner Name,Start Time,End Time\r\n" + c.line + "\r\n", kPlateMax);
    // A bad row does not fail the file: the read's code is about the file and its header, while
    // the row carries its own code.
    ASSERT_EQ(read.code, PlateCsv::kFileOk);
    // Has to stop the test when it fails, because first() below needs a list that is not empty.
    ASSERT_EQ(read.rows.size(), 1) << c.name;
    // A borrowed pointer: the row lives as long as the reference held in read.rows.
    const IVMSDataIMP* row = read.rows.first().get();
    EXPECT_EQ(row->GetCheckCode(), c.check) << c.name;
    // Before anything is sent the result code equals the check code, so a row that failed here
    // already carries its reason.
    EXPECT_EQ(row->GetResultCode(), c.check) << c.name;
    EXPECT_EQ(row->GetPlateNumber(), c.number) << c.name;
    EXPECT_EQ(row->GetOwner(), c.owner) << c.name;
    if (c.check != kPlateNoNumber)
        EXPECT_EQ(row->GetTimeLimit(), c.limited) << c.name;
    EXPECT_EQ(row->GetStart(), c.start) << c.name;
    EXPECT_EQ(row->GetEnd(), c.end) << c.name;
}

// The length passed with the NUL case is needed because a plain char pointer would end at the NUL,
// and its literals are split because "\012" would be read as one octal escape. The numbers past
// their field are 25 characters for the plate and 37 for the owner. An unquoted comma makes
// "AB123,Smith, Jo,-,-" five cells under a header of four: the owner is then only "Smith" and no
// times are taken. The apostrophes before "=1+2" and "@SUM(1+1)" are removed on reading.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlateImportRowTest,
    ::testing::Values(RowCase{"period", "AB123,Jo,2026-01-01 00:00:00,2026-04-01 00:00:00", 0, "AB123", "Jo",
                              true, "2026-01-01 00:00:00", "2026-04-01 00:00:00"},
                      RowCase{"no period", "AB123,Jo,-,-", 0, "AB123", "Jo", false, "-", "-"},
                      RowCase{"dash start with an end", "AB123,Jo,-,2026-04-01 00:00:00", 0, "AB123", "Jo",
                              false, "-", "-"},
                      RowCase{"empty times", "AB123,Jo,,", 0, "AB123", "Jo", false, "-", "-"},
                      RowCase{"exported no period", "AB123,Jo,--,--", 0, "AB123", "Jo", false, "-", "-"},
                      RowCase{"template tabs trimmed", "AB123,Jo,2026-01-01 00:00:00\t,2026-04-01 00:00:00\t",
                              0, "AB123", "Jo", true, "2026-01-01 00:00:00", "2026-04-01 00:00:00"},
                      RowCase{"month 13", "AB123,Jo,2026-13-01 00:00:00,2027-01-01 00:00:00", kPlateBadPeriod,
                              "AB123", "Jo", true, "2026-13-01 00:00:00", "2027-01-01 00:00:00"},
                      RowCase{"no number", ",Jo,2026-01-01 00:00:00,2026-04-01 00:00:00", kPlateNoNumber, "",
                              "Jo", true, "2026-01-01 00:00:00", "2026-04-01 00:00:00"},
                      RowCase{"blanks trimmed", "  AB123 ,  Jo  ,-,-", 0, "AB123", "Jo", false, "-", "-"},
                      RowCase{"quoted owner with comma", "AB123,\"Smith, Jo\",-,-", 0, "AB123", "Smith, Jo",
                              false, "-", "-"},
                      RowCase{"number past its field", "ABCDEFGHIJKLMNOPQRSTUVWXY,Jo,-,-",
                              kPlateSpecialCharacters, "ABCDEFGHIJKLMNOPQRSTUVWXY", "Jo", false, "-", "-"},
                      RowCase{"owner past its field", "AB123,0123456789012345678901234567890123456,-,-",
                              kPlateSpecialCharacters, "AB123", "0123456789012345678901234567890123456",
                              false, "-", "-"},
                      RowCase{"missing cells taken as empty", "AB123", 0, "AB123", "", false, "-", "-"},
                      RowCase{"NUL in the number",
                              QByteArray("AB\0"
                                         "12,Jo,-,-",
                                         9),
                              kPlateSpecialCharacters,
                              QString::fromLatin1("AB\0"
                                                  "12",
                                                  5),
                              "Jo", false, "-", "-"},
                      RowCase{"escape in the owner", "AB123,Jo\x1B[2J,-,-", kPlateSpecialCharacters, "AB123",
                              "Jo\x1B[2J", false, "-", "-"},
                      RowCase{"line end quoted into the number", "\"AB\r\n123\",Jo,-,-",
                              kPlateSpecialCharacters, "AB\r\n123", "Jo", false, "-", "-"},
                      RowCase{"tab inside the owner", "AB123,Jo\tSmith,-,-", kPlateSpecialCharacters, "AB123",
                              "Jo\tSmith", false, "-", "-"},
                      RowCase{"unquoted comma in the owner", "AB123,Smith, Jo,-,-", kPlateCellsOverHeader,
                              "AB123", "Smith", false, "-", "-"},
                      RowCase{"formula read back as text", "'=1+2,'@SUM(1+1),-,-", 0, "=1+2", "@SUM(1+1)",
                              false, "-", "-"}),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so "month
        // 13" is turned into "month_13".
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// A whole file, header included, with the code and the number of rows the import gives for it.
struct FileCase
{
    const char* name;
    QByteArray bytes;
    int code;
    // Counts the rows returned, the failed ones too, but neither the header nor the lines passed
    // over as empty.
    int rows;
};

class PlateImportFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(PlateImportFileTest, ReadsOrRefusesTheFile)
{
    // Both results are compared without stopping, since a refused file must also come back with no
    // rows.
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(GetParam().bytes, kPlateMax);
    EXPECT_EQ(read.code, GetParam().code) << GetParam().name;
    EXPECT_EQ(read.rows.size(), GetParam().rows) << GetParam().name;
}

// Four header cells are enough whatever they say, as "a,b,c,d" shows. An empty first line is an
// empty header and is not skipped, while after the header both "" and ",,," are passed over. The
// line with the unquoted comma fails but is still a row, which makes 2 with the one after it.
// "AB1,Jo,-,-,," has two cells more than the header, yet both are empty and it stays one row.
INSTANTIATE_TEST_SUITE_P(
    Files, PlateImportFileTest,
    ::testing::Values(FileCase{"empty file", "", PlateCsv::kHeaderEmpty, 0},
                      FileCase{"empty first line", "\r\nAB1,Jo,-,-\r\n", PlateCsv::kHeaderEmpty, 0},
                      FileCase{"three header cells", "Plate No,Owner Name,Start Time\nAB1,Jo,-\n",
                               PlateCsv::kHeaderTooShort, 0},
                      FileCase{"header only", "Plate No,Owner Name,Start Time,End Time\r\n",
                               PlateCsv::kFileOk, 0},
                      FileCase{"empty lines skipped", "a,b,c,d\n\nAB1,Jo,-,-\n,,,\n", PlateCsv::kFileOk, 1},
                      FileCase{"unquoted comma line reported", "a,b,c,d\nAB1,Smith, Jo,-,-\nAB2,Jo,-,-\n",
                               PlateCsv::kFileOk, 2},
                      FileCase{"trailing empty cells kept", "a,b,c,d\nAB1,Jo,-,-,,\n", PlateCsv::kFileOk, 1}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// The header moves the columns only when it has the four known names, each once. With "Owner" for
// "Owner Name", or "Plate No" twice, the cells are taken in the usual order: number, owner, start,
// end.
TEST(PlateImportColumnsTest, NamedColumnsMoveTheFieldsAndOtherHeadersKeepTheOrder)
{
    const struct
    {
        QByteArray header;
        // In the first case the cell "AB1" stands under "Owner Name" and "Jo" under "Plate No", so
        // the two change places. In the other cases "AB1" stays the number.
        QString number;
        QString owner;
    } cases[] = {
        {"Owner Name,Plate No,End Time,Start Time", QStringLiteral("Jo"), QStringLiteral("AB1")},
        {"Plate No,Owner Name,Start Time,End Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
        {"Owner,Plate No,End Time,Start Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
        {"Plate No,Plate No,Start Time,End Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
    };
    for (const auto& c : cases) {
        // The same data line goes under each header, so a difference in the result comes from the
        // header alone. The check code is not compared, because the first header also turns the
        // two times round.
        const PlateCsv::ImportRead read =
            PlateCsv::ReadImport(c.header + "\nAB1,Jo,2026-01-01 00:00:00,2026-04-01 00:00:00\n", kPlateMax);
        ASSERT_EQ(read.rows.size(), 1) << c.header.constData();
        EXPECT_EQ(read.rows[0]->GetPlateNumber(), c.number) << c.header.constData();
        EXPECT_EQ(read.rows[0]->GetOwner(), c.owner) << c.header.constData();
    }
    // the named order also swaps the times: an end before its start no longer reads as a period
    const PlateCsv::ImportRead swapped = PlateCsv::ReadImport(
        "Plate No,Owner Name,End Time,Start Time\nAB1,Jo,2026-04-01 00:00:00,2026-01-01 00:00:00\n",
        kPlateMax);
    // The start comes from the fourth cell, the one under "Start Time". Taken by position it would
    // have been 2026-04-01.
    EXPECT_EQ(swapped.rows[0]->GetStart(), QStringLiteral("2026-01-01 00:00:00"));
}

// The limit here is 3. Rows that can be sent and rows that fail are counted apart, and the first
// row past either count is returned with kPlateLibraryFull as the last one.
TEST(PlateImportCapacityTest, ReadingStopsAtTheFirstRowPastWhatTheLibraryHolds)
{
    const struct
    {
        const char* name;
        QByteArray rows;
        // One code for each row returned, in the file's order. In the first case AB0, AB1 and AB2
        // fill the library, AB3 gets kPlateLibraryFull and AB4 is not returned: five codes from
        // six lines.
        QList<int> codes;
        // Set only when a row was found past the limit; three rows for three places leave it
        // false.
        bool overLimit;
    } cases[] = {
        // the row without a number takes no place; the fourth sendable row is the one too many
        {"sendable",
         "AB0,Jo,-,-\nAB1,Jo,-,-\n,nobody,-,-\nAB2,Jo,-,-\nAB3,Jo,-,-\nAB4,Jo,-,-\n",
         {0, 0, kPlateNoNumber, 0, kPlateLibraryFull},
         true},
        {"exactly full", "AB0,Jo,-,-\nAB1,Jo,-,-\nAB2,Jo,-,-\n", {0, 0, 0}, false},
        // a file of nothing but failures is not read to its end either
        {"failures",
         ",a,-,-\n,b,-,-\nX,c,2026-13-01 00:00:00,2027-01-01 00:00:00\n,d,-,-\n,e,-,-\n",
         {kPlateNoNumber, kPlateNoNumber, kPlateBadPeriod, kPlateLibraryFull},
         true},
    };
    for (const auto& c : cases) {
        const PlateCsv::ImportRead read =
            PlateCsv::ReadImport("Plate No,Owner Name,Start Time,End Time\n" + c.rows, 3);
        // Comparing the whole list checks the codes, their order and the place where reading
        // stopped in one step.
        QList<int> codes;
        for (const RefPtr<IVMSDataIMP>& row : read.rows)
            codes << row->GetCheckCode();
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(read.overLimit, c.overLimit) << c.name;
    }
}

TEST(PlateImportReadTest, AFileIsReadInPiecesUpToTheLimitAndRefusedWhenItIsNotUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plates.csv"));
    // The same file object is opened again for the later parts; WriteOnly empties the file each
    // time, so no rows of an earlier part remain.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plate No,Owner Name,Start Time,End Time\r\n");
    constexpr int kRows = 200000; // about 4 MB: several pieces
    for (int i = 0; i < kRows; ++i)
        file.write("PL" + QByteArray::number(i) + ",Owner,-,-\r\n");
    // Closing writes out what is still buffered, which must happen before the import opens the
    // file by its path.
    file.close();

    // past the limit: reading stops there, long before the file's end
    QList<int> shown;
    PlateCsv::ImportRead read = PlateCsv::ReadImportFile(path, 1000, [&shown](int p) { shown << p; });
    EXPECT_EQ(read.code, PlateCsv::kFileOk);
    EXPECT_TRUE(read.overLimit);
    // The 1000 rows that fit and the one that went past them. Numbering starts at PL0, so the row
    // too many is PL1000.
    ASSERT_EQ(read.rows.size(), 1001);
    EXPECT_EQ(read.rows.last()->GetCheckCode(), kPlateLibraryFull);
    EXPECT_EQ(read.rows.last()->GetPlateNumber(), QStringLiteral("PL1000"));
    // The 1001 rows are a small part of the file, so progress may not have been reported at all;
    // if it was, it must be far from the end.
    EXPECT_TRUE(shown.isEmpty() || shown.last() < 50);

    // within the limit: every row, progress to 100
    shown.clear();
    // The limit equals the number of rows, so a library filled exactly is not reported as over its
    // limit.
    read = PlateCsv::ReadImportFile(path, kRows, [&shown](int p) { shown << p; });
    EXPECT_FALSE(read.overLimit);
    EXPECT_EQ(read.rows.size(), kRows);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), 100);

    // cancelled
    std::atomic<bool> cancel{true};
    // The flag is set before the call, so the outcome does not depend on timing. The empty
    // progress function shows that a caller may do without one.
    read = PlateCsv::ReadImportFile(path, kRows, {}, &cancel);
    EXPECT_EQ(read.code, PlateCsv::kFileCancelled);
    EXPECT_TRUE(read.rows.isEmpty());

    // a spreadsheet's Latin-1 file: refused, with no row sent as replacement characters
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes E9 and FC are letters in Latin-1, but followed by a comma or a plain letter they
    // are no valid UTF-8.
    file.write("Plate No,Owner Name,Start Time,End Time\r\nAB1,Jos\xE9,-,-\r\nAB2,M\xFCller,-,-\r\n");
    file.close();
    read = PlateCsv::ReadImportFile(path, kRows);
    EXPECT_EQ(read.code, PlateCsv::kFileNotUtf8);
    EXPECT_TRUE(read.rows.isEmpty());
    EXPECT_TRUE(read.refusal.contains(QLatin1String("Windows-1252"))) << read.refusal.toStdString();
    // The check is also made for bytes already in memory, so a caller that does not go through a
    // file gets the same refusal.
    EXPECT_EQ(PlateCsv::ReadImport("Plate No,Owner Name,Start Time,End Time\nAB1,Jos\xE9,-,-\n", 5).code,
              PlateCsv::kFileNotUtf8);

    // a file longer than any plate library's is refused unread, saying why
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Plate No,Owner Name,Start Time,End Time\r\n");
    // One byte over the maximum, with a correct header before it, so that the size is the only
    // ground for refusal. Growing the file avoids writing all that content.
    ASSERT_TRUE(file.resize(CsvFile::kMaxFileBytes + 1));
    file.close();
    read = PlateCsv::ReadImportFile(path, kRows);
    EXPECT_EQ(read.code, PlateCsv::kFileTooLarge);
    EXPECT_TRUE(read.rows.isEmpty());
    EXPECT_TRUE(read.refusal.contains(QLatin1String("16"))) << read.refusal.toStdString();

    // no regular file
    EXPECT_EQ(PlateCsv::ReadImportFile(dir.path(), kRows).code, PlateCsv::kFileUnreadable);
}

TEST(PlateFilesTest, FormulaTextsAreWrittenSoNoSpreadsheetRunsThemAndImportBack)
{
    // Between them the texts start with each of the four characters that open a formula: equals,
    // at, plus and minus.
    const QStringList hostile{QStringLiteral("=1+2"), QStringLiteral("=cmd|' /C calc'!A0"),
                              QStringLiteral("@SUM(1+1)"), QStringLiteral("+1+1"), QStringLiteral("-1+1")};
    // Holds the references, while the vector of plain pointers beside it is what the writer takes.
    // The owner must outlive the calls to ExportText and ErrorText.
    QVector<RefPtr<IVMSDataVLM>> kept;
    QVector<IVMSDataVLM*> plates;
    QVector<RefPtr<IVMSDataIMP>> failedKept;
    QVector<IVMSDataIMP*> failed;
    for (const QString& text : hostile) {
        RefPtr<IVMSDataVLM> plate(new IVMSDataVLM());
        plate->SetPlateNumber(text);
        plate->SetOwner(text);
        plate->SetStart(QStringLiteral("-"));
        plate->SetEnd(QStringLiteral("-"));
        plates.append(plate.get());
        kept.append(plate);
        RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
        row->SetPlateNumber(text);
        row->SetOwner(text);
        row->SetStart(QStringLiteral("-"));
        row->SetEnd(QStringLiteral("-"));
        failed.append(row.get());
        failedKept.append(row);
    }
    // Both writers are put through the same checks, as both files may be opened in a spreadsheet
    // and imported again.
    const QByteArray files[] = {PlateCsv::ExportText(plates), PlateCsv::ErrorText(failed)};
    for (const QByteArray& text : files) {
        // no line has a cell that starts as a formula, quoted or not
        for (const QByteArray& line : text.split('\n')) {
            // Splits at every comma, also inside quotes, so each piece of a quoted cell is tested
            // as if it were a cell. That is stricter than a CSV reader and needs no parser.
            for (QByteArray cell : line.split(',')) {
                // A spreadsheet drops the opening quote before it looks at the text, so the
                // character after it is the one that counts.
                if (cell.startsWith('"'))
                    cell.remove(0, 1);
                if (cell.endsWith('\r'))
                    cell.chop(1);
                // True when the cell is made only of dashes, blanks and tabs. An empty cell gives
                // 0 == 0 and is skipped too, which keeps at(0) below within the cell.
                if (cell.count('-') + cell.count(' ') + cell.count('\t') == cell.size())
                    continue; // "-" and "--", no time (with the tab that keeps a time a text), compute
                              // nothing
                EXPECT_FALSE(QByteArray("=+-@\t\r").contains(cell.at(0))) << line.constData();
            }
        }
        // The other half of the rule: whatever the writer put before a text must be taken off
        // again, so that "=1+2" comes back as "=1+2".
        const PlateCsv::ImportRead read = PlateCsv::ReadImport(text, kPlateMax);
        ASSERT_EQ(read.rows.size(), hostile.size());
        for (int i = 0; i < hostile.size(); ++i) {
            EXPECT_EQ(read.rows[i]->GetPlateNumber(), hostile[i]);
            EXPECT_EQ(read.rows[i]->GetOwner(), hostile[i]);
        }
    }
}

TEST(PlateFilesTest, TheTemplateImportsItsExampleWithAPeriod)
{
    // A fixed day keeps the result the same on every run, and one in December makes the three
    // months of the example cross into the next year.
    const QByteArray text = PlateCsv::TemplateText(QDate(2026, 12, 15));
    EXPECT_TRUE(text.startsWith("Plate No,Owner Name,Start Time,End Time\n")) << text.constData();
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(text, kPlateMax);
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.rows[0]->GetPlateNumber(), QStringLiteral("(example)AQ137XX"));
    EXPECT_TRUE(read.rows[0]->GetTimeLimit());
    EXPECT_EQ(read.rows[0]->GetStart(), QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_EQ(read.rows[0]->GetEnd(), QStringLiteral("2027-03-15 00:00:00"));
    // The import lets the brackets in the example's number pass; its own check does not limit a
    // plate to letters and digits.
    EXPECT_EQ(read.rows[0]->GetCheckCode(), 0);
}

// The plates cover what could be lost on the way: a comma, quotes and letters outside Latin-1 in
// the owner, a period already over, and a plate with neither owner nor times.
TEST(PlateFilesTest, AnExportImportsBackToTheSamePlates)
{
    const struct
    {
        const char* number;
        // A QString, unlike the other fields, because one owner is not Latin-1 and the rest are
        // converted with fromLatin1.
        QString owner;
        const char* start;
        const char* end;
        // Written to the export but not compared after the import.
        const char* status;
    } plates[] = {
        {"AB123", QStringLiteral("Smith, Jo"), "2026-01-01 00:00:00", "2026-04-01 00:00:00", "active"},
        {"KX456", QString::fromUtf8("\xE5\xBC\xA0\xE4\xB8\x89"), "-", "-", "active"},
        {"MN789", QStringLiteral("say \"hi\""), "2020-01-01 00:00:00", "2020-02-01 00:00:00", "expired"},
        {"RT246", QString(), "", "", "inactive"}};
    // Keeps the plates alive for the plain pointers in rows, which are used until the last
    // comparison.
    QVector<RefPtr<IVMSDataVLM>> kept;
    QVector<IVMSDataVLM*> rows;
    for (const auto& p : plates) {
        RefPtr<IVMSDataVLM> plate(new IVMSDataVLM());
        plate->SetPlateNumber(QString::fromLatin1(p.number));
        plate->SetOwner(p.owner);
        plate->SetStart(QString::fromLatin1(p.start));
        plate->SetEnd(QString::fromLatin1(p.end));
        plate->SetStatus(QString::fromLatin1(p.status));
        kept.append(plate);
        rows.append(plate.get());
    }
    const QByteArray text = PlateCsv::ExportText(rows);
    // Empty times are written as "--", and the empty owner leaves two commas side by side.
    EXPECT_TRUE(text.contains("RT246,,--,--,")) << text.constData();
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(text, kPlateMax);
    ASSERT_EQ(read.code, PlateCsv::kFileOk);
    ASSERT_EQ(read.rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const IVMSDataIMP* row = read.rows[i].get();
        EXPECT_EQ(row->GetPlateNumber(), rows[i]->GetPlateNumber());
        EXPECT_EQ(row->GetOwner(), rows[i]->GetOwner());
        const bool limited = !PlateCsv::IsNoTime(rows[i]->GetStart());
        EXPECT_EQ(row->GetTimeLimit(), limited) << i;
        // Without a period the texts may differ and still mean the same: RT246 holds empty times,
        // which are exported as "--" and read back as "-". Only real times have to match exactly.
        if (limited) {
            EXPECT_EQ(row->GetStart(), rows[i]->GetStart());
            EXPECT_EQ(row->GetEnd(), rows[i]->GetEnd());
        }
    }
}

TEST(PlateFilesTest, TheFailureReportHoldsTheRowsAndAnEmptyOneItsHeader)
{
    // With no failed rows the report is still a CSV file with its header line, not an empty one.
    const QByteArray empty = PlateCsv::ErrorText({});
    EXPECT_EQ(CsvText::Parse(empty).size(), 1);
    RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
    row->SetPlateNumber(QStringLiteral("AB1"));
    row->SetOwner(QStringLiteral("Smith, Jo"));
    row->SetStart(QStringLiteral("-"));
    row->SetEnd(QStringLiteral("-"));
    // Set by hand in place of a device's answer; the report has to explain this code in its last
    // cell.
    row->SetResultCode(kPlateExists);
    const Lines lines = CsvText::Parse(PlateCsv::ErrorText({row.get()}));
    ASSERT_EQ(lines.size(), 2);
    // The four import columns and the reason. If the comma in "Smith, Jo" were not quoted there
    // would be six cells.
    ASSERT_EQ(lines[1].size(), 5);
    EXPECT_EQ(lines[1][1], QStringLiteral("Smith, Jo"));
    // The parser keeps the tab that the report puts after a time, whereas the import trims it.
    EXPECT_EQ(lines[1][2], QStringLiteral("-\t"));
    // Only asks that there is a reason, so the test does not depend on its wording.
    EXPECT_FALSE(lines[1][4].isEmpty());
}
} // namespace
