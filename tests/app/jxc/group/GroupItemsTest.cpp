// The items of a group on the group page: the import page, deleting items, groups made from devices, the
// item editors and the refusals of the row actions, the copy-to dialog and the device picker.
#include "GroupPageFixture.h"

#include "support/WidgetClicks.h"

#include "../shell/program/RowIcons.h"

#include "group/AlarmInItemEdit.h"
#include "Plimsa/VMSDelegate.h"
#include "group/CopyToDlg.h"
#include "group/CreateGroupByDeviceDlg.h"
#include "group/DevDlgDataModel.h"
#include "group/GroupDataModel.h"
#include "group/PageGroupManager.h"
#include "group/VideoItemEdit.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// Message boxes are answered with Yes instead of waiting for a user. The answerer is global and
// stays until TearDown removes it.
void AnswerYes()
{
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Yes); });
}

// Runs action on the first visible top-level widget of type T once it is shown (a modal dialog).
template <class T> void WhenShown(std::function<void(T*)> action)
{
    // The timer lives on the heap because it has to outlast this call: it fires later, from the
    // dialog's own event loop. So WhenShown must be called before the click that opens the dialog.
    // If no such dialog appears, the action just never runs, which is why the tests check its
    // effects afterwards.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, action]() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(top); dialog && dialog->isVisible()) {
                // Stopped before the action runs, because the action may handle events itself and
                // a further tick would then run it a second time. The timer is in the middle of
                // its own signal, so it is deleted later and not at once.
                poll->stop();
                poll->deleteLater();
                action(dialog);
                // Leaves the loop at once: the action may have closed the dialog, and the list of
                // widgets may no longer be valid.
                return;
            }
        }
    });
    poll->start(20);
}

// Video items come first, then alarm inputs, so first() is a video item and last() an alarm input
// if the group has one. A null group gives an empty list.
QStringList ItemNames(const RefPtr<IVMSDataGRP>& group)
{
    QStringList names;
    for (int i = 0; group && i < group->GetVideoItemCount(); ++i)
        names << group->GetVideoItemByIndex(i)->GetName();
    for (int i = 0; group && i < group->GetAlarmInItemCount(); ++i)
        names << group->GetAlarmInItemByIndex(i)->GetName();
    return names;
}
} // namespace

// Works the page the way a user does, by clicks at the places where the trees, tables and headers
// paint their parts, and checks the results in the store and in the notices. Message boxes are
// answered with Yes throughout.
class GroupItemsTest : public GroupPageFixture
{
protected:
    void SetUp() override
    {
        GroupPageFixture::SetUp();
        AnswerYes();
    }
    void TearDown() override
    {
        // The answerer is shared by the whole program, so it must not carry over into tests that
        // expect other answers.
        ZODUD::MessageBox::SetAnswerer(nullptr);
        GroupPageFixture::TearDown();
    }
    // Shows the node (0 the group, 1 its video channels, 2 its alarm inputs) of the named group.
    void Show(const QString& group, int node)
    {
        const QList<QStandardItem*> found = Tree()->getModel()->findItems(group);
        ASSERT_FALSE(found.isEmpty()) << group.toStdString();
        // Node 0 is the group's own row; nodes 1 and 2 are its child rows 0 and 1.
        QModelIndex index = found.first()->index();
        if (node > 0)
            index = Tree()->getModel()->index(node - 1, 0, index);
        // Only child nodes have a valid parent. It must be expanded, because a row under a
        // collapsed parent has no rectangle to click.
        if (index.parent().isValid())
            Tree()->expand(index.parent());
        WidgetClicks::ClickRow(Tree(), index);
        ASSERT_EQ(Tree()->currentIndex(), index);
    }
    // Ticks a table's row where the delegate paints its check box.
    static void ClickRowCheck(QTableView* table, const QModelIndex& index)
    {
        // The check box is in the first column, whichever column the index names.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          VMSDelegate::CheckRect(table->visualRect(index.siblingAtColumn(0))).center());
    }
    static void ClickHeaderCheck(QTableView* table)
    {
        auto* header = qobject_cast<ZODUD::TableHeaderView*>(table->horizontalHeader());
        ASSERT_TRUE(header);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->CheckBoxRect().center());
    }
    void Click(const char* button)
    {
        QTest::mouseClick(m_page->findChild<QAbstractButton*>(button), Qt::LeftButton);
    }
    // Counts the rows of the source model, not those the proxy currently lets through.
    int Rows() const { return m_page->GetItemModel()->GetRowCount(); }
    void SetOnline(uint32_t deviceId)
    {
        // A device is offline until a test reports it here. The report reaches the page as an
        // event, so the wait makes sure that the row actions already see the new state.
        RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
        status->SetDevice(deviceId);
        status->SetType(VMS_EVT_ONLINE);
        ASSERT_EQ(JXCReportDeviceStatus(m_server, status.get()), 0);
        ASSERT_TRUE(WaitFor([&] { return m_page->IsDeviceOnline(deviceId); }));
    }
    // Row of the item table (in the table's order) holding the item (a channel's or alarm input's).
    // Clicks a row action's icon where the item table's delegate paints it.
    void ClickAction(const QModelIndex& index, int action) const
    {
        QTableView* table = m_page->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
        EXPECT_TRUE(ClickRowIcon(table, index, action)) << "no action " << action;
    }
    QModelIndex TableRow(const IVMSData* input, int column) const
    {
        // A group item has the same id as its input but another object type. Both are compared,
        // because a channel and an alarm input may carry the same id.
        const uint32_t type = input->GetObjectID() == VMS_OBJ_CHN ? uint32_t(VMS_OBJ_GRP_VIDEO_ITEM)
                                                                  : uint32_t(VMS_OBJ_GRP_ALARMIN_ITEM);
        VMSPagedFilterModel* proxy = m_page->GetItemProxy();
        for (int row = 0; row < proxy->rowCount(); ++row) {
            // The search runs over the proxy, so the index returned is where the table shows the
            // row after sorting and paging. The item data is kept by source row, hence the
            // mapping.
            const QModelIndex source = proxy->mapToSource(proxy->index(row, 0));
            const IVMSData* item = m_page->GetItemModel()->GetRowData(source.row());
            if (item->GetID() == input->GetID() && item->GetObjectID() == type)
                return proxy->index(row, column);
        }
        // An invalid index means the item is not among the rows shown; tests can also wait for it
        // to become valid.
        return QModelIndex();
    }
};

TEST_F(GroupItemsTest, ImportPageAddsTheFullyCheckedChannelsOnly)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 4, 2);
    AddDevice(QStringLiteral("Recorder"), 1, 0, 0, VMS_DEV_RECORD_SERVER);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    // Lobby already holds the first of four channels, so three are left to offer.
    RefPtr<IVMSDataGRP> lobby = AddGroup(QStringLiteral("Lobby"), {channels->At(0)});
    Load();
    Show(QStringLiteral("Lobby"), 0);
    ASSERT_EQ(Rows(), 1);
    // Drops the notices from loading, so the next check sees only what its own click caused.
    TakeNotices();

    // A group node offers the two entries; the channel entry shows the available tree without held items.
    Click("btnImportGroup");
    auto* stack = m_page->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetGroup"));
    ASSERT_EQ(stack->currentWidget()->objectName(), QStringLiteral("pageImport"));
    Click("btnEncodeChn");
    auto* available = m_page->findChild<DeviceTreeView*>(QStringLiteral("treeViewAvailable"));
    QStandardItemModel* model = available->getModel();
    ASSERT_EQ(model->rowCount(), 1); // the record server is not offered
    QStandardItem* device = model->item(0);
    ASSERT_EQ(device->rowCount(), 3);

    // Nothing checked: refused with nothing stored.
    Click("btnImportSelect");
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Failed: Please select the channels to add.")});
    EXPECT_EQ(StoredGroup(lobby->GetID())->GetVideoItemCount(), 1);

    available->expand(device->index());
    // The children on offer are cams 2, 3 and 4, so rows 0 and 2 tick cam 2 and cam 4. Cam 3 stays
    // clear, which leaves the device partially checked.
    WidgetClicks::ClickCheck(available, device->child(0)->index());
    WidgetClicks::ClickCheck(available, device->child(2)->index());
    EXPECT_EQ(device->checkState(), Qt::PartiallyChecked);
    Click("btnImportSelect");
    // One held item and two imported ones make three. The added items follow the existing one, in
    // the order of the tree.
    ASSERT_TRUE(WaitFor([&] { return StoredGroup(lobby->GetID())->GetVideoItemCount() == 3; }));
    EXPECT_EQ(ItemNames(StoredGroup(lobby->GetID())), (QStringList{"NVR cam 1", "NVR cam 2", "NVR cam 4"}));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: The group was saved.")));
    // The notice brings the tree and the page up to date: the added channels are no longer offered.
    ASSERT_TRUE(WaitFor([&] {
        // Only cam 3 is left under the device.
        return available->getModel()->rowCount() == 1 && available->getModel()->item(0)->rowCount() == 1;
    }));

    // The default group takes no imports: its node shown while the import page stays open refuses the add.
    Show(QStringLiteral("Default group"), 1);
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("pageImport"));
    Click("btnImportSelect");
    Click("btnCloseImport");
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("pageItemList"));
    Click("btnImportGroup");
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("pageItemList"));
    // Two clicks are refused, the add and the later attempt to open the import page. Closing the
    // page in between gives no notice.
    EXPECT_EQ(TakeNotices(), (QStringList{"Failed: The default group cannot be changed this way.",
                                          "Failed: The default group cannot be changed this way."}));
}

TEST_F(GroupItemsTest, DeletingCheckedItemsKeepsTheRefusedOnes)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 3, 1);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSList> ports = Inputs(nvr->GetID(), VMS_OBJ_ALARMIN);
    RefPtr<IVMSDataGRP> group =
        AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1), channels->At(2), ports->At(0)});
    Load();
    // Rights are built from the stored groups, so this has to follow AddGroup. Everything is
    // granted except the item of cam 2.
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, channels->At(1)->GetID()}});
    Show(QStringLiteral("Lobby"), 0);
    ASSERT_EQ(Rows(), 4);
    TakeNotices();

    // Every checked row refused: nothing is sent, although other rows exist.
    QTableView* table = m_page->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
    ClickRowCheck(table, TableRow(channels->At(1), 0));
    ASSERT_EQ(m_page->GetItemModel()->GetDetailCheckedCount(), 1);
    // The button depends on ticked rows, not on rights; the refusal comes only after the click.
    EXPECT_TRUE(m_page->findChild<QAbstractButton*>(QStringLiteral("btnDeleteItem"))->isEnabled());
    Click("btnDeleteItem");
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral("Failed: You have no permission for this operation.")});
    EXPECT_EQ(StoredGroup(group->GetID())->GetVideoItemCount(), 3);

    // Some refused: the others go, with the notice first.
    ClickHeaderCheck(table);
    ASSERT_EQ(m_page->GetItemModel()->GetDetailCheckedCount(), 4);
    Click("btnDeleteItem");
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1; }));
    // The two permitted channels and the alarm input are gone, and only cam 2 is left. ItemNames
    // lists both kinds, so a remaining alarm input would show here too.
    EXPECT_EQ(ItemNames(StoredGroup(group->GetID())), QStringList{"NVR cam 2"});
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral("Failed: You have no right on some of the channels.")});
}

TEST_F(GroupItemsTest, GroupsFromDevicesCompleteAGroupOfTheSameNameOrMakeOne)
{
    RefPtr<IVMSDataDEV> gate = AddDevice(QStringLiteral("Gate"), 2, 1);
    RefPtr<IVMSDataDEV> yard = AddDevice(QStringLiteral("Yard"), 3, 0);
    RefPtr<IVMSDataDEV> server = AddDevice(QStringLiteral("Events"), 0, 0, 0, VMS_DEV_EVENT_SERVER);
    RefPtr<IVMSList> gateChannels = Inputs(gate->GetID(), VMS_OBJ_CHN);
    // A group with the name of a device, holding only its second channel, so the run has something
    // to complete.
    RefPtr<IVMSDataGRP> existing = AddGroup(QStringLiteral("Gate"), {gateChannels->At(1)});
    Load();
    TakeNotices();

    // Set up before the click below, because that click does not return until the dialog has
    // closed.
    WhenShown<CreateGroupByDeviceDlg>([this](CreateGroupByDeviceDlg* dialog) {
        DevDlgDataModel* model = dialog->GetModel();
        EXPECT_EQ(model->GetRowCount(), 2); // no event server
        EXPECT_EQ(dialog->CounterText(), QStringLiteral("Showing 2 of 2"));
        // Nothing ticked: refused, the dialog stays.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Failed: Please select at least one device.")});
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("tableWidgetDevice"));
        // The header's state follows the ticks: with one of two rows ticked it is 1, with both it
        // is 2.
        ClickRowCheck(table, table->model()->index(1, 0));
        EXPECT_EQ(dialog->findChild<ZODUD::TableHeaderView*>()->checkedState(), 1);
        ClickRowCheck(table, table->model()->index(0, 0));
        EXPECT_EQ(model->GetDetailCheckedCount(), 2);
        EXPECT_EQ(dialog->findChild<ZODUD::TableHeaderView*>()->checkedState(), 2);
        // The filter minds case; either of two words shows its row; ticked rows hidden by the filter are
        // picked all the same.
        auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("lineEditSearch"));
        QTest::keyClicks(search, QStringLiteral("yard"));
        EXPECT_EQ(dialog->CounterText(), QStringLiteral("Showing 0 of 2"));
        // Selecting the old text makes the next keys replace it instead of adding to it.
        search->selectAll();
        QTest::keyClicks(search, QStringLiteral("Yard  Gate"));
        EXPECT_EQ(dialog->CounterText(), QStringLiteral("Showing 2 of 2"));
        search->selectAll();
        // Gate is now hidden but still ticked, and the confirm that follows must handle it
        // together with Yard.
        QTest::keyClicks(search, QStringLiteral("Yard"));
        EXPECT_EQ(dialog->CounterText(), QStringLiteral("Showing 1 of 2"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    Click("btnCreateGroupByDev");
    ASSERT_TRUE(WaitFor([&] { return Tree()->getModel()->findItems(QStringLiteral("Yard")).size() == 1; }));
    // The existing item keeps its place; the missing channel and the alarm input are added after
    // it.
    EXPECT_EQ(ItemNames(StoredGroup(existing->GetID())),
              (QStringList{"Gate cam 2", "Gate cam 1", "Gate in 1"}));
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // The call returns the number of groups: Gate, Yard and the default group.
    ASSERT_EQ(JXCGetGroupList(m_server, groups.get(), 0), 3);
    auto* made = static_cast<IVMSDataGRP*>(groups->At(1));
    // The list owns the record behind made, so the id is copied before the list is emptied further
    // down.
    const uint32_t madeId = made->GetID();
    EXPECT_EQ(made->GetName(), QStringLiteral("Yard"));
    EXPECT_EQ(ItemNames(RefPtr<IVMSDataGRP>::Share(made)),
              (QStringList{"Yard cam 1", "Yard cam 2", "Yard cam 3"}));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: Success")));
    // A second run adds nothing new and makes no second group of a name.
    WhenShown<CreateGroupByDeviceDlg>([](CreateGroupByDeviceDlg* dialog) {
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("tableWidgetDevice"));
        ClickHeaderCheck(table);
        EXPECT_EQ(dialog->GetModel()->GetDetailCheckedCount(), 2);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    Click("btnCreateGroupByDev");
    groups->RemoveAll(); // frees made
    // Still three groups, so no second Gate or Yard was made.
    EXPECT_EQ(JXCGetGroupList(m_server, groups.get(), 0), 3);
    // Read by the remembered id, which shows that the very group made in the first run is still
    // there, with three items and not six.
    RefPtr<IVMSDataGRP> again = StoredGroup(madeId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetVideoItemCount(), 3);
}

TEST_F(GroupItemsTest, RowActionRefusals)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 2, 1);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    // A recorder's zero channel.
    RefPtr<IVMSDataCHN> zero(IVMSDataCHN::CreateObject());
    // Index 0 marks the zero channel; AddDevice numbers its channels from 1, so this one is made
    // by hand. It is stored first, because the group item needs its id.
    zero->SetDeviceId(nvr->GetID());
    zero->SetChnIndex(0);
    zero->SetChnName(QStringLiteral("NVR zero channel"));
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CHANNEL, zero.get()), 0);
    RefPtr<IVMSDataGRP> group =
        AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1), zero.get()});
    Load();
    // The device is never reported online here, so the offline refusal applies to every row that
    // passes the earlier checks.
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, channels->At(1)->GetID()}});
    Show(QStringLiteral("Lobby"), 1);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(TableRow(zero.get(), GroupDataModel::ColName).data().toString(),
              QStringLiteral("NVR zero channel"));
    TakeNotices();

    // The notices show the order of the checks. The device is offline in all cases, yet cam 2 is
    // refused for lack of rights and the zero channel for being one, so both are tested before the
    // online state. Cam 1 passes them and gets the offline notice.
    const struct
    {
        const IVMSData* item;
        int action;
        QString notice;
    } cases[] = {
        {channels->At(1), 0, QStringLiteral("Failed: You have no permission for this operation.")},
        {channels->At(1), 1, QStringLiteral("Failed: You have no permission for this operation.")},
        {zero.get(), 1, QStringLiteral("Failed: The zero channel cannot be edited.")},
        {channels->At(0), 0, QStringLiteral("Failed: The device is offline.")},
        {channels->At(0), 1, QStringLiteral("Failed: The device is offline.")},
    };
    for (const auto& c : cases) {
        ClickAction(TableRow(c.item, GroupDataModel::ColOperation), c.action);
        // The whole list is compared, so each click must cause exactly one notice.
        EXPECT_EQ(TakeNotices(), QStringList{c.notice}) << c.item->GetID() << " " << c.action;
    }
    // An operator without any rights: cam 1, allowed until now, is refused as well.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    ClickAction(TableRow(channels->At(0), 3), 2);
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral("Failed: You have no permission for this operation.")});
}

TEST_F(GroupItemsTest, EditorsStoreTheirChanges)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 1, 1);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSList> ports = Inputs(nvr->GetID(), VMS_OBJ_ALARMIN);
    RefPtr<IVMSDataGRP> group = AddGroup(QStringLiteral("Lobby"), {channels->At(0), ports->At(0)});
    Load();
    GrantRights();
    // Without this the edit action would be refused because the device is offline, and no editor
    // would open.
    SetOnline(nvr->GetID());
    Show(QStringLiteral("Lobby"), 0);
    QTableView* table = m_page->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
    TakeNotices();

    // Video item: a blank name is refused and the dialog stays; a new name and the sub stream are stored.
    WhenShown<VideoItemEdit>([&nvr](VideoItemEdit* editor) {
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
        EXPECT_EQ(name->text(), QStringLiteral("NVR cam 1"));
        // the preview window holds the channel's grid data with the address it plays
        const IVMSDataPanelGrid* grid = editor->GetPanel()->GetIndexGrid(0)->GetGridData();
        // The stream asked for and the one really played must agree, and the address in the grid
        // data must be the one the grid plays.
        EXPECT_TRUE(grid && grid->GetDevID() == nvr->GetID() && grid->GetChanIndex() == 1 &&
                    grid->GetStream() >= 1 && grid->GetStream() == grid->GetRealStream() &&
                    grid->StreamURL() == editor->GetPanel()->GetIndexGrid(0)->GetUrl());
        EXPECT_EQ(editor->findChild<QComboBox*>(QStringLiteral("comboBoxStreamType"))->count(), 3);
        name->selectAll();
        // Blanks alone count as no name, so the editor must stay open after the confirm.
        QTest::keyClicks(name, QStringLiteral("   "));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
        name->selectAll();
        // The outer blanks are removed: " Front door " is stored as "Front door".
        QTest::keyClicks(name, QStringLiteral(" Front door "));
        auto* streams = editor->findChild<QComboBox*>(QStringLiteral("comboBoxStreamType"));
        // Entries count from 0 but stream types from 1, so entry 1 is stored as type 2.
        EXPECT_TRUE(WidgetClicks::ClickComboEntry(streams, streams->itemText(1)));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    ASSERT_TRUE(table);
    ClickAction(TableRow(channels->At(0), 3), 1);
    ASSERT_TRUE(WaitFor([&] { return ItemNames(StoredGroup(group->GetID())).first() == "Front door"; }));
    EXPECT_EQ(StoredGroup(group->GetID())->GetVideoItemByIndex(0)->GetStreamType(), 2);
    // The second sentence appears because the stream was changed; the alarm input below gets the
    // short notice.
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral(
                  "Success: Saved.The stream change takes effect when the video is opened again.")});
    // Waits for the table to show the new name, so that the next click finds a page that is up to
    // date.
    ASSERT_TRUE(WaitFor([&] { return TableRow(channels->At(0), 1).data().toString() == "Front door"; }));

    // Alarm input: an empty name is refused; blanks are stored as typed.
    WhenShown<AlarmInItemEdit>([](AlarmInItemEdit* editor) {
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
        EXPECT_EQ(name->text(), QStringLiteral("NVR in 1"));
        auto* address = editor->findChild<QLabel*>(QStringLiteral("labelAddressValue"));
        EXPECT_EQ(address->text(), QStringLiteral("127.0.0.1"));
        // the device's address and GUID are shown as they stand, never as markup
        EXPECT_EQ(address->textFormat(), Qt::PlainText);
        EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("labelGUIDValue"))->textFormat(), Qt::PlainText);
        auto* confirm = editor->findChild<QPushButton*>(QStringLiteral("btnConfirm"));
        name->selectAll();
        // With the whole text selected, one Backspace empties the field.
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
        QTest::keyClicks(name, QStringLiteral("  "));
        QTest::mouseClick(confirm, Qt::LeftButton);
    });
    ClickAction(TableRow(ports->At(0), 3), 1);
    // Two blanks are stored as they are, unlike in the video editor, where they would be refused.
    ASSERT_TRUE(WaitFor([&] { return ItemNames(StoredGroup(group->GetID())).last() == "  "; }));
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Success: Saved.")});
}

TEST_F(GroupItemsTest, CopyToCopiesStreamSettingsOntoTickedItems)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 3, 0);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSDataGRP> source = AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1)});
    RefPtr<IVMSDataGRP> other = AddGroup(QStringLiteral("Hall"), {channels->At(2)});
    AddGroup(QStringLiteral("camera"), {channels->At(0)});
    // This is the item inside source, not a copy. The settings below change source in memory only
    // and are not written to the store.
    RefPtr<IVMSDataGRPVideoItem> item = RefPtr<IVMSDataGRPVideoItem>::Share(source->GetVideoItemByIndex(0));
    item->SetStreamType(3);
    item->SetTransProtocol(2);
    item->SetMediaSvrId(9);

    CopyToDlg dialog;
    dialog.SetServer(m_server);
    dialog.SetSourceItem(item.get());
    auto* tree = dialog.findChild<GroupTreeView*>(QStringLiteral("treeViewGroup"));
    QStandardItemModel* model = tree->getModel();
    // Lobby, Hall, camera, the default group; the source item is offered nowhere.
    ASSERT_EQ(model->rowCount(), 4);
    // Lobby has two items and loses the source one. The camera group holds only that same channel,
    // so it is left with none: the channel is dropped from every group, not just from the source's
    // own.
    EXPECT_EQ(model->item(0)->rowCount(), 1);
    EXPECT_EQ(model->item(2)->rowCount(), 0);
    // The search is case-sensitive: "Cam" finds no item named "cam", "camera" keeps the group of that name.
    auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditSearch"));
    QTest::keyClicks(search, QStringLiteral("Cam"));
    EXPECT_TRUE(tree->isRowHidden(0, QModelIndex()));
    search->clear();
    // The camera group has no children left, so it can stay visible only through its own name.
    // Hall's "NVR cam 3" does not contain "camera", so Hall is hidden.
    QTest::keyClicks(search, QStringLiteral("camera"));
    EXPECT_FALSE(tree->isRowHidden(2, QModelIndex()));
    EXPECT_TRUE(tree->isRowHidden(1, QModelIndex()));
    search->clear();
    EXPECT_FALSE(tree->isRowHidden(1, QModelIndex()));

    model->item(0)->child(0)->setCheckState(Qt::Checked); // Lobby's second channel
    model->item(1)->child(0)->setCheckState(Qt::Checked); // Hall's channel
    // One item is ticked in each of two groups, and both are stored.
    EXPECT_EQ(dialog.CopyToGroups(item.get(), source.get()), 2);
    EXPECT_EQ(StoredGroup(source->GetID())->GetVideoItemByIndex(1)->GetStreamType(), 3);
    EXPECT_EQ(StoredGroup(other->GetID())->GetVideoItemByIndex(0)->GetTransProtocol(), 2);
    // Copying does not save the source item itself: the store still has its stream type 0,
    // although the copy in memory says 3.
    EXPECT_EQ(StoredGroup(source->GetID())->GetVideoItemByIndex(0)->GetStreamType(), 0);
    // The group passed in is brought up to date too, so the caller's copy agrees with the store
    // for the ticked item.
    EXPECT_EQ(source->GetVideoItemByIndex(1)->GetStreamType(), 3);
    // Two groups were stored, but success is told once.
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Success: Saved.")});

    // one group gone from the store: its failure names it, the other is stored and told once
    item->SetStreamType(2);
    // The dialog's tree is not rebuilt, so Hall stays ticked there although the store no longer
    // has it.
    ASSERT_EQ(JXCDeleteGroup(m_server, other->GetID()), 1); // one group went
    EXPECT_EQ(dialog.CopyToGroups(item.get(), source.get()), 1);
    EXPECT_EQ(StoredGroup(source->GetID())->GetVideoItemByIndex(1)->GetStreamType(), 2);
    // The failure comes first and names its group; the success for Lobby follows.
    EXPECT_EQ(TakeNotices(), (QStringList{QStringLiteral("Failed: Hall Saving failed."),
                                          QStringLiteral("Success: Saved.")}));
    // only a failure: no success notice
    model->item(0)->child(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.CopyToGroups(item.get(), source.get()), 0);
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Failed: Hall Saving failed.")});
    // nothing ticked: nothing stored, nothing told
    model->item(1)->child(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.CopyToGroups(item.get(), source.get()), 0);
    EXPECT_TRUE(TakeNotices().isEmpty());
}

// An ONVIF item is offered no third stream, an RTSP camera's item no stream row; a failed store is told
// and the editor still closes.
TEST_F(GroupItemsTest, AnOnvifItemHasNoThirdStreamAndAFailedStoreIsTold)
{
    RefPtr<IVMSDataDEV> nvr = AddDevice(QStringLiteral("NVR"), 2, 0);
    RefPtr<IVMSList> channels = Inputs(nvr->GetID(), VMS_OBJ_CHN);
    // a camera spoken to by RTSP alone
    RefPtr<IVMSDataDEV> gate = AddDevice(QStringLiteral("Gate"), 1, 0);
    // AddDevice sets the same protocol for all devices. The change has to be stored before
    // AddGroup, which reads the device from the server when it makes the items.
    gate->SetProtocal(QStringLiteral("rtsp"));
    ASSERT_EQ(JXCUpdateDev(m_server, gate.get()), 0);
    RefPtr<IVMSList> gateChannels = Inputs(gate->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSDataGRP> group =
        AddGroup(QStringLiteral("Lobby"), {channels->At(0), channels->At(1), gateChannels->At(0)});
    {
        // Edits a stored copy and writes it back. Both NVR items get the third stream, but only
        // the first is made an ONVIF item, so the editors can be compared on the same setting.
        RefPtr<IVMSDataGRP> onvif = StoredGroup(group->GetID());
        IVMSDataGRPVideoItem* first = onvif->GetVideoItemByIndex(0);
        first->SetProtocol(QStringLiteral("onvif"));
        first->SetProtocolType(VMS_STREAM_ONVIF);
        first->SetStreamType(3);
        onvif->GetVideoItemByIndex(1)->SetStreamType(3);
        ASSERT_EQ(JXCModifyGroup(m_server, onvif.get()), 0);
    }
    Load();
    GrantRights();
    SetOnline(nvr->GetID());
    SetOnline(gate->GetID());
    Show(QStringLiteral("Lobby"), 0);
    TakeNotices();

    // the RTSP camera's item shows no stream row, and is saved
    WhenShown<VideoItemEdit>([](VideoItemEdit* editor) {
        EXPECT_FALSE(editor->findChild<QLabel*>(QStringLiteral("labelStreamType"))->isVisible());
        EXPECT_FALSE(editor->findChild<QComboBox*>(QStringLiteral("comboBoxStreamType"))->isVisible());
        EXPECT_TRUE(editor->findChild<QComboBox*>(QStringLiteral("comboBoxProtocol"))->isVisible());
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Gate post"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    ClickAction(TableRow(gateChannels->At(0), 3), 1);
    // The group has no alarm inputs and Gate's channel was added last, so last() is its item.
    ASSERT_TRUE(WaitFor([&] { return ItemNames(StoredGroup(group->GetID())).last() == "Gate post"; }));
    // The filter matches part of a text and leaves other notices aside; just one may report the
    // save.
    EXPECT_EQ(TakeNotices().filter(QStringLiteral("Success: Saved.")).size(), 1);

    // the ONVIF item: two streams, the main one selected; a new name stores the main stream
    WhenShown<VideoItemEdit>([](VideoItemEdit* editor) {
        auto* streams = editor->findChild<QComboBox*>(QStringLiteral("comboBoxStreamType"));
        EXPECT_EQ(streams->count(), 2);
        // Stream 3 is stored but not offered for this item, so the editor falls back to stream 1.
        EXPECT_EQ(streams->currentData().toInt(), 1);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Gate"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    ClickAction(TableRow(channels->At(0), 3), 1);
    ASSERT_TRUE(WaitFor([&] { return ItemNames(StoredGroup(group->GetID())).first() == "Gate"; }));
    // Only the name was typed, yet the stored type goes from 3 to 1, because the confirm stores
    // the selected entry. That is also why the notice speaks of a stream change.
    EXPECT_EQ(StoredGroup(group->GetID())->GetVideoItemByIndex(0)->GetStreamType(), 1);
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral(
                  "Success: Saved.The stream change takes effect when the video is opened again.")});

    // the next item offers the third stream again and keeps it; its group is gone before the confirm
    ASSERT_TRUE(WaitFor([&] { return TableRow(channels->At(1), 3).isValid(); }));
    // Shows that the editor really opened. The checks after the click would be of little use if
    // the action had never run.
    bool shown = false;
    WhenShown<VideoItemEdit>([&](VideoItemEdit* editor) {
        shown = true;
        auto* streams = editor->findChild<QComboBox*>(QStringLiteral("comboBoxStreamType"));
        EXPECT_EQ(streams->count(), 3);
        EXPECT_EQ(streams->currentData().toInt(), 3);
        // Deleting the group while the editor is open makes the store fail at the confirm.
        EXPECT_EQ(JXCDeleteGroup(m_server, group->GetID()), 1); // one group went
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        // A failed store closes the editor all the same, whereas a blank name keeps it open.
        EXPECT_FALSE(editor->isVisible());
    });
    ClickAction(TableRow(channels->At(1), 3), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeNotices(), QStringList{QStringLiteral("Failed: Saving failed.")});
    // The failed save must not bring the deleted group back.
    EXPECT_FALSE(StoredGroup(group->GetID()));
}

// The devices ticked are taken in the list's own order, however the table was sorted.
TEST_F(GroupItemsTest, GroupsFromDevicesFollowTheListsOrderNotTheSortedTable)
{
    for (const char* name : {"Alpha", "Beta", "Cedar"})
        AddDevice(QString::fromLatin1(name), 1, 0);
    Load();
    WhenShown<CreateGroupByDeviceDlg>([](CreateGroupByDeviceDlg* dialog) {
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("tableWidgetDevice"));
        QHeaderView* header = table->horizontalHeader();
        // The middle of the name column's header, in the header viewport's coordinates.
        const QPoint nameColumn(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                                header->height() / 2);
        // by name, then the other way round: Cedar, Beta, Alpha
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, nameColumn);
        // The first click may sort either way. If Cedar is not on top, a second click reverses the
        // order.
        if (table->model()->index(0, 1).data().toString() != QStringLiteral("Cedar"))
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, nameColumn);
        ASSERT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Cedar"));
        ASSERT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("Beta"));
        // Ticks Cedar first and Beta second, so both the order of the ticks and the order of the
        // rows are the reverse of the expected result. Alpha stays unticked and gets no group.
        ClickRowCheck(table, table->model()->index(0, 0));
        ClickRowCheck(table, table->model()->index(1, 0));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    });
    Click("btnCreateGroupByDev");
    ASSERT_TRUE(WaitFor([&] { return Tree()->getModel()->findItems(QStringLiteral("Cedar")).size() == 1; }));
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // Beta, Cedar and the default group; one for Alpha would make four.
    ASSERT_EQ(JXCGetGroupList(m_server, groups.get(), 0), 3);
    // made in the list's order: Beta before Cedar
    EXPECT_EQ(static_cast<IVMSDataGRP*>(groups->At(0))->GetName(), QStringLiteral("Beta"));
    EXPECT_EQ(static_cast<IVMSDataGRP*>(groups->At(1))->GetName(), QStringLiteral("Cedar"));
}
