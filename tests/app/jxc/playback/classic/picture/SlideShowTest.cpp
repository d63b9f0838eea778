/*
 * Runs the picture page's slide show, full screen view and batch download through clicks on its
 * own buttons. A test selects rows in the result table, presses play, and then follows the show
 * through the page index, the marked row and the state of each window in the viewer panel.
 * Fetching and decoding finish later than the click that starts them, so those outcomes are polled
 * with WaitFor, while effects that belong to the click itself are checked right after it. Two
 * tests emit the page's fetch signal by hand to bring about a refusal and a late arrival.
 */
#include "PictureFixture.h"

#include "support/DecodeWatch.h"

#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/PictureViewerCtrl.h"
#include "playback/classic/picture/PictureViewerPanel.h"
#include "playback/classic/picture/UxPagePlayback.h"

#include "ui_picviewerctrl.h"

#include "Plimsa/MessageBox.h"
#include "VAZavu/CPacket.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/autoFitPushButton.h"

#include "Plimsa/TableView.h"

#include <QComboBox>
#include <QDir>
#include <QStandardItemModel>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// A failed ASSERT returns from this helper only: the hidden button is reported and not clicked,
// but the calling test goes on.
void Press(QAbstractButton* button)
{
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

Ui::picviewerctrl* Bar(PageImageViewer* page)
{
    return page->Layout()->GetViewerCtrl()->Form();
}

// Asked afresh on each call, so a test never holds on to a window from before a change of layout.
PicturePanelGrid* Grid(PageImageViewer* page, int i)
{
    return page->Layout()->GetViewerPanel()->GetIndexGrid(i);
}
} // namespace

class SlideShowTest : public PictureFixture
{
};

TEST_F(SlideShowTest, OnePanelShowsThreePicturesInTurnAndStopsKeepingTheLast)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    ASSERT_TRUE(SelectRows(page.get(), 3));
    // Made before play is pressed, so that the decode of the first picture is counted too.
    DecodeWatch watch;
    Press(Bar(page.get())->tbplay);
    EXPECT_TRUE(Bar(page.get())->tbpause->isVisible());
    EXPECT_FALSE(Bar(page.get())->tbplay->isVisible());
    // each picture in turn in the one panel, its row marked while it shows
    for (int row = 0; row < 3; ++row) {
        // The decode count tells the new picture from the one before it, which may still be on
        // show: row 0 needs a count of 1, row 2 a count of 3. IsLoading() alone could be false for
        // the old picture.
        ASSERT_TRUE(WaitFor([&] { return page->Results()->MarkedRow() == row; })) << row;
        ASSERT_TRUE(WaitFor([&] {
            return !Grid(page.get(), 0)->IsLoading() &&
                   Grid(page.get(), 0)->DecodedCount() == quint64(row) + 1;
        })) << row;
    }
    const quint64 decoded = Grid(page.get(), 0)->DecodedCount();
    // the pictures were decoded off the GUI thread
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_EQ(watch.OffGui(), 3);
    // The show ends by itself after the third row. Its row mark goes, but the window keeps the
    // last picture.
    ASSERT_TRUE(WaitFor([&] { return page->IsStopped(); }));
    EXPECT_EQ(decoded, 3u);
    EXPECT_FALSE(Grid(page.get(), 0)->Picture().isNull());
    EXPECT_EQ(page->Results()->MarkedRow(), -1);
    EXPECT_TRUE(Bar(page.get())->tbplay->isVisible());
    EXPECT_FALSE(page->IsTimerRunning());
}

TEST_F(SlideShowTest, FourPanelsPagePauseResumeAndStep)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    page->Layout()->SetPanelBases(2, 2);
    ASSERT_EQ(page->Layout()->GetViewerPanel()->GetGridCount(), 4);
    // Eight rows over four windows make two full pages: rows 0 to 3 on page 0 and rows 4 to 7 on
    // page 1.
    ASSERT_TRUE(SelectRows(page.get(), 8));
    Press(Bar(page.get())->tbplay);
    ASSERT_TRUE(WaitFor([&] {
        for (int i = 0; i < 4; ++i) {
            if (Grid(page.get(), i)->Picture().isNull())
                return false;
        }
        return true;
    }));
    EXPECT_EQ(page->PageIndex(), 0);
    // paused: the page stays past its dwell
    Press(Bar(page.get())->tbpause);
    EXPECT_TRUE(page->IsPaused());
    QTest::qWait(2600);
    EXPECT_EQ(page->PageIndex(), 0);
    // resumed: straight to the next page, the list kept
    Press(Bar(page.get())->tbplay);
    // Checked without a wait, so the page has to turn within the press and not at the next timer
    // tick.
    EXPECT_EQ(page->PageIndex(), 1);
    EXPECT_EQ(page->ShowCount(), 8);
    // Row 7 is the last of page 1 and belongs to window 3, so both conditions together mean the
    // page has got to its end.
    ASSERT_TRUE(
        WaitFor([&] { return page->Results()->MarkedRow() == 7 && !Grid(page.get(), 3)->IsLoading(); }));
    // previous from page 1 shows page 0 again, previous on page 0 stays there
    Press(Bar(page.get())->tbprior);
    EXPECT_EQ(page->PageIndex(), 0);
    // Stepping by hand halts the timer and brings the play button back, yet the show is not
    // stopped: its list and page remain for further steps.
    EXPECT_FALSE(page->IsTimerRunning());
    EXPECT_TRUE(Bar(page.get())->tbplay->isVisible());
    Press(Bar(page.get())->tbprior);
    EXPECT_EQ(page->PageIndex(), 0);
    // next twice: page 1, then the empty page 2 (nothing asked), then a further next stops the show
    Press(Bar(page.get())->tbnext);
    Press(Bar(page.get())->tbnext);
    // Page 2 is the first one past the eight pictures. The show may stand on it, and only the next
    // step beyond it stops the show, which also puts the page index back to 0.
    EXPECT_EQ(page->PageIndex(), 2);
    EXPECT_FALSE(page->IsStopped());
    Press(Bar(page.get())->tbnext);
    EXPECT_TRUE(page->IsStopped());
    // stopped: stepping does nothing
    Press(Bar(page.get())->tbnext);
    EXPECT_EQ(page->PageIndex(), 0);
    EXPECT_TRUE(page->IsStopped());
}

TEST_F(SlideShowTest, AShowSteppedPastItsEndWhileAPictureIsFetchedLeavesNoPanelWaiting)
{
    auto page = PageWithPictures({1});
    ASSERT_TRUE(SelectRows(page.get(), 1));
    // the device takes the fetch's connection and answers nothing
    ASSERT_TRUE(s_devsim->SetOffline(true));
    // The destructor puts the device back online on every way out, including the early return of a
    // failed ASSERT. The simulator is not a local of this test, so an offline state would carry
    // over to whatever uses it next.
    struct BackOnline
    {
        ~BackOnline() { s_devsim->SetOffline(false); }
    } backOnline;
    Press(Bar(page.get())->tbplay);
    ASSERT_TRUE(Grid(page.get(), 0)->IsLoading());
    // the worker takes the request meanwhile; the panel waits either way
    QTest::qWait(300);
    Press(Bar(page.get())->tbnext);
    // With one picture in one window, the first step leads to the empty page after it. The show
    // still runs there, so the window goes on waiting for the fetch begun on the page before.
    ASSERT_FALSE(page->IsStopped());
    EXPECT_TRUE(Grid(page.get(), 0)->IsLoading());
    // past the end: the show stops, and with it the fetch, whose picture never comes
    Press(Bar(page.get())->tbnext);
    ASSERT_TRUE(page->IsStopped());
    // Stopping has to end the waiting state itself, since no reply will arrive to do it.
    EXPECT_FALSE(Grid(page.get(), 0)->IsLoading());
    EXPECT_TRUE(Grid(page.get(), 0)->Picture().isNull());
    EXPECT_TRUE(Bar(page.get())->tbplay->isVisible());
}

TEST_F(SlideShowTest, PlayWithNothingSelectedClearsThePanels)
{
    auto page = PageWithPictures({1});
    // Play takes its list from the selected rows, so an empty selection leaves it nothing to show
    // and the page stays stopped.
    page->Results()->Table()->clearSelection();
    Press(Bar(page.get())->tbplay);
    EXPECT_TRUE(page->IsStopped());
    EXPECT_TRUE(Grid(page.get(), 0)->Picture().isNull());
    EXPECT_TRUE(Bar(page.get())->tbplay->isVisible());
}

TEST_F(SlideShowTest, FullScreenCoversThePagesScreenAndEscapeBringsTheViewerBack)
{
    auto page = PageWithPictures({1});
    PictureViewerPanel* panel = page->Layout()->GetViewerPanel();
    // Full screen turns the panel into a window of its own; the parent is remembered to check that
    // the panel returns to the same place.
    QWidget* home = panel->parentWidget();
    Press(Bar(page.get())->tbfullscr);
    ASSERT_TRUE(panel->IsFullScreen());
    EXPECT_TRUE(panel->isWindow());
    // The window system applies a new geometry in its own time, so the size is polled instead of
    // read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->geometry() == page->screen()->geometry(); }))
        << panel->geometry().width() << "x" << panel->geometry().height();
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return !panel->IsFullScreen(); }));
    EXPECT_FALSE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), home);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(SlideShowTest, FiftyCheckedPicturesDownloadUnderTheirNames)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    ASSERT_TRUE(SelectRows(page.get(), 50));
    // The names are read from the rows before the download starts, so the files are compared with
    // what the table promised.
    QStringList expected;
    for (int row = 0; row < 50; ++row)
        expected
            << page->Results()->Model()->item(row, 0)->data(PicutreSearchResult::kSaveNameRole).toString();
    QStringList boxes;
    // Answers each message box with OK and notes its text, so that no modal box holds up the test.
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    QString opened;
    // Records the path in place of opening it on the desktop.
    page->Results()->SetOpener([&](const QString& path) { opened = path; });
    Press(page->Results()->DownloadButton());
    EXPECT_TRUE(page->Results()->IsDownloading());
    // a second press while it runs is refused
    Press(page->Results()->DownloadButton());
    ASSERT_TRUE(WaitFor([&] { return !page->Results()->IsDownloading(); }, 60000));
    ZODUD::MessageBox::SetAnswerer(nullptr);
    // Exactly two boxes, in this order: the refusal raised by the second press while the batch
    // runs, then the report at its end.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], QCoreApplication::translate("QObject", "K3519_DownloadWaiting"));
    EXPECT_EQ(boxes[1], QCoreApplication::translate("QObject", "K6013_Downloaded"));
    // several pictures: the folder opens, every picture in it under the name its row gave it
    const QString folder = m_downloads + QStringLiteral("/127.0.0.1/Cam 1");
    EXPECT_EQ(opened, folder);
    // Both lists are sorted, so the comparison ignores the order of writing but catches a missing,
    // extra or misnamed file.
    QStringList written = QDir(folder).entryList(QDir::Files, QDir::Name);
    expected.sort();
    EXPECT_EQ(written, expected);
    static const QRegularExpression form(QStringLiteral("^c[1-4]_t\\d{4}-\\d\\d-\\d\\dT\\d{6}_i\\d+\\.jpg$"));
    for (const QString& name : written) {
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        // Loading the file shows that it decodes as a picture, not merely that it exists.
        EXPECT_FALSE(QImage(folder + QLatin1Char('/') + name).isNull()) << name.toStdString();
    }
}

TEST_F(SlideShowTest, ClosingDuringABatchDownloadReturnsAndReportsNothing)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    ASSERT_TRUE(SelectRows(page.get(), 50));
    int boxes = 0;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString&, int) {
        ++boxes;
        return int(QMessageBox::Ok);
    });
    Press(page->Results()->DownloadButton());
    ASSERT_TRUE(page->Results()->IsDownloading());
    // Destroys the page with the batch still running. The counter is a local of the test and
    // outlives the page, so a late report would still be counted.
    page.reset();
    // nothing comes back to the widget that went
    QTest::qWait(1500);
    ZODUD::MessageBox::SetAnswerer(nullptr);
    EXPECT_EQ(boxes, 0);
    // no unfinished part is left where the pictures went
    const QStringList parts = QDir(m_downloads + QStringLiteral("/127.0.0.1/Cam 1"))
                                  .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
    // The filter needs QDir::Hidden because the names start with a dot. A folder that was never
    // made gives an empty list as well.
    EXPECT_TRUE(parts.isEmpty());
}

TEST_F(SlideShowTest, ANewSearchResultStopsTheShowAndClearsThePanels)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    ASSERT_TRUE(SelectRows(page.get(), 3));
    Press(Bar(page.get())->tbplay);
    ASSERT_TRUE(WaitFor([&] { return !Grid(page.get(), 0)->Picture().isNull(); }));
    // Choosing another channel changes the result list. The checks follow without a wait, so the
    // show must stop within the combo box's change signal.
    page->Results()->ChannelCombo()->setCurrentIndex(1);
    EXPECT_TRUE(page->IsStopped());
    EXPECT_TRUE(Grid(page.get(), 0)->Picture().isNull());
    EXPECT_EQ(page->Results()->MarkedRow(), -1);
}

TEST_F(SlideShowTest, AFailedPictureIsNoticedAndALateOneClearsThePanels)
{
    auto page = PageWithPictures({1, 2, 3, 4});
    ASSERT_TRUE(SelectRows(page.get(), 3));
    Press(Bar(page.get())->tbplay);
    ASSERT_TRUE(WaitFor([&] { return !Grid(page.get(), 0)->Picture().isNull(); }));
    // the device refuses the next picture: a notice, the code kept, the error drawn over the earlier picture
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    // Stands in for a fetch that failed: an error code and no packet.
    emit page->SigFileDl(-45, 0, QString(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return notices.count() == 1; }));
    EXPECT_EQ(notices.at(0).at(0).toString(), QCoreApplication::translate("QObject", "K2356_Fail"));
    EXPECT_EQ(notices.at(0).at(1).toString(),
              QCoreApplication::translate("QObject", "K8686_ShareNoPermission"));
    EXPECT_EQ(Grid(page.get(), 0)->GetErrorCode(), -45);
    // The error is only painted over the picture; the image itself is still held.
    EXPECT_FALSE(Grid(page.get(), 0)->Picture().isNull());
    // a picture that comes in after the show stopped clears every panel
    Press(Bar(page.get())->tbclr);
    ASSERT_TRUE(page->IsStopped());
    // Gives the window a locator so that the wait below has something to see vanish; if it were
    // already empty, the wait would pass before the late packet was handled.
    Grid(page.get(), 0)->SetShownFile(QStringLiteral("x"), QStringLiteral("y"));
    auto* late = new CPacket(CPacket::KindPicture, QByteArray("not a picture"));
    // Code 0 with a packet reports success, so it is the stopped show that makes the page clear
    // its windows, not an error code.
    emit page->SigFileDl(0, 0, QString(), late);
    ASSERT_TRUE(WaitFor([&] { return Grid(page.get(), 0)->Locator().isEmpty(); }));
    EXPECT_FALSE(Grid(page.get(), 0)->IsLoading());
}
