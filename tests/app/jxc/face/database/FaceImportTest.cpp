// The face import against the simulated camera: a folder of CSV files (either line end) and pictures goes
// into the database, every bad row is listed with its row number and reason, the failure records export in
// the import's own layout, and files of other kinds are left alone; a picture that is no file is refused
// without waiting on it.
#include "FaceDbFixture.h"

#include "support/WidgetClicks.h"

#include "face/database/FacePictureRules.h"
#include "face/database/ImportFaceWidget.h"

#include "base/FileChoosers.h"

#include "Plimsa/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTableWidget>

#include <sys/stat.h>

namespace {
// The ASSERT ends this helper and not its caller, so a file that cannot be opened marks the test
// failed while the test runs on. The QFile closes as it goes out of scope, so the bytes are on
// disk when the call returns.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class FaceImportTest : public FaceDbFixture
{
protected:
    void TearDown() override
    {
        // The answerer and the chooser are set through static calls and outlive a test. The tests
        // install lambdas that refer to their own locals, so both are removed before the next test
        // could run into them.
        ZODUD::MessageBox::SetAnswerer(nullptr);
        FileChoosers::SetChooser(nullptr);
        FaceDbFixture::TearDown();
    }
    // Clicks a button of the dialog where it is painted, showing the dialog first.
    static void Click(ImportFaceWidget& dialog, const char* name)
    {
        // A second click on the same dialog finds it visible and skips the wait. ClickCenter needs
        // a window that is really exposed, because it clicks where the button is painted.
        if (!dialog.isVisible()) {
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        }
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        WidgetClicks::ClickCenter(button);
    }
    // Chooses the folder with the dialog's folder button (the chooser answers it) and starts its import.
    static void ImportFolder(ImportFaceWidget& dialog, const QString& folder)
    {
        // The lambda holds the folder by value, because the chooser stays installed after this
        // function has returned.
        FileChoosers::SetChooser(
            [folder](FileChoosers::Ask, const QString&, const QString&, const QString&) { return folder; });
        // The path has to be chosen before the import starts: with no path, btnImport answers
        // "Cannot open the file", as the header-only test shows.
        Click(dialog, "btnSelectPath");
        Click(dialog, "btnImport");
    }
    // The pictures of a face database of camera 0, as the device answers a query of them.
    static void QueryStoredPictures(int32_t listId, FacePicQueryResult& result)
    {
        OnDevice(0, [&](JXCGIHANDLE handle) {
            FacePicQueryCond cond;
            cond.faceListId = listId;
            // The call writes the query handle into cond, and the page request below carries it.
            // Asking for the page first would send a handle that belongs to no query. One page is
            // enough for the few pictures these tests store.
            JXCGIGetHandleForPictureQuery(handle, cond);
            FacePicPageRequest request;
            request.queryHandle = cond.queryHandle;
            JXCGIQueryPictureByHandle(handle, request, result);
            return 0;
        });
    }
};

TEST_F(FaceImportTest, AFolderImportsItsGoodRowsAndReportsEachBadOne)
{
    FaceListInfo list;
    list.name = "Imported";
    // The device call fills in list.id, which the dialog and the stored-picture query use further
    // down.
    ASSERT_EQ(OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, list); }), 0);
    TempDataDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Image"));
    const QString image = folder.filePath(QStringLiteral("Image"));
    for (int i = 0; i < 3; ++i)
        Write(image + QStringLiteral("/p%1.jpg").arg(i), FaceJpeg(20 + i));
    // Ten bytes over the limit. The file opens and reads normally, so its row gets past the file
    // checks and fails later than the other bad rows, with an empty reason.
    Write(image + QStringLiteral("/big.jpg"), QByteArray(FacePictureRules::kMaxPictureBytes + 10, 'x'));
    // The content is a good JPEG, so the name's ending is what sets this file apart from p0 to p2.
    Write(image + QStringLiteral("/face.png"), FaceJpeg(30));
    // pictures that are no files: a device behind a picture's name and a FIFO nobody writes
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), image + QStringLiteral("/zero.jpg")));
    // Opening a FIFO for reading blocks until somebody writes, and reading /dev/zero never reaches
    // an end. An importer that opened either one would hang here until the wait runs out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(image + QStringLiteral("/fifo.jpg")).constData(), 0600), 0);
    // Nine columns. The choices inside the brackets are parted by double spaces, so they add no
    // comma and no column.
    const QByteArray header =
        "Name,Gender (Unidentified  Male  Female),Date of Birth,Nationality,Province,City,"
        "ID Type (ID Card  Passport  Driver's License  Other),ID No.,Image Path";
    // Carriage return and line feed end these lines. Ann is row 1, the blank line is skipped, Bob
    // is row 2 and Gone is row 3. Bob's path names a folder that does not exist here, yet he is
    // expected in the database, so the file name has to be enough to find p1.jpg in Image.
    Write(folder.filePath(QStringLiteral("a.csv")),
          header + "\r\nAnn,Female,1990/01/02,Nowhere,North,Harbour,ID Card,A1,./Image/p0.jpg\r\n"
                   "\r\nBob,MALE,1980/05/06,Nowhere,North,Harbour,Passport,B2,D:\\photos\\p1.jpg\r\n"
                   "Gone,Male,,,,,Other,G3,./Image/missing.jpg\r\n");
    // An upper-case file ending, bare line feeds and picture names without a folder. Cat is good
    // and the four others fail, which with the three rows of a.csv makes eight.
    Write(folder.filePath(QStringLiteral("B.CSV")),
          header + "\nCat,Female,,,,,ID Card,C4,p2.jpg\nPng,Male,,,,,Other,P5,face.png\n"
                   "Huge,Male,,,,,Other,H6,big.jpg\nZero,Male,,,,,Other,Z8,zero.jpg\n"
                   "Fifo,Male,,,,,Other,F9,fifo.jpg\n");
    Write(folder.filePath(QStringLiteral("c.csv.bak")), header + "\nSkip,Male,,,,,Other,S7,p0.jpg\n");

    ImportFaceWidget dialog(Url(0), list.id);
    // The spy is connected before the import starts, so that the end signal cannot be missed.
    QSignalSpy ended(&dialog, &ImportFaceWidget::sigImportEnded);
    ImportFolder(dialog, folder.path());
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    // The signal carries the rows stored, the rows failed and the total: Ann, Bob and Cat are 3,
    // Gone, Png, Huge, Zero and Fifo are 5, together 8. A row taken from c.csv.bak would make it
    // 9.
    EXPECT_EQ(ended.at(0).at(0).toInt(), 3);
    EXPECT_EQ(ended.at(0).at(1).toInt(), 5);
    EXPECT_EQ(ended.at(0).at(2).toInt(), 8);
    EXPECT_EQ(dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 100);

    QTableWidget* table = dialog.FailureTable();
    ASSERT_EQ(table->rowCount(), 5);
    // Keyed by name, so the checks do not depend on which of the two files is read first. The
    // table's columns are row number, name and reason.
    QMap<QString, QPair<QString, QString>> failed;
    for (int row = 0; row < table->rowCount(); ++row)
        failed.insert(table->item(row, 1)->text(),
                      {table->item(row, 0)->text(), table->item(row, 2)->text()});
    EXPECT_EQ(failed.value("Gone").first, "3") << "blank lines do not count";
    EXPECT_EQ(failed.value("Gone").second, "Cannot open the file");
    EXPECT_EQ(failed.value("Png").second, "Cannot open the file");
    EXPECT_EQ(failed.value("Huge").second, "") << "the device refused it";
    EXPECT_EQ(failed.value("Zero").second, "Cannot open the file");
    EXPECT_EQ(failed.value("Fifo").second, "Cannot open the file");

    FacePicQueryResult found;
    QueryStoredPictures(list.id, found);
    const std::vector<FacePictureInfo>& stored = found.pictures;
    ASSERT_EQ(stored.size(), 3u);
    QMap<QString, FacePictureInfo> byName;
    for (const FacePictureInfo& info : stored)
        byName.insert(FacePictureRules::Text(info.name), info);
    // The file says MALE in capitals and Passport in words; the device holds the codes M and PAST.
    EXPECT_EQ(FacePictureRules::Text(byName.value("Bob").gender), "M");
    EXPECT_EQ(FacePictureRules::Text(byName.value("Bob").idType), "PAST");
    EXPECT_EQ(FacePictureRules::Text(byName.value("Ann").birthday), "1990/01/02");
    // No CSV column gives a resolution. It comes from the picture itself, whose default size in
    // FaceJpeg is 160 by 200.
    EXPECT_EQ(FacePictureRules::Text(byName.value("Cat").resolution), "160x200");

    // the failure records hold the header and the failed rows of the last file read
    const QString records = folder.filePath(QStringLiteral("failed.csv"));
    FileChoosers::SetChooser(
        [&records](FileChoosers::Ask, const QString&, const QString&, const QString&) { return records; });
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    Click(dialog, "btnExport");
    EXPECT_TRUE(told.contains("Export complete"));
    QFile file(records);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The newline that ends the last line leaves an empty piece after it, hence one piece more
    // than there are rows.
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QList<FaceImportRules::Row> kept = dialog.FailureRecords();
    // The header plus at least one failed row. If a.csv was read last there are 2 records (header,
    // Gone), if B.CSV was, there are 5.
    ASSERT_GE(kept.size(), 2);
    EXPECT_EQ(kept.first().value(0), "Name");
    EXPECT_EQ(lines.size(), kept.size() + 1) << "one line each, the last one ended";
    EXPECT_TRUE(lines.at(0).startsWith("Name,Gender"));
    EXPECT_FALSE(lines.at(0).endsWith("\r")) << "a line feed ends each line";
}

TEST_F(FaceImportTest, AFileWithOnlyItsHeaderStopsTheImport)
{
    TempDataDir folder;
    // A header and a blank line, so no data row is left to import.
    Write(folder.filePath(QStringLiteral("only.csv")), "Name,Gender\n\n");
    ImportFaceWidget dialog(Url(0), 0);
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    Click(dialog, "btnImport");
    EXPECT_EQ(told, QStringList{"Cannot open the file"}) << "no path chosen";
    FileChoosers::SetChooser([&folder](FileChoosers::Ask, const QString&, const QString&, const QString&) {
        return folder.filePath(QStringLiteral("only.csv"));
    });
    Click(dialog, "btnSelectFile");
    QSignalSpy ended(&dialog, &ImportFaceWidget::sigImportEnded);
    Click(dialog, "btnImport");
    // The first message came from the click without a path, so the second one belongs to this
    // import. It arrives later than the click, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return told.size() == 2; }));
    EXPECT_EQ(told.last(), "Failed");
    EXPECT_EQ(ended.count(), 0);
}

// A list a spreadsheet saved in its local code page is refused by the name of that encoding, nothing sent.
TEST_F(FaceImportTest, AListThatIsNotUtf8IsRefusedByItsEncoding)
{
    TempDataDir folder;
    // The byte E9 is an accented e in Windows-1252. In UTF-8 it would open a sequence of three
    // bytes, and the comma or space behind it cannot continue one, so the file is not valid UTF-8.
    Write(folder.filePath(QStringLiteral("latin.csv")), "Name,Gender\nJos\xE9,Male\nRen\xE9 Roy,Female\n");
    ImportFaceWidget dialog(Url(0), 0);
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    FileChoosers::SetChooser([&folder](FileChoosers::Ask, const QString&, const QString&, const QString&) {
        return folder.filePath(QStringLiteral("latin.csv"));
    });
    Click(dialog, "btnSelectFile");
    QSignalSpy ended(&dialog, &ImportFaceWidget::sigImportEnded);
    Click(dialog, "btnImport");
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told.first().contains(QLatin1String("Windows-1252"))) << told.first().toStdString();
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(FaceImportTest, AnExportedListImportsBack)
{
    FaceListInfo list;
    list.name = "Again";
    ASSERT_EQ(OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, list); }), 0);
    TempDataDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Image"));
    Write(folder.filePath(QStringLiteral("Image/Smith, Ann.jpg")), FaceJpeg(40));
    FacePictureInfo info = Person(QStringLiteral("Smith, Ann"), QByteArray(), QStringLiteral("F"));
    QStringList values = FacePictureRules::ExportValues(info, QStringLiteral("Smith, Ann.jpg"));
    // Both the name and the picture's file name contain a comma. Joined without escaping, each
    // would fall into two columns and shift the ones behind it.
    for (QString& value : values)
        value = FacePictureRules::EscapeCsvField(value);
    Write(folder.filePath(QStringLiteral("FacePicutre.csv")),
          FacePictureRules::ExportTitles().join(QLatin1Char(',')).toUtf8() + "\r\n" +
              values.join(QLatin1Char(',')).toUtf8() + "\r\n");
    ImportFaceWidget dialog(Url(0), list.id);
    QSignalSpy ended(&dialog, &ImportFaceWidget::sigImportEnded);
    ImportFolder(dialog, folder.path());
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(ended.at(0).at(0).toInt(), 1);
    FacePicQueryResult result;
    QueryStoredPictures(list.id, result);
    // Not an ASSERT, so the test goes on after a mismatch; the check below keeps front() off an
    // empty vector.
    EXPECT_EQ(result.pictures.size(), 1u);
    if (!result.pictures.empty()) {
        EXPECT_EQ(FacePictureRules::Text(result.pictures.front().name), QStringLiteral("Smith, Ann"));
        EXPECT_EQ(FacePictureRules::Text(result.pictures.front().gender), QStringLiteral("F"));
        // Person's default birthday is 1990-02-03. The exported form has slashes, and the import
        // stores it as the file gives it.
        EXPECT_EQ(FacePictureRules::Text(result.pictures.front().birthday), QStringLiteral("1990/02/03"));
    }
}
