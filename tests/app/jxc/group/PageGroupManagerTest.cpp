// The group page on the embedded server: groups added, renamed and deleted through its buttons and tree,
// the refusals of names and rights, and the tree following the server's notices.
#include "GroupPageFixture.h"

#include "support/WidgetClicks.h"

#include "base/AppRequests.h"
#include "group/PageGroupManager.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

namespace {
// Answers every confirmation with answer and counts them.
struct Answers
{
    // The answerer is one shared hook and its lambda points to this object, so an Answers must
    // exist before the click that may ask and stay alive until the question was put. Two at a time
    // do not work: the second replaces the first, and whichever ends first removes the hook for
    // both.
    explicit Answers(int answer = QMessageBox::Yes)
    {
        ZODUD::MessageBox::SetAnswerer(
            [this, answer](QMessageBox::Icon, const QString&, const QString& text, int) {
                asked << text;
                return answer;
            });
    }
    ~Answers() { ZODUD::MessageBox::SetAnswerer(nullptr); }
    QStringList asked;
};
} // namespace

// The tests act through mouse and keys and then compare two sides: the tree's text, which the user
// sees, and the group stored on the server. Changes reach the tree by notices, so WaitFor stands
// between an action and the check of its result.
class PageGroupManagerTest : public GroupPageFixture
{
protected:
    // Takes the top-level rows in their order, including rows that a search has hidden.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < Tree()->getModel()->rowCount(); ++row)
            names << Tree()->getModel()->item(row)->text();
        return names;
    }
    // findItems compares the whole text, minds case and looks at top-level rows alone, so a child
    // node such as "Alarm inputs" is not found. The index is a plain one; look it up again after
    // rows were added or removed.
    QModelIndex GroupIndex(const QString& name) const
    {
        const QList<QStandardItem*> found = Tree()->getModel()->findItems(name);
        return found.isEmpty() ? QModelIndex() : found.first()->index();
    }
    // Makes the row current, which the page's buttons then work on. A failed ASSERT in a helper
    // like this ends the helper, not the test that called it.
    void Press(const QModelIndex& index)
    {
        WidgetClicks::ClickRow(Tree(), index);
        ASSERT_EQ(Tree()->currentIndex(), index);
    }
    // Clicks a group row's action icon where the tree's delegate paints it (0 delete, 1 rename).
    void ClickTreeAction(const QModelIndex& index, int action)
    {
        auto* delegate = qobject_cast<VMSDelegate*>(Tree()->itemDelegate());
        ASSERT_TRUE(delegate);
        // The delegate computes the icon places from a style option, so one is filled as for
        // painting: the viewport's state, the row's rectangle, and the flags of a row that is
        // selected and under the mouse. The resulting rectangles are in viewport coordinates, as
        // the click needs them.
        QStyleOptionViewItem option;
        option.initFrom(Tree()->viewport());
        option.rect = Tree()->visualRect(index);
        option.state |= QStyle::State_MouseOver | QStyle::State_Selected;
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, index)) {
            if (slot.number == action) {
                QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
                return;
            }
        }
        FAIL() << "no action " << action;
    }
    // Opens a group row's menu by the right button and clicks its entry where the menu paints it.
    void ChooseFromGroupMenu(const QModelIndex& group, int entry)
    {
        // The event carries the point twice, in viewport coordinates to find the row and in global
        // ones for placing the menu.
        const QPoint at = Tree()->visualRect(group).center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
        // sendEvent returns when the event was handled. The menu must therefore open without
        // running a loop of its own here, or the wait and the click below would not be reached
        // until it closed.
        QApplication::sendEvent(Tree()->viewport(), &request);
        QMenu* menu = m_page->GetGroupMenu();
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        // The entry is a position among all the menu's actions, and separators count too. The
        // tests use 0 to rename and 3 to delete all groups, so a new entry above these shifts both
        // numbers.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(menu->actions().at(entry)).center());
    }
    // The argument is the button's object name in the page; it has to exist, because the click
    // needs a widget to go to.
    void Click(const char* button)
    {
        QTest::mouseClick(m_page->findChild<QAbstractButton*>(button), Qt::LeftButton);
    }
    // The open editor of the tree (closed ones may wait for their deletion).
    QLineEdit* Editor() const
    {
        for (QLineEdit* edit : Tree()->viewport()->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }
    // Types a name into the open editor of the tree and presses Return.
    void TypeName(const QString& name)
    {
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr);
        // With the old name selected, the first key replaces it. An empty name would send no key
        // and leave the old text, so emptying the editor takes a Delete key instead.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    }
};

TEST_F(PageGroupManagerTest, DefaultGroupFromTheStartUnderItsTranslatedNameAndUntouchable)
{
    Load();
    ASSERT_EQ(Names(), QStringList{QStringLiteral("Default group")});
    const QModelIndex group = GroupIndex(QStringLiteral("Default group"));
    // The default group has no items here, yet its two category nodes are present.
    ASSERT_EQ(Tree()->getModel()->rowCount(group), 2);
    EXPECT_EQ(Tree()->getModel()->index(0, 0, group).data().toString(), QStringLiteral("Video channels"));
    EXPECT_EQ(Tree()->getModel()->index(1, 0, group).data().toString(), QStringLiteral("Alarm inputs"));

    Press(group);
    ClickTreeAction(group, 1);
    // The rename icon was clicked, but a refusal must come before any editor opens.
    EXPECT_EQ(Editor(), nullptr);
    // Installed before the two buttons, so a question put by mistake would be recorded; the
    // refusal has to come without asking.
    Answers answers;
    Click("btnDeleteGroup");
    Click("btnImportGroup");
    EXPECT_TRUE(answers.asked.isEmpty());
    const QStringList notices = TakeNotices();
    // Three refusals of the same text: the rename icon, the delete button and the import button.
    EXPECT_EQ(notices.count(QStringLiteral("Failed: The default group cannot be changed this way.")), 3)
        << notices.join('\n').toStdString();
    EXPECT_TRUE(StoredGroup(IVMSDataGRP::kDefaultGroupId));
    // A modify notice with another stored name still shows the translated one.
    RefPtr<IVMSDataGRP> changed = StoredGroup(IVMSDataGRP::kDefaultGroupId);
    // The map binding serves as the mark of arrival. Once the node's record shows 3, the modify
    // notice was handled, and the check of the name after it says something.
    changed->SetEMapBinderID(3);
    ASSERT_EQ(JXCModifyGroup(m_server, changed.get()), 0);
    ASSERT_TRUE(WaitFor([this] {
        // The lookup goes by the translated name, so it also fails if the stored name shows up;
        // the null check covers that moment.
        return m_page->NodeGroup(GroupIndex(QStringLiteral("Default group"))) &&
               m_page->NodeGroup(GroupIndex(QStringLiteral("Default group")))->GetEMapBinderID() == 3;
    }));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Default group")});
}

TEST_F(PageGroupManagerTest, AddRenameAndDeleteThroughThePage)
{
    Load();
    Click("btnAddGroup");
    // The click alone does not prove a group was made; the second row has to appear first.
    ASSERT_TRUE(WaitFor([this] { return Names().size() == 2; }));
    EXPECT_EQ(Names().last(), QStringLiteral("New group 1"));
    // The new, empty group of this user opens its name editor.
    EXPECT_EQ(m_page->GetPendingRename(), QStringLiteral("New group 1"));
    TypeName(QStringLiteral("Lobby"));
    ASSERT_TRUE(WaitFor([this] { return Names().contains(QStringLiteral("Lobby")); }));
    // The pending name marks a new group that waits for its first name, and is cleared once that
    // name was given.
    EXPECT_TRUE(m_page->GetPendingRename().isEmpty());
    RefPtr<IVMSList> stored(IVMSList::CreateObject());
    JXCGetGroupList(m_server, stored.get(), 0);
    // An ASSERT, since the entry at 0 is read next, here and at the end of the test.
    ASSERT_EQ(stored->GetCount(), 2);
    // Listed by id: the default group's reserved id comes last.
    EXPECT_EQ(static_cast<IVMSDataGRP*>(stored->At(0))->GetName(), QStringLiteral("Lobby"));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: The group was saved.")));

    // The next new group takes the smallest free number again.
    Click("btnAddGroup");
    // "New group 1" became "Lobby", so number 1 is free again and is used rather than 2.
    ASSERT_TRUE(WaitFor([this] { return Names().contains(QStringLiteral("New group 1")); }));
    // Escape closes the editor and keeps the given name, so no open edit is left for the next
    // press to commit.
    QTest::keyClick(Editor(), Qt::Key_Escape);

    Answers answers;
    Press(GroupIndex(QStringLiteral("Lobby")));
    Click("btnDeleteGroup");
    ASSERT_TRUE(WaitFor([this] { return !Names().contains(QStringLiteral("Lobby")); }));
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Delete this group?")});
    // The list was read before the deletion and still holds the record of "Lobby", which gives the
    // id to ask the server for.
    EXPECT_FALSE(StoredGroup(stored->At(0)->GetID()));
}

// The page goes (the program ends, the user logs out) while a group's name editor has the focus.
TEST_F(PageGroupManagerTest, PageClosesWithItsNameEditorOpen)
{
    Load();
    Click("btnAddGroup");
    ASSERT_TRUE(WaitFor([this] { return Editor() != nullptr; }));
    // A widget has the focus only in an active window, so the window is activated before the
    // editor is given the focus.
    m_page->activateWindow();
    Editor()->setFocus();
    ASSERT_TRUE(WaitFor([this] { return Editor() && Editor()->hasFocus(); }));
    // Destroying the page takes the focus from the editor, which can make it commit its name while
    // the page is being taken apart. Reaching the lines below is the main result; the count of 2
    // shows the default and the new group still stored.
    m_page.reset();
    RefPtr<IVMSList> stored(IVMSList::CreateObject());
    JXCGetGroupList(m_server, stored.get(), 0);
    EXPECT_EQ(stored->GetCount(), 2);
}

// A press on another group while the name editor holds an empty name puts the old name back and goes no
// further: the other group does not become current.
TEST_F(PageGroupManagerTest, APressThatCommitsAnEmptyNameIsUsedUp)
{
    // Both groups exist before the page loads, so their rows are there without waiting for a
    // notice.
    AddGroup(QStringLiteral("Gate"));
    RefPtr<IVMSDataGRP> lobby = AddGroup(QStringLiteral("Lobby"));
    Load();
    const QModelIndex index = GroupIndex(QStringLiteral("Lobby"));
    Press(index);
    ChooseFromGroupMenu(index, 0);
    ASSERT_TRUE(WaitFor([this] { return Editor() != nullptr; }));
    Editor()->selectAll();
    // The text must really be empty at the next press, as this is the one case where that press
    // goes no further.
    QTest::keyClick(Editor(), Qt::Key_Delete);
    ASSERT_TRUE(Editor()->text().isEmpty());
    const QModelIndex gate = GroupIndex(QStringLiteral("Gate"));
    // A bare click instead of Press, because Press demands that the clicked row becomes current,
    // and here it must not.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, Tree()->visualRect(gate).center());
    ASSERT_TRUE(WaitFor([this] { return Editor() == nullptr; }));
    EXPECT_TRUE(m_page->GetPendingRename().isEmpty());
    // The row is found by its number, so a wrong name left in the tree shows up in the comparison
    // rather than as a failed lookup.
    EXPECT_EQ(Tree()->getModel()->item(index.row())->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(StoredGroup(lobby->GetID())->GetName(), QStringLiteral("Lobby"));
    EXPECT_EQ(Tree()->currentIndex(), index);
}

TEST_F(PageGroupManagerTest, RenameRefusals)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("NVR"), 2, 1);
    RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSList> ports = Inputs(device->GetID(), VMS_OBJ_ALARMIN);
    AddGroup(QStringLiteral("Gate"));
    // Lobby has two channels so that one or both can be denied; Doors has a single alarm input, so
    // denying it denies the whole group.
    RefPtr<IVMSDataGRP> lobby = AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1)});
    RefPtr<IVMSDataGRP> doors = AddGroup(QStringLiteral("Doors"), {ports->At(0)});
    Load();
    // Empties what loading has left, so that the first case finds its own notices alone.
    TakeNotices();

    const struct
    {
        const char* group;
        QString name;
        // Pairs of item type and item id whose right is taken away. One of Lobby's two channels
        // gives the message about some of the channels, both give the one about no permission.
        std::vector<std::pair<uint32_t, uint32_t>> denied;
        QString shown;  // the tree's text afterwards
        QString stored; // the server's name afterwards
        QString notice; // empty: none
    } cases[] = {
        {"Lobby",
         QStringLiteral("Gate"),
         {},
         QStringLiteral("Lobby"),
         QStringLiteral("Lobby"),
         QStringLiteral("Failed: Gate could not be saved, a group of this name exists, Error code=1")},
        {"Lobby",
         QString(33, 'x'),
         {},
         QStringLiteral("Lobby"),
         QStringLiteral("Lobby"),
         QStringLiteral("Failed: The name may have at most 32 characters")},
        {"Lobby", QStringLiteral("   "), {}, QStringLiteral("Lobby"), QStringLiteral("Lobby"), QString()},
        {"Lobby", QStringLiteral("Lobby"), {}, QStringLiteral("Lobby"), QStringLiteral("Lobby"), QString()},
        {"Lobby",
         QStringLiteral("Hall"),
         {{VMS_OBJ_GRP_VIDEO_ITEM, channels->At(0)->GetID()}},
         QStringLiteral("Lobby"),
         QStringLiteral("Lobby"),
         QStringLiteral("Failed: You have no right on some of the channels.")},
        {"Lobby",
         QStringLiteral("Hall"),
         {{VMS_OBJ_GRP_VIDEO_ITEM, channels->At(0)->GetID()},
          {VMS_OBJ_GRP_VIDEO_ITEM, channels->At(1)->GetID()}},
         QStringLiteral("Lobby"),
         QStringLiteral("Lobby"),
         QStringLiteral("Failed: You have no permission for this operation.")},
        // Alarm inputs are rights-checked too.
        {"Doors",
         QStringLiteral("Exits"),
         {{VMS_OBJ_GRP_ALARMIN_ITEM, ports->At(0)->GetID()}},
         QStringLiteral("Doors"),
         QStringLiteral("Doors"),
         QStringLiteral("Failed: You have no permission for this operation.")},
        {"Lobby",
         QStringLiteral("gate"),
         {},
         QStringLiteral("gate"),
         QStringLiteral("gate"),
         QStringLiteral("Success: The group was saved.")},
    };
    // The order of the cases matters. All but the last leave the names alone; the last one really
    // renames "Lobby" to "gate", so a case placed after it would no longer find "Lobby". It also
    // shows that "gate" and "Gate" count as different names.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Called in each pass, with an empty list too, so that denials of an earlier case do not
        // carry over: the last case must succeed after both channels had been denied.
        GrantRights(c.denied);
        const QModelIndex index = GroupIndex(QLatin1String(c.group));
        ASSERT_TRUE(index.isValid());
        // Taken before the edit, because the id stays the same while the name may change.
        const uint32_t id = m_page->NodeGroup(index)->GetID();
        Press(index);
        ChooseFromGroupMenu(index, 0);
        TypeName(c.name);
        // For a refusal the stored name fits from the start and this returns at once; the wait
        // matters for the rename that succeeds.
        ASSERT_TRUE(WaitFor([&] { return StoredGroup(id)->GetName() == c.stored; }));
        // Uses the row number from before the edit, so it relies on a rename leaving the group in
        // its row.
        ASSERT_TRUE(WaitFor([&] { return Tree()->getModel()->item(index.row())->text() == c.shown; }));
        const QStringList notices = TakeNotices();
        // A blank name and an unchanged one end without a word, so even a success notice would be
        // an error here.
        if (c.notice.isEmpty())
            EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
        else
            EXPECT_EQ(notices, QStringList{c.notice});
    }
}

TEST_F(PageGroupManagerTest, DeleteAllKeepsTheDefaultGroupAndTheGroupsWithoutRight)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("NVR"), 1, 0);
    RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
    AddGroup(QStringLiteral("Empty"));
    // "Kept" and "Allowed" hold the same channel, so the difference between them can only come
    // from the group a right belongs to.
    RefPtr<IVMSDataGRP> kept = AddGroup(QStringLiteral("Kept"), {channels->At(0)});
    AddGroup(QStringLiteral("Allowed"), {channels->At(0)});
    Load();
    // The right on the channel is held only through the group "Allowed".
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, channels->At(0)->GetID()}});
    // Relies on the server giving consecutive ids: "Allowed" was created right after "Kept" and so
    // has the next one.
    RefPtr<IVMSDataGRP> allowed = StoredGroup(kept->GetID() + 1);
    // The entry names the channel together with the id of "Allowed". The same channel inside
    // "Kept" is therefore not covered, and that group must survive.
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{15, {__AolAct{true, int(channels->At(0)->GetID()), int(allowed->GetID()), 0}}}}, USER_TYPE_ADMIN);
    TakeNotices();
    Answers answers;
    // The menu is opened on "Kept", but its entry 3 works on all groups, not on the one clicked.
    ChooseFromGroupMenu(GroupIndex(QStringLiteral("Kept")), 3);
    // Four groups become two: "Empty" has no items that could be denied and goes as well as
    // "Allowed".
    ASSERT_TRUE(WaitFor([this] { return Names().size() == 2; }));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Kept"), QStringLiteral("Default group")}));
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral(
                                 "Failed: You have no right on some of the groups; those were kept.")});
}

// An open preview of a device is told to reload only when the device's sub-device password changed; other
// changes of the device record leave it alone.
TEST_F(PageGroupManagerTest, APreviewReloadsOnlyForAChangedSubDevicePassword)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Gate"), 2, 0);
    Load();
    QList<uint32_t> told;
    // The connection ends with this object. It is declared after told and so destroyed before it;
    // the shared sender cannot call the lambda once the list is gone.
    QObject context;
    QObject::connect(&AppRequests::Instance(), &AppRequests::sigDevicePreviewChanged, &context,
                     [&told](QWidget*, IVMSData* record, bool reload) {
                         if (reload)
                             told << record->GetID();
                     });
    int probes = 0;
    // Reads the record fresh from the server and edits that copy, so each change differs from the
    // stored state in the edited field alone and earlier changes are kept.
    const auto change = [&](const std::function<void(IVMSDataDEV*)>& edit) {
        RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
        ASSERT_EQ(JXCGetDev(m_server, device->GetID(), stored.get()), 0);
        edit(stored.get());
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, stored.get()), 0);
        // the notices come in order: a group added after the change shows once the change was handled
        const RefPtr<IVMSDataGRP> probe = AddGroup(QStringLiteral("Probe %1").arg(++probes));
        ASSERT_TRUE(WaitFor([&] { return GroupIndex(probe->GetName()).isValid(); }));
    };
    change([](IVMSDataDEV* record) { record->SetName(QStringLiteral("Gate 2")); });
    EXPECT_TRUE(told.isEmpty());
    change([](IVMSDataDEV* record) { record->SetSubDevPwd(QStringLiteral("{\"1\":\"sub-Pass-1\"}")); });
    EXPECT_EQ(told, QList<uint32_t>{device->GetID()});
    change([](IVMSDataDEV* record) { record->SetName(QStringLiteral("Gate 3")); });
    // The password is still set in this third change but is the same as before. The count stays 1,
    // so it is the change that triggers a reload, not the presence of a password.
    EXPECT_EQ(told.size(), 1);
}

TEST_F(PageGroupManagerTest, TheGroupSearchAndTheItemFilterMindCase)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Hall"), 3, 0);
    RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
    AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1), channels->At(2)});
    AddGroup(QStringLiteral("Yard"), {channels->At(1)});
    Load();
    ASSERT_TRUE(GroupIndex(QStringLiteral("Lobby")).isValid());
    ASSERT_TRUE(GroupIndex(QStringLiteral("Yard")).isValid());
    // Unlike Names, this leaves out the rows the search has hidden.
    const auto visible = [this] {
        QStringList names;
        for (int row = 0; row < Tree()->getModel()->rowCount(); ++row) {
            if (!Tree()->isRowHidden(row, QModelIndex()))
                names << Tree()->getModel()->item(row)->text();
        }
        return names;
    };
    // Sends real keys, so the page reacts as it does to a user. Clearing is a step of its own,
    // which lets an empty text stand for an emptied field.
    const auto type = [this](const char* edit, const QString& text) {
        auto* line = m_page->findChild<QLineEdit*>(edit);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    };
    // a child node's text keeps every group that shows it, with all its child nodes
    type("lineEditSearchGroup", QStringLiteral("Alarm inputs"));
    EXPECT_EQ(visible().size(), Tree()->getModel()->rowCount());
    const QModelIndex lobby = GroupIndex(QStringLiteral("Lobby"));
    // Row 0, "Video channels", does not contain the searched text; it stays because its group
    // matched through row 1.
    EXPECT_FALSE(Tree()->isRowHidden(0, lobby));
    EXPECT_FALSE(Tree()->isRowHidden(1, lobby));
    type("lineEditSearchGroup", QStringLiteral("alarm inputs"));
    EXPECT_TRUE(visible().isEmpty());
    type("lineEditSearchGroup", QStringLiteral("  Yard "));
    // The spaces around the word are dropped before the comparison.
    EXPECT_EQ(visible(), QStringList{QStringLiteral("Yard")});
    type("lineEditSearchGroup", QStringLiteral("yard"));
    EXPECT_TRUE(visible().isEmpty());
    type("lineEditSearchGroup", QString());
    EXPECT_EQ(visible().size(), Tree()->getModel()->rowCount());

    // the lobby's items: either of two words, in the case typed
    Press(GroupIndex(QStringLiteral("Lobby")));
    auto* total = m_page->findChild<QLabel*>(QStringLiteral("labelTotal"));
    // The second number is the group's item count and stays at 3 whatever the filter; the first
    // counts the rows that pass.
    EXPECT_EQ(total->text(), QStringLiteral("Showing 3 of 3"));
    type("lineEditFilterChn", QStringLiteral("cam 1"));
    // The space splits the text into "cam" and "1", and one match is enough. All three channels
    // contain "cam", so none is filtered out.
    EXPECT_EQ(total->text(), QStringLiteral("Showing 3 of 3"));
    type("lineEditFilterChn", QStringLiteral("cam1 cam3"));
    // Neither word occurs as written, because the names have a space between "cam" and the number.
    EXPECT_EQ(total->text(), QStringLiteral("Showing 0 of 3"));
    type("lineEditFilterChn", QStringLiteral("m\\s1 m\\s3"));
    // Each word is a regular expression. A typed space would split the word, so \s stands for it:
    // "m 1" and "m 3" match and the second channel drops out, which leaves 2 of 3.
    EXPECT_EQ(total->text(), QStringLiteral("Showing 2 of 3"));
    type("lineEditFilterChn", QStringLiteral("HALL"));
    EXPECT_EQ(total->text(), QStringLiteral("Showing 0 of 3"));
}
