// The live view's side panels on the embedded server, by mouse and keyboard: the group and channel tree
// (what it lists, its literal filter, its row icons, renames and their rights, online states) and the saved
// views (what they list, their drag messages, renames committed by Enter or a press, deletion after a
// question).
#include "../group/GroupFixture.h"

#include "support/DragMessages.h"
#include "support/WidgetClicks.h"

#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"
#include "base/VMSAppEvent.h"
#include "base/VMSViewTreeDelegate.h"
#include "group/JXCGroupTreeView.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "ui_PanelView.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"

#include <QHoverEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <set>

namespace {
// Drives the two side panels with mouse and key events and checks both what they show and what the
// server stores. The fixture creates two devices and two groups, then a test opens the panel it
// needs and waits until it is ready. Changes go to the server first and come back to the tree as
// notices, so stored values are often read directly while rows are waited for. Rights, the online
// resolver and the message box's answerer are set for the whole process, so tests set the state
// they need and TearDown removes the two callbacks.
constexpr uint16_t kDecoder = 5;

// Moves the mouse onto a row (the offscreen platform moves the pointer but tells no widget, so the view is
// told as the windowing system would) and clicks the icon a delegate paints there.
void HoverRow(QAbstractItemView* view, const QModelIndex& index)
{
    // A row outside the viewport has no usable rectangle, so it is scrolled in before its centre
    // is taken.
    view->scrollTo(index);
    const QPoint where = view->visualRect(index).center();
    QWidget* window = view->window();
    // The window handle takes window coordinates, while the row's centre is in those of the
    // viewport.
    QTest::mouseMove(window->windowHandle(), view->viewport()->mapTo(window, where));
    QHoverEvent hover(QEvent::HoverMove, where, where);
    QApplication::sendEvent(view->viewport(), &hover);
}

// Returns false when the row vanished during the hover or when the delegate has no slot for the
// action on this row. Callers assert the result, since a missing icon would otherwise look like a
// click without effect. The view must use a VMSDelegate.
bool ClickIcon(QAbstractItemView* view, const QModelIndex& row, int action)
{
    // Handling the hover may change the model. A persistent index follows the row or becomes
    // invalid, where a plain one could point at another row.
    const QPersistentModelIndex index(row);
    HoverRow(view, index);
    if (!index.isValid())
        return false;
    auto* delegate = qobject_cast<VMSDelegate*>(view->itemDelegate());
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // The slots are asked for as they are for a row under the mouse, which is the state the hover
    // has just made.
    option.state |= QStyle::State_MouseOver;
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, index)) {
        if (slot.number == action) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
            return true;
        }
    }
    return false;
}

// Clicks an entry of a shown menu where it is painted.
void ClickEntry(QMenu* menu, QAction* entry)
{
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

// Gives the open cell editor, or null when none is open, which tests also use to see that editing
// was refused or has ended. An editor that was closed can remain a child of the viewport until it
// is deleted, so hidden ones are passed over.
QLineEdit* Editor(QAbstractItemView* view)
{
    for (QLineEdit* edit : view->viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

using DragMessages::Parsed;
} // namespace

// Sets up the same small site for each test: a device with three channels, a decoder with one, and
// two groups over them. Panels are not opened here, because some tests must change the resolver or
// store views before a panel loads.
class SidePanelsTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: m_server, which the helpers here use, is not set in this class.
        GroupFixture::SetUp();
        m_hall = AddDevice(QStringLiteral("Hall"), 3, 0);
        // One decoder channel, put into the group below so that a test can show the tree leaving
        // it out.
        m_decoder = AddDevice(QStringLiteral("Wall"), 1, 0, 0, kDecoder);
        // These are plain pointers into the two lists, so the lists have to live until both groups
        // are made.
        std::vector<IVMSData*> inputs;
        RefPtr<IVMSList> hall = Inputs(m_hall->GetID(), VMS_OBJ_CHN);
        RefPtr<IVMSList> wall = Inputs(m_decoder->GetID(), VMS_OBJ_CHN);
        for (int i = 0; i < hall->GetCount(); ++i)
            inputs.push_back(hall->At(i));
        inputs.push_back(wall->At(0));
        // Four items in a fixed order: the three Hall channels at 0 to 2 and the decoder's channel
        // at 3. Item() and the rows that tests address by number rely on this order.
        m_group = AddGroup(QStringLiteral("Hall"), inputs);
        // Shares the first Hall channel, so one device channel appears in two groups, and its name
        // serves as the taken name in the rename test.
        m_other = AddGroup(QStringLiteral("Yard"), {hall->At(0)});
        ASSERT_TRUE(m_group && m_other);
        // Starts without limits; tests about rights replace this with a narrower list.
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    }
    // The callbacks go first, because they refer to local variables of a test body that has
    // already ended. The panels follow while the base fixture's server is still there, and the
    // base is torn down last.
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        DevicesStatusServices::SetOnlineResolver(nullptr);
        m_groups.reset();
        m_views.reset();
        GroupFixture::TearDown();
    }

    // Loading is asynchronous, so the panel is usable only after the wait. The assertion ends just
    // this function, which is why tests call it inside ASSERT_NO_FATAL_FAILURE.
    void OpenGroups()
    {
        m_groups = std::make_unique<GroupChanWidget>();
        m_groups->SetServer(m_server);
        m_groups->SetGroupListSource(false);
        m_groups->SetOption(true);
        m_groups->resize(270, 600);
        m_groups->show();
        Sync();
        // Ready alone is not enough: the row of the test group must have arrived too, as the
        // helpers below start from it.
        ASSERT_TRUE(WaitFor([this] { return m_groups->IsReady() && GroupRow().isValid(); }));
    }
    // Waits for readiness but for no particular view, so tests store their first views before they
    // call it.
    void OpenViews()
    {
        m_views = std::make_unique<PanelView>();
        m_views->SetServer(m_server);
        m_views->SetShowChannelState(true);
        m_views->resize(270, 400);
        m_views->show();
        Sync();
        ASSERT_TRUE(WaitFor([this] { return m_views->IsReady(); }));
    }
    JXCGroupTreeView* Tree() const { return m_groups->GetTree(); }
    // Looks the row up anew on each call, since a change from the server may replace it. Id 0
    // stands for the main test group.
    QModelIndex GroupRow(uint32_t id = 0) const { return Tree()->IndexOfGroup(id ? id : m_group->GetID()); }
    // Lists the group's name, then its channels, leaving out the rows that the filter or the
    // online switch hides. Folding does not matter here, so channels of a folded group are listed
    // as well. A group that is filtered out with its channels gives an empty list.
    QStringList Shown(const QModelIndex& group) const
    {
        QStringList rows;
        if (!Tree()->isRowHidden(group.row(), QModelIndex()))
            rows << group.data().toString();
        for (int row = 0; row < Tree()->GetModel()->rowCount(group); ++row) {
            if (!Tree()->isRowHidden(row, group))
                rows << Tree()->GetModel()->index(row, 0, group).data().toString();
        }
        return rows;
    }
    // Takes the position within the group, where the decoder counts too, and not a row of the
    // tree.
    uint32_t Item(int position) const { return m_group->GetVideoItemByIndex(position)->GetID(); }

    // A saved view of the given user with windows on the listed items of the group (0: a channel that the
    // group does not hold).
    RefPtr<IVMSDataPanelVIEW> AddView(const QString& name, const std::vector<uint32_t>& items,
                                      uint32_t user = 0)
    {
        RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
        view->SetName(name);
        view->SetUsrID(user ? user : JXCGetLoginUserID(m_server));
        // Predefined layout 4 has four windows, enough for the longest list the tests pass.
        view->SetLayoutID(4);
        for (size_t i = 0; i < items.size(); ++i) {
            RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
            // The window number is the place in the list, so an entry of 0 still takes up its
            // window.
            grid->SetIndex(static_cast<int>(i));
            grid->SetGroupID(m_group->GetID());
            // An id that no item of the group has, which makes a window whose channel is gone.
            grid->SetChanID(items[i] ? items[i] : 999999);
            view->AddGrid(grid.get());
        }
        // 0 is success. Callers use the view's id afterwards, so the record must have been created
        // by then.
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_VIEW, view.get()), 0);
        return view;
    }
    // Asks the server's data and not the tree, so it shows whether a change was really stored. A
    // view that no longer exists gives an empty name.
    QString StoredViewName(uint32_t id) const
    {
        RefPtr<IVMSData> view(JXCGetVMSObject(m_server, VMS_OBJ_PANEL_VIEW, id));
        return view ? static_cast<IVMSDataPanelVIEW*>(view.get())->GetName() : QString();
    }
    JXCViewTreeView* ViewTree() const { return m_views->GetTree(); }
    // The view names the panel shows, each with its window rows.
    QStringList ShownViews() const
    {
        QStringList rows;
        VMSTreeModel* model = ViewTree()->GetModel();
        for (int v = 0; v < model->rowCount(); ++v) {
            const QModelIndex view = model->index(v, 0);
            QStringList windows;
            for (int c = 0; c < model->rowCount(view); ++c)
                windows << model->index(c, 0, view).data().toString();
            // One text per view, for example "Hall[Hall cam 1,Hall cam 3]", so that a single
            // comparison covers names, windows and their order.
            rows << QStringLiteral("%1[%2]").arg(view.data().toString(), windows.join(QLatin1Char(',')));
        }
        return rows;
    }
    // Renames through the row's edit icon: the typed name, then finish() ends the editing.
    void TypeViewName(uint32_t viewId, const QString& name)
    {
        // The editor is left open with the new name typed in. How editing ends is up to the
        // caller, because Enter, Escape and a press elsewhere have different results.
        ASSERT_TRUE(ClickIcon(ViewTree(), ViewTree()->IndexOfView(viewId), PanelView::kActionRename));
        QLineEdit* editor = Editor(ViewTree());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), StoredViewName(viewId));
        // Selects the old name, so that typing replaces it and does not add to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, name);
    }

    RefPtr<IVMSDataDEV> m_hall;
    RefPtr<IVMSDataDEV> m_decoder;
    RefPtr<IVMSDataGRP> m_group;
    RefPtr<IVMSDataGRP> m_other;
    std::unique_ptr<GroupChanWidget> m_groups;
    std::unique_ptr<PanelView> m_views;
};

TEST_F(SidePanelsTest, TheTreeLeavesDecodersOutAndItsFilterIsTypedLiterally)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    // The group has four items but shows three channels: the decoder's is left out.
    EXPECT_EQ(Shown(GroupRow()), (QStringList{"Hall", "Hall cam 1", "Hall cam 2", "Hall cam 3"}));
    // value(0) gives an empty text when the row is hidden, so the comparison fails without reading
    // past the end.
    EXPECT_EQ(Shown(Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId)).value(0),
              QStringLiteral("Default group"));

    QLineEdit* filter = m_groups->GetFilterEdit();
    WidgetClicks::ClickCenter(filter);
    QTest::keyClicks(filter, QStringLiteral("cam 2"));
    // The group's name does not match "cam 2", but its row stays so that the matching channel can
    // be reached.
    EXPECT_EQ(Shown(GroupRow()), (QStringList{"Hall", "Hall cam 2"}));
    // Yard holds just camera 1, so neither its name nor its channel matches and the group goes
    // too.
    EXPECT_EQ(Shown(GroupRow(m_other->GetID())), QStringList());
    // a group found in another case shows with its channels of the same case only
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("hall"));
    EXPECT_EQ(Shown(GroupRow()), (QStringList{"Hall"}));
    // what would be an expression is only text
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("cam ("));
    // As an expression the open bracket would be an error. As text it matches no name, so the
    // group and its channels are hidden.
    EXPECT_EQ(Shown(GroupRow()), QStringList());
    filter->clear();
    // An empty filter brings back the group row and its three channels.
    EXPECT_EQ(Shown(GroupRow()).size(), 4);
}

TEST_F(SidePanelsTest, RowsOpenByTheirIconOrAChannelsDoubleClickAsDragMessages)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    // Opening is seen through this signal alone, whose first argument is the drag message as JSON
    // text.
    QSignalSpy opened(m_groups.get(), &GroupChanWidget::OnAddChannel);
    // a group's double-click only folds it in the live view; its open icon opens it
    WidgetClicks::ClickRow(Tree(), GroupRow(), true);
    EXPECT_EQ(opened.count(), 0);
    ASSERT_TRUE(ClickIcon(Tree(), GroupRow(), GroupChanWidget::kActionOpen));
    ASSERT_EQ(opened.count(), 1);
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    // LoadJsonString returns 0 on success. The same message object is filled again further down.
    ASSERT_EQ(message->LoadJsonString(opened.at(0).at(0).toString().toUtf8()), 0);
    EXPECT_EQ(message->GetSoruceType(), PreviewDragDropMSg::Group);
    EXPECT_EQ(message->GetIDs(), QList<uint32_t>{m_group->GetID()});

    // The double-click above changed the folding, so the group is opened explicitly: a row in a
    // folded group has no place to click.
    Tree()->expand(GroupRow());
    WidgetClicks::ClickRow(Tree(), Tree()->GetModel()->index(1, 0, GroupRow()), true);
    ASSERT_EQ(opened.count(), 2);
    ASSERT_EQ(message->LoadJsonString(opened.at(1).at(0).toString().toUtf8()), 0);
    EXPECT_EQ(message->GetSoruceType(), PreviewDragDropMSg::VideoItems);
    EXPECT_EQ(message->GetGroupId(), m_group->GetID());
    // Row 1 of the tree is item 1 of the group, as the hidden decoder stands last and shifts
    // nothing.
    EXPECT_EQ(message->GetIDs(), QList<uint32_t>{Item(1)});
    // a drag carries the same message as its text
    std::unique_ptr<QMimeData> mime(Tree()->CreateDragMimeData(Tree()->GetModel()->index(1, 0, GroupRow())));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), opened.at(1).at(0).toString());
}

TEST_F(SidePanelsTest, RenamingAChannelNeedsOnlyTheRightToWatchIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    const QModelIndex channel = Tree()->GetModel()->index(0, 0, GroupRow());
    // Read before the first rename, since that rename replaces the row and its record with it.
    const auto* item = static_cast<const IVMSDataGRPItem*>(Tree()->GetRecord(channel));
    // the row is made again when the server's change comes
    const auto rename = [&](const QString& name) {
        // The assertions in this lambda end the lambda and not the test, so its calls are wrapped
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            ClickIcon(Tree(), Tree()->GetModel()->index(0, 0, GroupRow()), GroupChanWidget::kActionMenu));
        QMenu* menu = m_groups->GetChannelMenu();
        // The menu's entries have a place to click only once it is shown.
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        ClickEntry(menu, m_groups->GetRenameChannelAction());
        QLineEdit* editor = Editor(Tree());
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    // the operator may watch the channel (9) and nothing more: the menu's right is the only one asked
    ZODUD::VMSPermWidget::ApplyUserAOL({{GroupRights::kRightPreview, {GroupRights::ItemAct(item)}}},
                                       USER_TYPE_ADMIN);
    // Drops the notices collected so far, so the next check sees those of the rename alone.
    TakeNotices();
    ASSERT_NO_FATAL_FAILURE(rename(QStringLiteral("Front door")));
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("Saved.")));
    // The server's copy is checked at once, while the tree below is waited for.
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetVideoItemByIndex(0)->GetName(), QStringLiteral("Front door"));
    ASSERT_TRUE(WaitFor([this] {
        return Tree()->GetModel()->index(0, 0, GroupRow()).data().toString() == QStringLiteral("Front door");
    }));

    // With the rights granted, the refusals that follow come from the names themselves.
    GrantRights();
    // a group's name, or one of 33 characters, is refused; 32 are stored
    ASSERT_NO_FATAL_FAILURE(rename(QStringLiteral("Yard")));
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("a group of this name exists")));
    ASSERT_NO_FATAL_FAILURE(rename(QString(33, QLatin1Char('x'))));
    EXPECT_FALSE(TakeNotices().isEmpty());
    // Still the name of the first rename, so neither refused name has reached the server.
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetVideoItemByIndex(0)->GetName(), QStringLiteral("Front door"));
    ASSERT_NO_FATAL_FAILURE(rename(QString(32, QLatin1Char('y'))));
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("Saved.")));
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetVideoItemByIndex(0)->GetName(),
              QString(32, QLatin1Char('y')));
    // the tree follows the server's notice
    ASSERT_TRUE(WaitFor([this] {
        return Tree()->GetModel()->index(0, 0, GroupRow()).data().toString() == QString(32, QLatin1Char('y'));
    }));
}

TEST_F(SidePanelsTest, GroupRenamesAreRefusedForTheDefaultGroupAndWithoutRightsOnItsChannels)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    // Works for refused renames as well: whether an editor opens or not, the caller judges by the
    // notices and the stored name.
    const auto renameGroup = [&](uint32_t id, const QString& name) {
        const QModelIndex row = Tree()->IndexOfGroup(id);
        ASSERT_TRUE(ClickIcon(Tree(), row, GroupChanWidget::kActionMenu));
        QMenu* menu = m_groups->GetGroupMenu();
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        // the live view's tree has no owner page: no tour entries
        EXPECT_EQ(menu->actions().size(), 2);
        ClickEntry(menu, m_groups->GetRenameGroupAction());
        QLineEdit* editor = Editor(Tree());
        // For the default group no editor opens, which is an expected outcome here and not a
        // failure.
        if (!editor)
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    TakeNotices();
    ASSERT_NO_FATAL_FAILURE(renameGroup(IVMSDataGRP::kDefaultGroupId, QStringLiteral("Mine")));
    EXPECT_FALSE(Editor(Tree()));
    // Exactly one notice: the refusal is told, and told once.
    EXPECT_EQ(TakeNotices().size(), 1);

    // right 15 on one of the group's four items only
    const RefPtr<IVMSDataGRP> stored = StoredGroup(m_group->GetID());
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{GroupRights::kRightGroups, {GroupRights::ItemAct(stored->GetVideoItemByIndex(0))}}},
        USER_TYPE_ADMIN);
    ASSERT_NO_FATAL_FAILURE(renameGroup(m_group->GetID(), QStringLiteral("Lobby")));
    // A group's name concerns its whole content, so a right on one of four items does not suffice.
    EXPECT_TRUE(TakeNotices().join(QLatin1Char(' ')).contains(QStringLiteral("no right on some")));
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetName(), QStringLiteral("Hall"));

    GrantRights();
    ASSERT_NO_FATAL_FAILURE(renameGroup(m_group->GetID(), QStringLiteral("Lobby")));
    // Once the tree has the new name the change has been to the server and back, so the stored
    // name can be read without waiting.
    ASSERT_TRUE(WaitFor([this] { return GroupRow().data().toString() == QLatin1String("Lobby"); }));
    EXPECT_EQ(StoredGroup(m_group->GetID())->GetName(), QStringLiteral("Lobby"));
}

TEST_F(SidePanelsTest, ChannelsShowTheDevicesStatusAndOnlineOnlyHidesTheOthers)
{
    // Holds device ids, not channel ids: one entry brings the three Hall channels online together.
    // The resolver reads it by reference, so later changes to the set count at the next query.
    std::set<uint32_t> online;
    DevicesStatusServices::SetOnlineResolver([&online](uint32_t id) { return online.count(id) ? 1 : 0; });
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    // Reads the model's node, so it also works for rows that are hidden.
    const auto status = [this](int row) {
        return Tree()->GetModel()->NodeByIndex(Tree()->GetModel()->index(row, 0, GroupRow()))->GetChnStatus();
    };
    EXPECT_EQ(status(0), 0);
    online.insert(m_hall->GetID());
    // Changing the set alone does not alter the rows; the tree takes up the new states after this
    // event.
    VMSAppEvent reported(VMS_EVT_STATUS);
    DispatchAppEvent(&reported);
    ASSERT_TRUE(WaitFor([&] { return status(0) == 1 && status(2) == 1; }));

    // the tree's own menu: online channels only, then all again
    const auto toggle = [this] {
        // Armed before the menu is requested, so the click still arrives if showing the menu does
        // not return until it closes.
        QTimer::singleShot(0, this->m_groups.get(), [this] {
            QMenu* menu = m_groups->GetShowOnlineMenu();
            if (menu->isVisible())
                ClickEntry(menu, menu->actions().at(0));
            else
                menu->close();
        });
        // A point 10 pixels inside the bottom left corner, away from the rows at the top, asks for
        // the tree's own menu and not for that of a row.
        const QPoint where = Tree()->viewport()->rect().bottomLeft() + QPoint(10, -10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, Tree()->viewport()->mapToGlobal(where));
        QApplication::sendEvent(Tree()->viewport(), &event);
    };
    toggle();
    ASSERT_TRUE(m_groups->IsOnlineOnly());
    // The three channels are online at this moment, so switching hides nothing yet.
    EXPECT_EQ(Shown(GroupRow()).size(), 4);
    // The entry now offers the way back, so the same entry serves both directions of toggle().
    EXPECT_EQ(m_groups->GetShowOnlineMenu()->actions().at(0)->text(), QStringLiteral("Show all channels"));
    online.clear();
    DispatchAppEvent(&reported);
    // The channels go but the group row stays, even with none of its channels online.
    ASSERT_TRUE(WaitFor([&] { return Shown(GroupRow()) == QStringList{"Hall"}; }));
    EXPECT_EQ(status(1), 0);
    // the device comes back: its channels show again while online only holds
    online.insert(m_hall->GetID());
    DispatchAppEvent(&reported);
    // State and visibility are waited for separately, which tells a state that did not arrive from
    // a row that was not shown again.
    ASSERT_TRUE(WaitFor([&] { return status(0) == 1; }));
    EXPECT_TRUE(WaitFor([&] { return Shown(GroupRow()).size() == 4; }));
    ASSERT_TRUE(m_groups->IsOnlineOnly());
    online.clear();
    DispatchAppEvent(&reported);
    ASSERT_TRUE(WaitFor([&] { return Shown(GroupRow()) == QStringList{"Hall"}; }));
    toggle();
    EXPECT_FALSE(m_groups->IsOnlineOnly());
    // The device is still offline here, so the rows are back because of the switch and not because
    // of a new state.
    EXPECT_EQ(Shown(GroupRow()).size(), 4);
}

TEST_F(SidePanelsTest, TheStoredViewsListTheirWindowsAndDragAsTheirMessages)
{
    // Four windows, the second without a channel of the group, and the same channel in two of
    // them: repeated channels must keep a row each.
    const RefPtr<IVMSDataPanelVIEW> hall = AddView(QStringLiteral("Hall"), {Item(0), 0, Item(0), Item(2)});
    // A different user id from the one logged in, to show that the list is not limited to the
    // operator's own views.
    AddView(QStringLiteral("Theirs"), {Item(1)}, JXCGetLoginUserID(m_server) + 100);
    ASSERT_NO_FATAL_FAILURE(OpenViews());
    // a window on a channel the group no longer holds has no row; another user's view is listed too
    EXPECT_EQ(ShownViews(), (QStringList{"Hall[Hall cam 1,Hall cam 1,Hall cam 3]", "Theirs[Hall cam 2]"}));

    const QModelIndex row = ViewTree()->IndexOfView(hall->GetID());
    RefPtr<PreviewDragDropMSg> view = Parsed(ViewTree()->GenerateDragMessage(row));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetSoruceType(), PreviewDragDropMSg::SavedView);
    EXPECT_EQ(view->GetIDs(), QList<uint32_t>{hall->GetID()});
    // Row 2 is the view's fourth window, because the second has no row. A row number must
    // therefore not be taken for a window number.
    RefPtr<PreviewDragDropMSg> channel =
        Parsed(ViewTree()->GenerateDragMessage(ViewTree()->GetModel()->index(2, 0, row)));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->GetSoruceType(), PreviewDragDropMSg::VideoItems);
    EXPECT_EQ(channel->GetGroupId(), m_group->GetID());
    EXPECT_EQ(channel->GetIDs(), QList<uint32_t>{Item(2)});
    // An invalid index gives no message, so a drag from empty space has nothing to carry.
    EXPECT_FALSE(ViewTree()->GenerateDragMessage(QModelIndex()));

    // a view saved later joins the list, with its windows
    AddView(QStringLiteral("Yard"), {Item(1)});
    ASSERT_TRUE(WaitFor([this] { return ShownViews().size() == 3; }));
    EXPECT_EQ(ShownViews().at(2), QStringLiteral("Yard[Hall cam 2]"));
    QList<uint32_t> played;
    // The panel's signal has overloads, so the one carrying the record is picked by its type. A
    // null record would be noted as 0 and fail the comparison.
    QObject::connect(m_views.get(), qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked),
                     [&played](IVMSData* data) { played << (data ? data->GetID() : 0); });
    WidgetClicks::ClickRow(ViewTree(), ViewTree()->GetModel()->index(1, 0), true);
    // A list with exactly one id: the double-click must announce the view once, and the right one.
    EXPECT_EQ(played, QList<uint32_t>{static_cast<uint32_t>(
                          ViewTree()->GetRecord(ViewTree()->GetModel()->index(1, 0))->GetID())});
}

TEST_F(SidePanelsTest, AViewRenameIsStoredByTheNextPressNotByEnterAndEscapeDropsIt)
{
    const RefPtr<IVMSDataPanelVIEW> hall = AddView(QStringLiteral("Hall"), {Item(0)});
    const RefPtr<IVMSDataPanelVIEW> yard = AddView(QStringLiteral("Yard"), {Item(1)});
    ASSERT_NO_FATAL_FAILURE(OpenViews());
    const uint32_t id = hall->GetID();

    // Enter closes the editor and stores nothing yet
    ASSERT_NO_FATAL_FAILURE(TypeViewName(id, QStringLiteral("Lobby")));
    QTest::keyClick(Editor(ViewTree()), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([this] { return !Editor(ViewTree()); }));
    // Both places still have the old name: Enter has closed the editor, but the new name is merely
    // pending.
    EXPECT_EQ(StoredViewName(id), QStringLiteral("Hall"));
    EXPECT_EQ(ViewTree()->IndexOfView(id).data().toString(), QStringLiteral("Hall"));
    // the next press anywhere in the panel stores it
    WidgetClicks::ClickCenter(m_views->GetForm()->lineEditSearch);
    // The store is waited for before the row, since the row changes in answer to the server's
    // notice.
    ASSERT_TRUE(WaitFor([&] { return StoredViewName(id) == QLatin1String("Lobby"); }));
    ASSERT_TRUE(
        WaitFor([&] { return ViewTree()->IndexOfView(id).data().toString() == QLatin1String("Lobby"); }));
    // the server's change replaces the row where it stands, folded as it was
    EXPECT_EQ(ViewTree()->IndexOfView(id).row(), 0);
    EXPECT_FALSE(ViewTree()->isExpanded(ViewTree()->IndexOfView(id)));

    // also with the editor still open
    ASSERT_NO_FATAL_FAILURE(TypeViewName(id, QStringLiteral("Front")));
    // No Enter this time: the one press both ends the editing and stores the name.
    WidgetClicks::ClickCenter(m_views->GetForm()->lineEditSearch);
    ASSERT_TRUE(
        WaitFor([&] { return ViewTree()->IndexOfView(id).data().toString() == QLatin1String("Front"); }));
    EXPECT_EQ(StoredViewName(id), QStringLiteral("Front"));

    // Escape, another view's name, 33 characters: nothing is stored
    ASSERT_NO_FATAL_FAILURE(TypeViewName(id, QStringLiteral("Gone")));
    QTest::keyClick(Editor(ViewTree()), Qt::Key_Escape);
    // After Enter this press would store the name. After Escape nothing may be pending, which the
    // stored name at the end confirms.
    WidgetClicks::ClickCenter(m_views->GetForm()->lineEditSearch);
    // Empties the list, so the exact comparison below holds the two refusals and nothing earlier.
    TakeNotices();
    for (const QString& name : {QStringLiteral("Yard"), QString(33, QLatin1Char('z'))}) {
        ASSERT_NO_FATAL_FAILURE(TypeViewName(id, name));
        QTest::keyClick(Editor(ViewTree()), Qt::Key_Return);
        WidgetClicks::ClickCenter(m_views->GetForm()->lineEditSearch);
    }
    // each refusal says why
    EXPECT_EQ(TakeNotices(),
              (QStringList{QStringLiteral(
                               "Failed: Yard could not be saved, a group of this name exists, Error code=1"),
                           QStringLiteral("Failed: The name may have at most 32 characters")}));
    // "Front" is the last accepted name, so the dropped one and the two refused ones left no
    // trace, and the other view is untouched.
    EXPECT_EQ(StoredViewName(id), QStringLiteral("Front"));
    EXPECT_EQ(StoredViewName(yard->GetID()), QStringLiteral("Yard"));
}

TEST_F(SidePanelsTest, AViewIsDeletedOnlyAfterTheOperatorSaysYes)
{
    const RefPtr<IVMSDataPanelVIEW> hall = AddView(QStringLiteral("Hall"), {Item(0)});
    ASSERT_NO_FATAL_FAILURE(OpenViews());
    int asked = 0;
    // The answerer reads this by reference, so assigning a new value changes the answer to the
    // next question.
    int answer = QMessageBox::No;
    // Stands in for the dialog, which would otherwise wait for a person. Counting the calls shows
    // that each click asks exactly once.
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        ++asked;
        EXPECT_EQ(text, QStringLiteral("Delete this view?"));
        return answer;
    });
    // The same index serves both clicks, which is possible because answering No leaves the row in
    // place.
    const QModelIndex row = ViewTree()->IndexOfView(hall->GetID());
    ASSERT_TRUE(ClickIcon(ViewTree(), row, PanelView::kActionDelete));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(StoredViewName(hall->GetID()), QStringLiteral("Hall"));
    answer = QMessageBox::Yes;
    ASSERT_TRUE(ClickIcon(ViewTree(), row, PanelView::kActionDelete));
    EXPECT_EQ(asked, 2);
    // The record is gone from the server as soon as the click returns, while the row disappears
    // later, when the notice arrives.
    EXPECT_TRUE(StoredViewName(hall->GetID()).isEmpty());
    ASSERT_TRUE(WaitFor([this] { return ShownViews().isEmpty(); }));
}
