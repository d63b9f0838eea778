// The AI-detection page with the simulator: channels opened from the group tree's messages (rights asked,
// the cells' screen respected), detections arriving as tiles with pictures, the 21st replacing place 0,
// the filter boxes and the refresh toggle, and closing every window emptying the list.
#include "SmartTabFixture.h"

#include "smart/SmartDetectTabWidget.h"
#include "smart/detect/PageSmartDetect.h"
#include "smart/detect/RealtimeResult.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/frames/SmartChannelTable.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/records/ISmartShapeInfo.h"
#include "ui_RealtimeResult.h"
#include "ui_SmartPreviewWidget.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/SmartActionCtrl.h"
#include "preview/tree/GroupChanWidget.h"
#include "base/FileChoosers.h"
#include "settings/config/SysConfig.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/UserRights.h"
#include "Plimsa/VMSPermWidget.h"

#include "support/DragMessages.h"
#include "support/WidgetClicks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {
// Key of the rights map given to ApplyUserAOL in the first test; the items listed under this key
// are the channels the operator may open, and an empty list opens none.
constexpr int kRightPreview = 9;
// Stands both for the group a message comes from and, in a Group message, for the one id listed,
// so that the whole group is opened.
constexpr uint32_t kDefaultGroup = 99999999;

// With a Group source the ids name groups; with VideoItems they name single channels and groupId
// tells which group they were taken from.
QString GroupMessage(int source, uint32_t groupId, const QList<uint32_t>& ids)
{
    return DragMessages::Text(source, groupId, ids);
}

// The accessors walk from the fixture's tab to the page, its preview and its result list on each
// call, so no test holds a stale pointer. A test feeds messages to the preview, waits until the
// simulator counts a reader on the channel, raises detections there and then looks at the list.
class PageSmartDetectTest : public SmartTabFixture<SmartDetectTabWidget>
{
protected:
    PageSmartDetectTest() : SmartTabFixture(114, QSize(1400, 800)) {}

    PageSmartDetect* Page() const { return m_tab->GetRealtimePage(); }
    SmartPreviewWidget* Preview() const { return Page()->GetPreview(); }
    PreviewCellPanel* Cells() const { return Preview()->GetCellPanel(); }
    RealtimeResultListPanel* List() const { return Page()->GetResultPanel(); }
    // Counts the playing windows afresh at each call, which lets it serve as a condition polled by
    // WaitFor while streams are still opening.
    int Working() const
    {
        int working = 0;
        for (int i = 0; i < Cells()->GetCellCount(); ++i)
            working += Cells()->IsCellWorking(i) ? 1 : 0;
        return working;
    }
};
} // namespace

// Goes through three states of rights in turn: all four channels, two of them, none. Between the
// states the windows are closed and the recorded signals cleared, because the counts below are
// totals and not differences.
TEST_F(PageSmartDetectTest, AGroupOpensWithinTheScreenAndRefusedChannelsAreTold)
{
    QStringList notices;
    // Context object of the connection: being declared after notices, it is destroyed first, which
    // cuts the link to the singleton before the list that the lambda writes to goes away.
    QObject guard;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, &guard,
                     [&notices](const QString&, const QString& text, int) { notices << text; });
    QSignalSpy reported(Preview(), &SmartPreviewWidget::sigCellPlayInfo);
    // four channels onto window 2 of the 2 x 2 layout: windows 2 and 3 take the first two
    Preview()->OnAddChannelIndex(2, GroupMessage(PreviewDragDropMSg::Group, kDefaultGroup, {kDefaultGroup}));
    // The count is read without waiting, so the signal has to be emitted inside the call. Opening
    // at window 2 leaves 4 - 2 = 2 places, yet all four channels are reported: reporting depends
    // on the rights and not on a free window.
    EXPECT_EQ(reported.count(), kChannels) << "every granted channel is reported";
    ASSERT_TRUE(WaitFor([this] { return Working() == 2; }));
    EXPECT_TRUE(Cells()->IsCellWorking(2));
    EXPECT_TRUE(Cells()->IsCellWorking(3));
    // The table follows the reports and not the windows, so it holds four entries while two
    // windows play.
    EXPECT_EQ(Page()->GetChannelTable().Count(), kChannels);
    // keyed by the smart address of the recorder's channel (host, port and channel only)
    SmartChannelInfo first;
    ASSERT_TRUE(Page()->GetChannelTable().Find(SmartAddress(1), &first));
    EXPECT_EQ(first.chnIndex, 1);
    EXPECT_EQ(first.label, QStringLiteral("Door 1_Gate NVR"));
    EXPECT_EQ(first.fromRecorder, 1);
    EXPECT_TRUE(notices.isEmpty());
    // both smart streams run, one reader each
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1 && Readers(2) == 1; }));
    // the same channel reported again keeps its one entry
    Preview()->OnAddChannelIndex(0,
                                 GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, {m_items[0]}));
    EXPECT_EQ(Page()->GetChannelTable().Count(), kChannels);

    // a double click while the selected window plays empties it
    Cells()->SelectCell(3);
    // The message names the fourth item while window 3 plays channel 2. An empty window afterwards
    // shows that the double click closes what plays and does not switch to the channel in the
    // message.
    Preview()->OnAddChannel(GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, {m_items[3]}));
    EXPECT_FALSE(Cells()->IsCellWorking(3));
    ASSERT_TRUE(WaitFor([] { return Readers(2) == 0; })) << "its stream closes with the last cell";

    // an operator allowed two of the four channels
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{kRightPreview,
          {__AolAct{true, static_cast<int>(m_items[0]), static_cast<int>(kDefaultGroup), 0},
           __AolAct{true, static_cast<int>(m_items[1]), static_cast<int>(kDefaultGroup), 0}}}},
        USER_TYPE_OPERATOR);
    // Window 2 still plays channel 1 from the first part; without closing it the count of working
    // windows below would not start from zero.
    Preview()->OnCloseAll();
    reported.clear();
    Preview()->OnAddChannelIndex(0, GroupMessage(PreviewDragDropMSg::Group, kDefaultGroup, {kDefaultGroup}));
    // Two channels are refused but one notice is expected: the refusals of one message are told
    // together.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(), QCoreApplication::translate("QObject", "K0215_TheresChannelNoAuth"));
    EXPECT_EQ(reported.count(), 2);
    ASSERT_TRUE(WaitFor([this] { return Working() == 2; }));
    // none allowed: nothing opens
    ZODUD::VMSPermWidget::ApplyUserAOL({{kRightPreview, {}}}, USER_TYPE_OPERATOR);
    Preview()->OnCloseAll();
    reported.clear();
    // The notice of the partial refusal has to go, or the size check below would count two.
    notices.clear();
    Preview()->OnAddChannelIndex(0, GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, m_items));
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(Working(), 0);
    // When nothing at all is granted the text differs from that of a partial refusal, and again it
    // comes once for the four channels.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(), QCoreApplication::translate("QObject", "K4755_ErrNoPri"));
}

TEST_F(PageSmartDetectTest, DetectionsArriveAsTilesAndTheTwentyFirstReplacesPlaceZero)
{
    Preview()->OnAddChannelIndex(0,
                                 GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, {m_items[0]}));
    // The detection travels over the channel's smart stream, so the reader has to be there before
    // anything is raised.
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; }));
    ASSERT_FALSE(RaiseDetection(1, SMART_KIND_FACE).isEmpty());
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 1; }));
    const RealtimeResult* tile = List()->TileAt(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetForm()->objLbl->text(), QCoreApplication::translate("QObject", "K8031_Face"));
    EXPECT_EQ(tile->GetForm()->addrLbl->fullText(), QStringLiteral("Door 1_Gate NVR"));
    // Asks for a copy of the pixmap, the overload that does not return a pointer into the label.
    const QPixmap picture = tile->GetForm()->imgLbl->pixmap(Qt::ReturnByValue);
    EXPECT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), RealtimeResult::kPictureWidth);
    EXPECT_EQ(tile->GetForm()->timeLbl->fullText().size(), 19);

    // One face and twenty humans make 21 results. The change of kind is what later tells the new
    // result at place 0 from the face that was there first.
    RaiseDetection(1, SMART_KIND_HUMAN, 20);
    // Taken counts results that have since been replaced too, so it reaches 21 while the number of
    // tiles stays at kPlaces.
    ASSERT_TRUE(WaitFor([this] { return List()->Taken() == 21; }));
    ASSERT_TRUE(WaitFor(
        [this] { return List()->ResultAt(0) && List()->ResultAt(0)->GetKind() == SMART_KIND_HUMAN; }));
    EXPECT_EQ(List()->TileCount(), RealtimeResultListPanel::kPlaces);
    // every result once, in the order made: place p holds the (p + 1)-th, place 0 the 21st
    EXPECT_EQ(List()->ResultAt(0)->GetSerial(), List()->ResultAt(19)->GetSerial() + 1);
    // With s as the serial of the replaced face, places 1 to 19 hold s + 1 to s + 19 and place 0
    // holds s + 20. The loop starts at 1 because the step from place 0 to place 1 goes backwards;
    // a lost, doubled or swapped result breaks one of the steps.
    for (int place = 1; place < 19; ++place)
        EXPECT_EQ(List()->ResultAt(place + 1)->GetSerial(), List()->ResultAt(place)->GetSerial() + 1)
            << place;
    // A cast across to the shape interface, which gives null for a result that does not implement
    // it. The pointer is used before OnCloseAll, after which the list no longer gives out this
    // result.
    const auto* first = dynamic_cast<ISmartShapeInfo*>(List()->ResultAt(0));
    ASSERT_NE(first, nullptr);
    // The path is known before the picture is on the disk, hence the wait.
    EXPECT_TRUE(WaitFor([first] { return QFile::exists(first->GetObjectPicturePath()); }));

    // closing every window empties the list; the next result takes place 0 again
    Preview()->OnCloseAll();
    // Read without waiting: closing the windows has to empty the list within the call.
    EXPECT_EQ(List()->TileCount(), 0);
    EXPECT_EQ(List()->ResultAt(0), nullptr);
}

// The operator picks another picture folder on the file-save settings page while a channel plays: the next
// snapshots go to the new folder, where the page's snapshot folder now points too.
TEST_F(PageSmartDetectTest, SnapshotsFollowThePictureFolderTheSettingsPageSaves)
{
    Preview()->OnAddChannelIndex(0,
                                 GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, {m_items[0]}));
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; }));
    RaiseDetection(1, SMART_KIND_HUMAN);
    ASSERT_TRUE(WaitFor([this] { return List()->ResultAt(0) != nullptr; }));
    const auto* before = dynamic_cast<ISmartShapeInfo*>(List()->ResultAt(0));
    ASSERT_NE(before, nullptr);
    // Checked before the settings change, so that the two paths show the move from one folder to
    // the other.
    EXPECT_TRUE(before->GetObjectPicturePath().startsWith(m_pictures + QStringLiteral("/smartSnapshot/")));

    const QString moved = m_dir->filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkpath(moved));
    // Stands in for the folder dialog, so the click on the button gets the path at once and no
    // modal window stops the test. The path is captured by value.
    FileChoosers::SetChooser(
        [moved](FileChoosers::Ask, const QString&, const QString&, const QString&) { return moved; });
    SysConfig settings;
    settings.resize(900, 600);
    settings.show();
    auto* rows = settings.findChild<QListWidget*>(QStringLiteral("listWidget"));
    ASSERT_NE(rows, nullptr);
    // The row brings up the file-save page; its buttons must be on screen to be clicked.
    WidgetClicks::ClickRow(rows, rows->model()->index(SysConfig::RowFileSave, 0));
    auto* choose = settings.findChild<QPushButton*>(QStringLiteral("imgpathPb"));
    ASSERT_NE(choose, nullptr);
    WidgetClicks::ClickCenter(choose);
    EXPECT_EQ(settings.findChild<QLineEdit*>(QStringLiteral("imgpath"))->text(), moved);
    WidgetClicks::ClickCenter(settings.findChild<QPushButton*>(QStringLiteral("btnSave")));
    // The chooser is held outside this test, so it is taken out again once the page has used it.
    FileChoosers::SetChooser(nullptr);
    // Fatal on purpose: if the configuration did not take the folder, the next detection would
    // prove nothing about the snapshots.
    ASSERT_EQ(JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder, moved);

    RaiseDetection(1, SMART_KIND_HUMAN);
    // The first result keeps place 0, so the one raised after the change is found at place 1.
    ASSERT_TRUE(WaitFor([this] { return List()->ResultAt(1) != nullptr; }));
    const auto* after = dynamic_cast<ISmartShapeInfo*>(List()->ResultAt(1));
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->GetObjectPicturePath().startsWith(moved + QStringLiteral("/smartSnapshot/")))
        << after->GetObjectPicturePath().toStdString();
    EXPECT_TRUE(WaitFor([after] { return QFile::exists(after->GetObjectPicturePath()); }));
}

TEST_F(PageSmartDetectTest, FilterBoxesAndTheRefreshToggleSetTheKindsTaken)
{
    const QList<QCheckBox*>& boxes = Page()->GetFilterBoxes();
    ASSERT_EQ(boxes.size(), 3);
    // The filter is a bit mask, 1 + 4 + 8 = 13 with the three boxes checked. Box 2 owns bit 8, and
    // clearing it leaves 5.
    EXPECT_EQ(Page()->GetKindFilter(), 1u | 4u | 8u);
    boxes[2]->setChecked(false);
    EXPECT_EQ(Page()->GetKindFilter(), 1u | 4u) << "the vehicle box clears its bit";
    QToolButton* toggle = Page()->GetRefreshButton();
    toggle->click();
    // Stopping sets the mask to zero but leaves the boxes as they are: boxes 0 and 1 are still
    // checked here.
    EXPECT_EQ(Page()->GetKindFilter(), 0u);
    EXPECT_EQ(toggle->toolTip(), QCoreApplication::translate("QObject", "K10690_StartRefresh"));
    boxes[2]->setChecked(true);
    // The mask is 8 and not 13, since a box changed while stopped touches its own bit and does not
    // bring back the others.
    EXPECT_EQ(Page()->GetKindFilter(), 8u) << "a box checked while stopped takes its kind again";
    boxes[0]->setChecked(false);
    toggle->click();
    // The toggle remembers that it is stopped although the mask is already 8, so this click
    // resumes. The mask is rebuilt from the boxes: box 0 is now unchecked, which leaves 4 + 8 =
    // 12.
    EXPECT_EQ(Page()->GetKindFilter(), 4u | 8u) << "resuming takes the checked boxes";

    // a stopped list keeps what it shows
    Preview()->OnAddChannelIndex(0,
                                 GroupMessage(PreviewDragDropMSg::VideoItems, kDefaultGroup, {m_items[0]}));
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; }));
    RaiseDetection(1, SMART_KIND_VEHICLE);
    ASSERT_TRUE(WaitFor([this] { return List()->Taken() == 1; }));
    toggle->click();
    // Taken before raising: three vehicles and one face have to leave the simulator. Waiting for
    // that total keeps the last check from passing merely because nothing had been sent yet.
    const qint64 sent = SentObjects(1) + 4;
    RaiseDetection(1, SMART_KIND_VEHICLE, 3);
    RaiseDetection(1, SMART_KIND_FACE);
    ASSERT_TRUE(WaitFor([sent] { return SentObjects(1) >= sent; }));
    // That nothing is taken cannot be waited for as an event, so the results get half a second to
    // arrive. The sleep blocks this thread; processEvents then delivers what was queued meanwhile.
    QThread::msleep(500);
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->Taken(), 1);
}

// The left panel is the tool box with the group tree's tab; its toggle hides and shows it, the arrow
// following. The operation bar keeps its form's looks.
TEST_F(PageSmartDetectTest, TheToggleHidesAndShowsTheToolBoxOfTheGroupTree)
{
    Ui::SmartPreviewWidget* form = Preview()->GetUi();
    ZODUD::ToolBox* box = form->wLeftCtrlBox;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->TabCount(), 1);
    EXPECT_EQ(box->layout()->objectName(), QStringLiteral("verticalLayout_2"));
    // The tree in the tab must be the very object the preview hands out, not a second one.
    EXPECT_EQ(box->GetTab(0)->findChild<GroupChanWidget*>(), Preview()->GetGroupChanWidget());
    // Copies of one QIcon share their cache key, so equal keys after two toggles mean the icon was
    // kept and not loaded again.
    const qint64 shownIcon = form->btnShowOrHide->icon().cacheKey();
    QTest::mouseClick(form->btnShowOrHide, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(Preview()->IsLeftPanelShown());
    EXPECT_NE(form->btnShowOrHide->icon().cacheKey(), shownIcon);
    QTest::mouseClick(form->btnShowOrHide, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(Preview()->IsLeftPanelShown());
    EXPECT_EQ(form->btnShowOrHide->icon().cacheKey(), shownIcon) << "the same icon, loaded once";
    EXPECT_EQ(form->btnShowOrHide->styleSheet(),
              QStringLiteral("background-image:url(:res/default/image/preview/btn_gud_retract.png);"));
    // the bar's buttons but "close all" show their icons at the form's 50 x 50; the preview is page 110's
    for (QToolButton* button :
         {form->btnPreviousScreen, form->btnNextScreen, form->btnFaceSnapshot, form->btnFaceCompare,
          form->btnSnapshotAll, form->btnSelectView, form->btnFullScreen})
        EXPECT_EQ(button->iconSize(), QSize(50, 50)) << button->objectName().toStdString();
    EXPECT_EQ(Preview()->GetId(), 110);
}

// Enters full screen by the button and leaves it in three ways, one after the other on the same
// page, so each pass also shows that the one before left the page fit to enter again.
TEST_F(PageSmartDetectTest, FullScreenIsTheScreenManagersContainerAndEscapeLeavesIt)
{
    QWidget* wrapper = Page()->findChild<QWidget*>(QStringLiteral("wgtwrapper"));
    QToolButton* full = Preview()->GetUi()->btnFullScreen;
    ASSERT_TRUE(wrapper && full->isVisible());
    // Counts visible top-level containers, so a nested second one would give 2 and a hidden one
    // does not count.
    const auto containers = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown +=
                widget->objectName() == QLatin1String("FullScreenContainer") && widget->isVisible() ? 1 : 0;
        return shown;
    };
    // One way out of full screen: its name for the failure messages and the action, which gets the
    // current container.
    struct Leave
    {
        const char* how;
        std::function<void(QWidget* container)> act;
    };
    const Leave ways[] = {
        {"Escape in the container", [](QWidget* container) { QTest::keyClick(container, Qt::Key_Escape); }},
        {"Escape in the windows", [this](QWidget*) { QTest::keyClick(Cells(), Qt::Key_Escape); }},
        // a second request (the windows' menu) leaves rather than nesting a second container
        {"a second request", [this](QWidget*) { Page()->OnFullScreen(); }},
    };
    for (const Leave& way : ways) {
        QTest::mouseClick(full, Qt::LeftButton, Qt::NoModifier, full->rect().center());
        ASSERT_TRUE(Page()->IsInFullScreen()) << way.how;
        // Fetched anew in each pass and not used after the action, since leaving takes the
        // container away.
        QWidget* container = Page()->GetFullScreenContainer();
        // The keys are sent once the window is on screen; before that the container may not be
        // ready for them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container)) << way.how;
        // window() gives the top-level ancestor, so this shows that the wrapper itself was moved
        // into the container; after leaving, the same call must give the page's window again.
        EXPECT_EQ(wrapper->window(), container) << way.how;
        EXPECT_EQ(containers(), 1) << way.how;
        EXPECT_FALSE(full->isVisible()) << way.how;
        way.act(container);
        EXPECT_FALSE(Page()->IsInFullScreen()) << way.how;
        EXPECT_EQ(wrapper->window(), Page()->window()) << way.how;
        // The wrapper is back as soon as the action returns, while the container may take longer
        // to vanish, so this check alone waits.
        EXPECT_TRUE(WaitFor([&] { return containers() == 0; })) << way.how;
        EXPECT_TRUE(full->isVisible()) << way.how;
    }
    // leaving when not in full screen changes nothing
    Page()->LeaveFullScreen();
    EXPECT_EQ(wrapper->window(), Page()->window());
    EXPECT_TRUE(full->isVisible());
}

TEST_F(PageSmartDetectTest, TheLayoutPopUpOpensAsItsSquareAboveTheButtonAndAClickHidesIt)
{
    QToolButton* button = Preview()->GetUi()->btnSelectView;
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    auto* popUp = Preview()->findChild<QWidget*>(QStringLiteral("smartViewSelect"));
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->isVisible());
    // The pop-up is placed in screen coordinates, hence the button's corner is mapped to them. A
    // corner at (600, 900) puts the pop-up at (455, 550).
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // the square of 301 from (p.x - 145, p.y - 350), taller only where its rows of layouts need it
    EXPECT_EQ(popUp->pos(), corner + QPoint(-145, -350));
    EXPECT_EQ(popUp->width(), 301);
    EXPECT_EQ(popUp->height(), std::max(301, popUp->minimumSizeHint().height()));
    // With the corner at y = 900 and a height of 301 the bottom is 550 + 301 - 1 = 850. The pop-up
    // may grow to a height of 350 before it reaches the button.
    EXPECT_LT(popUp->geometry().bottom(), corner.y());
    // The second click hides the widget without destroying it, so the pointer found earlier can
    // still be asked.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_FALSE(popUp->isVisible());
}
