// The rules of the face database page and the import, as tables: field texts, table keys, paging, header
// check state, what an edit writes back, CSV quoting and file names, and the import's reading of CSV files.
#include "face/compare/FaceTaskRules.h"
#include "face/database/FaceImportRules.h"

#include "base/CsvText.h"
#include "face/database/FacePictureRules.h"

#include "support/TempDataDir.h"

#include <QDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {
using namespace FacePictureRules;
}

// The name field holds 64 bytes with the last kept for the closing zero, so 70 letters come back
// as 63.
TEST(FacePictureRulesTest, TextFieldsAreCutToTheirSizeLessOneByteAndReadBounded)
{
    FacePictureInfo info = EmptyRecord();
    SetText(info.name, QString(70, QLatin1Char('a')));
    EXPECT_EQ(Text(info.name), QString(63, QLatin1Char('a')));
    // 32 characters of three UTF-8 bytes each: cut to 63 bytes
    SetText(info.name, QString(32, QChar(0x4E2D)));
    // 32 characters would need 96 bytes; the 63 that fit are exactly 21 whole characters, so the
    // cut falls on a character boundary and the text converts back to the same size.
    EXPECT_EQ(Text(info.name).toUtf8().size(), 63);
    // Four letters fill the array and leave no room for a closing zero, so Text has to stop at the
    // array's own size.
    char full[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(Text(full), QStringLiteral("ABCD")) << "a field without a zero ends at its size";
}

TEST(FacePictureRulesTest, TableKeysAndPictureLimits)
{
    // Codes match by exact case: "M" has a key, while "m" gets an empty one, as any unlisted code
    // here does.
    const struct
    {
        QString gender;
        QString key;
    } genders[] = {{"U", "K3564_Unknown"},
                   {"UN", "K3564_Unknown"},
                   {"M", "K6833_Male"},
                   {"F", "K6834_Female"},
                   {"m", ""},
                   {"X", ""}};
    for (const auto& row : genders)
        EXPECT_EQ(GenderKey(row.gender), row.key) << qPrintable(row.gender);
    EXPECT_EQ(IdTypeKey("PAST"), "K6848_Passport");
    EXPECT_EQ(IdTypeKey("past"), "");
    EXPECT_EQ(ModelStateKey(7), "K6965_Unmodeled");
    EXPECT_EQ(ModelStateKey(1), "K6964_ModelingSuccess");
    EXPECT_EQ(ModelStateKey(2), "K6966_ModelingFail");
    EXPECT_EQ(ModelStateKey(5), "");
    // The same number 7 that reads as unmodeled for the model state has no text as a thumbnail
    // state.
    EXPECT_EQ(ThumbnailStateKey(7), "");
    // The limit of 131072 bytes (128 * 1024) is itself accepted.
    EXPECT_TRUE(PictureFits(131072));
    EXPECT_FALSE(PictureFits(131073));
    EXPECT_EQ(Resolution(0, 0), "0x0");
    EXPECT_EQ(Resolution(640, 480), "640x480");
}

TEST(FacePictureRulesTest, PagingHeaderAndKeptTexts)
{
    // A number is clamped to 1..pages, so 0 gives 1 and 9 of 3 gives 3. Text that is no number
    // gives -1. With no pages the lower bound wins, so 4 of 0 still gives 1.
    const struct
    {
        QString typed;
        int pages;
        int page;
    } typed[] = {{"0", 3, 1}, {"2", 3, 2}, {"9", 3, 3}, {"", 3, -1}, {"x", 3, -1}, {"4", 0, 1}};
    for (const auto& row : typed)
        EXPECT_EQ(TypedPage(row.typed, row.pages), row.page) << qPrintable(row.typed);
    // The division rounds up: 20 records fill one page and the 21st opens a second.
    EXPECT_EQ(PageCount(0), 0);
    EXPECT_EQ(PageCount(20), 1);
    EXPECT_EQ(PageCount(21), 2);
    // The arguments are checked rows and total rows; 0, 1 and 2 stand for none, some and all, as
    // in Qt::CheckState. An empty table has equal counts too, yet must read as unchecked.
    EXPECT_EQ(HeaderState(0, 4), 0);
    EXPECT_EQ(HeaderState(2, 4), 1);
    EXPECT_EQ(HeaderState(4, 4), 2);
    EXPECT_EQ(HeaderState(0, 0), 0);
    // an unknown gender shown as the first item stays what the device had while the operator leaves it
    EXPECT_EQ(KeptText("X", "U", "U"), "X");
    // The arguments are the stored text, the text first shown and the text shown now; only a
    // difference between the last two replaces the stored one.
    EXPECT_EQ(KeptText("X", "U", "F"), "F");
    EXPECT_EQ(KeptText("not a date", "2000-01-01", "2000-01-01"), "not a date");
}

TEST(FacePictureRulesTest, ExportValuesQuotingAndNames)
{
    EXPECT_EQ(EscapeCsvField("plain"), "plain");
    EXPECT_EQ(EscapeCsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(EscapeCsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(EscapeCsvField("two\nlines"), "\"two\nlines\"");
    // a lone CR ends a row in a spreadsheet; a formula would run there
    EXPECT_EQ(EscapeCsvField("cr\ronly"), "\"cr\ronly\"");
    EXPECT_EQ(EscapeCsvField("=1+2"), "'=1+2");
    // The apostrophe goes in before the quoting, so it ends up inside the quotes that the comma
    // calls for.
    EXPECT_EQ(EscapeCsvField("@SUM(1,1)"), "\"'@SUM(1,1)\"");
    FacePictureInfo info = EmptyRecord();
    SetText(info.name, "Ann");
    // The export accepts a lower-case gender letter, although GenderKey does not.
    SetText(info.gender, "f");
    SetText(info.birthday, "1990-02-03");
    SetText(info.idType, "PAST");
    const QStringList values = ExportValues(info, "Ann.jpg");
    EXPECT_EQ(values.size(), 9);
    EXPECT_EQ(values.at(1), "Female");
    EXPECT_EQ(values.at(2), "1990/02/03");
    EXPECT_EQ(values.at(6), "PAST");
    EXPECT_EQ(values.at(8), "./Image/Ann.jpg");
    SetText(info.gender, "Q");
    EXPECT_EQ(ExportValues(info, "x").at(1), "Unknown");

    // The leading dots go and each slash becomes an underscore; the later ".." may stay because no
    // separator is left around it.
    EXPECT_EQ(SafeSegment("../../etc/passwd"), "_.._etc_passwd");
    EXPECT_EQ(SafeSegment(""), "_");
    EXPECT_EQ(SafeSegment("a:b*c"), "a_b_c");
    // The set carries the names already given out from call to call, so the order of these calls
    // matters: "ann" meets the earlier "Ann" and takes its number as a suffix.
    QSet<QString> used;
    EXPECT_EQ(UniqueImageName("Ann", 4, used), "Ann.jpg");
    EXPECT_EQ(UniqueImageName("ann", 9, used), "ann_9.jpg")
        << "names differing by case share a file elsewhere";
    EXPECT_EQ(UniqueImageName("Bob", 5, used), "Bob.jpg");
}

TEST(FaceImportRulesTest, RowsEncodingsAndColumns)
{
    const QByteArray lf = "Name,Gender\nAnn,Male\n\n   \nBob,,x\n";
    const QList<FaceImportRules::Row> rows = FaceImportRules::ReadRows(lf);
    // Empty and whitespace-only lines give no row, which leaves the header, Ann and Bob. The size
    // is asserted because at() below needs the rows to exist.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).value(1), "");
    EXPECT_EQ(rows.at(2).value(2), "x");
    EXPECT_EQ(rows.at(2).value(9), "") << "a missing column reads empty";
    // The three leading bytes are the UTF-8 byte order mark; left in, they would become part of
    // the first column's name.
    const QByteArray crlf = "\xEF\xBB\xBFName,City\r\nAnn,\"Port, North\"\r\n";
    const QList<FaceImportRules::Row> bom = FaceImportRules::ReadRows(crlf);
    ASSERT_EQ(bom.size(), 2);
    EXPECT_EQ(bom.at(0).value(0), "Name");
    EXPECT_EQ(bom.at(1).value(1), "Port, North") << "a quoted field keeps its comma, as the export wrote it";
    EXPECT_EQ(bom.at(1).value(2), "");
    const QList<FaceImportRules::Row> quoted =
        FaceImportRules::ReadRows("A\n\"Say \"\"hi\"\"\",x\"y,\"two\nlines\",\n");
    // The line break inside the quotes does not end the row, and the trailing comma adds a fourth,
    // empty field.
    ASSERT_EQ(quoted.size(), 2);
    EXPECT_EQ(quoted.at(1).value(0), "Say \"hi\"");
    EXPECT_EQ(quoted.at(1).value(1), "x\"y") << "a quote inside an unquoted field is a character";
    EXPECT_EQ(quoted.at(1).value(2), "two\nlines");
    EXPECT_EQ(quoted.at(1).value(3), "");
    QByteArray utf16 = "\xFF\xFE";
    utf16 += QTextCodec::codecForName("UTF-16LE")->fromUnicode(QStringLiteral("N\nZoë,F\n"));
    const QList<FaceImportRules::Row> wide = FaceImportRules::ReadRows(utf16);
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide.at(1).value(0), QStringLiteral("Zoë"));
    // the export's formula guard reads back as the text it was
    const QList<FaceImportRules::Row> guarded = FaceImportRules::ReadRows("N\n'=1+2,\"'@SUM(1,1)\"\n");
    ASSERT_EQ(guarded.size(), 2);
    EXPECT_EQ(guarded.at(1).value(0), "=1+2");
    EXPECT_EQ(guarded.at(1).value(1), "@SUM(1,1)");
    // a quote never closed takes the rest of the file as one field, and no more than a field holds
    const QList<FaceImportRules::Row> open =
        FaceImportRules::ReadRows("\"" + QByteArray(200000, 'x').replace(QByteArray("x"), QByteArray("x\n")));
    // The 200000 line breaks after the opening quote all belong to the field, so none starts a new
    // row.
    ASSERT_EQ(open.size(), 1);
    EXPECT_LE(open.at(0).value(0).size(), CsvText::kMaxCellChars + 1);
    // a spreadsheet's Latin-1 file is refused by name, not read as replacement characters
    QString refusal;
    // A byte E9 followed by a line break is not valid UTF-8, so no rows are returned and the
    // reason goes to the second argument.
    EXPECT_TRUE(FaceImportRules::ReadRows("Name\nJos\xE9\n", &refusal).isEmpty());
    EXPECT_TRUE(refusal.contains(QLatin1String("Windows-1252"))) << refusal.toStdString();
    int skip = 0;
    EXPECT_EQ(FaceImportRules::Encoding("\xFE\xFF", &skip), "UTF-16BE");
    EXPECT_EQ(skip, 2);

    EXPECT_EQ(FaceImportRules::GenderCode("MALE"), "M");
    EXPECT_EQ(FaceImportRules::GenderCode("Unidentified"), "Unidentified");
    EXPECT_EQ(FaceImportRules::IdTypeCode("driver's license"), "DRIVE");
    // Unmatched gender text passes through GenderCode unchanged, so it is the record's field that
    // shortens it, to three letters and the closing zero.
    FaceImportRules::Row row{{0, "Unidentified"}, {1, "Unidentified"}};
    const FacePictureInfo info = FaceImportRules::RecordOf(row);
    EXPECT_EQ(Text(info.gender), "Uni") << "cut to the 4-byte field";

    // Both slash kinds separate folders, whatever the platform, and the last part keeps its letter
    // case.
    EXPECT_EQ(FaceImportRules::PictureName("D:\\photos\\p1.JPG"), "p1.JPG");
    EXPECT_EQ(FaceImportRules::PictureName("a/.."), "");
    // Only the file name survives from the CSV's path and is placed under Image; a last part of
    // ".." leaves no name and so no path.
    EXPECT_EQ(FaceImportRules::PicturePath("/data/import", "../../x.jpg"), "/data/import/Image/x.jpg");
    EXPECT_EQ(FaceImportRules::PicturePath("/data/import", ".."), "");
    EXPECT_EQ(FaceImportRules::ErrorKey(-5), "K4757_OpenFileFailed");
    EXPECT_EQ(FaceImportRules::ErrorKey(-11), "");
    // The short second row is padded to the header's two columns, hence its trailing comma.
    EXPECT_EQ(FaceImportRules::FailureCsv({{{0, "Name"}, {1, "City"}}, {{0, "A,n"}}}),
              QByteArray("Name,City\n\"A,n\",\n"));
}

TEST(FaceTaskRulesTest, LinkedNamesAndWrittenMasks)
{
    const QMap<int32_t, QString> names{{0, "Staff"}, {3, "VIP"}, {20, "Far"}};
    // Each set bit is a database id: 0x0009 is bits 0 and 3. A separator is added only once the
    // text so far is not empty, so 0x000A gives "VIP" alone, while 0x0003 ends in a separator
    // before the empty name of id 1.
    EXPECT_EQ(FaceTaskRules::LinkedNames(0x0009, names), "Staff, VIP");
    EXPECT_EQ(FaceTaskRules::LinkedNames(0x0006, names), "") << "a first empty name adds no separator";
    EXPECT_EQ(FaceTaskRules::LinkedNames(0x0003, names), "Staff, ") << "an unreported id is an empty name";
    EXPECT_EQ(FaceTaskRules::LinkedNames(0x000A, names), "VIP");
    EXPECT_EQ(FaceTaskRules::LinkedNames(1U << 20, names), "Far");
    // bits of databases the dialog did not show survive; shown ones follow the ticks, 16-31 included
    EXPECT_EQ(FaceTaskRules::WrittenMask(0x80010001U, {0, 20}, {20}), 0x80110000U);
    EXPECT_EQ(FaceTaskRules::WrittenMask(0, {0, 3}, {0, 3}), 0x9U);
    EXPECT_TRUE(FaceTaskRules::Ticked(1U << 31, 31));
    // Id 32 lies outside the mask and needs its own check, as shifting a 32-bit value by 32 is
    // undefined in C++.
    EXPECT_FALSE(FaceTaskRules::Ticked(0xFFFFFFFFU, 32));
    EXPECT_EQ(FaceTaskRules::ParentState(0, 0), 0);
    EXPECT_EQ(FaceTaskRules::ParentState(1, 3), 1);
    EXPECT_EQ(FaceTaskRules::ParentState(3, 3), 2);
}

TEST(FacePictureRulesTest, ADeviceChangeIsAppliedToTheListAlone)
{
    using Change = FacePictureRules::DeviceListChange;
    // Operation 0 adds, 1 removes and 2 changes a device; any other leaves the list alone. A
    // listed device is not appended twice, removal ignores whether it is still offered, and only a
    // change looks at the earlier record.
    const struct
    {
        int operation;
        bool hasOld;
        bool offered;
        bool listed;
        Change change;
    } cases[] = {
        {0, false, true, false, Change::Append}, {0, false, false, false, Change::Keep},
        {0, false, true, true, Change::Keep},    {1, false, true, true, Change::Remove},
        {1, false, false, true, Change::Remove}, {1, false, true, false, Change::Keep},
        {2, true, true, true, Change::Rename},   {2, true, true, false, Change::Append}, // gained the ability
        {2, true, false, true, Change::Keep},  // lost it: keeps its item
        {2, false, true, false, Change::Keep}, // no earlier record: ignored
        {3, true, true, false, Change::Keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FacePictureRules::DeviceChange(c.operation, c.hasOld, c.offered, c.listed), c.change)
            << c.operation << c.hasOld << c.offered << c.listed;
}
