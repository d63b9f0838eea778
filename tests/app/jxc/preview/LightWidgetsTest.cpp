// The lighter live-view widgets on the embedded server, by mouse and keyboard: requests of the group tree
// go to the owner for the selected window, layouts are chosen in the picker (predefined and customised)
// and follow the server's customised layouts, device changes restart or close the device's windows only
// when what reaches the device changed, and the stream menu's rule.
#include "../group/GroupFixture.h"

#include "support/WidgetClicks.h"

#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/light/LightCellPanel.h"
#include "preview/light/LightViewRules.h"
#include "preview/light/PreviewWidgetInteli.h"
#include "preview/tree/GroupChanWidget.h"
#include "ui_PagePreview.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/panel/CellState.h"
#include "device/tools/DeviceChanWidget.h"
#include "group/JXCGroupTreeView.h"
#include "ptz/PTZWidget.h"

#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VMSTreeModel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

TEST(LightViewRulesTest, TheStreamMenuMarksOnlyStreamsItHas)
{
    struct Case
    {
        int stream;
        int actions;
        int checked;
    };
    // An index below the number of actions is not enough: stream 2 is marked among four actions
    // but not among three. -1 means that no action is marked, as for stream 4 of 4 or an empty
    // menu.
    const Case cases[] = {
        {0, 4, 0}, {2, 4, 2}, {3, 4, 3}, {4, 4, -1}, {-1, 4, -1}, {2, 3, -1}, {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightViewRules::CheckedStreamAction(c.stream, c.actions), c.checked)
            << c.stream << " of " << c.actions;
}

// The widget under test reports requests by signals and leaves acting on them to its owner. The
// tests stand in for that owner: they spy on the signals, and open windows through Show or restart
// them through RestartWindow where a case needs it.
class LightWidgetsTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        // QSignalSpy keeps signal arguments as QVariants, so the pointer type has to be registered
        // before a spy listens to a signal that carries a PreviewCell.
        qRegisterMetaType<PreviewCell*>();
        m_hall = AddDevice(QStringLiteral("Hall"), 3, 0);
        m_yard = AddDevice(QStringLiteral("Yard"), 1, 0);
        RefPtr<IVMSList> hall = Inputs(m_hall->GetID(), VMS_OBJ_CHN);
        // The group holds Hall's three channels in list order, so child row 2 of the tree and
        // video item 2 of the group are the same channel. Yard stays outside the group.
        m_group = AddGroup(QStringLiteral("Hall"), {hall->At(0), hall->At(1), hall->At(2)});
        m_widget = std::make_unique<PreviewWidgetInteli>(nullptr, 7);
        m_widget->SetServer(m_server);
        m_widget->resize(1200, 800);
        m_widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
        Sync();
        // The tree fills from the server with a delay. Tests index the group's children straight
        // away, so setup ends only when all three are there.
        ASSERT_TRUE(WaitFor([this] { return GroupRow().isValid(); }));
    }
    void TearDown() override
    {
        // The widget was given m_server, so it goes before the base fixture tears down.
        m_widget.reset();
        GroupFixture::TearDown();
    }
    LightCellPanel* Panel() const { return m_widget->GetDisplayPanel(); }
    JXCGroupTreeView* Tree() const { return m_widget->GetGroupPanel()->GetTree(); }
    // Gives an invalid index until the group has exactly three children, so one wait on isValid()
    // covers both the group and its channels.
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(m_group->GetID());
        return Tree()->GetModel()->rowCount(row) == 3 ? row : QModelIndex();
    }
    void ClickCell(int index)
    {
        QWidget* cell = Panel()->GetCellByIndex(index, true);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
    }
    // The owner's part: a channel of a device in a window.
    void Show(int window, const IVMSDataDEV* device, uint32_t channelIndex)
    {
        PreviewParam param;
        param.deviceId = device->GetID();
        param.channelIndex = channelIndex;
        Panel()->OpenWindow(window, param);
    }
    // Lists the window index of each recorded signal in the order sent, so a comparison with {2,
    // 3} checks the order too. The spy holds bare pointers, so the cells must still exist when
    // this is called.
    QList<int> Windows(const QSignalSpy& spy) const
    {
        QList<int> windows;
        for (const QList<QVariant>& call : spy)
            windows << call.at(0).value<PreviewCell*>()->GetIndex();
        return windows;
    }
    // Edits a fresh copy of the server's record, not m_hall, so successive changes add up and each
    // update differs from the stored record in just what the callback sets. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void ChangeDevice(const std::function<void(IVMSDataDEV*)>& change)
    {
        RefPtr<IVMSDataDEV> copy(IVMSDataDEV::CreateObject());
        ASSERT_EQ(JXCGetDev(m_server, m_hall->GetID(), copy.get()), 0);
        change(copy.get());
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, copy.get()), 0);
    }
    // Builds a layout of side x side single cells, row by row: side 5 gives 25. Callers take the
    // id from the returned object, which is the one handed to the server.
    RefPtr<IVMSDataPanelLayout> AddLayout(const QString& name, int side)
    {
        RefPtr<IVMSDataPanelLayout> layout(IVMSDataPanelLayout::CreateObject());
        layout->SetName(name);
        layout->SetWidth(side);
        layout->SetHeight(side);
        std::vector<PanelGridRect> cells;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                cells.push_back({x, y, 1, 1});
        layout->SetLayout(cells);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, layout.get()), 0);
        return layout;
    }

    RefPtr<IVMSDataDEV> m_hall;
    // A second device whose window shows that changes to Hall leave other devices' windows alone.
    RefPtr<IVMSDataDEV> m_yard;
    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<PreviewWidgetInteli> m_widget;
};

TEST_F(LightWidgetsTest, TreeRequestsGoToTheOwnerForTheSelectedWindowOnce)
{
    QSignalSpy dropped(m_widget.get(), &GroupPanelWidget::SignalDataDroped);
    ClickCell(6);
    WidgetClicks::ClickRow(Tree(), Tree()->GetModel()->index(2, 0, GroupRow()), true);
    // Exactly one signal: a request sent twice for the same click would fail here.
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 6);
    // The request travels as text, and the id of the group's third item in it ties it to the
    // clicked row.
    EXPECT_TRUE(
        dropped.at(0).at(1).toString().contains(QString::number(m_group->GetVideoItemByIndex(2)->GetID())));
    // the widget opened nothing itself
    EXPECT_FALSE(Panel()->LiveCell(6)->TestState(CELL_STATE_WORKING));

    // a drop on a window is the owner's too, with that window's index
    Panel()->OnDropGridData(9, QStringLiteral("{}"));
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_EQ(dropped.at(1).at(0).toInt(), 9);
}

TEST_F(LightWidgetsTest, LayoutsComeFromThePickerAndFollowTheServersCustomisedLayouts)
{
    ASSERT_EQ(Panel()->GetBaseLayout().GetCellCount(), 16);
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnSelectView);
    ViewSelectWnd* picker = m_widget->GetLayoutPicker();
    ASSERT_TRUE(picker && picker->isVisible());
    // a corridor layout
    WidgetClicks::ClickCenter(picker->CorridorButton(PreviewLayoutRules::ButtonIndex(1002)));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(Panel()->GetBaseLayout().GetId(), 1002);

    // the third customised layout of the server
    AddLayout(QStringLiteral("Two"), 2);
    AddLayout(QStringLiteral("Three"), 3);
    // The three sides give 4, 9 and 25 cells, so the cell count alone tells which layout was
    // taken. Button 2 counts from zero and is therefore this one.
    const RefPtr<IVMSDataPanelLayout> five = AddLayout(QStringLiteral("Five"), 5);
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnSelectView);
    ASSERT_TRUE(picker->CustomizedButton(2)->isVisible());
    // New layouts on the server don't move the mark; it stays on the layout the panel shows until
    // another is picked.
    EXPECT_EQ(picker->MarkedButton(), picker->CorridorButton(PreviewLayoutRules::ButtonIndex(1002)));
    WidgetClicks::ClickCenter(picker->CustomizedButton(2));
    EXPECT_EQ(Panel()->GetBaseLayout().GetId(), static_cast<int>(five->GetID()));
    EXPECT_EQ(Panel()->GetBaseLayout().GetCellCount(), 25);

    // saved again with another shape: the panel takes it; deleted: the panel keeps what it shows
    RefPtr<IVMSDataPanelLayout> changed(IVMSDataPanelLayout::CreateObject());
    // Starting from a copy keeps the update on the same stored layout. The new shape is 2 x 2 with
    // the bottom row as one window, which makes three cells.
    changed->Copy(five.get(), 1);
    changed->SetWidth(2);
    changed->SetHeight(2);
    changed->SetLayout({{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 2, 1}});
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_VIEW, changed.get()), 0);
    ASSERT_TRUE(WaitFor([this] { return Panel()->GetBaseLayout().GetCellCount() == 3; }));
    // The delete call reports success with a positive number, while the create and update calls
    // here return 0.
    ASSERT_GT(JXCDeleteDataByKey(m_server, VMS_CAT_VIEW, VMS_OBJ_PANEL_LAYOUT, five->GetID()), 0);
    // Nothing should change, so there is no condition to wait for; the fixed pause gives a wrong
    // reaction time to show before the checks.
    QTest::qWait(200);
    EXPECT_EQ(Panel()->GetBaseLayout().GetCellCount(), 3);
    EXPECT_EQ(Panel()->GetBaseLayout().GetId(), static_cast<int>(five->GetID()));
}

// Windows 2 and 3 show Hall and window 4 shows Yard. Each step changes one thing about Hall and
// checks which windows are named: none for a new name, 2 and 3 for a new password, a new user or
// the deletion, and never 4.
TEST_F(LightWidgetsTest, DeviceChangesRestartItsWindowsOnlyWhenTheDeviceIsReachedAnotherWay)
{
    Show(2, m_hall.get(), 1);
    Show(3, m_hall.get(), 2);
    Show(4, m_yard.get(), 1);
    QSignalSpy restarted(m_widget.get(), &GroupPanelWidget::SignalRestartWnd);
    QSignalSpy closed(m_widget.get(), &GroupPanelWidget::SignalCloseWnd2);

    ChangeDevice([](IVMSDataDEV* device) { device->SetName(QStringLiteral("Lobby")); });
    QTest::qWait(200);
    EXPECT_EQ(restarted.count(), 0) << "a new name reaches the device the same way";

    ChangeDevice([](IVMSDataDEV* device) { device->SetPwd(QStringLiteral("Other-Pass-1")); });
    ASSERT_TRUE(WaitFor([&restarted] { return restarted.count() == 2; }));
    // The wait ends at two signals, so the list is what proves that they name two different
    // windows of Hall.
    EXPECT_EQ(Windows(restarted), (QList<int>{2, 3}));

    // Without clearing, the two signals from the password change would satisfy the next wait at
    // once.
    restarted.clear();
    ChangeDevice([](IVMSDataDEV* device) { device->SetUser(QStringLiteral("operator")); });
    ASSERT_TRUE(WaitFor([&restarted] { return restarted.count() == 2; }));

    ASSERT_GT(JXCDeleteDataByKey(m_server, VMS_CAT_DEVICE, VMS_OBJ_DEV, m_hall->GetID()), 0);
    ASSERT_TRUE(WaitFor([&closed] { return closed.count() == 2; }));
    EXPECT_EQ(Windows(closed), (QList<int>{2, 3}));
}

// The owner's restart of a window that plays: it stops and opens its channel again; a disabled record
// leaves it stopped, its channel kept.
TEST_F(LightWidgetsTest, AnOwnersRestartStopsAPlayingWindowAndOpensItsChannelAgain)
{
    // The device is put online on the server first, because the window has to reach the working
    // state before a restart means anything.
    m_hall->SetOnline(1);
    ASSERT_EQ(JXCUpdateDev(m_server, m_hall.get()), 0);
    Show(2, m_hall.get(), 1);
    PreviewCell* window = Panel()->LiveCell(2);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFor([&] { return window->TestState(CELL_STATE_WORKING); }));
    // Taken by value, so the restart can't alter what the later checks compare with.
    const PreviewParam before = window->Channel();
    const int opened = window->GetPreviewCtrl()->OpenGeneration();
    m_widget->RestartWindow(window);
    // The window is working both before and after, so its state can't show that it stopped in
    // between; the higher open generation does.
    EXPECT_GT(window->GetPreviewCtrl()->OpenGeneration(), opened) << "the window stopped first";
    EXPECT_TRUE(window->TestState(CELL_STATE_WORKING));
    EXPECT_EQ(window->Channel().deviceId, before.deviceId);
    EXPECT_EQ(window->Channel().channelIndex, before.channelIndex);
    // With the record disabled, the restart still stops the window but doesn't open it again. That
    // also leaves the idle window needed for the last step.
    window->GetGridData()->SetEnabled(false);
    m_widget->RestartWindow(window);
    EXPECT_FALSE(window->TestState(CELL_STATE_WORKING));
    EXPECT_EQ(window->Channel().channelIndex, before.channelIndex) << "the window keeps its channel";
    // a window that does not play is left alone
    const int idle = window->GetPreviewCtrl()->OpenGeneration();
    m_widget->RestartWindow(window);
    // The same generation means that the call neither stopped nor opened anything.
    EXPECT_EQ(window->GetPreviewCtrl()->OpenGeneration(), idle);
}

TEST_F(LightWidgetsTest, TheLeftAreaFullScreenAndEscapeAreTheWidgetsOwn)
{
    ZODUD::ToolBox* box = m_widget->GetToolBox();
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(box->GetTab(GroupPanelWidget::kViewTab)->isVisible());
    // One button hides the tool box and the PTZ area together, and a second click brings the box
    // back.
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnShowOrHide);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(m_widget->GetPtzArea().area->isVisible());
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnShowOrHide);
    EXPECT_TRUE(box->isVisible());
    m_widget->SetShowViewTab(false);
    EXPECT_FALSE(box->GetTab(GroupPanelWidget::kViewTab)->isVisible());
    // no PTZ panel: its buttons change nothing
    WidgetClicks::ClickCenter(m_widget->GetPtzArea().upButton);
    EXPECT_TRUE(box->isVisible());
    // with the owner's PTZ panel they hide it, and grow the area over the tree and back
    auto* ptz = new PTZWidget();
    m_widget->SetPtzPanel(ptz);
    // The checks below read isVisible(), so the panel has to be shown before the first click can
    // be seen to hide it.
    ptz->show();
    WidgetClicks::ClickCenter(m_widget->GetPtzArea().ptzButton);
    EXPECT_FALSE(ptz->isVisible());
    // The two buttons lock each other out: while the PTZ panel is hidden the up button is
    // disabled, and while the area is grown the PTZ button is. Each state has to be undone by its
    // own button, which is why every click here is paired.
    EXPECT_FALSE(m_widget->GetPtzArea().upButton->isEnabled());
    WidgetClicks::ClickCenter(m_widget->GetPtzArea().ptzButton);
    EXPECT_TRUE(ptz->isVisible());
    WidgetClicks::ClickCenter(m_widget->GetPtzArea().upButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(m_widget->GetPtzArea().ptzButton->isEnabled());
    WidgetClicks::ClickCenter(m_widget->GetPtzArea().upButton);
    EXPECT_TRUE(box->isVisible());

    int full = 0;
    QObject::connect(m_widget.get(), &GroupPanelWidget::SignalFullScreen, [&full] { ++full; });
    QSignalSpy exit(m_widget.get(), &GroupPanelWidget::SignalExitFullScreen);
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnFullScreen);
    // The widget only asks for full screen; the test answers neither signal, and Escape still
    // sends exactly one exit request.
    EXPECT_EQ(full, 1);
    QTest::keyClick(m_widget.get(), Qt::Key_Escape);
    EXPECT_EQ(exit.count(), 1);

    // only the device page's id shows the device tree
    m_widget->UseDeviceTree(GroupPanelWidget::kDeviceTreePage + 1);
    EXPECT_FALSE(m_widget->IsDeviceTreeMode());
    m_widget->UseDeviceTree(GroupPanelWidget::kDeviceTreePage);
    ASSERT_TRUE(m_widget->IsDeviceTreeMode());
    // The device tree takes the place of the tool box, and from here the show-or-hide button acts
    // on the tree instead.
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(m_widget->GetDeviceTree()->isVisible());
    WidgetClicks::ClickCenter(m_widget->GetForm()->btnShowOrHide);
    EXPECT_FALSE(m_widget->GetDeviceTree()->isVisible());
}
