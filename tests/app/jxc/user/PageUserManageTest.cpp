// The user page on the embedded server: accounts made and limited by mouse and keys, the list by rank,
// and the checks of a save.
#include "GroupFixture.h"

#include "support/WidgetClicks.h"

#include "ui_PageUserManage.h"
#include "user/AuthorityModel.h"
#include "user/PageUserManage.h"

#include "base/GroupRights.h"
#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "group/JXCGroupTreeView.h"
#include "shell/VMSMainWindow.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTreeModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
// The name StartOperator types for the new account; the read-only tests store an account under the
// same name directly on the server.
const QString kOperator = QStringLiteral("watcher");
// Also typed for "clerk" and set on "desk", so a later login with it shows that the page sent the
// password as it was typed.
const QString kOperatorPassword = QStringLiteral("Watch-Only-42");

// Runs the page against the fixture's server. Accounts, groups and logins that must be there from
// the start are set up before Open; after that a test works the widgets and reads the outcome back
// from the server through Stored.
class PageUserManageTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the server handle and the device and group helpers used below
        // belong to it.
        GroupFixture::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failure in the base set-up
        // has to be asked for here, before devices are added to a server that may not have
        // started.
        if (HasFatalFailure())
            return;
        RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Yard"), 4, 0);
        RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
        // Three channels exactly: StartOperator gives up when the group's row has another number
        // of children, and several tests count 3 for the whole group and 2 or 1 for a limited
        // account.
        m_group = AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1), channels->At(2)});
    }
    void TearDown() override
    {
        // The page was given the server handle, so it is destroyed before the base takes the
        // server down.
        m_page.reset();
        // The answerer outlives the test object, while the ones set by the tests capture locals of
        // the test body by reference. Those locals are gone by now, so the answerer must not stay
        // for the next test.
        ZODUD::MessageBox::SetAnswerer(nullptr);
        GroupFixture::TearDown();
    }

    // Brings the page to the state the tests start from: server set, shown, told of the
    // synchronisation and filled with data. The login and the client's rights must be in place
    // before this call, as the page takes its list and its read-only state from them.
    void Open()
    {
        m_page = std::make_unique<PageUserManage>();
        m_page->SetServer(m_server);
        // The tests click at the places where rows and boxes are painted, so the page gets a size
        // that leaves them room.
        m_page->resize(1200, 700);
        // The tests check isVisible on the trees and buttons, which holds in Qt only while the
        // page itself is shown.
        m_page->show();
        VMSAppEvent sync(VMS_EVT_DATA_SYNC);
        DispatchAppEvent(&sync);
        Sync();
        // The accounts do not come with the call that asks for them, so the page is polled until
        // it has them; without this the first look at the list could find it empty.
        ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    }
    Ui::PageUserManage* Form() const { return m_page->GetForm(); }
    // The texts in row order, so comparing with a list checks the order as well. An account not
    // yet saved has a row here too, which Stored does not find.
    QStringList Listed() const
    {
        QStringList names;
        for (int row = 0; row < Form()->listWidgetUser->count(); ++row)
            names << Form()->listWidgetUser->item(row)->text();
        return names;
    }
    // Clicks the check box of a right's row where the table paints it.
    void ClickRight(int right)
    {
        AuthorityModel* model = m_page->GetRightsModel();
        // The row is looked up by right, because which rows the grid has depends on the account's
        // type; a right without a row answers -1 and ends the click here.
        const int row = model->RowOfRight(right);
        ASSERT_GE(row, 0) << right;
        QTableView* table = Form()->tableWidgetFunction;
        const QRect cell = table->visualRect(model->index(row, AuthorityModel::ColCheck));
        // The cell's rectangle is in viewport coordinates and the viewport takes the mouse events
        // of an item view, so the click goes there and not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // Asks the server for its accounts on every call and does not look at the page, so it shows
    // what was really saved. It can be polled in WaitFor until an account appears.
    RefPtr<IVMSDataUSR> Stored(const QString& name) const
    {
        RefPtr<IVMSList> users(IVMSList::CreateObject());
        JXCGetUserList(m_server, users.get(), 0);
        for (int i = 0; i < users->GetCount(); ++i) {
            // The list is local to this function; the record is handed out in a RefPtr of its own,
            // so the caller can use it after the list is gone.
            if (static_cast<IVMSDataUSR*>(users->At(i))->GetName() == name)
                return RefPtr<IVMSDataUSR>::Share(static_cast<IVMSDataUSR*>(users->At(i)));
        }
        // An empty pointer is a normal answer, meaning no account has that name.
        return RefPtr<IVMSDataUSR>();
    }
    // Starts a new operator by mouse and keys: name and password typed, the live-view row pressed and the
    // group opened in the tree; answers the group's row (null when it is not there).
    QStandardItem* StartOperator()
    {
        QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
        // EXPECT and not ASSERT, here and below: the fatal form can stand only in a function that
        // returns nothing. The null answer tells the caller to stop.
        EXPECT_TRUE(m_page->IsNewAccountMode());
        QComboBox* type = Form()->comboBoxUserType;
        // The first choice in the box depends on who is logged in: the administrator type for the
        // super account, the operator for an ordinary administrator. The key is pressed only in
        // the first case.
        if (type->currentData().toInt() != int(USER_TYPE_OPERATOR)) {
            type->setFocus();
            QTest::keyClick(type, Qt::Key_Down);
        }
        EXPECT_EQ(type->currentData().toInt(), int(USER_TYPE_OPERATOR));
        // The field already holds a proposed name such as "New account 1"; selecting it makes the
        // typed name replace it and not join it.
        Form()->lineEditUsername->selectAll();
        QTest::keyClicks(Form()->lineEditUsername, kOperator);
        QTest::keyClicks(Form()->lineEditPassword, kOperatorPassword);
        QTest::keyClicks(Form()->lineEditConfirmPassword, kOperatorPassword);
        ClickRight(UA_MainView);
        GroupTreeView* tree = Form()->treeViewGroup;
        // Ticking live view must also bring up the group tree, as the channels are ticked there.
        EXPECT_TRUE(tree->isVisible());
        QStandardItem* lobby = GroupRow(QStringLiteral("Lobby"));
        if (!lobby || lobby->rowCount() != 3)
            return nullptr;
        // The channel rows are painted only once their group is open, and the callers tick them by
        // mouse.
        WidgetClicks::ClickBranch(tree, lobby->index());
        return lobby;
    }
    // Adds an operator by mouse and keys with live view on the first two channels of the group.
    void AddOperator()
    {
        // StartOperator has already typed the account and opened the group; what is left is the
        // channels and the save.
        QStandardItem* lobby = StartOperator();
        ASSERT_NE(lobby, nullptr);
        WidgetClicks::ClickCheck(Form()->treeViewGroup, lobby->child(0)->index());
        // The third channel stays unticked, so the tests have one channel of the same group that
        // the operator must not get.
        WidgetClicks::ClickCheck(Form()->treeViewGroup, lobby->child(1)->index());
        // The press only starts the save. Callers wait until Stored finds the account before they
        // look at it.
        QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
    }

    // The group tree's top row with that text, or null.
    QStandardItem* GroupRow(const QString& text) const
    {
        // Found by its present text, so after a rename the group answers to the new name only.
        QStandardItemModel* model = Form()->treeViewGroup->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row)->text() == text)
                return model->item(row);
        }
        return nullptr;
    }
    // An administrator who manages accounts and may watch the group's first channel only, logged in.
    void LogInAsWatchingBoss()
    {
        // Stored straight on the server and not through the page, so that the page opens with this
        // account already logged in.
        RefPtr<IVMSDataUSR> boss(IVMSDataUSR::CreateObject());
        boss->SetName(QStringLiteral("boss"));
        boss->SetType(USER_TYPE_ADMIN);
        boss->SetAuthority(UA_AccountManager, true);
        boss->SetAuthority(UA_MainView, true);
        // A resource in a group is named by the group's id and the item's id. Only the first item
        // is listed, so channels two and three of the group lie outside what this administrator
        // may give.
        boss->SetGroupAuthority(UA_MainView, {m_group->GetID(), m_group->GetVideoItemByIndex(0)->GetID(), 0},
                                true);
        boss->SetPwd(QStringLiteral("Boss-Pass-1"));
        ASSERT_EQ(JXCAddUser(m_server, boss.get()), 0);
        ASSERT_EQ(JXCUserLogin(m_server, QStringLiteral("boss"), QStringLiteral("Boss-Pass-1")), 0);
        RefPtr<IVMSDataUSR> stored = Stored(QStringLiteral("boss"));
        ASSERT_TRUE(stored);
        // The login is the server's side; the client's own checks go by the rights applied here.
        // Both must name the same account, and both come before Open.
        ZODUD::VMSPermWidget::ApplyUserAOL(VMSMainWindow::BuildRightMap(stored.get()), USER_TYPE_ADMIN);
    }

    // The "Lobby" group as made in SetUp; the expected resources are built from its id and the ids
    // of its items.
    RefPtr<IVMSDataGRP> m_group;
    // Null until a test opens the page, and destroyed in TearDown before the server goes.
    std::unique_ptr<PageUserManage> m_page;
};
} // namespace

// Follows an account from typing to storage: type, rights and channels are compared with what was
// clicked, then the password is tried by a login.
TEST_F(PageUserManageTest, AnOperatorWhoMayWatchTwoChannelsIsMadeByMouse)
{
    Open();
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("admin")});
    AddOperator();
    // Two things are awaited, the record on the server and the row in the page's list, because the
    // list is filled from the server's answer and may come later.
    ASSERT_TRUE(WaitFor([this] { return Stored(kOperator) && Listed().contains(kOperator); }));

    RefPtr<IVMSDataUSR> stored = Stored(kOperator);
    EXPECT_EQ(stored->GetType(), int(USER_TYPE_OPERATOR));
    // The grid's rights as ticked; the rights the grid never shows keep what the new account held (the
    // administrator's all), and no resource of the type box's first choice stays.
    std::vector<UserAuthority> rights = stored->GetAuthority();
    // The order in which the record keeps its rights does not matter, so they are sorted and
    // compared with a list written in ascending order.
    std::sort(rights.begin(), rights.end());
    // Of these five only UA_MainView was ticked by the test.
    const std::vector<UserAuthority> expectedRights{UA_MainView, UA_FaceSmart, UA_FaceSearch,
                                                    UA_SmartDetection, UA_PlateRecognition};
    EXPECT_EQ(rights, expectedRights);
    // No entry at all and entries with an empty device list mean the same here: the operator holds
    // no device.
    EXPECT_TRUE(stored->GetDevAuthority().empty() ||
                std::all_of(stored->GetDevAuthority().begin(), stored->GetDevAuthority().end(),
                            [](const auto& right) { return right.second.empty(); }));
    std::vector<GroupItemId> items;
    stored->GetGroupAuthority(UA_MainView, items);
    const std::vector<GroupItemId> expected{{m_group->GetID(), m_group->GetVideoItemByIndex(0)->GetID(), 0},
                                            {m_group->GetID(), m_group->GetVideoItemByIndex(1)->GetID(), 0}};
    EXPECT_EQ(items, expected);
    // The password is the server's alone: not in the record, not in the form.
    EXPECT_FALSE(stored->ToJsonString().contains(kOperatorPassword.toUtf8()));
    // Once saved, the record the page goes on editing must not carry the password, or the next
    // save would send it again.
    EXPECT_FALSE(m_page->GetEditRecord()->HasNewPwd());
    EXPECT_TRUE(Form()->lineEditPassword->text().isEmpty());
    // As the record does not give the password away, logging in is the way to check that the typed
    // one arrived.
    EXPECT_EQ(JXCUserLogin(m_server, kOperator, kOperatorPassword), 0);
    EXPECT_FALSE(m_page->IsNewAccountMode());
    EXPECT_TRUE(TakeNotices().filter(QStringLiteral("Saved")).size() == 1);
}

// Every refused save must leave the new account open for correction and the server as it was.
TEST_F(PageUserManageTest, SaveRefusalsLeaveNothingStored)
{
    Open();
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_EQ(Form()->lineEditUsername->text(), QStringLiteral("New account 1"));
    // Each case breaks one rule: a name of spaces, a name already taken, an empty password, and a
    // confirmation that differs in its last character, "!" against "?".
    const struct
    {
        const char* name;
        const char* password;
        const char* confirm;
    } cases[] = {{"   ", "Str0ng-Pass!", "Str0ng-Pass!"},
                 {"admin", "Str0ng-Pass!", "Str0ng-Pass!"},
                 {"clerk", "", ""},
                 {"clerk", "Str0ng-Pass!", "Str0ng-Pass?"}};
    for (const auto& c : cases) {
        // A refusal leaves the typed text in the fields, so they are emptied before the next case
        // is typed.
        Form()->lineEditUsername->clear();
        QTest::keyClicks(Form()->lineEditUsername, QString::fromUtf8(c.name));
        Form()->lineEditPassword->clear();
        QTest::keyClicks(Form()->lineEditPassword, QString::fromUtf8(c.password));
        Form()->lineEditConfirmPassword->clear();
        QTest::keyClicks(Form()->lineEditConfirmPassword, QString::fromUtf8(c.confirm));
        QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
        // Leaving the new account mode would mean that the page took the save as done, or dropped
        // the account.
        EXPECT_TRUE(m_page->IsNewAccountMode()) << c.name;
    }
    RefPtr<IVMSList> users(IVMSList::CreateObject());
    // The call answers the number of accounts; 1 is the administrator alone, so none of the four
    // cases was stored.
    EXPECT_EQ(JXCGetUserList(m_server, users.get(), 0), 1);

    // Cancel asks first; "no" keeps the new account, "yes" drops it.
    QStringList answers{QStringLiteral("no"), QStringLiteral("yes")};
    ZODUD::MessageBox::SetAnswerer(
        [&answers](QMessageBox::Icon, const QString&, const QString&, int buttons) {
            const bool yes = answers.takeFirst() == QLatin1String("yes");
            return yes ? int(QMessageBox::Yes) : int(QMessageBox::No);
        });
    QTest::mouseClick(Form()->btnCancel, Qt::LeftButton);
    // After "no" the administrator's row and the unsaved row are both still there.
    EXPECT_EQ(Listed().size(), 2);
    QTest::mouseClick(Form()->btnCancel, Qt::LeftButton);
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("admin")});
    EXPECT_FALSE(m_page->IsNewAccountMode());
}

TEST_F(PageUserManageTest, AnotherAccountChangingKeepsTheNewAccountBeingTyped)
{
    Open();
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_TRUE(m_page->IsNewAccountMode());
    Form()->lineEditUsername->selectAll();
    QTest::keyClicks(Form()->lineEditUsername, QStringLiteral("clerk"));
    // the server changes the administrator's record meanwhile (as when a device is added)
    RefPtr<IVMSDataUSR> admin = Stored(QStringLiteral("admin"));
    ASSERT_TRUE(admin);
    // The record goes back with nothing altered in it; the change notice alone is what the page
    // has to withstand.
    ASSERT_EQ(JXCModifyUser(m_server, admin.get()), 0);
    Sync();
    // Nothing on the page is expected to change, so there is no condition to wait for; a fixed
    // time lets a late update do its harm before the checks.
    QTest::qWait(100);
    EXPECT_TRUE(m_page->IsNewAccountMode());
    EXPECT_EQ(Form()->lineEditUsername->text(), QStringLiteral("clerk"));
    // The row keeps the proposed name while "clerk" stands in the field: the list does not follow
    // the typing before a save.
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("admin"), QStringLiteral("New account 1")}));
    EXPECT_EQ(Form()->listWidgetUser->currentRow(), 1);
}

TEST_F(PageUserManageTest, AnAccountAddedElsewhereIsListedAndKeepsTheNewAccountBeingTyped)
{
    Open();
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_TRUE(m_page->IsNewAccountMode());
    Form()->lineEditUsername->selectAll();
    QTest::keyClicks(Form()->lineEditUsername, QStringLiteral("clerk"));
    QTest::keyClicks(Form()->lineEditPassword, kOperatorPassword);
    QTest::keyClicks(Form()->lineEditConfirmPassword, kOperatorPassword);
    {
        RefPtr<IVMSDataUSR> desk(IVMSDataUSR::CreateObject());
        desk->SetName(QStringLiteral("desk"));
        desk->SetType(USER_TYPE_OPERATOR);
        desk->SetPwd(kOperatorPassword);
        // Stored past the page, as another client would do it.
        ASSERT_EQ(JXCAddUser(m_server, desk.get()), 0);
    }
    Sync();
    ASSERT_TRUE(WaitFor([this] { return Listed().contains(QStringLiteral("desk")); }));
    // The added operator comes below the unsaved row, so the account being typed stays at row 1
    // and keeps the selection.
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("admin"), QStringLiteral("New account 1"),
                                     QStringLiteral("desk")}));
    EXPECT_TRUE(m_page->IsNewAccountMode());
    EXPECT_EQ(Form()->listWidgetUser->currentRow(), 1);
    EXPECT_EQ(Form()->lineEditUsername->text(), QStringLiteral("clerk"));
    EXPECT_EQ(Form()->lineEditPassword->text(), kOperatorPassword);
    // what was typed is what is saved, as a new account
    QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return bool(Stored(QStringLiteral("clerk"))); }));
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("clerk"), kOperatorPassword), 0);
    EXPECT_FALSE(m_page->IsNewAccountMode());
    // The save made an account of its own and did not write over the one that arrived meanwhile.
    EXPECT_TRUE(Stored(QStringLiteral("desk")));
}

TEST_F(PageUserManageTest, AnAccountDeletedElsewhereLeavesTheListAndKeepsTheNewAccountBeingTyped)
{
    {
        RefPtr<IVMSDataUSR> desk(IVMSDataUSR::CreateObject());
        desk->SetName(QStringLiteral("desk"));
        desk->SetType(USER_TYPE_OPERATOR);
        desk->SetPwd(kOperatorPassword);
        // Stored before Open, so that the account is in the page's first list and its deletion
        // takes a row away.
        ASSERT_EQ(JXCAddUser(m_server, desk.get()), 0);
    }
    Open();
    ASSERT_TRUE(Listed().contains(QStringLiteral("desk")));
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_TRUE(m_page->IsNewAccountMode());
    Form()->lineEditUsername->selectAll();
    QTest::keyClicks(Form()->lineEditUsername, QStringLiteral("clerk"));
    QTest::keyClicks(Form()->lineEditPassword, kOperatorPassword);
    QTest::keyClicks(Form()->lineEditConfirmPassword, kOperatorPassword);
    // Deleting goes by id, so the record is read back from the server to learn it.
    RefPtr<IVMSDataUSR> desk = Stored(QStringLiteral("desk"));
    ASSERT_TRUE(desk);
    ASSERT_EQ(JXCDeleteUser(m_server, desk->GetID()), 1); // the number deleted
    Sync();
    ASSERT_TRUE(WaitFor([this] { return !Listed().contains(QStringLiteral("desk")); }));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("admin"), QStringLiteral("New account 1")}));
    EXPECT_TRUE(m_page->IsNewAccountMode());
    // Rows have gone from the list, yet the selection must still be on the unsaved account and not
    // on a neighbour or on nothing.
    EXPECT_EQ(Form()->listWidgetUser->currentRow(), 1);
    EXPECT_EQ(Form()->lineEditUsername->text(), QStringLiteral("clerk"));
    EXPECT_EQ(Form()->lineEditPassword->text(), kOperatorPassword);
    // The button to give up the new account is still offered, as the page is still in that mode.
    EXPECT_TRUE(Form()->btnCancel->isVisible());
    // what was typed is still saved as a new account
    QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return bool(Stored(QStringLiteral("clerk"))); }));
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("clerk"), kOperatorPassword), 0);
}

// Hiding counts as giving up: the unsaved row goes and nothing is sent to the server.
TEST_F(PageUserManageTest, HidingThePageDropsTheUnsavedNewAccount)
{
    Open();
    // The second round shows that the page, once shown again, can start a new account afresh with
    // nothing left over from the first.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
        ASSERT_TRUE(m_page->IsNewAccountMode());
        m_page->hide();
        EXPECT_EQ(Listed(), QStringList{QStringLiteral("admin")});
        EXPECT_FALSE(m_page->IsNewAccountMode());
        m_page->show();
    }
    EXPECT_FALSE(Stored(QStringLiteral("New account 1")));
}

TEST_F(PageUserManageTest, PressingAnotherAccountAndKeepingTheNewOneKeepsWhatWasTyped)
{
    Open();
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_TRUE(m_page->IsNewAccountMode());
    QComboBox* type = Form()->comboBoxUserType;
    type->setFocus();
    // Moves the type away from the administrator it starts with, so that a form refilled with its
    // first values would be noticed at the end.
    QTest::keyClick(type, Qt::Key_Down);
    ASSERT_EQ(type->currentData().toInt(), int(USER_TYPE_OPERATOR));
    Form()->lineEditUsername->selectAll();
    QTest::keyClicks(Form()->lineEditUsername, QStringLiteral("clerk"));
    QTest::keyClicks(Form()->lineEditPassword, kOperatorPassword);
    QTest::keyClicks(Form()->lineEditConfirmPassword, kOperatorPassword);
    ClickRight(UA_MainView);
    AuthorityModel* rights = m_page->GetRightsModel();
    // The tick must be there before the question comes up, or finding it afterwards would prove
    // nothing.
    ASSERT_TRUE(rights->IsRowChecked(rights->RowOfRight(UA_MainView)));

    // the administrator's row is pressed; "no" keeps the new account as it was typed
    int asked = 0;
    ZODUD::MessageBox::SetAnswerer([&asked](QMessageBox::Icon, const QString&, const QString&, int) {
        ++asked;
        return int(QMessageBox::No);
    });
    QListWidget* list = Form()->listWidgetUser;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_page->IsNewAccountMode());
    // The press was on row 0, so the page has to move the selection back to the new account's row.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Form()->lineEditUsername->text(), QStringLiteral("clerk"));
    EXPECT_EQ(Form()->lineEditPassword->text(), kOperatorPassword);
    EXPECT_EQ(Form()->lineEditConfirmPassword->text(), kOperatorPassword);
    EXPECT_EQ(type->currentData().toInt(), int(USER_TYPE_OPERATOR));
    EXPECT_TRUE(rights->IsRowChecked(rights->RowOfRight(UA_MainView)));
    // and what was kept is what is saved
    QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return bool(Stored(QStringLiteral("clerk"))); }));
    RefPtr<IVMSDataUSR> stored = Stored(QStringLiteral("clerk"));
    EXPECT_EQ(stored->GetType(), int(USER_TYPE_OPERATOR));
    // Looks at the stored record, so a tick kept on the screen but lost from the data would show.
    EXPECT_TRUE(stored->HaveAuthority(UA_MainView));
    EXPECT_EQ(JXCUserLogin(m_server, QStringLiteral("clerk"), kOperatorPassword), 0);
}

TEST_F(PageUserManageTest, AChangedGroupKeepsItsPlaceInTheGroupTree)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Gate"), 2, 0);
    RefPtr<IVMSList> channels = Inputs(device->GetID(), VMS_OBJ_CHN);
    // A second group gives the tree more than one row, without which keeping a place would mean
    // little.
    AddGroup(QStringLiteral("Yard"), {channels->At(0)});
    Open();
    QStandardItemModel* groups = Form()->treeViewGroup->getModel();
    ASSERT_GE(groups->rowCount(), 2);
    // Stays -1 when no row has the name; the loop runs over every row and keeps the index it
    // found.
    int lobby = -1;
    for (int row = 0; row < groups->rowCount(); ++row)
        lobby = groups->item(row)->text() == QLatin1String("Lobby") ? row : lobby;
    ASSERT_GE(lobby, 0);
    const int rows = groups->rowCount();
    // Starts from the group as the server holds it, so the change sends the name alone as new and
    // the three channels stay in it.
    RefPtr<IVMSDataGRP> renamed = StoredGroup(m_group->GetID());
    renamed->SetName(QStringLiteral("Front hall"));
    ASSERT_EQ(JXCModifyGroup(m_server, renamed.get()), 0);
    // Looks at the same row index as before. A group taken out and put in again elsewhere would
    // leave another text here and the wait would fail.
    ASSERT_TRUE(WaitFor([&] { return groups->item(lobby)->text() == QLatin1String("Front hall"); }));
    // The same number of rows shows that the renamed group did not come in beside the old one.
    EXPECT_EQ(groups->rowCount(), rows);
    EXPECT_EQ(groups->item(lobby)->rowCount(), 3);
}

// With the administrator and "boss" also stored there are three accounts, of which the operator
// may see his own.
TEST_F(PageUserManageTest, AnOperatorSeesOnlyHimselfAndChangesNothing)
{
    {
        RefPtr<IVMSDataUSR> boss(IVMSDataUSR::CreateObject());
        boss->SetName(QStringLiteral("boss"));
        boss->SetType(USER_TYPE_ADMIN);
        boss->SetAuthority(UA_AccountManager, true);
        boss->SetPwd(QStringLiteral("Boss-Pass-1"));
        ASSERT_EQ(JXCAddUser(m_server, boss.get()), 0);
        RefPtr<IVMSDataUSR> watcher(IVMSDataUSR::CreateObject());
        watcher->SetName(kOperator);
        watcher->SetType(USER_TYPE_OPERATOR);
        watcher->SetAuthority(UA_MainView, true);
        watcher->SetPwd(kOperatorPassword);
        ASSERT_EQ(JXCAddUser(m_server, watcher.get()), 0);
    }
    ASSERT_EQ(JXCUserLogin(m_server, kOperator, kOperatorPassword), 0);
    // Live view is applied with no resources; that is enough here, where only the grid and the
    // buttons are looked at.
    ZODUD::VMSPermWidget::ApplyUserAOL({{UA_MainView, {}}}, USER_TYPE_OPERATOR);
    Open();
    EXPECT_EQ(Listed(), QStringList{kOperator});
    EXPECT_FALSE(Form()->m_btnAdd->isEnabled());
    EXPECT_FALSE(Form()->m_btnDelete->isEnabled());
    EXPECT_FALSE(Form()->lineEditUsername->isEnabled());
    EXPECT_FALSE(Form()->btnSave->isEnabled());
    EXPECT_TRUE(m_page->GetRightsModel()->IsReadOnly());
    // His own rights do not change by a click.
    ClickRight(UA_MainView);
    EXPECT_TRUE(m_page->GetRightsModel()->IsRowChecked(m_page->GetRightsModel()->RowOfRight(UA_MainView)));
    // The account right has no row in an operator's grid, which the model tells by -1.
    EXPECT_EQ(m_page->GetRightsModel()->RowOfRight(UA_AccountManager), -1);
}

// A channel the administrator may not watch himself cannot be given: the click is refused aloud and the
// tree shows what will be saved.
TEST_F(PageUserManageTest, AResourceTheGranterLacksIsRefusedAndItsTickGoes)
{
    LogInAsWatchingBoss();
    Open();
    // The super account stands above this administrator and is not shown to him.
    ASSERT_EQ(Listed(), QStringList{QStringLiteral("boss")});
    // an administrator's first choice in the type box is the operator
    QStandardItem* lobby = StartOperator();
    ASSERT_NE(lobby, nullptr);
    GroupTreeView* tree = Form()->treeViewGroup;
    // Taking the notices empties them, so the counts below start from zero.
    TakeNotices();

    // the third channel: refused, told, and not shown ticked
    WidgetClicks::ClickCheck(tree, lobby->child(2)->index());
    EXPECT_EQ(TakeNotices().filter(QStringLiteral("You have no permission")).size(), 1);
    EXPECT_EQ(lobby->child(2)->checkState(), Qt::Unchecked);
    // the first one is his to give
    WidgetClicks::ClickCheck(tree, lobby->child(0)->index());
    EXPECT_TRUE(TakeNotices().filter(QStringLiteral("You have no permission")).isEmpty());
    EXPECT_EQ(lobby->child(0)->checkState(), Qt::Checked);
    // the whole group: only the first channel stays ticked, and the refusal is told once
    WidgetClicks::ClickCheck(tree, lobby->child(0)->index());
    WidgetClicks::ClickCheck(tree, lobby->index());
    EXPECT_EQ(TakeNotices().filter(QStringLiteral("You have no permission")).size(), 1);
    EXPECT_EQ(lobby->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(lobby->child(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lobby->child(2)->checkState(), Qt::Unchecked);
    // One channel of three is ticked, so the group shows the state in between and not a full tick.
    EXPECT_EQ(lobby->checkState(), Qt::PartiallyChecked);

    QTest::mouseClick(Form()->btnSave, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return bool(Stored(kOperator)); }));
    std::vector<GroupItemId> items;
    Stored(kOperator)->GetGroupAuthority(UA_MainView, items);
    const std::vector<GroupItemId> expected{{m_group->GetID(), m_group->GetVideoItemByIndex(0)->GetID(), 0}};
    EXPECT_EQ(items, expected);
}

// An operator opens the groups of the read-only rights tree to see the channels he may watch, and cannot
// change a tick.
TEST_F(PageUserManageTest, AReadOnlyAccountsChannelsCanBeLookedAtButNotChanged)
{
    {
        RefPtr<IVMSDataUSR> watcher(IVMSDataUSR::CreateObject());
        watcher->SetName(kOperator);
        watcher->SetType(USER_TYPE_OPERATOR);
        watcher->SetAuthority(UA_MainView, true);
        // The second channel is given and the first is not, so the tree must show one tick of each
        // kind and not simply all or none.
        watcher->SetGroupAuthority(UA_MainView,
                                   {m_group->GetID(), m_group->GetVideoItemByIndex(1)->GetID(), 0}, true);
        watcher->SetPwd(kOperatorPassword);
        ASSERT_EQ(JXCAddUser(m_server, watcher.get()), 0);
    }
    ASSERT_EQ(JXCUserLogin(m_server, kOperator, kOperatorPassword), 0);
    RefPtr<IVMSDataUSR> stored = Stored(kOperator);
    ZODUD::VMSPermWidget::ApplyUserAOL(VMSMainWindow::BuildRightMap(stored.get()), USER_TYPE_OPERATOR);
    Open();
    ASSERT_EQ(Listed(), QStringList{kOperator});
    AuthorityModel* model = m_page->GetRightsModel();
    QTableView* table = Form()->tableWidgetFunction;
    // Pressed on the name and not on the check box: this chooses the row whose resources the tree
    // shows.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, Qt::NoModifier,
        table->visualRect(model->index(model->RowOfRight(UA_MainView), AuthorityModel::ColName)).center());
    GroupTreeView* tree = Form()->treeViewGroup;
    ASSERT_TRUE(tree->isVisible());
    // A disabled view takes no mouse presses in Qt and its groups could not be opened, so the
    // ticks must be held fast in some other way.
    EXPECT_TRUE(tree->isEnabled());
    QStandardItem* lobby = GroupRow(QStringLiteral("Lobby"));
    ASSERT_NE(lobby, nullptr);
    WidgetClicks::ClickBranch(tree, lobby->index());
    EXPECT_TRUE(tree->isExpanded(lobby->index()));
    EXPECT_EQ(lobby->child(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lobby->child(1)->checkState(), Qt::Checked);
    // a tick does not change, nor does what the account holds
    WidgetClicks::ClickCheck(tree, lobby->child(0)->index());
    WidgetClicks::ClickCheck(tree, lobby->child(1)->index());
    EXPECT_EQ(lobby->child(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lobby->child(1)->checkState(), Qt::Checked);
    std::vector<GroupItemId> items;
    // The ticks could look right while the data behind them changed; the working record must still
    // hold its one channel.
    m_page->WorkingRecord()->GetGroupAuthority(UA_MainView, items);
    EXPECT_EQ(items.size(), 1u);
    // a group change elsewhere leaves the tree as read-only as it was
    RefPtr<IVMSDataGRP> renamed = StoredGroup(m_group->GetID());
    renamed->SetName(QStringLiteral("Front hall"));
    ASSERT_EQ(JXCModifyGroup(m_server, renamed.get()), 0);
    ASSERT_TRUE(WaitFor([this] { return GroupRow(QStringLiteral("Front hall")) != nullptr; }));
    // Looked up again after the change and not reached through the earlier pointer, as the row may
    // have been rebuilt.
    QStandardItem* hall = GroupRow(QStringLiteral("Front hall"));
    WidgetClicks::ClickBranch(tree, hall->index());
    // The group was open before the rename; that one press on its branch opens it means the
    // changed row starts folded.
    ASSERT_TRUE(tree->isExpanded(hall->index()));
    EXPECT_EQ(hall->child(1)->checkState(), Qt::Checked);
    WidgetClicks::ClickCheck(tree, hall->child(1)->index());
    EXPECT_EQ(hall->child(1)->checkState(), Qt::Checked);
}

// Carries the page's result over to the rest of the client: the rights as saved must limit the
// channel tree and the checks on items and devices.
TEST_F(PageUserManageTest, TheOperatorsRightsHoldInTheChannelTreeAndItemChecks)
{
    Open();
    AddOperator();
    ASSERT_TRUE(WaitFor([this] { return bool(Stored(kOperator)); }));
    // Logged in as the operator, the client holds the rights his record lists.
    RefPtr<IVMSDataUSR> stored = Stored(kOperator);
    ZODUD::VMSPermWidget::ApplyUserAOL(VMSMainWindow::BuildRightMap(stored.get()), stored->GetType());

    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(m_server, groups.get(), 0);
    JXCGroupTreeView tree;
    // The right is set before the data is given, so the tree is filled with it in force.
    tree.SetItemRight(GroupRights::kRightPreview);
    tree.InitData(groups.get());
    const QModelIndex lobby = tree.IndexOfGroup(m_group->GetID());
    ASSERT_TRUE(lobby.isValid());
    // Two of the group's three channels, the ones AddOperator ticked.
    EXPECT_EQ(tree.model()->rowCount(lobby), 2);
    const QModelIndex first = tree.model()->index(0, 0, lobby);
    EXPECT_EQ(tree.GetRecord(first)->GetID(), m_group->GetVideoItemByIndex(0)->GetID());
    // Other groups show none of their channels; the checks refuse the third channel, and every device.
    const QModelIndex fallback = tree.IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
    // The default group need not be in the tree; it is checked only when it is there.
    if (fallback.isValid()) {
        EXPECT_EQ(tree.model()->rowCount(fallback), 0);
    }
    EXPECT_TRUE(GroupRights::HoldsOnItem(GroupRights::kRightPreview, m_group->GetVideoItemByIndex(1)));
    EXPECT_FALSE(GroupRights::HoldsOnItem(GroupRights::kRightPreview, m_group->GetVideoItemByIndex(2)));
    // The first channel is his to watch, but this right was not ticked, so holding one right on an
    // item must not open another.
    EXPECT_FALSE(GroupRights::HoldsOnItem(GroupRights::kRightGroups, m_group->GetVideoItemByIndex(0)));
    EXPECT_FALSE(GroupRights::HoldsOnDevice(GroupRights::kRightRemoteConfig,
                                            m_group->GetVideoItemByIndex(0)->GetDevId()));
    // Without the item right the tree lists every channel, as before.
    JXCGroupTreeView all;
    all.InitData(groups.get());
    EXPECT_EQ(all.model()->rowCount(all.IndexOfGroup(m_group->GetID())), 3);
}

// The page learns who is logged in whatever reaches it first: its first data before the synchronisation
// notice, or a reset and new data after both.
TEST_F(PageUserManageTest, TheAccountsAreListedWhicheverOrderTheNoticesCome)
{
    // Does by hand what Open does, but without the synchronisation event, as that order is what is
    // tested.
    m_page = std::make_unique<PageUserManage>();
    m_page->SetServer(m_server);
    m_page->resize(1200, 700);
    m_page->show();
    // data first, no synchronisation notice yet
    Sync();
    ASSERT_TRUE(WaitFor([this] { return m_page->IsReady(); }));
    ASSERT_TRUE(WaitFor([this] { return !Listed().isEmpty(); })) << "the list stays empty";
    const QStringList first = Listed();
    // Adding is open only to an account that may manage others, so the button shows that the page
    // knows who is logged in.
    EXPECT_TRUE(Form()->m_btnAdd->isEnabled());

    // then the notice, a reset of the accounts and their data again
    VMSAppEvent sync(VMS_EVT_DATA_SYNC);
    DispatchAppEvent(&sync);
    VMSAppEvent reset(VMS_EVT_DATA_RESET);
    // The reset is limited to the accounts, so just that part of the data has to be fetched again.
    reset.SetCategory(VMS_CAT_USER);
    DispatchAppEvent(&reset);
    Sync();
    // The list from before the notices is the measure: nothing lost and nothing doubled.
    ASSERT_TRUE(WaitFor([this, &first] { return Listed() == first; })) << Listed().join(',').toStdString();
}

// The grid's header and rows lead the resource trees: configuration has none, device management the device
// tree; the header ticks every row and, for an administrator, grants or takes every resource.
TEST_F(PageUserManageTest, TheRowsAndTheHeaderLeadTheResourceTrees)
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(m_server, devices.get());
    // The device made in SetUp is the only one, so a full device list below is exactly this one
    // id.
    ASSERT_EQ(devices->GetCount(), 1);
    const uint32_t deviceId = devices->At(0)->GetID();
    Open();
    QTest::mouseClick(Form()->m_btnAdd, Qt::LeftButton);
    ASSERT_TRUE(m_page->IsNewAccountMode());
    QComboBox* type = Form()->comboBoxUserType;
    ASSERT_EQ(type->currentData().toInt(), int(USER_TYPE_ADMIN));
    AuthorityModel* model = m_page->GetRightsModel();
    QTableView* table = Form()->tableWidgetFunction;
    // Chooses a right's row by its name cell, leaving the check box alone, to see which tree the
    // row brings up.
    const auto press = [&](int right) {
        const int row = model->RowOfRight(right);
        ASSERT_GE(row, 0) << right;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(model->index(row, AuthorityModel::ColName)).center());
    };
    // The place of the check box in the header is known to the project's own header class only,
    // hence the cast.
    auto* header = static_cast<ZODUD::TableHeaderView*>(table->horizontalHeader());
    const auto clickHeader = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->CheckBoxRect().center());
    };
    // Reads the page's working record, so the effect of a click can be checked without a save.
    const auto groupItems = [&](int right) {
        std::vector<GroupItemId> items;
        m_page->WorkingRecord()->GetGroupAuthority(right, items);
        return items.size();
    };
    const auto devicesHeld = [&](int right) {
        std::vector<uint32_t> held;
        m_page->WorkingRecord()->GetDevAuthority(right, held);
        return held;
    };

    // a new administrator starts with every row and every resource; the header unticked takes them all
    EXPECT_EQ(model->GetDetailCheckedCount(), model->GetRowCount());
    // The three channels of "Lobby".
    EXPECT_EQ(groupItems(UA_MainView), 3u);
    EXPECT_EQ(devicesHeld(UA_RemoteConfig), std::vector<uint32_t>{deviceId});
    clickHeader();
    EXPECT_EQ(model->GetDetailCheckedCount(), 0);
    EXPECT_EQ(groupItems(UA_MainView), 0u);
    // Live view and the map are both asked, as the header must empty every right and not just the
    // one whose row is chosen.
    EXPECT_EQ(groupItems(UA_EMap), 0u);
    EXPECT_TRUE(devicesHeld(UA_DeviceManager).empty());

    // an operator's grid has no account row, and only the super account's has the log row
    type->setFocus();
    // Changing the type also changes which rows the grid has, so rows are looked up again by right
    // after this.
    QTest::keyClick(type, Qt::Key_Down);
    ASSERT_EQ(type->currentData().toInt(), int(USER_TYPE_OPERATOR));
    EXPECT_LT(model->RowOfRight(UA_AccountManager), 0);
    EXPECT_LT(model->RowOfRight(UA_LogSearch), 0);
    press(UA_Configuration);
    // Configuration has no resources to choose from, so a placeholder stands in for both trees.
    EXPECT_TRUE(Form()->widgetNoData->isVisible());
    EXPECT_FALSE(Form()->treeViewDevice->isVisible());
    EXPECT_FALSE(Form()->treeViewGroup->isVisible());
    press(UA_DeviceManager);
    DeviceTreeView* deviceTree = Form()->treeViewDevice;
    ASSERT_TRUE(deviceTree->isVisible());
    EXPECT_FALSE(Form()->widgetNoData->isVisible());
    QStandardItem* yard = deviceTree->getModel()->item(0);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->checkState(), Qt::Unchecked);
    WidgetClicks::ClickCheck(deviceTree, yard->index());
    EXPECT_EQ(yard->checkState(), Qt::Checked);
    // The tick reaches the record at once, under the right whose row is chosen.
    EXPECT_EQ(devicesHeld(UA_DeviceManager), std::vector<uint32_t>{deviceId});

    // the header for an operator: every row, and no resource besides those ticked
    clickHeader();
    EXPECT_EQ(model->GetDetailCheckedCount(), model->GetRowCount());
    // Live view is now ticked as a right but holds 0 channels, where the same row of a new
    // administrator held 3.
    EXPECT_EQ(groupItems(UA_MainView), 0u);
    EXPECT_TRUE(devicesHeld(UA_RemoteConfig).empty());
    // The one device ticked by hand must come through the header click unchanged.
    EXPECT_EQ(devicesHeld(UA_DeviceManager), std::vector<uint32_t>{deviceId});
}
