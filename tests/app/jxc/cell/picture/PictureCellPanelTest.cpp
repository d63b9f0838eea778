// The picture cell panel on the simulated NVR's stored pictures: a search of two channels, stepping to the
// last picture and past it, a picture picked by its address, the download of ticked pictures through the
// dialog, and a cell that goes while another cell's search still runs.
#include "CellFixture.h"
#include "TableChecks.h"

#include "cell/picture/PicDownlodDlg.h"
#include "cell/picture/PictureCell.h"
#include "cell/picture/PictureCellPanel.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "support/WidgetClicks.h"

#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace WidgetClicks;

namespace {

// Runs on one panel that holds a single selected cell and searches the first kHours hours of
// yesterday. The tests follow the panel through its signals and the cell's state bits, because
// searches and picture fetches finish after the call that starts them has returned.
class PictureCellPanelTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        ASSERT_TRUE(device);
        // The day is read once and kept, so Entry and Expected still speak of the same day when a
        // run crosses midnight. Yesterday is over, so its pictures can be counted before the
        // search without the number growing.
        m_day = QDate::currentDate().addDays(-1);
        host = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(host.get());
        panel = new PictureCellPanel(host.get());
        layout->addWidget(panel);
        host->resize(640, 400);
        panel->SetSplitLayout(1, 1, -1, -1);
        panel->SelectCell(0);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // Deleting the host deletes the panel as its Qt child, which leaves the raw panel pointer
        // dangling. It goes before the base TearDown so that its cells end while the fixture they
        // work against still stands.
        host.reset();
        CellFixture::TearDown();
    }
    CellPlaybackParam Entry(int channel) const
    {
        CellPlaybackParam item;
        item.deviceId = device->GetID();
        item.channelIndex = static_cast<uint32_t>(channel);
        item.recordType = 2000;
        item.begin = CJXTime(m_day.year(), m_day.month(), m_day.day());
        // The end is inclusive: with kHours at 3 the span runs from 00:00:00 to 02:59:59, the same
        // hours that Expected counts.
        item.end = CJXTime(m_day.year(), m_day.month(), m_day.day(), kHours - 1, 59, 59);
        return item;
    }
    // Asks the simulator itself how many pictures a search should find. The hour is read from the
    // two characters at offset 11, after a ten-character date and one separator, so "02" is
    // counted and "03" is not. An empty answer gives 0, because empty lines are skipped.
    int Expected(int channel) const
    {
        int count = 0;
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&pictures=%2")
                                                      .arg(channel)
                                                      .arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            count += line.mid(11, 2).toInt() < kHours ? 1 : 0;
        return count;
    }
    PictureCell* Cell() const { return panel->SelectedPictureCell(); }
    // Also true before anything was asked for, so waiting on it works only because a step sets the
    // busy state before its call returns. It tells that a fetch is over, not that it brought a
    // picture; the first test checks FetchStatus for that.
    bool Fetched() const { return !Cell()->TestState(CELL_STATE_BUSY); }

    // Shared by the search span and the expected count; changing it moves both together.
    static constexpr int kHours = 3;
    RefPtr<IVMSDataDEV> device;
    QDate m_day;
    std::unique_ptr<QWidget> host;
    PictureCellPanel* panel = nullptr;
};

} // namespace

TEST_F(PictureCellPanelTest, SearchStepsToTheLastPictureAndPicksOneByItsAddress)
{
    const int total = Expected(1) + Expected(3);
    // With fewer than two pictures the first would also be the last, and the stepping loop below
    // would not run.
    ASSERT_GE(total, 2) << "pictures on channels 1 and 3 in the morning";
    QSignalSpy working(panel, &PictureCellPanel::sigCellWorking);
    QSignalSpy shown(panel, &PictureCellPanel::sigPlayFileDesc);
    QSignalSpy end(panel, &PictureCellPanel::sigPlayFileFail);

    panel->PlayFirstPic();
    EXPECT_FALSE(Cell()->TestState(CELL_STATE_BUSY)) << "no stepping before a search";
    panel->StartSearch({Entry(1), Entry(3)});
    ASSERT_TRUE(WaitFor([&] { return !working.isEmpty(); }));
    EXPECT_TRUE(working.first().at(0).toBool());
    // One entry comes back per searched channel, in the order asked, each with its own file list.
    // The entries are used again further down to take an address from list 1.
    QVector<PictureListEntry> items;
    ASSERT_EQ(panel->GetDownloadItems(&items), CELL_OK);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].files->GetCount() + items[1].files->GetCount(), total);

    panel->PlayFirstPic();
    EXPECT_TRUE(Cell()->TestState(CELL_STATE_BUSY)) << "the waiting text shows while the picture comes";
    // Both conditions are needed: the busy state also ends when a fetch fails, and the picture
    // alone does not tell that the fetch is over.
    ASSERT_TRUE(WaitFor([&] { return Fetched() && !Cell()->Picture().isNull(); }));
    EXPECT_EQ(Cell()->FetchStatus(), CELL_OK);
    EXPECT_EQ(Cell()->Picture().size().width(), Cell()->width()) << "scaled to the cell";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().at(0).toInt(), 0);

    // the page's automatic stepping: next until the panel says there is none
    for (int step = 1; step < total; ++step) {
        // The first picture is already shown, so total - 1 steps reach the last one: with 5
        // pictures, steps 1 to 4 bring the announcements to 5. Waiting after each step keeps a new
        // step from overtaking a running fetch.
        panel->PlayNextPic();
        ASSERT_TRUE(WaitFor([&] { return Fetched(); }));
    }
    EXPECT_EQ(shown.size(), total);
    EXPECT_TRUE(end.isEmpty());
    const QString last = shown.last().at(1).toString();
    // One step too many is answered by sigPlayFileFail instead of sigPlayFileDesc. The cell must
    // keep both the last picture and its address, or a later step would have no place to start
    // from.
    panel->PlayNextPic();
    ASSERT_TRUE(WaitFor([&] { return !end.isEmpty(); }));
    EXPECT_TRUE(Fetched());
    EXPECT_FALSE(Cell()->Picture().isNull()) << "the last picture stays";
    EXPECT_EQ(Cell()->GetPictureCtrl()->CurrentUri(), last);

    // back at the first picture, previous finds nothing and says nothing
    panel->PlayFirstPic();
    ASSERT_TRUE(WaitFor([&] { return Fetched(); }));
    // Taken after the return to the first picture, which was announced once more, so a further
    // announcement can only come from the calls below.
    const int before = shown.size();
    panel->PlayPrevPic();
    ASSERT_TRUE(WaitFor([&] { return Fetched(); }));
    EXPECT_EQ(shown.size(), before);
    // The one signal is still that of the step past the last picture; stepping back before the
    // first adds none.
    EXPECT_EQ(end.size(), 1);

    // a picture of list 1 picked by its address
    const QString uri = QString::fromUtf8(items[1].files->GetTail()->GetUri().ToByteArray());
    // The list index and the address go together, and sigPlayFileDesc hands both back. The tail of
    // list 1 is a different picture from the first one now shown, so the wait ends on a real
    // change.
    panel->PlayFileDesc(1, uri);
    ASSERT_TRUE(WaitFor([&] { return shown.size() > before; }));
    EXPECT_EQ(shown.last().at(0).toInt(), 1);
    EXPECT_EQ(shown.last().at(1).toString(), uri);

    // closed: nothing shown, nothing offered
    Cell()->CloseCell();
    EXPECT_TRUE(Cell()->Picture().isNull());
    EXPECT_EQ(panel->GetDownloadItems(&items), CELL_ERR_FAILED);
}

TEST_F(PictureCellPanelTest, TheTickedPicturesAreDownloadedIntoThePictureFolder)
{
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_dir->filePath(QStringLiteral("pic"));
    // The dialog needs at least two rows, because rows 0 and 1 are ticked.
    ASSERT_GE(Expected(1), 2);
    QSignalSpy working(panel, &PictureCellPanel::sigCellWorking);
    panel->StartSearch({Entry(1)});
    ASSERT_TRUE(WaitFor([&] { return !working.isEmpty(); }));
    bool ticked = false;
    // Set before DownloadPictures because that call returns only when the dialog is done; the
    // timer fires inside the dialog's event loop and works it from there. The captured locals
    // outlive it, as the call runs within this function.
    QTimer::singleShot(200, [&] {
        auto* dialog = Visible<PicDownlodDlg>();
        if (!dialog)
            return;
        auto* view = dialog->findChild<QTableView*>(QStringLiteral("tableView"));
        ClickRowCheck(view, 0);
        ClickRowCheck(view, 1);
        // Set before the click that ends the choice, so the check after DownloadPictures tells a
        // dialog that never showed from a download that failed.
        ticked = true;
        ClickCenter(dialog->GetButton(1));
    });
    panel->DownloadPictures();
    ASSERT_TRUE(ticked) << "the dialog showed";
    const QDir folder(m_dir->filePath(QStringLiteral("pic/Download")));
    // The files arrive after the dialog has closed, hence the wait. Exactly two are expected, so
    // pictures that were not ticked must stay out of the folder.
    ASSERT_TRUE(WaitFor([&] { return folder.entryList(QDir::Files).size() == 2; }))
        << folder.entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    for (const QString& name : folder.entryList(QDir::Files))
        EXPECT_FALSE(QImage(folder.filePath(name)).isNull()) << name.toStdString();
}

TEST_F(PictureCellPanelTest, ACellThatGoesLeavesAnotherCellsSearch)
{
    // a second panel whose cell goes while this panel's cell searches
    auto other = std::make_unique<PictureCellPanel>(nullptr);
    other->SetSplitLayout(1, 1, -1, -1);
    // Two cells side by side give the panel a cell with index 1, separate from the cell 0 that
    // SetUp selected.
    panel->SetSplitLayout(2, 1, -1, -1);
    auto* going = qobject_cast<PictureCell*>(other->GetCellByIndex(0));
    auto* staying = qobject_cast<PictureCell*>(panel->GetCellByIndex(1));
    ASSERT_TRUE(going && staying);
    going->StartSearch({Entry(1)});
    staying->StartSearch({Entry(3)});
    // Deletes the searching cell with its panel straight after both searches were started and
    // before this thread waits for either, so its search can still be under way. What the deletion
    // cancels must be that cell's own work only.
    other.reset();
    ASSERT_TRUE(WaitFor([&] { return staying->TestState(CELL_STATE_WORKING); }))
        << "the other cell's search ran to its end";
    QVector<PictureListEntry> items;
    EXPECT_EQ(staying->GetDownloadItems(&items), CELL_OK);
    // One channel was searched, so one entry is offered, and none of the deleted cell's channel 1
    // is mixed in.
    EXPECT_EQ(items.size(), 1);
}
