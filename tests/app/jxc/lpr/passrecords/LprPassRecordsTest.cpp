// The pass and alarm record tabs against a simulated plate camera whose lanes have filed passes: searches as
// a table of filters (channel, range, plate text, list type, maximum), paging with the pictures of the shown
// page, and an export whose pictures and CSV file are read back as a spreadsheet reads them. The device calls
// run on the busy runner: the page is covered while the GUI thread goes on.
#include "lpr/detail/LprDetailDialog.h"
#include "lpr/detail/LprPlayControl.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/panels/LprPassRecdPanel.h"
#include "lpr/passrecords/LprExportWidget.h"
#include "lpr/passrecords/LprRecordExport.h"
#include "lpr/passrecords/LprRecordRules.h"
#include "lpr/passrecords/PageLprRecord.h"
#include "lpr/records/PlateRecords.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprDevModelView.h"
#include "support/DecodeWatch.h"
#include "support/NoticeLog.h"
#include "support/PlateCamera.h"
#include "support/ServerEventFeed.h"
#include "support/WidgetClicks.h"
#include "ui_LprDetailDialog.h"
#include "ui_LprPlayControl.h"
#include "ui_LprView.h"
#include "ui_PageLprRecord.h"

#include "base/FileChoosers.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSEvent.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/PageNavigator.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platecamera;

namespace {

// A reader of the CSV a spreadsheet writes: quoted fields with doubled quotes, CR LF or LF line ends.
QList<QStringList> ReadCsv(const QByteArray& bytes)
{
    // A small state machine: quoted tells whether the current character lies inside quotes, field
    // collects the text of one cell and row the finished cells of one line.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(bytes);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one. Both characters are
            // consumed and one is kept, so "say ""hi""" reads as say "hi".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // An opening quote only switches the state and is not stored, so a quoted cell and a
            // plain one with the same text read alike.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // Only a line feed outside quotes gets here; one inside a quoted cell was already
            // added to the field above, so such a cell stays in one row.
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            // A carriage return outside quotes is dropped, which makes CR LF and LF read alike.
            // Inside quotes it is kept as text.
            field += c;
        }
    }
    // Picks up a last line that has no line end. After a final line feed both field and row are
    // empty, so no extra row is added and the row counts in the tests stay exact.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QString At(const QDate& day, const char* time)
{
    // For 5 March 2024 and "08:00:00" this gives 2024-03-05T08:00:00, the form used for the from
    // value of the camera's record command.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + QLatin1String(time);
}

// One camera with its filed records serves the whole suite, while the store and the page are made
// anew for each test. A test that changes the camera's state therefore depends on TearDown to put
// it back.
class LprPassRecordsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallEnglish();
        s_devsim = StartCamera();
        // The records are dated from the day of the run because the tests search with the today
        // and last-three-days buttons, whose ranges move with the clock.
        const QDate today = QDate::currentDate();
        const QDate yesterday = today.addDays(-1);
        // lane 1: 30 unlisted passes, 5 of a blocked plate, 3 of an allowed one today, 2 blocked yesterday;
        // lane 2: 4 passes today
        s_devsim->PlateRecords(QStringLiteral("idc=1&count=30&step=60&from=") + At(today, "08:00:00"));
        s_devsim->PlateRecords(QStringLiteral("idc=1&count=5&plate=BK777XY&list=Blocklist&step=60&from=") +
                               At(today, "09:00:00"));
        s_devsim->PlateRecords(QStringLiteral("idc=1&count=3&plate=AL111AA&list=Allowlist&step=60&from=") +
                               At(today, "10:00:00"));
        s_devsim->PlateRecords(QStringLiteral("idc=1&count=2&plate=OLD0001&list=Blocklist&step=60&from=") +
                               At(yesterday, "12:00:00"));
        s_devsim->PlateRecords(QStringLiteral("idc=2&count=4&plate=CH2PLAT&step=60&from=") +
                               At(today, "08:00:00"));
    }
    static void TearDownTestSuite()
    {
        // Clearing the pointer after the delete keeps the check in SetUp meaningful, since that
        // check reads the pointer first.
        delete s_devsim;
        s_devsim = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
        // 30 + 5 + 3 + 2 + 4 = 44 records, of which the 5 + 3 + 2 = 10 filed with a list count as
        // alarms. The expected counts in the tests rest on these numbers, so a change to the filed
        // records must be carried through to them.
        ASSERT_EQ(s_devsim->PlateRecords(), QStringLiteral("records=44 alarms=10"));
        m_store = std::make_unique<Store>();
        ASSERT_TRUE(m_store->Open(s_devsim));
    }
    void TearDown() override
    {
        // The choosers set by the tests capture a local path by reference, and that path is gone
        // once the test body has ended.
        FileChoosers::SetChooser(nullptr);
        m_page.reset();
        // The camera outlives the test, so its offline state and picture delay are undone here as
        // well. This also covers a test that left early on a failed assertion.
        s_devsim->SetOffline(false);
        s_devsim->PlateRecords(QStringLiteral("picturedelay=0"));
        m_store.reset();
    }

    // A record tab over the store's camera, its channel ticked.
    PageLprRecord* Open(LprRecordRules::Kind kind, int channel)
    {
        // The new page is built before the assignment destroys the one held so far, so for a
        // moment two pages exist when a test opens several in turn.
        if (kind == LprRecordRules::Kind::Alarm)
            m_page = std::make_unique<PageLprAlarmRecord>(-1);
        else
            m_page = std::make_unique<PageLprPassRecord>(-1);
        m_page->resize(1400, 900);
        m_page->show();
        // The event is handed to the page directly, which fills its device box without a feed of
        // server notices. The test about device notices attaches a feed instead.
        VMSAppEvent init(2005);
        m_page->OnDataInitEvent(&init);
        Ui::PageLprRecord* ui = m_page->GetUi();
        // Entry 0 is the blank one that holds no device and entry 1 is the store's camera, hence
        // index 1 below.
        EXPECT_EQ(ui->comboBox->count(), 2);
        ui->comboBox->setCurrentIndex(1);
        // The tree has the chosen device at the top and its lanes as children counted from 0, so
        // lane 1 is child 0.
        QStandardItem* device = ui->treeView->GetModel()->item(0);
        EXPECT_NE(device, nullptr);
        // EXPECT does not stop the helper, and ASSERT cannot be used in a function that returns a
        // value, so a missing device or lane is guarded against here.
        if (device && device->rowCount() >= channel)
            device->child(channel - 1)->setCheckState(Qt::Checked);
        // The page stays owned by m_page: the pointer is good until the next call of Open, a reset
        // of m_page or TearDown.
        return m_page.get();
    }
    // Clicks search and waits until the records and the shown page's pictures are in.
    bool Search()
    {
        // Read before the click, because the end of the search is recognised by this counter
        // having grown.
        const int shown = m_page->GetShownCount();
        QTest::mouseClick(m_page->GetUi()->btnSearch, Qt::LeftButton);
        // the search runs on the busy runner: the click came back while the page is covered
        const bool covered = ZODUD::BusyLoading::IsBusy(m_page.get());
        // If the click started nothing, this answers false at once instead of waiting for a
        // timeout. A true result only says that an answer was shown: a search that the camera
        // refuses also counts, so tests of failures look at the notices.
        return covered && WaitFor([&] {
                   return m_page->GetShownCount() > shown && !ZODUD::BusyLoading::IsBusy(m_page.get());
               });
    }
    QStringList Plates() const
    {
        // Goes through the whole result, not just the shown page, so its size can be compared with
        // the number of records found.
        QStringList plates;
        IVMSList* results = m_page->GetResults();
        for (int i = 0; i < results->GetCount(); ++i)
            plates.append(dynamic_cast<IVMSDataPTR*>(results->At(i))->GetPlateNumber());
        return plates;
    }

    static DevsimLauncher* s_devsim;
    // Members are destroyed in reverse order, so here too the page goes before the store, as in
    // TearDown.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<PageLprRecord> m_page;
};

DevsimLauncher* LprPassRecordsTest::s_devsim = nullptr;
} // namespace

TEST(LprRecordRulesTest, PagesNamesAndTimes)
{
    // The first four numbers go into RowsOfPage and the last two are expected back: the index of
    // the page's first row, counted from 0, and the number of its rows. Pages themselves count
    // from 1.
    struct PageCase
    {
        int items, pages, current, size, first, count;
    };
    // Page 3 of 25 items starts at (3 - 1) * 10 = 20 and has the 5 rows that are left. A page past
    // the end, such as 4 of 3, and an empty result both give first 0 and count 0.
    const PageCase pages[] = {{25, 3, 3, 10, 20, 5}, {25, 3, 1, 10, 0, 10}, {0, 0, 1, 10, 0, 0},
                              {10, 1, 1, 10, 0, 10}, {50, 1, 1, 50, 0, 50}, {25, 3, 4, 10, 0, 0}};
    for (const PageCase& c : pages) {
        const LprRecordRules::PageRows rows = LprRecordRules::RowsOfPage(c.items, c.pages, c.current, c.size);
        EXPECT_EQ(rows.first, c.first) << c.items << " items, page " << c.current;
        EXPECT_EQ(rows.count, c.count) << c.items << " items, page " << c.current;
    }
    // Path separators, reserved characters and the line break each become one underscore. Dots may
    // stay in "../up" because without its slash it is no longer a path step, but a name that is
    // only ".." or empty is replaced as a whole, since neither can name a file.
    const std::pair<const char*, const char*> names[] = {{"Lane 1", "Lane 1"},
                                                         {"../up", ".._up"},
                                                         {"..", "_"},
                                                         {"", "_"},
                                                         {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                                                         {"AB\n12", "AB_12"}};
    for (const auto& [text, safe] : names)
        EXPECT_EQ(LprRecordRules::SafeNamePart(QString::fromUtf8(text)), QString::fromUtf8(safe)) << text;
    // Single-digit month, day and time parts show whether each format pads with zeros, which
    // fixed-width names need in order to sort by time.
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(LprRecordRules::PictureFileName(QStringLiteral("Gate/1"), moment, QStringLiteral("AB123")),
              QStringLiteral("Gate_1_2024_03_05_07_08_09_AB123.jpg"));
    EXPECT_EQ(LprRecordRules::ExportFolderName(moment), QStringLiteral("2024-03-05-070809"));
    EXPECT_EQ(LprRecordRules::DetailsFileName(moment), QStringLiteral("VehicleInfo2024_03_05_07_08_09.csv"));
    // The Z is only part of the text format: the local 07:08:09 is written as 070809 without a
    // shift, and reading it back must give the same local moment.
    EXPECT_EQ(LprRecordRules::DeviceTime(moment), QStringLiteral("20240305T070809Z"));
    EXPECT_EQ(LprRecordRules::ReadDeviceTime(QStringLiteral("20240305T070809Z")), moment);
    // The pass page shows the time alone, so its shown text cannot tell two days apart. File names
    // and the details file therefore have to work from the full moment.
    EXPECT_EQ(LprRecordRules::ShownCaptureTime(LprRecordRules::Kind::Pass, moment),
              QStringLiteral("07:08:09"));
    EXPECT_EQ(LprRecordRules::ShownCaptureTime(LprRecordRules::Kind::Alarm, moment),
              QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(LprRecordRules::ListTypeText(LprRecordRules::Kind::Alarm, 2), QStringLiteral("Blocklist"));
    EXPECT_EQ(LprRecordRules::ListTypeText(LprRecordRules::Kind::Alarm, 1), QStringLiteral("Allowlist"));
    // The pass page has no list type to choose, so the code that means Blocklist for alarms is
    // still shown as All here.
    EXPECT_EQ(LprRecordRules::ListTypeText(LprRecordRules::Kind::Pass, 2), QStringLiteral("All"));
    QDateTime start;
    QDateTime end;
    LprRecordRules::RangeOf(LprRecordRules::kLast7Days, QDate(2024, 3, 10), &start, &end);
    // The range counts the current day as one of the seven: 10 March minus 6 days is 4 March, from
    // midnight up to the last second of the 10th.
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    EXPECT_EQ(end, QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59)));
}

TEST(LprExportLineTest, FieldsASpreadsheetReadsBack)
{
    // Each field after the first puts a different strain on the line: the separator itself, quotes
    // that must be doubled, a line break inside a cell, and characters outside ASCII that must
    // survive as UTF-8.
    const QStringList fields{QStringLiteral("plain"), QStringLiteral("with, comma"),
                             QStringLiteral("say \"hi\""), QStringLiteral("two\nlines"),
                             QStringLiteral("Zürich 京A")};
    const QList<QStringList> rows = ReadCsv(LprExportLine(fields));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, fields.size()), fields);
    // The comma after the last field makes the reader add one empty cell at the line end, so the 5
    // fields come back as 6 cells. This is why the line above compares only the first 5.
    EXPECT_EQ(rows[0].size(), fields.size() + 1) << "each field is followed by a comma";
}

TEST(LprExportWriteTest, EveryRowHasItsPictureOrIsListedAsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real encoded image is needed, because the export reports records whose bytes are no JPEG
    // as missing.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    const QByteArray good = jpeg.toBase64();
    // All rows share this second, so records 1 and 5, which also share plate and channel, would
    // get the same file name.
    const QDateTime at(QDate(2026, 12, 16), QTime(9, 30, 5));
    const struct
    {
        // The record's number counted from 1. Number 6 is left out on purpose, so record 7 cannot
        // join an earlier run.
        int id;
        QByteArray picture; // as the page holds it
        const char* plate;
    } cases[] = {
        {1, good, "AB1"},         // fetched with its page
        {2, QByteArray(), "AB2"}, // on a page not shown: fetched now
        {3, QByteArray(), "AB3"}, // the device has none
        {4, QByteArray("not a jpeg").toBase64(), "AB4"},
        {5, good, "AB1"},         // the same plate in the same second as record 1
        {7, QByteArray(), "AB7"}, // its run's fetch fails
    };
    QList<LprExportRow> rows;
    for (const auto& c : cases) {
        LprExportRow row;
        row.id = c.id;
        row.plate = QLatin1String(c.plate);
        row.channel = QStringLiteral("Lane 1");
        row.shownTime = at.toString(QStringLiteral("HH:mm:ss"));
        row.moment = at;
        row.picture64 = c.picture;
        rows.append(row);
    }
    QList<QPair<int, int>> asked;
    // Stands in for the device. The argument first counts from 0, so record 2 is asked for as
    // offset 1. A true result comes with one entry per record, empty where there is no picture;
    // false means that the whole run failed.
    auto fetch = [&](int first, int count, QList<QByteArray>* pictures) {
        asked.append({first, count});
        // Offset 6 is record 7: its run fails without adding an entry to the list.
        if (first == 6)
            return false;
        for (int i = 0; i < count; ++i)
            pictures->append(first + i == 1 ? good : QByteArray());
        return true;
    };
    const LprExportResult result = WriteLprExport(
        dir.path(), at, rows, true, true,
        {QStringLiteral("No."), QStringLiteral("Plate"), QStringLiteral("Channel"), QStringLiteral("Time")},
        fetch);
    // Missing pictures, even from a fetch that failed, do not make the export as a whole fail;
    // they are only listed.
    EXPECT_TRUE(result.ok);
    // runs of records next to each other that lack a picture: 2-3, then 7
    EXPECT_EQ(asked, (QList<QPair<int, int>>{{1, 2}, {6, 1}}));
    // Records 1, 2 and 5 have their picture. Record 3 has none on the device, the bytes of 4 do
    // not decode and the fetch for 7 failed.
    EXPECT_EQ(result.pictures, 3);
    EXPECT_EQ(result.missing, (QList<int>{3, 4, 7}));
    // Counting the files proves more than the counter above: if record 5 had overwritten the file
    // of record 1, only two would be here.
    EXPECT_EQ(QDir(result.folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 3);
    const QString text = LprRecordRules::MissingPicturesText(result.missing);
    EXPECT_TRUE(text.contains(QLatin1String("3, 4, 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("3 record"))) << text.toStdString();

    QFile csv(result.detailsFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QStringList> lines = ReadCsv(csv.readAll());
    // One header line and six records: a record without a picture keeps its line.
    ASSERT_EQ(lines.size(), 7);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].value(3), QStringLiteral("2026-12-16 09:30:05"));
}

TEST(LprExportWidgetTest, ConfirmReportsTheBoxesCancelNothingCloseChecksBothAgain)
{
    LprExportWidget popup;
    popup.show();
    QSignalSpy spy(&popup, &LprExportWidget::sigExportMode);
    // Only one box is cleared, so a cancel that set the boxes back would show in the check below.
    popup.PictureBox()->setChecked(false);
    QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("btncancel")), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.PictureBox()->isChecked()) << "cancel keeps the boxes";
    popup.show();
    popup.DetailsBox()->setChecked(false);
    QTest::mouseClick(popup.findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
    // The count is still 1, so cancel sent no signal and confirm sent exactly one. With both boxes
    // cleared the signal is sent all the same, carrying two false values.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toBool(), false);
    EXPECT_EQ(spy[0][1].toBool(), false);
    // Both boxes are clear at this point, so finding them checked after the close proves that
    // closing sets them back, unlike cancel.
    popup.show();
    popup.close();
    EXPECT_TRUE(popup.PictureBox()->isChecked());
    EXPECT_TRUE(popup.DetailsBox()->isChecked());
}

TEST_F(LprPassRecordsTest, SearchesByChannelRangePlateListTypeAndMaximum)
{
    using Kind = LprRecordRules::Kind;
    struct Case
    {
        Kind kind;
        int channel;
        bool lastThreeDays;
        const char* plate;
        // Used for alarm pages only, as the index in the type box: 0 for all, 1 for Allowlist and
        // 2 for Blocklist.
        int listType;
        int maximum;
        int expected;
        // Null where the result mixes plates or is empty. The blocked passes of three days, for
        // example, hold both BK777XY and OLD0001.
        const char* onlyPlate; // every record's plate, or null
    };
    // Lane 1 has 30 + 5 + 3 = 38 records today and 2 more yesterday, which makes 40. Blocked ones
    // are 5 today and 5 + 2 = 7 over three days. The plate filter takes a part of the plate in
    // either case, a maximum of 10 cuts the 38 down, and an alarm search with type 0 returns
    // unlisted passes too.
    const Case cases[] = {
        {Kind::Pass, 1, false, "", 0, 100, 38, nullptr},
        {Kind::Pass, 1, true, "", 0, 100, 40, nullptr},
        {Kind::Pass, 1, false, "bk777", 0, 100, 5, "BK777XY"},
        {Kind::Pass, 2, false, "", 0, 100, 4, "CH2PLAT"},
        {Kind::Pass, 1, false, "", 0, 10, 10, nullptr},
        {Kind::Alarm, 1, false, "", 2, 100, 5, "BK777XY"},
        {Kind::Alarm, 1, true, "", 2, 100, 7, nullptr},
        {Kind::Alarm, 1, false, "", 1, 100, 3, "AL111AA"},
        {Kind::Alarm, 1, false, "", 0, 100, 38, nullptr},
        {Kind::Alarm, 2, false, "", 2, 100, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.kind == Kind::Pass ? "pass" : "alarm") << " lane " << c.channel << " plate '"
                     << c.plate << "' list " << c.listType << " max " << c.maximum);
        PageLprRecord* page = Open(c.kind, c.channel);
        Ui::PageLprRecord* ui = page->GetUi();
        QTest::mouseClick(c.lastThreeDays ? ui->btnLast3d : ui->btnToday, Qt::LeftButton);
        ui->leditplateno->setText(QString::fromLatin1(c.plate));
        ui->spinBox->setValue(c.maximum);
        if (c.kind == Kind::Alarm) {
            ui->comboType->setCurrentIndex(c.listType);
        } else {
            // no list type on the pass page: its conditions row ends with the maximum, then the buttons
            EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("comboType")), nullptr);
            EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("labMaximum_2")), nullptr);
            // A distance of 2 leaves room for exactly one layout item between the maximum and the
            // search button.
            EXPECT_EQ(ui->rowConditions->indexOf(ui->spinBox) + 2, ui->rowConditions->indexOf(ui->btnSearch));
        }
        ASSERT_TRUE(Search());
        EXPECT_EQ(page->GetModel()->GetRowCount(), c.expected);
        if (c.onlyPlate)
            EXPECT_EQ(Plates().filter(QString::fromLatin1(c.onlyPlate)).size(), c.expected);
        // An empty result switches the page to its no-record view rather than showing empty tiles.
        EXPECT_EQ(ui->stackedWidget->currentIndex(),
                  c.expected ? PageLprRecord::kTilesPage : PageLprRecord::kNoRecordPage);
        // The checks below read the first record, which an empty result does not have.
        if (c.expected == 0)
            continue;
        const auto* first = dynamic_cast<IVMSDataPTR*>(page->GetResults()->At(0));
        // The shown text differs by page: the time alone for passes, date and time for alarms.
        // Both are compared with the full capture moment, which the record keeps in either case.
        const QString shown = first->GetCaptureTime();
        if (c.kind == Kind::Pass)
            EXPECT_EQ(shown, first->GetCaptureMoment().toString(QStringLiteral("HH:mm:ss")));
        else
            EXPECT_EQ(shown, first->GetCaptureMoment().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        EXPECT_EQ(first->GetChannelName(), QStringLiteral("Lane %1").arg(c.channel));
    }
}

TEST_F(LprPassRecordsTest, PagesFetchTheShownPagesPicturesAndAnExportIsReadBack)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Pass, 1);
    Ui::PageLprRecord* ui = page->GetUi();
    // Created before the search so that it is there for the first picture decoded.
    DecodeWatch watch;
    ASSERT_TRUE(Search());
    ASSERT_EQ(page->GetModel()->GetRowCount(), 38);
    // the tiles' plate and vehicle pictures come decoded off the GUI thread
    const QList<LprView*>& tiles = page->GetPanel()->GetTiles();
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(tiles.begin(), tiles.end(), [](const LprView* tile) {
            return !tile->GetForm()->labBig->pixmap(Qt::ReturnByValue).isNull() &&
                   !tile->GetForm()->labSmall->pixmap(Qt::ReturnByValue).isNull();
        });
    }));
    EXPECT_EQ(watch.OnGui(), 0);
    // Ten tiles with a plate and a vehicle picture each make at least 20 decodes, none of them on
    // the GUI thread.
    EXPECT_GE(watch.OffGui(), 2 * tiles.size());
    // Takes a row of the whole result, not of the shown page, so it can also ask about pages that
    // were never opened.
    auto pictured = [&](int row) {
        return dynamic_cast<IVMSDataPTR*>(page->GetResults()->At(row))->HasPictures();
    };
    EXPECT_TRUE(pictured(0) && pictured(9));
    EXPECT_FALSE(pictured(10)) << "only the shown page's pictures are fetched";
    EXPECT_EQ(page->GetPanel()->GetTiles().size(), 10);
    EXPECT_TRUE(page->GetPanel()->GetTiles()[0]->HasContent());

    // the last page: 8 records from row 30
    const int shown = page->GetShownCount();
    ui->wgtnavigator->OnLastPage();
    ASSERT_TRUE(WaitFor([&] { return page->GetShownCount() > shown && !ZODUD::BusyLoading::IsBusy(page); }));
    EXPECT_TRUE(pictured(30) && pictured(37));
    // 38 records in pages of 10 make four pages, the last of which starts at row 30 and holds 38 -
    // 30 = 8.
    EXPECT_EQ(page->GetState().pageFirstRow, 30);
    EXPECT_EQ(page->GetState().pageRowCount, 8);
    // Jumping to the last page skipped pages two and three, so rows 10 to 29 still lack pictures.
    // The export further down has to fetch these 20 itself.
    EXPECT_FALSE(pictured(20));

    // export all: pictures and details into a folder the chooser answers
    const QString target = m_store->Path(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Answers the folder question at once, so no file dialog opens and waits for an operator.
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return target; });
    // The first click only enters export mode, which brings up the export-all button; nothing is
    // written before the options popup is confirmed.
    QTest::mouseClick(ui->btnExport, Qt::LeftButton);
    EXPECT_TRUE(ui->btnExportAll->isVisible());
    QTest::mouseClick(ui->btnExportAll, Qt::LeftButton);
    ASSERT_NE(page->GetExportWidget(), nullptr);
    ASSERT_TRUE(page->GetExportWidget()->isVisible());
    QTest::mouseClick(page->GetExportWidget()->findChild<QPushButton*>(QStringLiteral("btnok")),
                      Qt::LeftButton);
    // The export runs on after the click has returned, so its end is recognised by this counter.
    ASSERT_TRUE(WaitFor([&] { return page->GetExportCount() == 1; }));
    const LprExportResult& result = page->GetLastExport();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.folder.startsWith(target + QLatin1Char('/')));
    // every record's picture: the pages not shown were fetched for the export
    EXPECT_EQ(result.pictures, 38);
    EXPECT_TRUE(result.missing.isEmpty());
    const QStringList jpegs = QDir(result.folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_EQ(jpegs.size(), 38);
    for (const QString& name : jpegs) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("Lane 1_") + QDate::currentDate().toString("yyyy_MM_dd")))
            << name.toStdString();
        // Loading the file proves that it holds a picture that can be decoded, not just that a
        // file with the right name exists.
        EXPECT_FALSE(QImage(QDir(result.folder).filePath(name)).isNull()) << name.toStdString();
    }
    QFile csv(result.detailsFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    // lines end with LF alone, as this platform's text files
    EXPECT_FALSE(bytes.contains('\r'));
    // One header line and 38 records, each ended by a line feed, the last one included.
    EXPECT_EQ(bytes.count('\n'), 39);
    const QList<QStringList> rows = ReadCsv(bytes);
    ASSERT_EQ(rows.size(), 39);
    EXPECT_EQ(rows[0].mid(0, 4),
              (QStringList{QStringLiteral("Serial number"), QStringLiteral("Plate number"),
                           QStringLiteral("Channel Name"), QStringLiteral("Captured at")}));
    for (int i = 1; i < rows.size(); ++i) {
        const auto* record = dynamic_cast<IVMSDataPTR*>(page->GetResults()->At(i - 1));
        // the time column carries the date too
        EXPECT_EQ(rows[i].mid(0, 4),
                  (QStringList{QString::number(i), record->GetPlateNumber(), QStringLiteral("Lane 1"),
                               record->GetCaptureMoment().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}));
    }
}

// The page goes (its tab closes, the program quits) while an export still waits for the pictures of records
// on pages not shown: the export keeps what it works with, ends on its own and writes every picture and the
// details file.
TEST_F(LprPassRecordsTest, AnExportOutlivesItsPageClosingWhileTheDeviceSendsPictures)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Pass, 1);
    Ui::PageLprRecord* ui = page->GetUi();
    // twelve records: the first page shows ten, the export fetches the other two
    QTest::mouseClick(ui->spinBox, Qt::LeftButton);
    // Selects the old maximum so that the typed digits replace it instead of being added to it.
    QTest::keyClick(ui->spinBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ui->spinBox, QStringLiteral("12"));
    ASSERT_EQ(ui->spinBox->value(), 12);
    ASSERT_TRUE(Search());
    ASSERT_EQ(page->GetModel()->GetRowCount(), 12);
    // Ten of the twelve records have their pictures from the search, which leaves two for the
    // export to fetch.
    ASSERT_EQ(page->GetState().pageRowCount, 10);

    const QString target = m_store->Path(QStringLiteral("closing"));
    ASSERT_TRUE(QDir().mkpath(target));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return target; });
    // The delay is set only after the search, so that only the export's fetches are held back. The
    // reply shows that the camera took the command.
    ASSERT_TRUE(s_devsim->PlateRecords(QStringLiteral("picturedelay=1500")).startsWith("records="));
    QTest::mouseClick(ui->btnExport, Qt::LeftButton);
    QTest::mouseClick(ui->btnExportAll, Qt::LeftButton);
    ASSERT_TRUE(page->GetExportWidget() && page->GetExportWidget()->isVisible());
    QTest::mouseClick(page->GetExportWidget()->findChild<QPushButton*>(QStringLiteral("btnok")),
                      Qt::LeftButton);
    // the device holds the first missing picture back: the page goes meanwhile
    const bool held = WaitFor([] { return s_devsim->WaitingSearches() > 0; });
    // From here on page and ui point to destroyed objects, and the page's export counter is gone
    // with them. The rest of the test can judge the export only by the files it leaves.
    m_page.reset();
    s_devsim->PlateRecords(QStringLiteral("picturedelay=0"));
    ASSERT_TRUE(held);

    // the details file is written last
    QString folder;
    ASSERT_TRUE(WaitFor([&] {
        // The export makes its own folder inside the target, named by time, so the folder is
        // looked up here rather than predicted.
        const QStringList made = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folder = made.isEmpty() ? QString() : QDir(target).filePath(made.first());
        return !folder.isEmpty() && !QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files).isEmpty();
    }));
    const QStringList jpegs = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // 10 pictures held at the start and 2 fetched after the page had gone.
    EXPECT_EQ(jpegs.size(), 12);
    for (const QString& name : jpegs)
        EXPECT_FALSE(QImage(QDir(folder).filePath(name)).isNull()) << name.toStdString();
    QFile csv(QDir(folder).filePath(QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files).first()));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The header and twelve records.
    EXPECT_EQ(ReadCsv(csv.readAll()).size(), 13);
}

// A page change whose pictures the device does not send warns with the code and shows the page's records
// without pictures; the search's result stays good, so the next page change brings its pictures.
TEST_F(LprPassRecordsTest, AFailedPictureFetchWarnsAndTheNextPageStillGetsItsPictures)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Pass, 1);
    Ui::PageLprRecord* ui = page->GetUi();
    ASSERT_TRUE(Search());
    ASSERT_EQ(page->GetModel()->GetRowCount(), 38);
    // The row is an index into the whole result, so the same helper serves each of the pages
    // visited below.
    auto pictured = [&](int row) {
        return dynamic_cast<IVMSDataPTR*>(page->GetResults()->At(row))->HasPictures();
    };
    auto* next = ui->wgtnavigator->findChild<QToolButton*>(QStringLiteral("btnNextPage"));
    ASSERT_NE(next, nullptr);

    NoticeLog notices;
    notices.Attach();
    // Taken offline only after the search has succeeded, so the page change fails on the pictures
    // alone.
    ASSERT_TRUE(s_devsim->SetOffline(true));
    int shown = page->GetShownCount();
    QTest::mouseClick(next, Qt::LeftButton);
    const bool answered =
        WaitFor([&] { return page->GetShownCount() > shown && !ZODUD::BusyLoading::IsBusy(page); });
    // The camera is brought back before the outcome is asserted, so a timeout does not end the
    // test with it offline.
    ASSERT_TRUE(s_devsim->SetOffline(false));
    ASSERT_TRUE(answered);
    const QStringList warned = notices.Take();
    // One notice for the whole page, not one for each of its ten records.
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().startsWith(QStringLiteral("Warning: Search failed, Error code = ")))
        << warned.first().toStdString();
    // The page did move on: it starts at row 10 and lists its records, only without pictures.
    EXPECT_EQ(page->GetState().pageFirstRow, 10);
    EXPECT_FALSE(pictured(10));

    shown = page->GetShownCount();
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return page->GetShownCount() > shown && !ZODUD::BusyLoading::IsBusy(page); }));
    // Taking the notices above emptied the log, so an empty list here means that the second page
    // change raised no warning.
    EXPECT_TRUE(notices.Take().isEmpty());
    EXPECT_EQ(page->GetState().pageFirstRow, 20);
    // The first and the last row of the third page stand for its ten records.
    EXPECT_TRUE(pictured(20) && pictured(29));
    EXPECT_TRUE(page->GetPanel()->GetTiles()[0]->HasContent());
}

// A search the camera refuses (its password was changed on the camera, the client's is the old one) is told
// as a failure with its code: the empty page alone would read as "no plate passed".
TEST_F(LprPassRecordsTest, AFailedSearchIsToldAsAFailure)
{
    m_store->device->SetPwd(QStringLiteral("An0ld:password"));
    // The device's address for requests is built from its fields, so it is brought up to date with
    // the new password before the record is written to the server.
    m_store->device->UpdateDeviceURL();
    // The record has to be stored before the page is opened, because the page fills its device box
    // when it is initialised.
    ASSERT_EQ(JXCUpdateDev(m_store->Server(), m_store->device.get()), 0);
    PageLprRecord* page = Open(LprRecordRules::Kind::Pass, 1);
    NoticeLog notices;
    notices.Attach();
    // True although the camera refuses the search: the failure is also an answer that the page
    // shows, and only the notice tells it from an empty result.
    ASSERT_TRUE(Search());
    const QStringList warned = notices.Take();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().startsWith(QStringLiteral("Warning: Search failed, Error code = ")))
        << warned.first().toStdString();
    EXPECT_EQ(page->GetUi()->stackedWidget->currentIndex(), PageLprRecord::kNoRecordPage);
    EXPECT_EQ(page->GetModel()->GetRowCount(), 0);
}

// The table shows the shown page's records; a click on a row selects that row's tile and enables Detail;
// the view buttons switch back, and the panel button folds the left panel and brings it back.
TEST_F(LprPassRecordsTest, TheTableRowSelectsItsTileAndThePanelFolds)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Alarm, 1);
    Ui::PageLprRecord* ui = page->GetUi();
    // The row's rectangle and the mouse clicks below need a window that has been laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    ASSERT_TRUE(Search());
    ASSERT_EQ(ui->stackedWidget->currentIndex(), PageLprRecord::kTilesPage);
    QTest::mouseClick(ui->btnL, Qt::LeftButton);
    ASSERT_EQ(ui->stackedWidget->currentIndex(), PageLprRecord::kTablePage);
    EXPECT_EQ(page->GetState().viewMode, 1);
    // The table holds just the rows of the shown page, so its row numbers are also the tile
    // numbers of that page.
    EXPECT_EQ(ui->tableView->model()->rowCount(), page->GetState().pageRowCount);
    // Nothing is selected yet, and Detail needs a record to open.
    EXPECT_FALSE(ui->btnDetail->isEnabled());

    QTableView* table = ui->tableView;
    const QRect row = table->visualRect(table->model()->index(2, 3));
    // A click outside the visible part of the table would miss the row, so the position is checked
    // first.
    ASSERT_TRUE(table->viewport()->rect().contains(row.center()));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_TRUE(ui->btnDetail->isEnabled());
    ASSERT_GE(page->GetPanel()->GetTiles().size(), 3);
    // The third table row selects the third tile, even though the tiles are not the view on show.
    EXPECT_EQ(page->GetPanel()->SelectedView(), page->GetPanel()->GetTiles()[2]);

    QTest::mouseClick(ui->btnP, Qt::LeftButton);
    EXPECT_EQ(ui->stackedWidget->currentIndex(), PageLprRecord::kTilesPage);
    EXPECT_EQ(page->GetState().viewMode, 0);

    // Checked first, so that the folding below is proved by a change and not by a panel that was
    // hidden from the start.
    ASSERT_TRUE(ui->wgtleft->isVisible());
    QTest::mouseClick(ui->btnShowOrHide, Qt::LeftButton);
    EXPECT_FALSE(ui->wgtleft->isVisible());
    EXPECT_FALSE(page->GetState().leftShown);
    QTest::mouseClick(ui->btnShowOrHide, Qt::LeftButton);
    EXPECT_TRUE(ui->wgtleft->isVisible());
}

// A found record opened in the detail dialog carries its whole capture moment: its saved picture is named by
// date and time, and its clip is asked for around that moment.
TEST_F(LprPassRecordsTest, AFoundRecordsDetailNamesItsPictureByTheCaptureMoment)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Alarm, 1);
    ASSERT_TRUE(Search());
    ASSERT_GT(page->GetModel()->GetRowCount(), 0);
    const auto* first = dynamic_cast<IVMSDataPTR*>(page->GetResults()->At(0));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->GetCaptureMoment().isValid());
    LprView* tile = page->GetPanel()->GetTiles().value(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->HasContent());
    const QString folder = m_store->Path(QStringLiteral("detail"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Filled in by the timer's function while the dialog is open and checked after it has closed.
    // If the dialog never opens they stay empty and the checks at the end fail.
    QString saved;
    QString clipStart;
    // the dialog runs modally: the operator acts in it while it runs
    QTimer::singleShot(0, [&] {
        // The timer is set before the double-click because the click does not return until the
        // modal dialog closes. The function then runs in the dialog's own event loop.
        LprDetailDialog* dialog = page->GetPanel()->GetDetailDialog();
        if (!dialog)
            return;
        LprPlayControl* control = dialog->GetPlayControl();
        // Replaces the question for a folder with a fixed answer, so no second dialog opens on top
        // of this one.
        control->SetFolderChooser([folder] { return folder; });
        QTest::mouseClick(control->GetForm()->btndownload, Qt::LeftButton);
        // The path of the saved picture may appear only some time after the click, so it is waited
        // for before it is read.
        WaitFor([&] { return !control->LastSavedPicture().isEmpty(); });
        saved = control->LastSavedPicture();
        RefPtr<IVMSEvent> clip(control->MakeClipEvent());
        if (clip)
            clipStart = clip->GetTimeS().ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Ends the dialog's modal loop. Without it the double-click below would not return and the
        // test would hang.
        QTest::mouseClick(dialog->GetForm()->btncancel, Qt::LeftButton);
    });
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    ASSERT_NE(page->GetPanel()->GetDetailDialog(), nullptr);
    EXPECT_EQ(QFileInfo(saved).fileName(),
              QStringLiteral("Lane 1_%1_%2.jpg")
                  .arg(first->GetCaptureMoment().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")),
                       first->GetPlateNumber()));
    EXPECT_FALSE(QImage(saved).isNull());
    // The clip starts five seconds before the capture: a pass at 07:08:09 is asked for from
    // 07:08:04.
    EXPECT_EQ(clipStart,
              first->GetCaptureMoment().addSecs(-5).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A search refused for want of a ticked channel changes nothing: the next page of the result shown still
// names its camera, so the detail dialog's clip is asked of that camera.
TEST_F(LprPassRecordsTest, ASearchRefusedForNoChannelKeepsTheShownResultsDevice)
{
    // The page is set up here instead of through Open, so that the device and the lane are chosen
    // with the mouse as an operator would.
    m_page = std::make_unique<PageLprPassRecord>(-1);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    VMSAppEvent init(2005);
    m_page->OnDataInitEvent(&init);
    Ui::PageLprRecord* ui = m_page->GetUi();
    ASSERT_EQ(ui->comboBox->count(), 2);
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboBox, ui->comboBox->itemText(1)));
    QStandardItem* device = ui->treeView->GetModel()->item(0);
    ASSERT_NE(device, nullptr);
    WidgetClicks::ClickCheck(ui->treeView, device->child(0)->index());
    ASSERT_EQ(device->child(0)->checkState(), Qt::Checked);
    ASSERT_TRUE(Search());
    ASSERT_EQ(m_page->GetModel()->GetRowCount(), 38);
    const int camera = static_cast<int>(m_store->device->GetID());
    // Reads the device from the data the tile holds, since the detail dialog is opened from a
    // tile. An empty tile gives 0, which cannot pass for the camera's number.
    auto tileDevice = [&](int tile) {
        RefPtr<LprInfoSnapshot> copy(m_page->GetPanel()->GetTiles().value(tile)->GetSnapshotCopy());
        return copy ? copy->deviceId : 0;
    };
    ASSERT_EQ(tileDevice(0), camera);

    // no device chosen, so no channel ticked: the search is refused
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboBox, QString()));
    // The blank entry empties the channel tree, while the result found earlier must stay
    // untouched.
    ASSERT_EQ(ui->treeView->GetModel()->rowCount(), 0);
    NoticeLog notices;
    notices.Attach();
    // The button is clicked directly because Search expects the page to be covered, and a refused
    // search never gets that far.
    QTest::mouseClick(ui->btnSearch, Qt::LeftButton);
    EXPECT_EQ(notices.Take(), QStringList{QStringLiteral("Warning: Please select at least one channel.")});
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get()));
    // The 38 records of the earlier search are still there, so the refusal came before anything
    // was cleared.
    EXPECT_EQ(m_page->GetModel()->GetRowCount(), 38);

    // the earlier result's second page
    const int shown = m_page->GetShownCount();
    auto* next = ui->wgtnavigator->findChild<QToolButton*>(QStringLiteral("btnNextPage"));
    ASSERT_NE(next, nullptr);
    WidgetClicks::ClickCenter(next);
    ASSERT_TRUE(WaitFor(
        [&] { return m_page->GetShownCount() > shown && !ZODUD::BusyLoading::IsBusy(m_page.get()); }));
    EXPECT_EQ(m_page->GetState().pageFirstRow, 10);
    // This page's tiles were filled after the device choice was cleared, so the camera's number
    // can only come from the search that found the records, not from the box as it stands now.
    EXPECT_EQ(tileDevice(0), camera);
    EXPECT_EQ(tileDevice(9), camera);

    LprView* tile = m_page->GetPanel()->GetTiles().value(0);
    ASSERT_TRUE(tile && tile->HasContent());
    // Stays 0 if the dialog does not open or makes no clip, which fails the comparison at the end.
    int clipDevice = 0;
    QTimer::singleShot(0, [&] {
        LprDetailDialog* dialog = m_page->GetPanel()->GetDetailDialog();
        if (!dialog)
            return;
        RefPtr<IVMSEvent> clip(dialog->GetPlayControl()->MakeClipEvent());
        if (clip)
            clipDevice = static_cast<int>(clip->GetDevID());
        // Closes the modal dialog, which lets the double-click below return.
        QTest::mouseClick(dialog->GetForm()->btncancel, Qt::LeftButton);
    });
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    EXPECT_EQ(clipDevice, camera);
}

// A device notice rebuilds the device box (a login that learns a device's abilities writes its record
// again): the channel the operator ticked, with the mouse, stays ticked and is searched.
TEST_F(LprPassRecordsTest, ATickedChannelOutlivesADeviceNotice)
{
    // Attached before the data is synchronised, so that the notices which fill the page reach it.
    ServerEventFeed feed;
    ASSERT_EQ(feed.Attach(m_store->Server()), 0);
    m_page = std::make_unique<PageLprAlarmRecord>(-1);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
    JXCSyncronizeData(m_store->Server(), -1, true);
    Ui::PageLprRecord* ui = m_page->GetUi();
    // The page fills itself from notices here, so the test waits for the blank entry and the
    // camera to appear in the box.
    ASSERT_TRUE(WaitFor([&] { return m_page->IsReady() && ui->comboBox->count() == 2; }));
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(ui->comboBox, ui->comboBox->itemText(1)));
    QStandardItem* device = ui->treeView->GetModel()->item(0);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->rowCount(), kChannels);
    // Lane 2 is ticked rather than lane 1, so a rebuild that fell back to the first lane would be
    // noticed.
    WidgetClicks::ClickCheck(ui->treeView, device->child(1)->index());
    ASSERT_EQ(device->child(1)->checkState(), Qt::Checked);

    // A reset of the tree's model is the sign that the notice has been handled. Without it the
    // checks below could pass on the old tree.
    QSignalSpy rebuilds(ui->treeView->GetModel(), &QAbstractItemModel::modelReset);
    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    // The server's own copy is read and written back unchanged: the write alone causes the notice,
    // and the rebuild has no new data to show.
    ASSERT_EQ(JXCGetDev(m_store->Server(), m_store->device->GetID(), stored.get()), 0);
    ASSERT_EQ(JXCUpdateDev(m_store->Server(), stored.get()), 0);
    // the box is rebuilt from the notice; the same camera stays chosen
    ASSERT_TRUE(WaitFor([&] { return rebuilds.count() > 0; }));
    EXPECT_EQ(ui->comboBox->currentIndex(), 1);
    // The tree was rebuilt, so the item pointer taken before the reset must not be used again and
    // the device is looked up anew.
    const QStandardItem* rebuilt = ui->treeView->GetModel()->item(0);
    ASSERT_EQ(rebuilt->rowCount(), kChannels);
    EXPECT_EQ(rebuilt->child(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(rebuilt->child(1)->checkState(), Qt::Checked);
    // One of the device's lanes is ticked, so the device above them shows the state in between.
    EXPECT_EQ(rebuilt->checkState(), Qt::PartiallyChecked);
    ASSERT_TRUE(Search());
    // The four passes of lane 2 are on no list, yet this alarm page finds them because its type
    // box was left as it was. The plate also proves that the ticked lane was the one searched.
    EXPECT_EQ(Plates(), QVector<QString>(4, QStringLiteral("CH2PLAT")).toList());

    // re-addressed, the chosen camera's old text is gone from the box: the box keeps its first device
    const int resets = rebuilds.count();
    stored->SetAddress(QStringLiteral("lane-camera.local"));
    ASSERT_EQ(JXCUpdateDev(m_store->Server(), stored.get()), 0);
    // Waits for a reset beyond those counted so far; the earlier ones would otherwise satisfy the
    // condition at once.
    ASSERT_TRUE(WaitFor([&] { return rebuilds.count() > resets; }));
    EXPECT_EQ(ui->comboBox->currentIndex(), 1);
    EXPECT_EQ(ui->comboBox->currentText(), QStringLiteral("lane-camera.local"));
    // the item holds the device's new record, which the channel tree is given
    const RefPtr<IVMSDataDEV> chosen = ui->comboBox->currentData().value<RefPtr<IVMSDataDEV>>();
    ASSERT_TRUE(chosen);
    // The same device by its number but with the new address, so the box did not keep the outdated
    // record.
    EXPECT_EQ(chosen->GetID(), m_store->device->GetID());
    EXPECT_EQ(chosen->GetAddress(), QStringLiteral("lane-camera.local"));
    // The first entry is the blank choice and holds a null pointer, so code that reads the box has
    // to check for it.
    EXPECT_FALSE(ui->comboBox->itemData(0).value<RefPtr<IVMSDataDEV>>());
    ASSERT_EQ(ui->treeView->GetModel()->rowCount(), 1);
    EXPECT_EQ(ui->treeView->GetModel()->item(0)->rowCount(), kChannels);
}

TEST_F(LprPassRecordsTest, ExportSelectedTakesTheTickedTilesAndAResetKeepsExportModeOnThePassTabOnly)
{
    PageLprRecord* page = Open(LprRecordRules::Kind::Pass, 1);
    Ui::PageLprRecord* ui = page->GetUi();
    ASSERT_TRUE(Search());
    QTest::mouseClick(ui->btnExport, Qt::LeftButton);
    const QList<LprView*>& tiles = page->GetPanel()->GetTiles();
    ASSERT_GE(tiles.size(), 3);
    // Tiles 0 and 2 leave a gap, so an export that took the first two rows instead of the ticked
    // ones would be caught.
    for (int i : {0, 2}) {
        QCheckBox* box = tiles[i]->GetCheckBox();
        // the tiles show their boxes once export mode is laid out
        ASSERT_TRUE(QTest::qWaitFor([box] { return box && box->isVisible(); }, 5000));
        // Clicks near the left edge, where the box itself is drawn, because the middle of a wide
        // check box can lie beside its text.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }
    EXPECT_EQ(page->GetState().exportRows, (QSet<int>{0, 2}));

    const QString target = m_store->Path(QStringLiteral("selected"));
    ASSERT_TRUE(QDir().mkpath(target));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return target; });
    QTest::mouseClick(ui->btnExportSel, Qt::LeftButton);
    ASSERT_TRUE(page->GetExportWidget() && page->GetExportWidget()->isVisible());
    LprExportWidget* options = page->GetExportWidget();
    QPushButton* confirm = options->findChild<QPushButton*>(QStringLiteral("btnok"));
    QTest::mouseClick(options->PictureBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    // Leaves only the details selected, so this export needs no picture.
    ASSERT_FALSE(options->PictureBox()->isChecked());
    NoticeLog notices;
    notices.Attach();
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return page->GetExportCount() == 1; }));
    // Copied rather than referenced, because the later exports in this test replace the page's
    // last result.
    const LprExportResult result = page->GetLastExport();
    EXPECT_EQ(result.pictures, 0);
    EXPECT_TRUE(QDir(result.folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    QFile csv(result.detailsFile);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = ReadCsv(csv.readAll());
    // The header and the two ticked records.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].value(0), QStringLiteral("1"));
    // The serial number is the record's place in the whole result, not in the export: rows 0 and 2
    // become 1 and 3.
    EXPECT_EQ(rows[2].value(0), QStringLiteral("3"));
    // the details file comes with its notice; pictures alone are saved without one
    EXPECT_EQ(notices.Take().size(), 1);
    QTest::mouseClick(ui->btnExportSel, Qt::LeftButton);
    ASSERT_TRUE(options->isVisible());
    // The popup keeps its boxes after a confirm, so one click on each swaps the choice from
    // details alone to pictures alone.
    QTest::mouseClick(options->PictureBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QTest::mouseClick(options->DetailsBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    ASSERT_TRUE(options->PictureBox()->isChecked() && !options->DetailsBox()->isChecked());
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return page->GetExportCount() == 2; }));
    EXPECT_EQ(page->GetLastExport().pictures, 2);
    EXPECT_TRUE(page->GetLastExport().ok);
    // The log was emptied after the first export, so this shows that the second one raised no
    // notice of its own.
    EXPECT_TRUE(notices.Take().isEmpty());

    // the pass tab's reset keeps export mode and its marks, and removes the tiles
    QTest::mouseClick(ui->btnReset, Qt::LeftButton);
    // A visible cancel button is the sign of export mode here and on the alarm tab below.
    EXPECT_TRUE(ui->btnCancel->isVisible());
    // The marks are row numbers and outlive the rows they pointed to, so an export after a reset
    // must cope with marks that have no record.
    EXPECT_EQ(page->GetState().exportRows, (QSet<int>{0, 2}));
    EXPECT_EQ(ui->stackedWidget->currentIndex(), PageLprRecord::kNoRecordPage);
    EXPECT_FALSE(ui->btnDetail->isEnabled());
    for (const LprView* tile : page->GetPanel()->GetTiles())
        EXPECT_FALSE(tile->HasContent());
    // an export after the reset has no records left: its folder, a details file of the header alone and
    // the notice
    QTest::mouseClick(ui->btnExportSel, Qt::LeftButton);
    ASSERT_TRUE(options->isVisible());
    // The picture box is still checked from the export before, so one click on the details box is
    // enough to select both.
    QTest::mouseClick(options->DetailsBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    ASSERT_TRUE(options->PictureBox()->isChecked() && options->DetailsBox()->isChecked());
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return page->GetExportCount() == 3; }));
    // An export without records still counts as a success and still writes its details file.
    EXPECT_TRUE(page->GetLastExport().ok);
    EXPECT_EQ(page->GetLastExport().pictures, 0);
    QFile header(page->GetLastExport().detailsFile);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    // Only the header line is left, since neither of the marked rows has a record any more.
    EXPECT_EQ(ReadCsv(header.readAll()).size(), 1);
    EXPECT_EQ(notices.Take().size(), 1);

    // the alarm tab's reset leaves it
    PageLprRecord* alarm = Open(LprRecordRules::Kind::Alarm, 1);
    // Opening the alarm tab destroyed the pass page, so page, ui, tiles, options and confirm from
    // above must not be used any more.
    ASSERT_TRUE(Search());
    QTest::mouseClick(alarm->GetUi()->btnExport, Qt::LeftButton);
    EXPECT_TRUE(alarm->GetUi()->btnCancel->isVisible());
    // its details file, all records without pictures: lines end with LF alone, as this platform's text files
    const QString alarmTarget = m_store->Path(QStringLiteral("alarm"));
    ASSERT_TRUE(QDir().mkpath(alarmTarget));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return alarmTarget; });
    QTest::mouseClick(alarm->GetUi()->btnExportAll, Qt::LeftButton);
    LprExportWidget* alarmOptions = alarm->GetExportWidget();
    ASSERT_TRUE(alarmOptions && alarmOptions->isVisible());
    // The new page has its own popup with both boxes checked, so this one click leaves the details
    // alone.
    QTest::mouseClick(alarmOptions->PictureBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    ASSERT_FALSE(alarmOptions->PictureBox()->isChecked());
    QTest::mouseClick(alarmOptions->findChild<QPushButton*>(QStringLiteral("btnok")), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return alarm->GetExportCount() == 1; }));
    QFile details(alarm->GetLastExport().detailsFile);
    ASSERT_TRUE(details.open(QIODevice::ReadOnly));
    const QByteArray detailBytes = details.readAll();
    EXPECT_FALSE(detailBytes.contains('\r'));
    // One line for each record found and one for the header.
    EXPECT_EQ(detailBytes.count('\n'), alarm->GetModel()->GetRowCount() + 1);
    EXPECT_EQ(notices.Take().size(), 1);
    QTest::mouseClick(alarm->GetUi()->btnReset, Qt::LeftButton);
    // On this tab the reset leaves export mode: cancel goes, the export button comes back and the
    // marks are cleared, where the pass tab kept them.
    EXPECT_FALSE(alarm->GetUi()->btnCancel->isVisible());
    EXPECT_TRUE(alarm->GetUi()->btnExport->isVisible());
    EXPECT_TRUE(alarm->GetState().exportRows.isEmpty());
}
