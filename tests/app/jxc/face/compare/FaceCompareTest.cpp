// Face comparison tasks against the simulated camera: the first task of a fresh channel can be added, the
// channel's limit answers -8, a modify keeps link bits 16-31 and the device's own settings, deletes and
// copies reach the device; the page loads a channel from its tree, adds, modifies and copies through its
// dialogs, tells a full channel, deletes by a row's icon and the ticked rows, and a failed enable switch
// shows the device's state again; the copy dialog answers the channels ticked in it.
#include "FaceDbFixture.h"

#include "../../shell/program/RowIcons.h"
#include "support/WidgetClicks.h"

#include "face/FaceBusy.h"
#include "face/compare/AddFaceTask.h"
#include "face/compare/FaceMonitoringTask.h"
#include "face/compare/MonitoringTaskModel.h"
#include "face/compare/TaskCopyTo.h"

#include "device/tools/DeviceChanWidget.h"

#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableHeaderView.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItem>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {
// Asks the simulated device itself and not the page, so tests can compare what the page shows with
// what was really stored.
FaceTaskListInfo Tasks(int device, int channel)
{
    FaceTaskListInfo list;
    FaceDbFixture::OnDevice(device,
                            [&](JXCGIHANDLE handle) { return JXCGIGetFaceTask(handle, channel, list); });
    return list;
}

// Searches column 0 depth first, a row before its children, and returns the first exact match or
// an invalid index. The index is good only until the model changes, so callers look it up again
// after a reload.
QModelIndex Find(const QAbstractItemModel* model, const QString& text,
                 const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        const QModelIndex below = Find(model, text, index);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}
} // namespace

// Adds the mouse steps shared by the page tests: show the page with its device tree, then load one
// channel. Both helpers wait for the asynchronous result and report failure through their return
// value, so the tests wrap them in ASSERT_TRUE.
class FaceCompareTest : public FaceDbFixture
{
protected:
    // The answerers set by the tests hold references to local lists of a test body. They are taken
    // away here, before another test could call one that points to a list already gone.
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        FaceDbFixture::TearDown();
    }
    // Shows the page, and its tree once it lists the channel; null when it never does.
    QTreeView* ShowPage(FaceMonitoringTask& page, const QString& channel)
    {
        // Sized and shown before the tree is used, because the later clicks are aimed at the
        // rectangles of visible rows.
        page.resize(1300, 800);
        page.show();
        page.DeviceTree()->LoadDevices();
        auto* tree = page.DeviceTree()->findChild<QTreeView*>();
        return tree && WaitFor([&] { return Find(tree->model(), channel).isValid(); }) ? tree : nullptr;
    }
    // Loads the channel by a double click and waits for its rows.
    bool LoadByMouse(FaceMonitoringTask& page, QTreeView* tree, const QString& channel, int rows)
    {
        // The last argument makes it a double click; a single click makes a row current without
        // loading it.
        WidgetClicks::ClickRow(tree, Find(tree->model(), channel), true);
        // Both conditions are needed: the row count alone could match while the load is still
        // running, and the end of loading alone would not show that the expected rows came.
        return WaitFor([&] { return !page.IsLoading() && page.Model()->GetRowCount() == rows; });
    }
};

// Works on the device interface without any page. A full record goes through add, read, modify and
// read again, and has to come back with the fields that the dialog has no control for.
TEST_F(FaceCompareTest, TasksOfAChannelKeepWhatTheDialogCannotShow)
{
    // This lambda returns an int, and the ASSERT macros need a function returning void. That is
    // why the checks here are EXPECT, with a plain test for emptiness before the copied task is
    // read.
    OnDevice(0, [](JXCGIHANDLE handle) {
        FaceTaskListInfo list;
        EXPECT_EQ(JXCGIGetFaceTask(handle, 2, list), 0);
        EXPECT_TRUE(list.tasks.empty()) << "a fresh channel answers an empty list, not a failure";
        FaceTaskInfo task;
        task.name = "Gate";
        task.threshold = 80;
        task.type = 1;
        // Bits 0, 16 and 20 are set, so both halves of the mask hold something that could get
        // lost.
        task.faceListMask = 0x00110001U;
        // the device's further settings, which the client carries without reading
        task.periods[41].values[6] = 7;
        task.device.value856 = -3;
        task.device.byte840 = 2;
        // The length is given because the text has a zero byte in the middle: 3 + 1 + 4 = 8 bytes.
        // Built from the bare literal, the string would end after "far".
        task.device.links[15].text = std::string("far\0side", 8);
        task.entries.push_back({5, "first", "", 72, 76});
        // Called after the add and again after the modify. It returns void, so the ASSERT on the
        // number of entries is allowed; if it fails it leaves this lambda only, before the first
        // entry is read.
        const auto sameSettings = [&task](const FaceTaskInfo& read) {
            EXPECT_EQ(read.periods[41].values[6], 7);
            EXPECT_EQ(read.device.value856, -3);
            EXPECT_EQ(read.device.byte840, 2);
            EXPECT_EQ(read.device.links[15].text, task.device.links[15].text);
            ASSERT_EQ(read.entries.size(), 1u);
            EXPECT_EQ(read.entries.front().first, "first");
            EXPECT_EQ(read.entries.front().value76, 76);
        };
        // The task goes in by reference and carries the id given by the device afterwards.
        EXPECT_EQ(JXCGIAddFaceTask(handle, 2, task), 0);
        EXPECT_GT(task.id, 0u);
        // One task is there already, so three more make four, the most a channel holds; the fifth
        // has to answer the limit code.
        for (int i = 1; i < 4; ++i) {
            FaceTaskInfo more;
            more.name = "More";
            EXPECT_EQ(JXCGIAddFaceTask(handle, 2, more), 0);
        }
        FaceTaskInfo fifth;
        EXPECT_EQ(JXCGIAddFaceTask(handle, 2, fifth), kJXCGIFaceTaskLimit);
        // The same task is sent to a channel that does not exist, which must fail too.
        EXPECT_NE(JXCGIAddFaceTask(handle, 7, fifth), 0) << "no such channel";

        EXPECT_EQ(JXCGIGetFaceTask(handle, 2, list), 0);
        // The modify starts from the record read back from the device, not from the local one, so
        // it sends on whatever the read delivered. Only the enabled flag is changed.
        FaceTaskInfo read = list.tasks.front();
        sameSettings(read);
        read.enabled = true;
        EXPECT_EQ(JXCGIModifyFaceTask(handle, 2, read), 0);
        EXPECT_EQ(JXCGIGetFaceTask(handle, 2, list), 0);
        EXPECT_EQ(list.tasks.front().faceListMask, 0x00110001U);
        EXPECT_TRUE(list.tasks.front().enabled);
        sameSettings(list.tasks.front());

        // Copies from channel 2 to the channels in the first list, for the task ids in the second.
        EXPECT_EQ(JXCGICopyToForTask(handle, 2, {1}, {read.id}), 0);
        FaceTaskListInfo copied;
        EXPECT_EQ(JXCGIGetFaceTask(handle, 1, copied), 0);
        EXPECT_EQ(copied.tasks.size(), 1u);
        if (!copied.tasks.empty()) {
            EXPECT_EQ(copied.tasks.front().name, "Gate");
            // The copy is a task of its own with a new id, so deleting the original on channel 2
            // afterwards is a separate matter.
            EXPECT_NE(copied.tasks.front().id, read.id);
        }
        EXPECT_EQ(JXCGIDeleteFaceTask(handle, 2, {read.id}), 0);
        EXPECT_EQ(JXCGIGetFaceTask(handle, 2, list), 0);
        // Four tasks less the deleted one.
        EXPECT_EQ(list.tasks.size(), 3u);
        return 0;
    });
}

// The dialog shows a tick box for each face database it is given, but the mask can have bits
// without a box. Those must survive the edit, while shown boxes set or clear their own bit.
TEST_F(FaceCompareTest, TheDialogTicksByMaskAndWritesEveryShownBit)
{
    AddFaceTask dialog(AddFaceTask::kModify);
    EXPECT_EQ(dialog.GetMode(), AddFaceTask::kModify);
    dialog.show();
    // Key presses and clicks need a window that is really on the screen, so the test waits for
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    FaceTaskInfo task;
    task.name = "Door";
    task.threshold = 65;
    task.type = 2;
    // Bits 0 and 20 will have a box below; bit 30 will not, as no database with that id is handed
    // in.
    task.faceListMask = (1U << 0) | (1U << 20) | (1U << 30);
    dialog.FillFromTask(task);
    dialog.FillFaceLists(QStringLiteral("Lobby"), {{0, "Staff"}, {2, "Guests"}, {20, "Far"}},
                         task.faceListMask);
    QTreeWidgetItem* device = dialog.Tree()->topLevelItem(0);
    ASSERT_EQ(device->childCount(), 3);
    // Staff and Far are ticked and Guests is not: two of three children, so the device row is
    // partly checked.
    EXPECT_EQ(device->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(device->child(2)->checkState(0), Qt::Checked) << "database 20 shows ticked";
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxThreshold"))->value(), 65);
    // the threshold typed into the spin box moves the slider
    auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spinBoxThreshold"));
    // Selecting the old text makes the typed 40 replace 65; without it the digits would be added
    // to those already there.
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("40"));
    EXPECT_EQ(dialog.findChild<QSlider*>(QStringLiteral("sliderThreshold"))->value(), 40);
    QTreeWidget* tree = dialog.Tree();
    // Row 0 under the device is Staff, which gets unticked; row 1 is Guests, which gets ticked.
    WidgetClicks::ClickCheck(tree, tree->model()->index(0, 0, tree->model()->index(0, 0)));
    WidgetClicks::ClickCheck(tree, tree->model()->index(1, 0, tree->model()->index(0, 0)));
    EXPECT_EQ(device->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(device->child(1)->checkState(0), Qt::Checked);
    dialog.GetTask(task);
    // Bits 0, 20 and 30 went in; Staff clears bit 0, Guests sets bit 2, and 20 and 30 stay.
    EXPECT_EQ(task.faceListMask, (1U << 2) | (1U << 20) | (1U << 30)) << "bit 30 was not shown: it stays";
    EXPECT_EQ(task.threshold, 40);
    // the device's box, partly ticked, ticks all; once more, unticks all
    WidgetClicks::ClickCheck(tree, tree->model()->index(0, 0));
    // The second click is made only if the first left the box ticked; either way no database is
    // ticked before the dialog is confirmed.
    if (device->checkState(0) == Qt::Checked)
        WidgetClicks::ClickCheck(tree, tree->model()->index(0, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(device->child(i)->checkState(0), Qt::Unchecked);
    // Collects the texts of the message boxes, which the answerer closes with OK. Comparing the
    // whole list also proves that the message came once and no other came with it.
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    WidgetClicks::ClickCenter(dialog.findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    EXPECT_EQ(told, QStringList{"Choose at least one face database."});
    EXPECT_TRUE(dialog.isVisible()) << "a refusal keeps the dialog open";
}

// Follows one task through the page: added to an empty channel, modified by its row's icon, copied
// to another channel. After each step the device is asked as well, since a correct table alone
// would not prove that anything was stored.
TEST_F(FaceCompareTest, ThePageLoadsAChannelAddsModifiesAndCopiesItsTasks)
{
    AddCamera(0, QStringLiteral("Lobby"));
    FaceListInfo staff;
    staff.name = "Staff";
    // The list is passed by reference, and its id is used further down to work out the mask
    // expected of the new task.
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, staff); });
    FaceMonitoringTask page;
    page.resize(1300, 800);
    page.show();
    page.DeviceTree()->LoadDevices();
    auto* tree = page.DeviceTree()->findChild<QTreeView*>();
    ASSERT_TRUE(tree);
    ASSERT_TRUE(WaitFor([&] { return Find(tree->model(), QStringLiteral("Door 2")).isValid(); }));
    const QModelIndex door2 = Find(tree->model(), QStringLiteral("Door 2"));
    // the operator double-clicks the channel
    WidgetClicks::ClickRow(tree, door2, true);
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading(); }));
    EXPECT_EQ(page.LoadedChannel(), 2);
    auto* add = page.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    EXPECT_TRUE(add->isEnabled()) << "an empty channel is loaded, and its first task can be added";

    // Set up before the button is clicked: the dialog runs modally, so the click does not return
    // until something has filled in the dialog and closed it.
    AnswerDialog([](QWidget* dialog) {
        auto* tasks = static_cast<AddFaceTask*>(dialog);
        QTest::keyClicks(tasks->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName")),
                         QStringLiteral("Watch"));
        WidgetClicks::ClickBox(tasks->findChild<QCheckBox*>(QStringLiteral("ckBoxEnable")));
        // Index (0, 0) is the device's row. Ticking it ticks all databases below it, here Staff
        // alone.
        WidgetClicks::ClickCheck(tasks->Tree(), tasks->Tree()->model()->index(0, 0));
        WidgetClicks::ClickCenter(tasks->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    WidgetClicks::ClickCenter(add);
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && page.Model()->GetRowCount() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading(); }));
    const FaceTaskListInfo added = Tasks(0, 2);
    ASSERT_EQ(added.tasks.size(), 1u);
    EXPECT_EQ(added.tasks.front().name, "Watch");
    // One bit per database, at the position of its id: id 0 gives mask 1, id 3 would give 8.
    EXPECT_EQ(added.tasks.front().faceListMask, 1U << staff.id);
    EXPECT_EQ(page.Model()->index(0, MonitoringTaskModel::kFaceLists).data().toString(),
              QStringLiteral("Staff"));
    auto* row = dynamic_cast<IVMSDataMonitoringTask*>(page.Model()->GetRowData(0));
    ASSERT_TRUE(row);
    // Later modifies and deletes need this id, so the row must hold the one given by the device
    // and not a placeholder from the dialog.
    EXPECT_EQ(row->GetTask().id, added.tasks.front().id) << "the row carries the device's id";

    AnswerDialog([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEditRemark")),
                         QStringLiteral("night"));
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
    // Icon 0 of the action cell opens the modify dialog; icon 1 deletes the row's task.
    ASSERT_TRUE(ClickCellAction(table, 0, MonitoringTaskModel::kActions, 0));
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading(); }));
    EXPECT_EQ(Tasks(0, 2).tasks.front().memo, "night");

    // the row's own box
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      VMSDelegate::CheckRect(table->visualRect(page.Model()->index(0, 0))).center());
    // The copy button depends on ticked rows, so the tick above comes first.
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("btnCopyTo"))->isEnabled());
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    AnswerDialog([](QWidget* dialog) {
        auto* copy = static_cast<TaskCopyTo*>(dialog);
        // Channels are children of the device row, and a row inside a closed branch has no
        // rectangle to click on.
        copy->Tree()->expandAll();
        const QModelIndex door1 = Find(copy->Tree()->model(), QStringLiteral("Door 1"));
        WidgetClicks::ClickCheck(copy->Tree(), door1);
        WidgetClicks::ClickCenter(copy->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    WidgetClicks::ClickCenter(page.findChild<QPushButton*>(QStringLiteral("btnCopyTo")));
    // Waiting for the message as well shows that the copy has run; the loading flag alone may
    // still be down before the work starts.
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && !told.isEmpty(); }));
    EXPECT_EQ(told.last(), QStringLiteral("Saved."));
    const FaceTaskListInfo copied = Tasks(0, 1);
    ASSERT_EQ(copied.tasks.size(), 1u);
    // The copied task carries the remark written by the modify, so the copy was made from the
    // device's latest state.
    EXPECT_EQ(copied.tasks.front().memo, "night");

    // the header's box ticks every row and Delete and Copy follow it, as they follow a row's box
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(table->horizontalHeader());
    ASSERT_TRUE(header);
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("btnDelete"));
    // Unticked comes first because the table's only row is still ticked from the copy, so the
    // header box is already full. The first click clears it, giving 0 ticked and both buttons off;
    // the second ticks all rows again.
    for (const bool ticked : {false, true}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->CheckBoxRect().center());
        EXPECT_EQ(page.Model()->GetDetailCheckedCount(), ticked ? page.Model()->GetRowCount() : 0);
        EXPECT_EQ(remove->isEnabled(), ticked);
        EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("btnCopyTo"))->isEnabled(), ticked);
    }
}

// Checks the copy dialog on its own, without the page: which channel numbers it hands over for the
// ticks made, and that the returned count agrees with the list.
TEST_F(FaceCompareTest, TheCopyDialogAnswersTheChannelsTickedByMouseAndHowManyItemsAre)
{
    RefPtr<IVMSDataDEV> camera = AddCamera(0, QStringLiteral("Lobby"));
    // Three cases: nothing ticked gives no channel, one channel gives its number, and the device's
    // row gives both its channels, 1 and 2.
    const struct
    {
        QStringList ticked;
        QList<int32_t> channels;
    } cases[] = {{{}, {}}, {{QStringLiteral("Door 2")}, {2}}, {{QStringLiteral("Lobby")}, {1, 2}}};
    for (const auto& example : cases) {
        // Names the ticked texts in a failure message, so that the failing case of the loop can be
        // told.
        SCOPED_TRACE(example.ticked.join(',').toStdString());
        // as the task page runs it
        TaskCopyTo dialog;
        // The dialog is made anew for each case, so no tick carries over to the next one.
        dialog.SetDevice(camera.get());
        AnswerDialog([&example](QWidget* shown) {
            auto* copy = static_cast<TaskCopyTo*>(shown);
            for (const QString& text : example.ticked)
                WidgetClicks::ClickCheck(copy->Tree(), Find(copy->Tree()->model(), text));
            WidgetClicks::ClickCenter(copy->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
        });
        // 1 is QDialog::Accepted. Confirming is accepted even when nothing is ticked; it is the
        // empty channel list that tells the caller.
        ASSERT_EQ(dialog.exec(), 1);
        QList<int32_t> channels;
        EXPECT_EQ(dialog.GetCheckedChannels(channels), example.channels.size());
        EXPECT_EQ(channels, example.channels) << "a ticked device adds no index of its own";
    }
    TaskCopyTo none;
    none.SetDevice(nullptr);
    EXPECT_EQ(none.Tree()->getModel()->rowCount(), 0) << "no record, no tree";
}

// Two failures with different outcomes: a refused switch puts the row back to the device's state,
// while a failed load empties the table and forgets the channel.
TEST_F(FaceCompareTest, AFailedSwitchShowsTheDevicesStateAndAFailedLoadLeavesNothingToActOn)
{
    AddCamera(0, QStringLiteral("Lobby"));
    FaceTaskInfo task;
    task.name = "Night";
    // The task is captured by reference, so its id is known for the delete made behind the page's
    // back.
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceTask(handle, 1, task); });
    FaceMonitoringTask page;
    QTreeView* tree = ShowPage(page, QStringLiteral("Door 1"));
    ASSERT_TRUE(tree);
    // The row has to be loaded while the task still exists, so that the page later acts on a task
    // the device no longer knows.
    ASSERT_TRUE(LoadByMouse(page, tree, QStringLiteral("Door 1"), 1));

    // the task goes behind the page's back: switching it on fails, and the switch shows it off again
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIDeleteFaceTask(handle, 1, {task.id}); });
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
    const QModelIndex cell = page.Model()->index(0, MonitoringTaskModel::kEnabled);
    // The click lands in the middle of the enabled cell, where the switch is.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(cell).center());
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{"Failed"});
    // The task was stored switched off, so off is the state to return to after the failure.
    EXPECT_FALSE(page.Model()->index(0, MonitoringTaskModel::kEnabled).data().toBool());

    // the device row is no channel: the load fails and nothing of Door 1 stays to act on
    WidgetClicks::ClickRow(tree, Find(tree->model(), QStringLiteral("Door 1")).parent(), true);
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading(); }));
    EXPECT_EQ(page.Model()->GetRowCount(), 0);
    // -1 stands for no loaded channel. Without one an added task would have no place to go, which
    // is why the add button is off.
    EXPECT_EQ(page.LoadedChannel(), -1);
    EXPECT_FALSE(page.findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
}

// The tree's current row and the loaded channel can differ. An add has to go to the channel whose
// tasks are shown, and the reload after it must not wipe the table because the current row is a
// device.
TEST_F(FaceCompareTest, AnAddWithTheDeviceRowCurrentKeepsTheChannelShown)
{
    AddCamera(0, QStringLiteral("Lobby"));
    FaceListInfo staff;
    staff.name = "Staff";
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, staff); });
    FaceTaskInfo task;
    task.name = "Night";
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceTask(handle, 1, task); });
    FaceMonitoringTask page;
    QTreeView* tree = ShowPage(page, QStringLiteral("Door 1"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(LoadByMouse(page, tree, QStringLiteral("Door 1"), 1));
    const QModelIndex door1 = Find(tree->model(), QStringLiteral("Door 1"));

    // one click on the device row makes it current but loads nothing
    WidgetClicks::ClickRow(tree, door1.parent());
    // Makes sure of the starting point: the device row is current while channel 1 stays loaded.
    // Otherwise the add below would prove nothing.
    ASSERT_EQ(page.DeviceTree()->CurrentIndex(), door1.parent());
    EXPECT_EQ(page.LoadedChannel(), 1);
    EXPECT_EQ(page.Model()->GetRowCount(), 1);

    AnswerDialog([](QWidget* dialog) {
        auto* tasks = static_cast<AddFaceTask*>(dialog);
        QTest::keyClicks(tasks->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName")),
                         QStringLiteral("Day"));
        WidgetClicks::ClickCheck(tasks->Tree(), tasks->Tree()->model()->index(0, 0));
        WidgetClicks::ClickCenter(tasks->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    auto* add = page.findChild<QPushButton*>(QStringLiteral("btnAdd"));
    WidgetClicks::ClickCenter(add);
    // Asks the device for its second task, because the table cannot yet tell whether the add has
    // arrived there.
    ASSERT_TRUE(WaitFor([&] { return Tasks(0, 1).tasks.size() == 2u && !page.IsLoading(); }));
    // the reload of the device row fails and changes nothing: the added task stays shown on its channel
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && FaceBusy::Running() == 0; }));
    EXPECT_EQ(page.LoadedChannel(), 1);
    // The earlier task and the added one; the new task stands after the old, in row 1.
    EXPECT_EQ(page.Model()->GetRowCount(), 2);
    EXPECT_EQ(page.Model()->index(1, MonitoringTaskModel::kName).data().toString(), QStringLiteral("Day"));
    EXPECT_TRUE(add->isEnabled());
}

// Starts from a channel with its four tasks. The refused fifth must leave the table alone; then
// one task goes by its row's icon and two by their ticks, with the table and the device compared
// after each delete.
TEST_F(FaceCompareTest, AFullChannelRefusesAnAddAndARowsIconAndTheCheckedRowsDelete)
{
    AddCamera(0, QStringLiteral("Lobby"));
    FaceListInfo staff;
    staff.name = "Staff";
    OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, staff); });
    // Four tasks fill the channel. Their names differ so that the later checks can tell which ones
    // are left, and in which order.
    for (const char* name : {"First", "Second", "Third", "Fourth"}) {
        FaceTaskInfo task;
        task.name = name;
        // Stops the test if a task is not stored: with fewer than four the channel would have room
        // and the refusal could not be seen.
        ASSERT_EQ(OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceTask(handle, 1, task); }), 0);
    }
    FaceMonitoringTask page;
    QTreeView* tree = ShowPage(page, QStringLiteral("Door 1"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(LoadByMouse(page, tree, QStringLiteral("Door 1"), 4));
    auto* table = page.findChild<QTableView*>(QStringLiteral("tableView"));
    // Names as the table shows them, from the top down. They are read afresh at each call, so the
    // same helper serves before and after a delete.
    const auto names = [&page] {
        QStringList shown;
        for (int row = 0; row < page.Model()->GetRowCount(); ++row)
            shown << page.Model()->index(row, MonitoringTaskModel::kName).data().toString();
        return shown;
    };
    // The same names as the device keeps them, for comparison with the table.
    const auto onDevice = [] {
        QStringList kept;
        // The loop runs over a member of the returned list; binding to it keeps the whole
        // temporary alive until the loop ends.
        for (const FaceTaskInfo& task : Tasks(0, 1).tasks)
            kept << QString::fromStdString(task.name);
        return kept;
    };
    ASSERT_EQ(names(), QStringList({"First", "Second", "Third", "Fourth"}));

    // the channel is full: an added task is refused with the device's limit, and the table stays
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return int(QMessageBox::Ok);
    });
    // Prepared before the add button is clicked, as the dialog has to be filled in and confirmed
    // while that click is still running.
    AnswerDialog([](QWidget* dialog) {
        auto* tasks = static_cast<AddFaceTask*>(dialog);
        QTest::keyClicks(tasks->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName")),
                         QStringLiteral("Fifth"));
        WidgetClicks::ClickCheck(tasks->Tree(), tasks->Tree()->model()->index(0, 0));
        WidgetClicks::ClickCenter(tasks->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    WidgetClicks::ClickCenter(page.findChild<QPushButton*>(QStringLiteral("btnAdd")));
    // The refusal adds no row to wait for, so the message itself is the sign that the attempt is
    // over.
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{"The channel holds as many comparison tasks as it can."});
    EXPECT_EQ(names(), QStringList({"First", "Second", "Third", "Fourth"}));

    // the Delete icon of the first row, with no question asked
    constexpr int kDeleteAction = 1;
    ASSERT_TRUE(ClickCellAction(table, 0, MonitoringTaskModel::kActions, kDeleteAction));
    // Four rows less one; the wait ends once the page has reloaded the channel.
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && page.Model()->GetRowCount() == 3; }));
    EXPECT_EQ(names(), QStringList({"Second", "Third", "Fourth"}));
    EXPECT_EQ(onDevice(), QStringList({"Second", "Third", "Fourth"}));

    // the boxes of the first and last rows, then Delete
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("btnDelete"));
    // The icon deleted its row without ticking anything, so the button for ticked rows is still
    // off.
    EXPECT_FALSE(remove->isEnabled());
    // With Second, Third and Fourth shown, rows 0 and 2 are Second and Fourth. Skipping the middle
    // row shows that the delete goes by ticks and does not take a whole range.
    for (const int row : {0, 2})
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          VMSDelegate::CheckRect(table->visualRect(page.Model()->index(row, 0))).center());
    ASSERT_TRUE(remove->isEnabled());
    WidgetClicks::ClickCenter(remove);
    // Three rows less the two ticked ones leave Third, in the table and on the device.
    ASSERT_TRUE(WaitFor([&] { return !page.IsLoading() && page.Model()->GetRowCount() == 1; }));
    EXPECT_EQ(names(), QStringList{"Third"});
    EXPECT_EQ(onDevice(), QStringList{"Third"});
}
