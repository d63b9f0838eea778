/*
 * Drives the face search page with widget clicks and checks what it shows, stores, exports and
 * plays. A test picks channels, a time range and a search kind, presses Search, then reads the
 * session's results, the tiles or table, and the messages gathered in m_notices and m_boxes. Work
 * that ends on another thread is met with WaitFor, which must follow the click that starts it. The
 * simulated device is shared between tests, so a delay or offline state set on it is undone by a
 * guard object. Two tests go below the page, to the export thread and the sample dialog.
 */
#include "FaceSearchFixture.h"

#include "face/FaceSmartSearch.h"
#include "face/search/FaceSampleSelectDlg.h"
#include "face/search/FaceSearchRules.h"
#include "face/search/exportThread.h"
#include "ui_FaceSmartSearch.h"

#include "support/DataLoadedPage.h"
#include "support/DecodeWatch.h"
#include "support/ImageBytes.h"
#include "support/ItemRights.h"
#include "support/MediaProbe.h"
#include "support/RecordRows.h"
#include "support/WidgetClicks.h"

#include "base/FileChoosers.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/pictureWidget.h"
#include "Plimsa/progressWidget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace FaceSearchRules;
using WidgetClicks::ClickRow;

namespace {
// Record id by which Group() finds the channel group in the device tree and the rights test
// fetches the same group from the server.
constexpr uint32_t kDefaultGroup = 99999999;

// A JPEG of exactly size bytes: a plain picture padded with comment segments.
QByteArray JpegOfSize(int size)
{
    // The size asked for must equal this picture's own or exceed it by at least 4, the smallest
    // possible comment segment: two marker bytes and two length bytes.
    QByteArray jpeg = PlainImage(64, 64, Qt::gray, "JPEG");
    int pad = size - jpeg.size();
    QByteArray fill;
    while (pad > 0) {
        // The length field counts itself and the payload but not the two marker bytes, so a
        // segment takes at most 0xFFFF + 2 = 65537 bytes in the file.
        int segment = qMin(pad, 0xFFFF + 2);
        // A rest of 1 to 3 bytes could not hold another segment header, so this segment gives up 4
        // bytes. With pad 65539 the full segment would leave 2; cut to 65533 it leaves 6, which
        // becomes a segment of length 4 with two zero bytes.
        if (pad - segment > 0 && pad - segment < 4)
            segment -= 4;
        const int length = segment - 2;
        // FF FE is the JPEG comment marker, followed by the length with its high byte first.
        // Decoders skip such segments, so the picture itself stays the same.
        fill.append('\xFF')
            .append('\xFE')
            .append(static_cast<char>(length >> 8))
            .append(static_cast<char>(length & 0xFF));
        fill.append(segment - 4, '\0');
        pad -= segment;
    }
    // The first two bytes are the start-of-image marker, which must stay in front; the padding
    // goes between it and the segments that follow.
    jpeg.insert(2, fill);
    return jpeg;
}

// Puts the page on screen for each test and offers the steps the tests share. Tick, Range and Kind
// set the conditions straight on the models and widgets; Search presses the real button and waits.
// The page is built anew per test, so samples, selection and results do not carry over from one
// test to the next.
class FaceSmartSearchTest : public FaceSearchFixture
{
protected:
    void SetUp() override
    {
        FaceSearchFixture::SetUp();
        m_page = std::make_unique<FaceSmartSearch>(112);
        ShowWithDataLoaded(*m_page, QSize(1400, 900));
        // These checks come after the data has loaded: the helpers below dereference Group() and
        // its children without testing them for null.
        ASSERT_TRUE(Group());
        ASSERT_EQ(Group()->rowCount(), kChannels);
        // The notifier is a single shared object that outlives the test, and the lambda holds this
        // without a context object. The connection is therefore kept, so that TearDown can cut it.
        m_noticeConnection =
            QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                             [this](const QString&, const QString& text, int) { m_notices.append(text); });
    }
    void TearDown() override
    {
        // Cut before anything is destroyed, so that a notice raised while the page goes down does
        // not reach m_notices. If SetUp stopped early the handle is still empty, and disconnecting
        // it does nothing.
        QObject::disconnect(m_noticeConnection);
        // The choosers set by the tests capture locals by reference, and those are gone once the
        // test body has returned.
        FileChoosers::SetChooser(nullptr);
        // The page goes before the base fixture tears down what the page was built on.
        m_page.reset();
        FaceSearchFixture::TearDown();
    }
    Ui::faceSmartSearch* Form() const { return m_page->GetForm(); }
    QStandardItem* Group() const
    {
        // Looks the row up on each call instead of caching the pointer, so a rebuilt tree model
        // does not leave a stale item behind.
        return RowOfRecord(
            Form()->m_DeviceTree->getModel(),
            [this](QStandardItem* item) { return Form()->m_DeviceTree->getItemData(item); }, kDefaultGroup);
    }
    // Takes the channel number counted from 1, while the rows of the group count from 0: channel 3
    // is child 2.
    void Tick(int channel) { Group()->child(channel - 1)->setCheckState(Qt::Checked); }
    void Range(const QTime& begin, const QTime& end)
    {
        // Both ends fall on yesterday, so a range cannot cross midnight. A begin that is not
        // before the end is passed on as it stands, which the refusal test relies on.
        const QDate day = QDate::currentDate().addDays(-1);
        Form()->dateTimeEditBegin->setDateTime(QDateTime(day, begin));
        Form()->dateTimeEditEnd->setDateTime(QDateTime(day, end));
    }
    // Selects by the entry's data and not by its position, so the order of the entries does not
    // matter here.
    void Kind(int kind) { Form()->comboBoxFilter->setCurrentIndex(Form()->comboBoxFilter->findData(kind)); }
    bool Search()
    {
        // The spy must exist before the click, or an end signalled during the click would be
        // missed.
        QSignalSpy ended(m_page->GetSession()->GetNotifier(), &SignalObj::SearchEnd);
        QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
        // The end of the search comes first and the drawn page may follow later, so both are
        // awaited; a current page of 0 means no results are shown yet. A refused search sends no
        // end and makes this return false after the wait.
        return WaitFor([&] { return ended.count() > 0; }) &&
               WaitFor([&] { return m_page->GetCurrentPage() > 0; });
    }
    // The operator closes the export's dialog by its Close button once the export ended.
    void CloseProgressWhenEnded(QTimer* closer)
    {
        // The export click returns only when the dialog is closed, so the closing has to come from
        // a timer that fires inside the dialog's own event loop. The caller's timer must live
        // until that click returns.
        QObject::connect(closer, &QTimer::timeout, [this] {
            progressWidget* dialog = m_page->GetProgressDialog();
            QPushButton* close = dialog->GetButton(ZODUD::FrameLessDialog::CancelButton);
            // The same button gives up a running export, so a click is sent only when the run has
            // ended and the button reads Close. Without that test the timer would cancel the
            // export it waits for.
            if (dialog->isEnded() && close && close->text() == QStringLiteral("Close"))
                WidgetClicks::ClickCenter(close);
        });
        closer->start(100);
    }
    // The three faces channel 3 kept between 10:00 and 10:15 yesterday, by time alone.
    bool SearchMorningOfChannelThree()
    {
        // The range ends at 10:14:59 so that a face kept at 10:15:00 stays out. The export tests
        // build their expected counts and file names on exactly three results, so any other number
        // fails here.
        Tick(3);
        Range(QTime(10, 0, 0), QTime(10, 14, 59));
        Kind(kSearchKindNone);
        return Search() && m_page->GetSession()->GetResults()->size() == 3;
    }
    // The faces channel 1 kept between 12:00 and 12:30 yesterday, by time alone.
    bool SearchNoonOfChannelOne()
    {
        Tick(1);
        Range(QTime(12, 0, 0), QTime(12, 30, 0));
        Kind(kSearchKindNone);
        return Search();
    }
    pictureWidget* Tile(int i) const
    {
        // The index is the position on the shown page, not in the whole result list: on page 2,
        // tile 0 belongs to the 51st result. The pointer should be fetched again after a page
        // change.
        return qobject_cast<pictureWidget*>(Form()->listWidget->itemWidget(Form()->listWidget->item(i)));
    }

    std::unique_ptr<FaceSmartSearch> m_page;
    QStringList m_notices;
    QMetaObject::Connection m_noticeConnection;
};
} // namespace

// Follows one selection through paging, select-all and the change from tiles to table. The picks
// belong to records and not to positions on the page, which is why tile 0 of page 2 shows unticked
// although tile 0 of page 1 was picked.
TEST_F(FaceSmartSearchTest, PagesAndSelectionSurvivePagingAndViews)
{
    Tick(2);
    Range(QTime(0, 0, 0), QTime(23, 59, 59));
    Kind(kSearchKindAttr);
    ASSERT_TRUE(Search());
    const int total = KeptFaces(2, QDate::currentDate().addDays(-1)).size();
    ASSERT_EQ(m_page->GetSession()->GetResults()->size(), total);
    EXPECT_EQ(m_page->GetPageCount(), PageCount(total));
    EXPECT_EQ(Form()->labelPageNum->text(), QStringLiteral("1/%1").arg(PageCount(total)));
    // A full page holds 50 results, and the first page has a next one but no previous one.
    EXPECT_EQ(Form()->listWidget->count(), 50);
    EXPECT_FALSE(Form()->btnPrePage->isEnabled());
    EXPECT_TRUE(Form()->btnNextPage->isEnabled());

    // two tiles of page 1 picked, then page 2 and back
    for (int i : {0, 3}) {
        // A tile outside the visible area could not receive the click on its box, so it is
        // scrolled into view first.
        Form()->listWidget->scrollToItem(Form()->listWidget->item(i));
        WidgetClicks::ClickBox(Tile(i)->findChild<QCheckBox*>(QStringLiteral("check")));
    }
    ASSERT_EQ(m_page->GetSelection().size(), 2);
    QTest::mouseClick(Form()->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(Form()->labelPageNum->text(), QStringLiteral("2/%1").arg(PageCount(total)));
    EXPECT_FALSE(Tile(0)->isChecked());
    QTest::mouseClick(Form()->checkBox_allSelect, Qt::LeftButton);
    // Select-all adds the 50 records of page 2 to the two picked on page 1: 2 + 50 = 52.
    EXPECT_EQ(m_page->GetSelection().size(), 52);
    QTest::mouseClick(Form()->btnFirstPage, Qt::LeftButton);
    EXPECT_TRUE(Tile(0)->isChecked());
    EXPECT_FALSE(Tile(1)->isChecked());
    EXPECT_TRUE(Tile(3)->isChecked());
    // The box speaks for the shown page only: page 1 has two of its 50 tiles picked, so it is
    // clear although page 2 is wholly selected.
    EXPECT_FALSE(Form()->checkBox_allSelect->isChecked());

    // the table keeps the page and shows the same picks
    QTest::mouseClick(Form()->btnNextPage, Qt::LeftButton);
    QTest::mouseClick(Form()->btnList, Qt::LeftButton);
    EXPECT_TRUE(Form()->listResult->isVisible());
    EXPECT_EQ(m_page->GetCurrentPage(), 2);
    EXPECT_EQ(Form()->listResult->rowCount(), 50);
    EXPECT_EQ(Form()->listResult->item(0, 0)->checkState(), Qt::Checked);
    // The row number runs on across pages: page 2, row 0 gives (2 - 1) * 50 + 0 + 1 = 51.
    EXPECT_EQ(Form()->listResult->item(0, 0)->text(), QStringLiteral("51"));
    EXPECT_EQ(Form()->listResult->item(0, 1)->text(), QStringLiteral("Lobby NVR"));
    EXPECT_EQ(Form()->listResult->item(0, 2)->text(), QStringLiteral("Channel2"));
    EXPECT_EQ(Form()->listResult->item(0, 4)->text(), QStringLiteral("-"));
    // unticking a row takes its record out
    WidgetClicks::ClickCheck(Form()->listResult, Form()->listResult->model()->index(0, 0));
    EXPECT_EQ(Form()->listResult->item(0, 0)->checkState(), Qt::Unchecked);
    // One of the 52 picks is gone; the other 49 of this page and the two of page 1 remain.
    EXPECT_EQ(m_page->GetSelection().size(), 51);

    // details of a clicked result (the 52nd face): its person's attributes, odd persons male
    ClickRow(Form()->listResult, Form()->listResult->model()->index(1, 3));
    // Row 1 of page 2 is the 52nd face, index 51 when counted from 0. The click lands on column 3,
    // clear of the check box in column 0.
    const int person = KeptFaces(2, QDate::currentDate().addDays(-1)).value(51).second;
    // value(51) gives an empty pair when the list is shorter. Its person 0 would pass for an even,
    // female one below, so it is ruled out here.
    ASSERT_GT(person, 0);
    EXPECT_EQ(Form()->label_Gender->text(),
              QCoreApplication::translate("QObject", person % 2 ? "K6833_Male" : "K6834_Female"));
    EXPECT_NE(Form()->label_AgeRange->text(), QCoreApplication::translate("QObject", "K3564_Unknown"));
}

// A search refused for its conditions leaves the results shown as they were: they are still read as the
// search that found them (by attributes), whatever kind the refused one asked for.
TEST_F(FaceSmartSearchTest, ARefusedSearchLeavesTheShownResultsReadAsTheirOwnSearch)
{
    // Starts from an attribute search because its results fill the gender and age labels, which
    // makes a change in how they are read visible.
    Tick(2);
    Range(QTime(0, 0, 0), QTime(23, 59, 59));
    Kind(kSearchKindAttr);
    ASSERT_TRUE(Search());
    QTest::mouseClick(Form()->btnList, Qt::LeftButton);
    ASSERT_GT(Form()->listResult->rowCount(), 1);
    // Collects the cells of one row from column 1 on, leaving out the numbered check column. Index
    // 1 of the list is therefore column 2, the channel name.
    const auto row = [this](int r) {
        QStringList cells;
        for (int column = 1; column < Form()->listResult->columnCount(); ++column)
            cells << Form()->listResult->item(r, column)->text();
        return cells;
    };
    const QStringList first = row(1);
    EXPECT_EQ(first.value(1), QStringLiteral("Channel2"));
    ClickRow(Form()->listResult, Form()->listResult->model()->index(1, 3));
    const QString gender = Form()->label_Gender->text();
    const QString age = Form()->label_AgeRange->text();

    // by sample now, with no channel ticked: refused
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(
        Form()->comboBoxFilter,
        Form()->comboBoxFilter->itemText(Form()->comboBoxFilter->findData(kSearchKindSample))));
    // the groups start folded: the operator opens the group by its arrow first
    EXPECT_FALSE(Form()->m_DeviceTree->isExpanded(Group()->index()));
    WidgetClicks::ClickBranch(Form()->m_DeviceTree, Group()->index());
    ASSERT_TRUE(Form()->m_DeviceTree->isExpanded(Group()->index()));
    // Channel 2, child 1, is the only one ticked, so this click leaves the search without a
    // channel.
    WidgetClicks::ClickCheck(Form()->m_DeviceTree, Group()->child(1)->index());
    ASSERT_EQ(Group()->child(1)->checkState(), Qt::Unchecked);
    // Emptied so that the comparison below proves that the refusal gave exactly one notice. No
    // sample has been added either, yet only the missing channel is told.
    m_notices.clear();
    QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
    EXPECT_EQ(m_notices, QStringList{QCoreApplication::translate("QObject", "K0649_PleaseSelectChannels")});

    // the shown results are drawn again and read as before
    QTest::mouseClick(Form()->btnNextPage, Qt::LeftButton);
    QTest::mouseClick(Form()->btnFirstPage, Qt::LeftButton);
    EXPECT_EQ(row(1), first);
    ClickRow(Form()->listResult, Form()->listResult->model()->index(1, 3));
    EXPECT_EQ(Form()->label_Gender->text(), gender);
    EXPECT_EQ(Form()->label_AgeRange->text(), age);
}

// Takes the refusals one after another on the same page, each time mending the condition that was
// refused before. The time order is told in a box, the sample size in a notice, so the two lists
// are checked separately.
TEST_F(FaceSmartSearchTest, RefusedConditionsSayWhy)
{
    Tick(1);
    // begin equal to end
    Range(QTime(8, 0, 0), QTime(8, 0, 0));
    Kind(kSearchKindNone);
    QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.last(), QStringLiteral("The start time must be before the end time."));

    // samples from local files: seven make five; one byte over 128 KB refuses after every sample was read
    QTemporaryDir folder;
    QStringList paths;
    // File 0 has exactly the allowed size, file 1 one byte more, the rest 2000 bytes. Each QFile
    // is closed at the end of its round, so the bytes are on disk before the page reads them.
    for (int i = 0; i < 7; ++i) {
        const QString path = folder.filePath(QStringLiteral("s%1.jpg").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegOfSize(i == 1 ? kMaxSampleBytes + 1 : (i == 0 ? kMaxSampleBytes : 2000)));
        paths.append(path);
    }
    // Several chosen files come back as one string with a line break between the paths.
    FileChoosers::SetChooser([&](FileChoosers::Ask, const QString&, const QString&, const QString&) {
        return paths.join(QLatin1Char('\n'));
    });
    Kind(kSearchKindSample);
    Form()->comboBoxSrc->setCurrentIndex(Form()->comboBoxSrc->findData(kSourceLocal));
    // A valid range again, otherwise the equal times from above would still be refused.
    Range(QTime(8, 0, 0), QTime(9, 0, 0));
    QTest::mouseClick(Form()->btnAddSample, Qt::LeftButton);
    ASSERT_EQ(m_page->GetSamples().size(), 5);
    // The first five of the seven files are kept in their order, so the last sample has id 4.
    EXPECT_EQ(m_page->GetSamples().last()->picId, 4);
    QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
    ASSERT_FALSE(m_notices.isEmpty());
    EXPECT_EQ(m_notices.last(), QStringLiteral("The picture must not be larger than 128 KB."));
    // No search has succeeded on this page so far, so the current page is still 0.
    EXPECT_EQ(m_page->GetCurrentPage(), 0);

    // without the big one the exact limit passes: the search runs (no face carries those pictures)
    // the big sample's tile, its delete button clicked
    for (pictureWidget* tile : m_page->findChildren<pictureWidget*>()) {
        // Picture widgets of other kinds can be among the children, so the tile must have the
        // oversized sample's id and a visible delete button. The loop stops at the click because
        // the removal changes the very tiles it walks over.
        auto* remove = tile->findChild<QToolButton*>(QStringLiteral("deleteButton"));
        if (tile->getPicId() == 1 && remove && remove->isVisible()) {
            WidgetClicks::ClickCenter(remove);
            break;
        }
    }
    ASSERT_EQ(m_page->GetSamples().size(), 4);
    QSignalSpy ended(m_page->GetSession()->GetNotifier(), &SignalObj::SearchEnd);
    QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
    // The box can come after the end signal. The result of the wait may be dropped: if no second
    // box came, the last one would still be the time message and the next check would fail.
    WaitFor([&] { return m_boxes.size() == 2; });
    EXPECT_EQ(m_boxes.last(), QStringLiteral("No matching data"));
    // changing the source drops the samples
    Form()->comboBoxSrc->setCurrentIndex(Form()->comboBoxSrc->findData(kSourceDatabase));
    EXPECT_TRUE(m_page->GetSamples().isEmpty());
}

// Makes the choices by clicks on the combo boxes, as the page's signals for a user's choice may
// differ from those of a changed index. The new sample must survive the change of source and then
// get its picture.
TEST_F(FaceSmartSearchTest, ALocalSampleChosenByTheOperatorShowsItsPicture)
{
    // the page starts on the face database source: the switch to local files must keep the new sample
    ASSERT_EQ(Form()->comboBoxSrc->currentData().toInt(), kSourceDatabase);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("face.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JpegOfSize(4000));
    // Closed by hand because this QFile lives to the end of the test; its buffered bytes might
    // otherwise not be on disk when the page opens the picture.
    file.close();
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return path; });
    const auto choose = [](QComboBox* box, int data) {
        return WidgetClicks::ClickComboEntry(box, box->itemText(box->findData(data)));
    };
    ASSERT_TRUE(choose(Form()->comboBoxFilter, kSearchKindSample));
    ASSERT_TRUE(choose(Form()->comboBoxSrc, kSourceLocal));
    QTest::mouseClick(Form()->btnAddSample, Qt::LeftButton);
    ASSERT_EQ(m_page->GetSamples().size(), 1);
    EXPECT_EQ(m_page->GetSamples().first()->picId, 0);
    auto* tile = m_page->findChild<pictureWidget*>(QStringLiteral("sampleTile0"));
    ASSERT_TRUE(tile);
    // The tile exists as soon as the sample is added, while its picture arrives later, so the
    // picture is waited for.
    EXPECT_TRUE(WaitFor([&] { return !tile->getPixmap().isNull(); }, 5000));
    EXPECT_FALSE(m_page->GetSamples().first()->thumbnail.isNull());
}

// Exports three faces with pictures and video, then checks the two refusals that must come before
// any work starts. Pictures are ticked from the start, so only the video box has to be set.
TEST_F(FaceSmartSearchTest, ExportWritesNamedPicturesAndClips)
{
    Form()->checkBox_Rec->setChecked(true);
    ASSERT_TRUE(SearchMorningOfChannelThree());
    // Copies the list of pointers, not the records behind them; the records stay with the page's
    // session.
    const QList<FaceSearchResult*> results = *m_page->GetSession()->GetResults();
    ASSERT_EQ(results.size(), 3);
    QTemporaryDir folder;
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return folder.path(); });
    QTimer closer;
    CloseProgressWhenEnded(&closer);
    QTest::mouseClick(Form()->btnExportAll, Qt::LeftButton);
    progressWidget* progress = m_page->GetProgressDialog();
    // Each face counts twice, once for its picture and once for its clip: 3 * 2 = 6.
    EXPECT_EQ(progress->maximum(), 6);
    EXPECT_EQ(progress->success(), 6);
    EXPECT_EQ(progress->failure(), 0);
    for (int i = 0; i < 3; ++i) {
        const FaceSearchResult& result = *results[i];
        // The file number counts from 1 in the order of the results, while the channel is passed
        // counted from 0: channel 3 is 2.
        const QString picture = folder.filePath(
            ExportFileName(i + 1, ResultName(result, 0), 2, ResultTime(result, 0), QStringLiteral(".jpg")));
        QImage image(picture);
        EXPECT_FALSE(image.isNull()) << qPrintable(picture);
        const QString clip = folder.filePath(
            ExportFileName(i + 1, ResultName(result, 0), 2, ResultTime(result, 0), QStringLiteral(".mp4")));
        const double seconds = ProbeSeconds(clip);
        // A clip runs for about ten seconds; the two bounds leave room for where the recording can
        // be cut.
        EXPECT_GT(seconds, 8.0) << qPrintable(clip);
        EXPECT_LT(seconds, 12.0) << qPrintable(clip);
    }

    // the selection alone, none picked: refused
    m_boxes.clear();
    QTest::mouseClick(Form()->btnExportSelect, Qt::LeftButton);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.last(), QStringLiteral("Please select the results to export"));

    // neither pictures nor video ticked: refused before a folder is asked for
    int asked = 0;
    FileChoosers::SetChooser([&](FileChoosers::Ask, const QString&, const QString&, const QString&) {
        ++asked;
        return folder.path();
    });
    // Both boxes are ticked at this point, so one click on each clears them.
    WidgetClicks::ClickBox(Form()->checkBox_Pic);
    WidgetClicks::ClickBox(Form()->checkBox_Rec);
    ASSERT_FALSE(Form()->checkBox_Pic->isChecked() || Form()->checkBox_Rec->isChecked());
    m_boxes.clear();
    QTest::mouseClick(Form()->btnExportAll, Qt::LeftButton);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Choose pictures or video to export")});
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(FaceSmartSearchTest, APictureThatCannotBeWrittenCountsAsAFailureAndTheExportGoesOn)
{
    ASSERT_TRUE(SearchMorningOfChannelThree());
    const QList<FaceSearchResult*> results = *m_page->GetSession()->GetResults();
    ASSERT_EQ(results.size(), 3);
    QTemporaryDir folder;
    const auto picture = [&](int number, int i) {
        return folder.filePath(ExportFileName(number, ResultName(*results[i], 0), 2,
                                              ResultTime(*results[i], 0), QStringLiteral(".jpg")));
    };
    // a folder stands where the first picture would go
    ASSERT_TRUE(QDir().mkpath(picture(1, 0)));
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return folder.path(); });
    ASSERT_TRUE(Form()->checkBox_Pic->isChecked());
    ASSERT_FALSE(Form()->checkBox_Rec->isChecked());
    QTimer closer;
    CloseProgressWhenEnded(&closer);
    QTest::mouseClick(Form()->btnExportAll, Qt::LeftButton);
    progressWidget* progress = m_page->GetProgressDialog();
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_EQ(progress->success(), 2);
    // The counts add up to the maximum, 2 + 1 = 3, so a failure still moves the progress to its
    // end and lets the dialog close.
    EXPECT_EQ(progress->failure(), 1);
    // the failed picture used its number: the next ones are 2 and 3
    EXPECT_FALSE(QImage(picture(2, 1)).isNull());
    EXPECT_FALSE(QImage(picture(3, 2)).isNull());
}

// Closing the dialog must give the page back at once, even while the export's thread sits in a
// device call. Only video is exported, so that the first step is the recording search the device
// holds.
TEST_F(FaceSmartSearchTest, ClosingTheExportEarlyWaitsForNoDeviceCall)
{
    Form()->checkBox_Pic->setChecked(false);
    Form()->checkBox_Rec->setChecked(true);
    ASSERT_TRUE(SearchMorningOfChannelThree());
    ASSERT_EQ(m_page->GetSession()->GetResults()->size(), 3);
    QTemporaryDir folder;
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return folder.path(); });
    // the device holds the first clip's recording search; the operator closes the dialog meanwhile
    constexpr int kHeldMs = 8000;
    ASSERT_TRUE(s_devsim->SetSearchDelay(kHeldMs));
    // Resets the delay on every way out, including a failed ASSERT that returns early; the
    // simulated device is shared with the other tests.
    struct Undelay
    {
        ~Undelay() { s_devsim->SetSearchDelay(0); }
    } undelay;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this] {
        // Waits until the device really holds a search, so that the click falls into the blocked
        // call and not before it.
        if (m_page->GetProgressDialog()->isVisible() && s_devsim->WaitingSearches() > 0)
            WidgetClicks::ClickCenter(
                m_page->GetProgressDialog()->GetButton(ZODUD::FrameLessDialog::CancelButton));
    });
    closer.start(50);
    QTest::mouseClick(Form()->btnExportAll, Qt::LeftButton);
    // The timer's lambda reads m_page, which is reset further down, and the wait after that runs
    // the event loop. A timer still ticking there would go through a null page.
    closer.stop();
    EXPECT_FALSE(m_page->GetProgressDialog()->isVisible());
    // the page is back while the export's run still waits for the device
    EXPECT_GE(exportThread::Running(), 1);
    EXPECT_GE(s_devsim->WaitingSearches(), 1);

    // the results and the page go before the export's run ends; the run ends later on its own
    m_page.reset();
    ASSERT_TRUE(WaitFor([] { return exportThread::Running() == 0; }));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "the given-up export wrote no clip";
}

// Runs the export thread without the page, to tell a clip that was given up from one that failed:
// the first leaves both counts alone, the second adds one failure.
TEST_F(FaceSmartSearchTest, AClipGivenUpByTheStopEventIsNoFailure)
{
    ASSERT_TRUE(SearchMorningOfChannelThree());
    const QList<FaceSearchResult*> results = *m_page->GetSession()->GetResults();
    ASSERT_EQ(results.size(), 3);
    QString url;
    ASSERT_TRUE(m_device->GetDeviceURL(url));
    struct Report
    {
        bool end;
        int success;
        int fail;
    };
    QObject receiver;
    // The queued connection to receiver delivers the reports on the test's own thread while
    // WaitFor handles events, so the lists need no lock. They are declared before their threads
    // and so outlive them.
    const auto run = [&](exportThread& thread, QList<Report>* reports) {
        QObject::connect(
            &thread, &exportThread::progress, &receiver,
            [reports](bool end, int success, int fail) {
                reports->append({end, success, fail});
            },
            Qt::QueuedConnection);
    };

    // the device holds the first clip's recording search while the page sets the stop event
    QTemporaryDir folder;
    ASSERT_TRUE(s_devsim->SetSearchDelay(3000));
    struct Undelay
    {
        ~Undelay() { s_devsim->SetSearchDelay(0); }
    } undelay;
    QList<Report> stopped;
    exportThread given;
    run(given, &stopped);
    given.Start(results, kSearchKindNone, folder.path(), CJXString(url), exportThread::kExportRecords, 0);
    // Setting the event earlier could end the run before it reached the clip, and the case of a
    // search given up midway would go untested.
    ASSERT_TRUE(WaitFor([] { return s_devsim->WaitingSearches() > 0; }));
    given.StopEvent().Set();
    ASSERT_TRUE(WaitFor([&] { return !stopped.isEmpty() && stopped.last().end; }));
    EXPECT_EQ(stopped.last().success, 0);
    EXPECT_EQ(stopped.last().fail, 0) << "the counts stay as they were";
    // Lifted now and not only by the guard, or the next export could be held as well.
    s_devsim->SetSearchDelay(0);

    // a folder longer than the download takes fails the clip, and the item reports no progress of its own
    QString deep = folder.path();
    // Each round adds 61 bytes, a slash and a name of 60. The short names stay within the usual
    // limit for one path component while the whole path grows to the limit of the download. The
    // size is taken in local 8-bit bytes, not in characters.
    while (deep.toLocal8Bit().size() < exportThread::kLocalPathBytes)
        deep += QLatin1Char('/') + QString(60, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    QList<Report> tooLong;
    exportThread longer;
    run(longer, &tooLong);
    longer.Start(results.mid(0, 1), kSearchKindNone, deep, CJXString(url), exportThread::kExportRecords, 0);
    ASSERT_TRUE(WaitFor([&] { return !tooLong.isEmpty() && tooLong.last().end; }));
    // A single report, the final one, carries the failure; a progress report for the item itself
    // would make it two.
    ASSERT_EQ(tooLong.size(), 1);
    EXPECT_EQ(tooLong.first().success, 0);
    EXPECT_EQ(tooLong.first().fail, 1);
    EXPECT_TRUE(QDir(deep).entryList(QDir::Files).isEmpty());
}

// Checks the playback from the double click to Stop: buttons, slider range and the player attached
// to the video window.
TEST_F(FaceSmartSearchTest, DoubleClickPlaysTheRecordingAroundTheFace)
{
    ASSERT_TRUE(SearchNoonOfChannelOne());
    ASSERT_TRUE(Form()->listWidget->item(0));
    // The last argument asks for a double click; without it the row is only selected.
    ClickRow(Form()->listWidget, Form()->listWidget->model()->index(0, 0), true);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsPlaying(); }));
    EXPECT_TRUE(Form()->btnPause->isVisible());
    EXPECT_TRUE(Form()->btnStop->isEnabled());
    // the slider runs over the 20 seconds around the face, in seconds of the clock
    QSlider* slider = Form()->sliderPlay;
    const FaceSearchResult* face = static_cast<FaceSearchResult*>(Tile(0)->getData());
    const qint64 captured = FromSearchTime(face->picture.time).toSecsSinceEpoch();
    // The slider counts in Unix seconds, so its range can be compared directly with the capture
    // time: ten seconds before it to ten after.
    EXPECT_EQ(slider->minimum(), captured - 10);
    EXPECT_EQ(slider->maximum(), captured + 10);
    // The value has to leave the start by more than two seconds, which a slider that was merely
    // set up would not do.
    EXPECT_TRUE(WaitFor([slider] { return slider->value() > slider->minimum() + 2; }));
    // the page's player paints window 0; stopped, the window shows no picture
    auto* panel = m_page->findChild<ZODUD::VideoDisplayPanel*>();
    ASSERT_TRUE(panel);
    ZODUD::VideoGrid* window = panel->GetIndexGrid(0);
    EXPECT_NE(window->GetDelegatedPlayer(), nullptr);
    EXPECT_TRUE(WaitFor([window] { return window->GetRenderView()->HasPicture(); }));
    QTest::mouseClick(Form()->btnStop, Qt::LeftButton);
    EXPECT_FALSE(m_page->IsPlaying());
    EXPECT_EQ(slider->value(), slider->minimum());
    // Stop must detach the player and clear the last frame; a window still holding either would go
    // on showing the old picture.
    EXPECT_EQ(window->GetDelegatedPlayer(), nullptr);
    EXPECT_FALSE(window->GetRenderView()->HasPicture());
    EXPECT_TRUE(window->IsStopped());
}

// Each try must end with Play visible and enabled, so that a playback that could not start does
// not lock the page.
TEST_F(FaceSmartSearchTest, PlayStaysUsableWhenTheDeviceIsGone)
{
    ASSERT_TRUE(SearchNoonOfChannelOne());
    ASSERT_TRUE(Form()->listWidget->item(0));
    ClickRow(Form()->listWidget, Form()->listWidget->model()->index(0, 0));
    // the device is deleted elsewhere while its faces are shown
    const uint32_t id = m_device->GetID();
    ASSERT_GT(JXCDeleteDataByKey(m_server, VMS_CAT_DEVICE, VMS_OBJ_DEV, id), 0);
    // The removal reaches the object lookup with a delay, so the test goes on only when the device
    // can no longer be found.
    ASSERT_TRUE(WaitFor([&] { return !RefPtr<IVMSData>(JXCGetVMSObject(m_server, VMS_OBJ_DEV, id)); }));
    m_boxes.clear();
    ClickRow(Form()->listWidget, Form()->listWidget->model()->index(0, 0), true);
    // Read without a wait: a missing device is told during the click, before any recording search
    // is started.
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The device does not exist.")});
    EXPECT_FALSE(m_page->IsPlaying());
    EXPECT_FALSE(Form()->btnPause->isVisible());
    EXPECT_FALSE(Form()->btnStop->isEnabled());
    ASSERT_TRUE(Form()->btnPlay->isVisible());
    ASSERT_TRUE(Form()->btnPlay->isEnabled()) << "Play stays usable after a playback that could not start";
    // Play on the selected face tells it again and stays usable
    QTest::mouseClick(Form()->btnPlay, Qt::LeftButton);
    // The list was not emptied in between, so the second message makes two.
    EXPECT_EQ(m_boxes.size(), 2);
    EXPECT_TRUE(Form()->btnPlay->isVisible());
    EXPECT_TRUE(Form()->btnPlay->isEnabled());
    EXPECT_FALSE(Form()->btnPause->isVisible());

    // an export of them is told the same once the folder is chosen, and writes nothing
    QTemporaryDir folder;
    FileChoosers::SetChooser(
        [&](FileChoosers::Ask, const QString&, const QString&, const QString&) { return folder.path(); });
    m_boxes.clear();
    QTest::mouseClick(Form()->btnExportAll, Qt::LeftButton);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The device does not exist.")});
    EXPECT_FALSE(m_page->GetProgressDialog()->isVisible());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// Here the device is still known but does not answer, so the refusal comes only from the recording
// search. It arrives later, and the box is waited for.
TEST_F(FaceSmartSearchTest, NoRecordingFromADeviceThatStoppedAnsweringIsToldAndPlayStays)
{
    ASSERT_TRUE(SearchNoonOfChannelOne());
    // Set after the face search, which needs the device to answer; the guard below brings it back
    // online for the tests that follow.
    ASSERT_TRUE(s_devsim->SetOffline(true));
    struct Online
    {
        ~Online() { s_devsim->SetOffline(false); }
    } online;
    m_boxes.clear();
    ClickRow(Form()->listWidget, Form()->listWidget->model()->index(0, 0), true);
    ASSERT_TRUE(WaitFor([this] { return !m_boxes.isEmpty(); }));
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("No matching data")});
    EXPECT_FALSE(m_page->IsPlaying());
    EXPECT_TRUE(Form()->btnPlay->isVisible());
    EXPECT_TRUE(Form()->btnPlay->isEnabled());
    EXPECT_FALSE(Form()->btnStop->isEnabled());
}

// Play has to go by the selection and not by the current row, which Qt keeps after the selection
// is cleared.
TEST_F(FaceSmartSearchTest, PlayWithoutAPickedTileStartsNothing)
{
    ASSERT_TRUE(SearchNoonOfChannelOne());
    ASSERT_TRUE(Form()->btnPlay->isEnabled());
    // a tile picked and unpicked again stays the current one, but none is selected
    const QModelIndex first = Form()->listWidget->model()->index(0, 0);
    ClickRow(Form()->listWidget, first);
    // A click with Control held toggles the tile off, but leaves it as the current one.
    QTest::mouseClick(Form()->listWidget->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Form()->listWidget->visualRect(first).center());
    ASSERT_TRUE(Form()->listWidget->selectedItems().isEmpty());
    ASSERT_EQ(Form()->listWidget->currentRow(), 0);
    QTest::mouseClick(Form()->btnPlay, Qt::LeftButton);
    // Asked right after the click, when a started recording search would show the page as busy.
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get())) << "no recording search";
    EXPECT_FALSE(m_page->IsPlaying());
    EXPECT_TRUE(Form()->btnPlay->isVisible());
    EXPECT_FALSE(Form()->btnPause->isVisible());
}

TEST_F(FaceSmartSearchTest, PauseResumesInPlaceAndTheEndGivesPlayBack)
{
    ASSERT_TRUE(SearchNoonOfChannelOne());
    ClickRow(Form()->listWidget, Form()->listWidget->model()->index(0, 0), true);
    ASSERT_TRUE(WaitFor([this] { return m_page->IsPlaying(); }));
    QSlider* slider = Form()->sliderPlay;
    // Past the start by at least two seconds, so that a playback that began anew would pass
    // through values below the paused one and be noticed.
    ASSERT_TRUE(WaitFor([slider] { return slider->value() > slider->minimum() + 1; }));
    QTest::mouseClick(Form()->btnPause, Qt::LeftButton);
    EXPECT_FALSE(Form()->btnPause->isVisible());
    ASSERT_TRUE(Form()->btnPlay->isVisible());
    EXPECT_TRUE(Form()->btnPlay->isEnabled());
    // A paused playback still counts as playing; that is how Play can tell a resume from a new
    // start.
    EXPECT_TRUE(m_page->IsPlaying());

    // Play resumes the same player where it stood: a new search would stop it and start over
    QSignalSpy moved(slider, &QSlider::valueChanged);
    const int paused = slider->value();
    QTest::mouseClick(Form()->btnPlay, Qt::LeftButton);
    EXPECT_TRUE(m_page->IsPlaying());
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(m_page.get()));
    EXPECT_TRUE(Form()->btnPause->isVisible());
    EXPECT_TRUE(Form()->btnStop->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return slider->value() > paused; }));

    // the end of the recording's window gives Play back
    ASSERT_TRUE(WaitFor([this] { return !m_page->IsPlaying() && Form()->btnPlay->isVisible(); }, 60000));
    for (const QList<QVariant>& value : moved) {
        // The minimum is left out because the end of the playback sets the slider back to it. With
        // a start of 100 and a pause at 102, the value 103 passes, 100 is skipped, and 101 would
        // mean a restart.
        if (value.first().toInt() != slider->minimum())
            EXPECT_GE(value.first().toInt(), paused) << "the resumed playback never went back";
    }
    EXPECT_TRUE(Form()->btnPlay->isEnabled());
    EXPECT_FALSE(Form()->btnPause->isVisible());
    EXPECT_FALSE(Form()->btnStop->isEnabled());
    EXPECT_EQ(slider->value(), slider->minimum());
}

TEST_F(FaceSmartSearchTest, SampleDialogPicksAtMostFiveAcrossPages)
{
    // Declared before the dialog, which keeps its address and adds to it or takes from it as cells
    // are ticked.
    QList<FaceSample*> samples;
    FaceSampleSelectDlg dialog;
    dialog.SetCgiUrl(CJXString(CgiUrl()));
    dialog.SetSampleList(&samples);
    // Comes after the address and the list have been set, since it is what starts the request for
    // the databases.
    dialog.Initialise();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* databases = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
    ASSERT_TRUE(databases);
    // the device answers on a worker
    ASSERT_TRUE(WaitFor([&] { return databases->count() == 1; }));
    EXPECT_EQ(databases->itemText(0), QStringLiteral("Staff"));
    // Created before the search, so it counts the decoding of the first page: ten pictures, none
    // of them on the GUI thread.
    DecodeWatch watch;
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labelPageNum"));
    auto* search = dialog.findChild<QPushButton*>(QStringLiteral("btnSearch"));
    auto* previous = dialog.findChild<QPushButton*>(QStringLiteral("btnPre"));
    auto* next = dialog.findChild<QPushButton*>(QStringLiteral("btnNext"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_TRUE(list && label && search && previous && next && cancel);
    WidgetClicks::ClickCenter(search);
    ASSERT_TRUE(WaitFor([&] { return list->count() == 10; }));
    EXPECT_EQ(label->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(next->isEnabled());
    // Looks the cell up on each call, because a page change fills the list with other widgets.
    const auto cell = [&](int i) { return qobject_cast<pictureWidget*>(list->itemWidget(list->item(i))); };
    // the operator ticks a cell on its box
    const auto tick = [&](int i) {
        list->scrollToItem(list->item(i));
        WidgetClicks::ClickBox(cell(i)->findChild<QCheckBox*>(QStringLiteral("check")));
    };
    // the page's pictures show, decoded by the worker that fetched them
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(cell(i)->getPixmap().isNull()) << i;
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_EQ(watch.OffGui(), 10);
    for (int i = 0; i < 5; ++i)
        tick(i);
    ASSERT_EQ(samples.size(), 5);
    // The picked sample already holds the bytes of its picture.
    EXPECT_GT(samples.first()->size, 0u);
    QTest::mouseClick(next, Qt::LeftButton);
    // Twelve faces in all: ten on the first page and two on the second, which is the last.
    ASSERT_TRUE(WaitFor([&] { return list->count() == 2; }));
    EXPECT_EQ(label->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(next->isEnabled());
    tick(0);
    EXPECT_EQ(samples.size(), 5);
    // The sixth pick is refused as a whole: the list stays at five and the box that was clicked
    // goes back to unticked.
    EXPECT_FALSE(cell(0)->isChecked());
    ASSERT_FALSE(m_boxes.isEmpty());
    EXPECT_EQ(m_boxes.last(), QStringLiteral("At most five pictures can be chosen"));
    WidgetClicks::ClickCenter(previous);
    ASSERT_TRUE(WaitFor([&] { return list->count() == 10; }));
    EXPECT_EQ(label->text(), QStringLiteral("1/2"));
    EXPECT_TRUE(cell(0)->isChecked());
    EXPECT_EQ(samples.size(), 5);
    // The picks outlast the change of page, so the first one can be taken back here, which leaves
    // four.
    tick(0);
    EXPECT_EQ(samples.size(), 4);
    WidgetClicks::ClickCenter(cancel);
    // Cancel drops the remaining four as well, so the caller is left with no samples.
    EXPECT_TRUE(samples.isEmpty());
}

// Rights are held per channel. Ticked channels without the right are dropped with a notice, and
// the search is refused only when none is left.
TEST_F(FaceSmartSearchTest, ChannelsWithoutTheSearchRightAreLeftOut)
{
    // Keeps the group alive for the raw pointer and for the act lambda, which both refer to it.
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    ASSERT_NE(group, nullptr);
    const auto act = [group](int position) { return VideoItemAct(*group, position); };
    constexpr int kRightSearch = 2;
    Range(QTime(9, 0, 0), QTime(9, 59, 59));
    Kind(kSearchKindNone);
    // channels 1 and 2 ticked, the right held on channel 2 alone: the search runs on channel 2
    ZODUD::VMSPermWidget::ApplyUserAOL({{kRightSearch, {act(1)}}}, USER_TYPE_OPERATOR);
    Tick(1);
    Tick(2);
    ASSERT_TRUE(Search());
    EXPECT_TRUE(m_notices.contains(QStringLiteral("You have no right on some of the channels.")))
        << qPrintable(m_notices.join(QLatin1Char('|')));
    ASSERT_FALSE(m_page->GetSession()->GetResults()->isEmpty());
    for (const FaceSearchResult* result : *m_page->GetSession()->GetResults())
        EXPECT_EQ(result->picture.channel, 1);
    // no right on any ticked channel: refused
    ZODUD::VMSPermWidget::ApplyUserAOL({{kRightSearch, {}}}, USER_TYPE_OPERATOR);
    m_notices.clear();
    QTest::mouseClick(Form()->btnSearch, Qt::LeftButton);
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("You have no permission for this operation.")});
}
