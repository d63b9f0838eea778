// The plate panels fed by the blending thread as the real-time tab feeds them: the newest plate in place 0,
// the fifth pushing the first out, listed plates alone in the compare column with their colour, the tile's
// list line cut with its whole text as tool tip, a missing picture keeping the one before and one that came
// but does not decode leaving its place empty (also in the detail, which then saves nothing), live pictures
// scaled for their labels off the GUI thread, placeholders that open nothing; the record panel's tiles,
// selection and export ticks; the check trees and the quick add's filter and choice.
#include "lpr/detail/LprDetailDialog.h"
#include "lpr/detail/LprPlayControl.h"
#include "lpr/detail/LprQuickAddPlate.h"
#include "lpr/panels/LprComparePanel.h"
#include "lpr/panels/LprPassRecdPanel.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprPLibModelView.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/workers/IShowBlend.h"
#include "ui_LprPlayControl.h"
#include "ui_LprSnapshotPanel.h"
#include "ui_LprView.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/IJXSignal.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include "support/EventLoopWait.h"
#include "support/ImageBytes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// waits end with their outcome; the bound only stops a test that would hang
constexpr int kWaitMs = 30000;

// The packet carries encoded JPG bytes and no decoded image, so whoever receives it has to decode
// it.
RefPtr<CPacket> Jpeg(int width, int height, Qt::GlobalColor colour)
{
    return RefPtr<CPacket>(new CPacket(CPacket::KindPicture, PlainImage(width, height, colour, "JPG")));
}

// Builds one captured plate. The small plate picture and the scene are made once and shared by the
// records; the wide vehicle picture is null unless given. The new record comes back as a raw
// pointer, which the callers either wrap in a RefPtr or hand to the blend.
ILicencePlateInfo* Plate(const char* number, std::initializer_list<const char*> lists = {},
                         CPacket* extended = nullptr)
{
    static const RefPtr<CPacket> object = Jpeg(60, 20, Qt::white);
    static const RefPtr<CPacket> scene = Jpeg(320, 180, Qt::darkGray);
    tag_JXSMART_FRAME_LPROBJ block;
    std::strncpy(block.number, number, sizeof(block.number) - 1);
    int i = 0;
    // Names fill the slots from 0 upwards in the order given, so a caller must pass no more names
    // than the block has slots.
    for (const char* list : lists)
        std::strncpy(block.lists[i++], list, sizeof(block.lists[0]) - 1);
    auto* record = new ILicencePlateInfo(object.get(), extended, scene.get(), &block);
    record->SetChnName(QStringLiteral("Lane 1_Gate"));
    record->SetDevID(3);
    record->SetChnIndex(1);
    return record;
}

// Keeps the event loop running while it waits. Plates reach the panels from another thread, and a
// plain sleep would hold up the GUI work that puts them on the tiles. A false return means the
// time ran out.
bool WaitFor(const std::function<bool()>& done)
{
    return RunEventLoopUntil(done, kWaitMs, 10);
}

// Reads the whole text behind the label, so a number cut on a narrow tile still compares equal.
QString PlateOf(const LprView* tile)
{
    return tile->GetForm()->labPlate->fullText();
}
} // namespace

TEST(LprPanelsTest, TheNewestPlateTakesPlaceZeroAndListedOnesReachTheCompareColumn)
{
    LprSnapshotPanel strip;
    LprComparePanel column;
    strip.resize(820, 200);
    column.resize(260, 700);
    strip.show();
    column.show();
    IShowBlend blend;
    blend.SetPanel(&strip);
    blend.SetComparePanel(&column);
    // One plate goes first on its own, to show that it fills place 0 and leaves place 1 a
    // placeholder.
    blend.AddResult(Plate("P1"));
    blend.Deliver();
    ASSERT_TRUE(WaitFor([&] { return strip.GetTiles()[0]->HasContent(); }));
    EXPECT_EQ(PlateOf(strip.GetTiles()[0]), QStringLiteral("P1"));
    EXPECT_FALSE(strip.GetTiles()[1]->HasContent());

    // These four go out in one delivery, oldest first, so P5 must end in place 0 and P1 drop off
    // the end. The lower-case "blocklist" of P4 checks that list names match in any case.
    blend.AddResult(Plate("P2", {"Allowlist"}));
    blend.AddResult(Plate("P3"));
    blend.AddResult(Plate("P4", {"blocklist"}));
    blend.AddResult(Plate("P5", {"Allowlist", "Blocklist"}));
    blend.Deliver();
    const char* const expected[] = {"P5", "P4", "P3", "P2"};
    // P5 was added last, so once it stands in place 0 the other places can be read without another
    // wait.
    ASSERT_TRUE(WaitFor([&] { return PlateOf(strip.GetTiles()[0]) == QLatin1String("P5"); }));
    for (int place = 0; place < 4; ++place)
        EXPECT_EQ(PlateOf(strip.GetTiles()[place]), QLatin1String(expected[place])) << place;
    // Five plates came but the strip has room for four, and the count follows what is shown.
    EXPECT_EQ(strip.GetShownCount(), 4);

    // the column: P5 (both lists, white), P4 (block, red, any case), P2 (allow, green); P1 and P3 never
    ASSERT_TRUE(WaitFor([&] { return PlateOf(column.GetTiles()[0]) == QLatin1String("P5"); }));
    EXPECT_EQ(PlateOf(column.GetTiles()[1]), QStringLiteral("P4"));
    EXPECT_EQ(PlateOf(column.GetTiles()[2]), QStringLiteral("P2"));
    EXPECT_FALSE(column.GetTiles()[3]->HasContent());
    EXPECT_TRUE(column.GetTiles()[0]->GetForm()->labAlarm->styleSheet().contains(QStringLiteral("#ffffff")));
    EXPECT_TRUE(column.GetTiles()[1]->GetForm()->labAlarm->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_TRUE(column.GetTiles()[2]->GetForm()->labAlarm->styleSheet().contains(QStringLiteral("#00f160")));
    // The strip leaves the list line hidden even for a listed plate. isVisibleTo asks about the
    // label within its tile, whatever the state of the windows around it.
    EXPECT_FALSE(strip.GetTiles()[0]->GetForm()->labAlarm->isVisibleTo(strip.GetTiles()[0]));

    strip.ClearResults();
    EXPECT_EQ(strip.GetShownCount(), 0);
    EXPECT_FALSE(strip.GetTiles()[0]->HasContent());
    // Both panels are taken off the blend while they still exist, so no later delivery can reach a
    // panel that is going away.
    blend.SetPanel(nullptr);
    blend.SetComparePanel(nullptr);
}

TEST(LprPanelsTest, ATileCutsItsListLineAndKeepsAPictureAMissingOneWouldLose)
{
    LprView tile;
    tile.resize(343, 214);
    tile.SetListLabelShown(true);
    tile.show();
    const RefPtr<CPacket> wide = Jpeg(200, 120, Qt::red);
    RefPtr<ILicencePlateInfo> first(
        Plate("AB123", {"Allowlist", "Blocklist", "Visitors-with-a-long-name"}, wide.get()));
    // Type 3 stands for a plate on both lists, the case the rules show in white.
    first->SetListType(3);
    tile.SetInfo(first.get());
    ASSERT_TRUE(WaitFor([&] { return tile.HasContent(); }));
    QLabel* line = tile.GetForm()->labAlarm;
    // Sixty pixels cannot hold the three joined names. Refresh() is called after the width change
    // because the cut depends on the label's width at that moment.
    line->setFixedWidth(60);
    tile.Refresh();
    EXPECT_EQ(line->toolTip(), QStringLiteral("Allowlist,Blocklist,Visitors-with-a-long-name"));
    EXPECT_TRUE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
    // At 2000 pixels the whole line fits. The tool tip must then be cleared, otherwise the tip of
    // the earlier cut would stay.
    line->setFixedWidth(2000);
    tile.Refresh();
    EXPECT_EQ(line->toolTip(), QString());
    EXPECT_EQ(line->textFormat(), Qt::PlainText) << "a device's list names are never markup";

    // the next plate has no wide picture: the tile keeps the red one
    RefPtr<ILicencePlateInfo> second(Plate("CD456"));
    // HasContent() is already true from the first plate, so the wait has to look at the number to
    // know that the second has arrived.
    tile.SetInfo(second.get());
    ASSERT_TRUE(WaitFor([&] { return PlateOf(&tile) == QLatin1String("CD456"); }));
    RefPtr<LprInfoSnapshot> copy(tile.GetSnapshotCopy());
    ASSERT_FALSE(copy->secondPicture.isNull());
    // JPG is lossy, so the centre pixel of the 200 by 120 picture is tested as clearly red and not
    // as exactly 255.
    EXPECT_GT(qRed(copy->secondPicture.pixel(100, 60)), 200);
    EXPECT_EQ(copy->plateNumber, QStringLiteral("CD456"));
    EXPECT_TRUE(copy->captured.isValid()) << "the whole date for the clip";
    // Eight characters is a bare time of day such as 07:08:09. The date is not in this text, which
    // is why the snapshot also carries the full capture time.
    EXPECT_EQ(copy->captureTime.size(), 8);
}

TEST(LprPanelsTest, PicturesThatCameButDoNotDecodeLeaveNoEarlierCarOnTheTileOrInItsDetail)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    LprSnapshotPanel strip;
    strip.resize(820, 200);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    IShowBlend blend;
    blend.SetPanel(&strip);
    const RefPtr<CPacket> wide = Jpeg(200, 120, Qt::red);
    // A good plate goes first so that there is an earlier car's picture which could wrongly stay
    // behind.
    blend.AddResult(Plate("GOOD1", {}, wide.get()));
    blend.Deliver();
    LprView* tile = strip.GetTiles()[0];
    ASSERT_TRUE(WaitFor([&] { return PlateOf(tile) == QLatin1String("GOOD1"); }));
    ASSERT_FALSE(tile->GetForm()->labBig->pixmap(Qt::ReturnByValue).isNull());

    // the next car: its three pictures came, and none of them is a picture
    const RefPtr<CPacket> broken(new CPacket(CPacket::KindPicture, QByteArray("not a picture at all")));
    tag_JXSMART_FRAME_LPROBJ block;
    std::strncpy(block.number, "BAD2", sizeof(block.number) - 1);
    // The three packets are there but hold no picture, which differs from passing null. A null
    // picture keeps the one before; one that came and fails to decode must empty its place, or the
    // old car would appear under the new number.
    auto* next = new ILicencePlateInfo(broken.get(), broken.get(), broken.get(), &block);
    next->SetChnName(QStringLiteral("Lane 1_Gate"));
    blend.AddResult(next);
    blend.Deliver();
    // Place 0 is asked for again, so the test does not rely on the same widget staying there when
    // a new plate moves the others along.
    tile = strip.GetTiles()[0];
    ASSERT_TRUE(WaitFor([&] { return PlateOf(tile) == QLatin1String("BAD2"); }));
    EXPECT_TRUE(tile->GetForm()->labBig->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(tile->GetForm()->labSmall->pixmap(Qt::ReturnByValue).isNull());
    RefPtr<LprInfoSnapshot> kept(tile->GetSnapshotCopy());
    EXPECT_TRUE(kept->SceneBytes().isEmpty()) << "the earlier car's scene under the new plate";

    // the operator opens the tile's detail and saves its picture: nothing is written
    QString saved;
    bool closed = false;
    // The detail is modal and holds up the code that opened it. The timer is therefore started
    // before the double click; it ticks inside the dialog's own event loop and plays the operator.
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<LprDetailDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up, or after the script has run, do nothing.
        // Without the flag a late tick could press the buttons a second time.
        if (!dialog || closed)
            return;
        LprPlayControl* control = dialog->GetPlayControl();
        // The chooser is replaced so that saving goes to the temporary folder and no folder dialog
        // waits for an answer.
        control->SetFolderChooser([&folder] { return folder.path(); });
        QTest::mouseClick(control->GetForm()->btndownload, Qt::LeftButton);
        // Taken while the dialog is still open, since its control may not outlive it.
        saved = control->LastSavedPicture();
        closed = true;
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("btnClose"));
        // A click works only on a visible button. reject() covers the other case, so the modal
        // loop ends either way and the test cannot hang in it.
        if (close && close->isVisible())
            QTest::mouseClick(close, Qt::LeftButton);
        else
            dialog->reject();
    });
    script.start();
    // This call comes back only after the script has closed the dialog.
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    script.stop();
    // Had no detail opened, saved and the folder would be empty too, and the two checks below
    // would pass for the wrong reason.
    ASSERT_TRUE(closed) << "the detail opened";
    EXPECT_TRUE(saved.isEmpty()) << saved.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    blend.SetPanel(nullptr);
}

TEST(LprPanelsTest, LivePlatesComeWithPicturesScaledForTheirLabels)
{
    QWidget page;
    auto* layout = new QHBoxLayout(&page);
    auto* strip = new LprSnapshotPanel(&page);
    auto* column = new LprComparePanel(&page);
    layout->addWidget(strip, 1);
    layout->addWidget(column);
    // The column has a fixed width and the strip takes the rest, so the two panels have picture
    // labels laid out under different conditions.
    column->setFixedWidth(260);
    page.resize(1100, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    IShowBlend blend;
    blend.SetPanel(strip);
    blend.SetComparePanel(column);
    // At 640 by 360 the source does not have the labels' size, so a picture that was never scaled
    // is told apart by its size alone.
    const RefPtr<CPacket> vehicle = Jpeg(640, 360, Qt::red);
    // the first plates open the tiles' picture side; those after them come scaled
    for (const char* number : {"P1", "P2", "P3", "P4", "P5"})
        blend.AddResult(Plate(number, {"Blocklist"}, vehicle.get()));
    blend.Deliver();
    ASSERT_TRUE(WaitFor([&] { return PlateOf(column->GetTiles()[0]) == QLatin1String("P5"); }));
    // Gathers the tiles of both panels. The plates are all on the block list, so the column fills
    // along with the strip.
    const QList<LprView*> tiles = strip->GetTiles() + column->GetTiles();
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(tiles.begin(), tiles.end(),
                           [](const LprView* tile) { return tile->HasContent(); });
    }));
    // the shown tiles have laid out their labels: the next plates are decoded at those sizes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // These plates arrive after the labels have their final sizes, which the blending thread needs
    // to scale for. P9 is the last and marks the end of the batch.
    for (const char* number : {"P6", "P7", "P8", "P9"})
        blend.AddResult(Plate(number, {"Blocklist"}, vehicle.get()));
    blend.Deliver();
    ASSERT_TRUE(WaitFor([&] { return PlateOf(column->GetTiles()[0]) == QLatin1String("P9"); }));
    // every tile has repainted its pictures
    ASSERT_TRUE(WaitFor([&] {
        // An empty pixmap has size 0 by 0, so this waits both for a picture to be there and for it
        // to match its label.
        return std::all_of(tiles.begin(), tiles.end(), [](const LprView* tile) {
            const QLabel* big = tile->GetForm()->labBig;
            return big->pixmap(Qt::ReturnByValue).size() == big->size();
        });
    }));
    // the labels got pictures of their own size, scaled on the blending thread
    for (const LprPanelBase* panel :
         {static_cast<LprPanelBase*>(strip), static_cast<LprPanelBase*>(column)}) {
        for (const LprView* tile : panel->GetTiles()) {
            const QLabel* big = tile->GetForm()->labBig;
            const QPixmap bigPicture = big->pixmap(Qt::ReturnByValue);
            ASSERT_FALSE(bigPicture.isNull());
            EXPECT_EQ(bigPicture.size(), big->size());
            // The centre pixel is still red, so the scaled picture is the vehicle and not merely
            // an image of the right size.
            EXPECT_GT(qRed(bigPicture.toImage().pixel(big->width() / 2, big->height() / 2)), 200);
            const QLabel* small = tile->GetForm()->labSmall;
            const QPixmap smallPicture = small->pixmap(Qt::ReturnByValue);
            ASSERT_FALSE(smallPicture.isNull());
            EXPECT_EQ(smallPicture.size(), small->size());
            // and keeps no picture larger than it shows
            RefPtr<LprInfoSnapshot> copy(tile->GetSnapshotCopy());
            // The snapshot itself holds the scaled image and not the 640 by 360 one, which keeps
            // the memory per tile down to what is on screen.
            EXPECT_EQ(copy->secondPicture.size(), big->size());
            EXPECT_FALSE(copy->sceneBytes.isEmpty()) << "the scene stays as it came, for the detail";
        }
    }
    // a record's tile, filled on the GUI thread, lets its labels scale the pictures
    LprView record;
    record.resize(343, 214);
    record.show();
    auto* snapshot = new LprInfoSnapshot();
    snapshot->secondPicture = QImage(640, 360, QImage::Format_RGB32);
    snapshot->secondPicture.fill(Qt::blue);
    record.SetSnapshot(snapshot);
    // The creator's reference is given up once the tile has the snapshot; keeping it would leak
    // the object.
    snapshot->Release();
    const QPixmap recordPicture = record.GetForm()->labBig->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(recordPicture.isNull());
    // The pixmap keeps its full 640 by 360 here. Nothing was scaled beforehand, so the fitting is
    // left to the label when it paints.
    EXPECT_EQ(recordPicture.size(), QSize(640, 360));
    blend.SetPanel(nullptr);
    blend.SetComparePanel(nullptr);
}

namespace {
// Stands in for a panel and counts the requests to open a detail. It calls itself no record panel,
// so tiles and dialogs treat it as a live one.
class CountingMediator : public ILprPanelMediator
{
public:
    void ShowDetailAt(int) override {}
    void OpenDetail(LprView*) override { ++opened; }
    bool IsRecordPanel() const override { return false; }
    int opened = 0;
};
} // namespace

TEST(LprPanelsTest, APlaceholderOpensNothingAndTheStripFollowsItsWidth)
{
    CountingMediator mediator;
    // Declared after the mediator and so destroyed before it; the tile's pointer to the mediator
    // stays valid for the tile's whole life.
    LprView tile;
    tile.SetMediator(&mediator);
    tile.resize(200, 120);
    tile.show();
    // The tile was never given a plate, so the double click has to stop at the tile and not reach
    // the mediator.
    QTest::mouseDClick(&tile, Qt::LeftButton);
    EXPECT_EQ(mediator.opened, 0);

    LprSnapshotPanel strip;
    // the panels answer their mediator interface by its name
    EXPECT_EQ(qobject_cast<ILprPanelMediator*>(&strip), static_cast<ILprPanelMediator*>(&strip));
    LprPassRecdPanel records;
    EXPECT_EQ(qobject_cast<ILprPanelMediator*>(&records), static_cast<ILprPanelMediator*>(&records));
    strip.resize(1000, 300);
    // The hint is worked out from the width of 1000; the height of 300 given above plays no part
    // in it.
    EXPECT_EQ(strip.sizeHint().height(), 208);
    // The first click folds the strip down to its button bar, and the hint shrinks with it so that
    // a layout can free the room. The second click must bring back exactly the 208 of before.
    QTest::mouseClick(strip.GetForm()->btnHideOrShow, Qt::LeftButton);
    EXPECT_FALSE(strip.GetForm()->wgtcontent->isVisibleTo(&strip));
    EXPECT_EQ(strip.sizeHint().height(), strip.GetForm()->wgtbtn->height());
    QTest::mouseClick(strip.GetForm()->btnHideOrShow, Qt::LeftButton);
    EXPECT_EQ(strip.sizeHint().height(), 208);
}

TEST(LprPanelsTest, TheRecordPanelFillsSelectsAndTicksItsTiles)
{
    LprPassRecdPanel panel;
    panel.resize(948, 684);
    panel.show();
    panel.SetViewCount(8);
    ASSERT_EQ(panel.GetTiles().size(), 8);
    QList<LprPassRecord> records;
    for (int i = 0; i < 5; ++i)
        records.append({QStringLiteral("Lane %1").arg(i), QStringLiteral("10:00:0%1").arg(i),
                        QStringLiteral("R%1").arg(i), QByteArray(), QByteArray(), QByteArray()});
    // Tile 0 starts at records[2]. Of the five records three are left, so tiles 0 to 2 show R2 to
    // R4 and tile 3 stays a placeholder.
    panel.ShowRecords(3, 1, 2, records);
    EXPECT_EQ(PlateOf(panel.GetTiles()[0]), QStringLiteral("R2"));
    EXPECT_EQ(PlateOf(panel.GetTiles()[2]), QStringLiteral("R4"));
    EXPECT_FALSE(panel.GetTiles()[3]->HasContent()) << "tiles past the records keep what they showed";
    LprView* kept = panel.GetTiles()[0];
    // Asking for the count already in place must not rebuild the tiles, as that would throw away
    // what they show.
    panel.SetViewCount(8);
    EXPECT_EQ(panel.GetTiles()[0], kept);

    QSignalSpy enable(&panel, &LprPassRecdPanel::sigDetailEnable);
    QTest::mouseClick(panel.GetTiles()[1], Qt::LeftButton);
    ASSERT_EQ(enable.count(), 1);
    // takeFirst() also empties the spy, so each count below starts again from zero.
    EXPECT_TRUE(enable.takeFirst().at(0).toBool());
    QTest::mouseClick(panel.GetTiles()[1], Qt::LeftButton);
    EXPECT_EQ(enable.count(), 0) << "a second click on the selected tile says nothing";
    // Tile 6 lies past the three records. Selecting it still reports a change, but with false,
    // since there is no detail to open.
    QTest::mouseClick(panel.GetTiles()[6], Qt::LeftButton);
    ASSERT_EQ(enable.count(), 1);
    EXPECT_FALSE(enable.takeFirst().at(0).toBool()) << "a placeholder";
    // The tiles run from 0 to 7, so 8 is one past the end and leaves nothing selected.
    panel.SelectIndex(8);
    EXPECT_EQ(panel.SelectedView(), nullptr);

    QSignalSpy ticks(&panel, &LprPassRecdPanel::sigExportItem);
    panel.SetCheckable(true);
    panel.GetTiles()[2]->GetCheckBox()->setChecked(true);
    panel.GetTiles()[4]->GetCheckBox()->setChecked(true);
    // Two ticks gave two signals. Turning the boxes off unticks both tiles and sends two more,
    // with false and in tile order, 2 and then 4, so a listener can drop them from its export.
    panel.SetCheckable(false);
    ASSERT_EQ(ticks.count(), 4);
    EXPECT_EQ(ticks.at(2).at(0).toBool(), false);
    EXPECT_EQ(ticks.at(2).at(1).toInt(), 2);
    EXPECT_EQ(ticks.at(3).at(1).toInt(), 4);
    panel.SetViewCount(0);
    EXPECT_TRUE(panel.GetTiles().isEmpty());
}

namespace {
// Builds an unnamed root with one device and a library for each name, with ids counting up from
// 10. Parents hold references to their children, so the returned root alone keeps the whole tree
// alive after the local pointers are gone.
RefPtr<IVMSDataPLIB> LibraryTree(const QString& device, const QStringList& names)
{
    RefPtr<IVMSDataPLIB> root(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> node(new IVMSDataPLIB());
    node->SetName(device);
    root->AddChild(node.get());
    int id = 10;
    for (const QString& name : names) {
        RefPtr<IVMSDataPLIB> library(new IVMSDataPLIB());
        library->SetName(name);
        library->SetLibraryId(id++);
        library->SetNodeFlags(IVMSDataPLIB::kLibraryNode);
        node->AddChild(library.get());
    }
    return root;
}
} // namespace

TEST(LprPanelsTest, TheQuickAddFiltersItsLibrariesAndChoosesTheTickedShownOnes)
{
    LprQuickAddPlate chooser;
    // Staff gets id 10 and Visitors id 11; the choice at the end is checked against these.
    const RefPtr<IVMSDataPLIB> tree =
        LibraryTree(QStringLiteral("NVR-1"), {QStringLiteral("Staff"), QStringLiteral("Visitors")});
    chooser.SetLibraries(tree.get());
    LprPLibModelView* view = chooser.GetTree();
    QStandardItemModel* model = view->GetModel();
    // The unnamed root has no row of its own, so the device is the first top item. The item
    // belongs to the model and must not be deleted here.
    QStandardItem* device = model->item(0);
    ASSERT_EQ(device->rowCount(), 2);
    // Filtering hides rows in the view and removes none from the model, so this index stays valid
    // through the cases below.
    const QModelIndex top = device->index();

    // "Sta" finds Staff and keeps the device visible, since a library cannot show without its
    // parent. "NVR" finds the device by its own name, which does not bring its libraries along.
    // The empty text brings everything back, so no case may leave a row hidden for good.
    const struct
    {
        const char* filter;
        bool device, staff, visitors;
    } cases[] = {{"Sta", true, true, false},
                 {"sta", false, false, false}, // libraries match with case, the device node then hides
                 {"NVR", true, false, false},
                 {"C++(", false, false, false}, // matched as text, not as a pattern
                 {"", true, true, true}};
    for (const auto& c : cases) {
        // Setting the text filters at once; the rows are read straight after, with no event loop
        // in between.
        chooser.GetFilter()->setText(QString::fromUtf8(c.filter));
        EXPECT_EQ(!view->isRowHidden(0, QModelIndex()), c.device) << c.filter;
        EXPECT_EQ(!view->isRowHidden(0, top), c.staff) << c.filter;
        EXPECT_EQ(!view->isRowHidden(1, top), c.visitors) << c.filter;
    }

    // ticking the device ticks both; unticking one leaves it partly checked
    device->setCheckState(Qt::Checked);
    EXPECT_EQ(device->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(device->child(1)->checkState(), Qt::Checked);
    // From here on only Staff is ticked, which leaves id 10 as the one possible choice.
    device->child(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(device->checkState(), Qt::PartiallyChecked);

    // Starts with -1, so an empty list afterwards shows that the callback ran and wrote it.
    QList<int> chosen{-1};
    int commits = 0;
    RefPtr<IJXCallback> callback(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef* data, IJXRef*) {
        ++commits;
        // The ids are copied out during the call, so the test need not keep the choice object.
        chosen = dynamic_cast<LprLibraryChoice*>(data)->ids;
        return 0L;
    }));
    chooser.GetSignal()->Attach(callback.get());
    chooser.show();
    QPushButton* confirm = chooser.findChild<QPushButton*>(QStringLiteral("btnConfirm"));
    ASSERT_NE(confirm, nullptr);
    // "Vis" hides the ticked Staff and leaves the unticked Visitors showing. Confirming still
    // commits, with an empty choice.
    QTest::keyClicks(chooser.GetFilter(), QStringLiteral("Vis"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(chosen.isEmpty()) << "a ticked library the filter hides is not chosen";
    // The chooser is shown again so that its button can take the second click.
    chooser.show();
    chooser.GetFilter()->clear();
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Clearing the filter brings Staff back with its tick, so hiding a library only leaves it out
    // of the choice and does not untick it.
    EXPECT_EQ(chosen, QList<int>{10});
    // The lambda refers to local variables, so it is detached before they go out of scope.
    chooser.GetSignal()->Detach(callback.get());
}

TEST(LprPanelsTest, TheDetailDialogShowsAResultAndSteps)
{
    CountingMediator mediator;
    LprDetailDialog dialog(0, 3, &mediator);
    RefPtr<LprInfoSnapshot> result(new LprInfoSnapshot());
    result->channel = QStringLiteral("Lane 1_Gate");
    result->plateNumber = QStringLiteral("AB123CD");
    result->captureTime = QStringLiteral("07:08:09");
    result->listType = 3;
    result->listText = QStringLiteral("Allowlist,Blocklist");
    dialog.ShowListLabel(true);
    // A null result is ignored together with its index: the dialog stays at -1 and does not take
    // the 2.
    dialog.SetResult(nullptr, 2);
    EXPECT_EQ(dialog.GetIndex(), -1);
    dialog.SetResult(result.get(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.GetIndex(), 0);
    // The third reference is the test's own.
    EXPECT_EQ(result->GetRef(), 3) << "the dialog and its clip control hold one reference each";
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("labAlarm"))
                    ->styleSheet()
                    .contains(QStringLiteral("#ffffff")));
    // The first of three results on a live panel is the newest, so there is an older one to step
    // to and no newer one.
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnprv"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnnxt"))->isEnabled());
    // The request for tab 2 is not followed with this result, and the first tab stays in front.
    dialog.SwitchTab(2);
    EXPECT_EQ(dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentIndex(), 0);
}
