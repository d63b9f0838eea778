// The plate CSV files as tables of cases: what spreadsheets write (quoting, both line ends, a byte-order
// mark or none) reads back cell for cell, and the plate import checks its rows as the device expects them.
#include "lpr/csv/CsvText.h"
#include "lpr/csv/PlateCsv.h"

#include "ZOZizIRI/JXCGIPlate.h"

#include <QTextCodec>

#include <gtest/gtest.h>

namespace {
using Lines = QList<QStringList>;

struct ParseCase
{
    const char* name;
    QByteArray bytes;
    Lines lines;
};

class CsvParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CsvParseTest, ReadsCellsAsWritten)
{
    EXPECT_EQ(CsvText::Parse(GetParam().bytes), GetParam().lines) << GetParam().name;
}

QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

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
                      ParseCase{"empty line kept", "a\n\nb\n", {{"a"}, {""}, {"b"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        return QString::fromLatin1(info.param.name)
            .replace(QRegExp(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
            .toStdString();
    });

TEST(CsvWriteTest, EveryCellReadsBackAsItWas)
{
    const QStringList cells{QStringLiteral("AB123"),
                            QStringLiteral("Smith, Jo"),
                            QStringLiteral("say \"hi\""),
                            QStringLiteral(" padded "),
                            QString(),
                            QStringLiteral("two\nlines"),
                            QString::fromUtf8("\xE5\xBC\xA0\xE4\xB8\x89"),
                            QStringLiteral("2026-01-02 03:04:05\t")};
    const QByteArray line = CsvText::Line(cells);
    EXPECT_TRUE(line.endsWith("\r\n"));
    EXPECT_TRUE(line.startsWith("AB123,\"Smith, Jo\",\"say \"\"hi\"\"\",\" padded \",,")) << line.constData();
    EXPECT_EQ(CsvText::Parse(line + line), (Lines{cells, cells}));
}

// One data line under the standard header, and what the import makes of it.
struct RowCase
{
    const char* name;
    QByteArray line;
    int check;
    QString number;
    QString owner;
    bool limited;
    QString start;
    QString end;
};

class PlateImportRowTest : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(PlateImportRowTest, ChecksTheRowAsTheDeviceNeedsIt)
{
    const RowCase& c = GetParam();
    const PlateCsv::ImportRead read =
        PlateCsv::ReadImport("Plate No,Owner Name,Start Time,End Time\r\n" + c.line + "\r\n", kPlateMax);
    ASSERT_EQ(read.code, PlateCsv::kFileOk);
    ASSERT_EQ(read.rows.size(), 1) << c.name;
    const IVMSDataIMP* row = read.rows.first().get();
    EXPECT_EQ(row->GetCheckCode(), c.check) << c.name;
    EXPECT_EQ(row->GetResultCode(), c.check) << c.name;
    EXPECT_EQ(row->GetPlateNumber(), c.number) << c.name;
    EXPECT_EQ(row->GetOwner(), c.owner) << c.name;
    if (c.check != kPlateNoNumber)
        EXPECT_EQ(row->GetTimeLimit(), c.limited) << c.name;
    EXPECT_EQ(row->GetStart(), c.start) << c.name;
    EXPECT_EQ(row->GetEnd(), c.end) << c.name;
}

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
                      RowCase{"missing cells taken as empty", "AB123", 0, "AB123", "", false, "-", "-"}),
    [](const ::testing::TestParamInfo<RowCase>& info) {
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

struct FileCase
{
    const char* name;
    QByteArray bytes;
    int code;
    int rows;
};

class PlateImportFileTest : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(PlateImportFileTest, ReadsOrRefusesTheFile)
{
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(GetParam().bytes, kPlateMax);
    EXPECT_EQ(read.code, GetParam().code) << GetParam().name;
    EXPECT_EQ(read.rows.size(), GetParam().rows) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlateImportFileTest,
    ::testing::Values(FileCase{"empty file", "", PlateCsv::kHeaderEmpty, 0},
                      FileCase{"empty first line", "\r\nAB1,Jo,-,-\r\n", PlateCsv::kHeaderEmpty, 0},
                      FileCase{"three header cells", "Plate No,Owner Name,Start Time\nAB1,Jo,-\n",
                               PlateCsv::kHeaderTooShort, 0},
                      FileCase{"header only", "Plate No,Owner Name,Start Time,End Time\r\n",
                               PlateCsv::kFileOk, 0},
                      FileCase{"empty lines skipped", "a,b,c,d\n\nAB1,Jo,-,-\n,,,\n", PlateCsv::kFileOk, 1},
                      FileCase{"unquoted comma line dropped", "a,b,c,d\nAB1,Smith, Jo,-,-\nAB2,Jo,-,-\n",
                               PlateCsv::kFileOk, 1},
                      FileCase{"trailing empty cells kept", "a,b,c,d\nAB1,Jo,-,-,,\n", PlateCsv::kFileOk, 1}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST(PlateImportColumnsTest, NamedColumnsMoveTheFieldsAndOtherHeadersKeepTheOrder)
{
    const struct
    {
        QByteArray header;
        QString number;
        QString owner;
    } cases[] = {
        {"Owner Name,Plate No,End Time,Start Time", QStringLiteral("Jo"), QStringLiteral("AB1")},
        {"Plate No,Owner Name,Start Time,End Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
        {"Owner,Plate No,End Time,Start Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
        {"Plate No,Plate No,Start Time,End Time", QStringLiteral("AB1"), QStringLiteral("Jo")},
    };
    for (const auto& c : cases) {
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
    EXPECT_EQ(swapped.rows[0]->GetStart(), QStringLiteral("2026-01-01 00:00:00"));
}

TEST(PlateImportCapacityTest, RowsPastTheCapacityFailAsTheFullLibraryWould)
{
    QByteArray file = "Plate No,Owner Name,Start Time,End Time\n";
    for (int i = 0; i < 5; ++i)
        file += "AB" + QByteArray::number(i) + ",Jo,-,-\n";
    file.insert(file.indexOf("AB2"), ",nobody,-,-\n");
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(file, 3);
    QList<int> codes;
    for (const RefPtr<IVMSDataIMP>& row : read.rows)
        codes << row->GetCheckCode();
    // the row without a number does not take a place
    EXPECT_EQ(codes, (QList<int>{0, 0, kPlateNoNumber, 0, kPlateLibraryFull, kPlateLibraryFull}));
}

TEST(PlateFilesTest, TheTemplateImportsItsExampleWithAPeriod)
{
    const QByteArray text = PlateCsv::TemplateText(QDate(2026, 12, 15));
    EXPECT_TRUE(text.startsWith("Plate No,Owner Name,Start Time,End Time\r\n")) << text.constData();
    const PlateCsv::ImportRead read = PlateCsv::ReadImport(text, kPlateMax);
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.rows[0]->GetPlateNumber(), QStringLiteral("(example)AQ137XX"));
    EXPECT_TRUE(read.rows[0]->GetTimeLimit());
    EXPECT_EQ(read.rows[0]->GetStart(), QStringLiteral("2026-12-15 00:00:00"));
    EXPECT_EQ(read.rows[0]->GetEnd(), QStringLiteral("2027-03-15 00:00:00"));
    EXPECT_EQ(read.rows[0]->GetCheckCode(), 0);
}

TEST(PlateFilesTest, AnExportImportsBackToTheSamePlates)
{
    const struct
    {
        const char* number;
        QString owner;
        const char* start;
        const char* end;
        const char* status;
    } plates[] = {
        {"AB123", QStringLiteral("Smith, Jo"), "2026-01-01 00:00:00", "2026-04-01 00:00:00", "active"},
        {"KX456", QString::fromUtf8("\xE5\xBC\xA0\xE4\xB8\x89"), "-", "-", "active"},
        {"MN789", QStringLiteral("say \"hi\""), "2020-01-01 00:00:00", "2020-02-01 00:00:00", "expired"},
        {"RT246", QString(), "", "", "inactive"}};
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
        if (limited) {
            EXPECT_EQ(row->GetStart(), rows[i]->GetStart());
            EXPECT_EQ(row->GetEnd(), rows[i]->GetEnd());
        }
    }
}

TEST(PlateFilesTest, TheFailureReportHoldsTheRowsAndAnEmptyOneItsHeader)
{
    const QByteArray empty = PlateCsv::ErrorText({});
    EXPECT_EQ(CsvText::Parse(empty).size(), 1);
    RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
    row->SetPlateNumber(QStringLiteral("AB1"));
    row->SetOwner(QStringLiteral("Smith, Jo"));
    row->SetStart(QStringLiteral("-"));
    row->SetEnd(QStringLiteral("-"));
    row->SetResultCode(kPlateExists);
    const Lines lines = CsvText::Parse(PlateCsv::ErrorText({row.get()}));
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(lines[1].size(), 5);
    EXPECT_EQ(lines[1][1], QStringLiteral("Smith, Jo"));
    EXPECT_EQ(lines[1][2], QStringLiteral("-\t"));
    EXPECT_FALSE(lines[1][4].isEmpty());
}
} // namespace
