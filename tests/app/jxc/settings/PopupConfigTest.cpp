// The alarm pop-up's settings panel: the channel tree and its check states, what is stored and raised,
// the filter, the layout lock, and changes of groups and devices in the data model.
#include "SettingsFixture.h"

#include "base/VMSAppEvent.h"
#include "settings/SettingsText.h"
#include "settings/popup/PopupConfig.h"
#include "support/WidgetClicks.h"

#include "ui_PopupConfig.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {
using Channel = QPair<int, int>;

// Builds a group record whose items carry a name, a device id and a channel index; the pair's
// first number is the device and its second the channel.
RefPtr<IVMSDataGRP> Group(uint32_t id, const QString& name, const QList<QPair<QString, Channel>>& channels)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(id);
    group->SetName(name);
    // Item ids follow from the group id: group 1 numbers its items 101, 102 and so on, and group 2
    // starts at 201. They stay distinct between groups of up to 100 items.
    uint32_t itemId = id * 100;
    for (const auto& [text, channel] : channels) {
        RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
        item->SetID(++itemId);
        item->SetGroupId(id);
        item->SetName(text);
        item->SetDevId(uint32_t(channel.first));
        item->SetChnIndex(channel.second);
        group->AddItem(item.get());
    }
    return group;
}

// Returns a reference into the configuration, so SetUp() can write the starting choice through it
// and the tests can read what the panel stored.
JXC::PopupOption& Stored()
{
    return JXCConfiguration::GetJXCConfig()->GetPopupOption();
}
} // namespace

class PopupConfigTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The stored choice is set after the base SetUp(), which tears the configuration down, and
        // before the tree is built, which takes its check states from it.
        Stored().channels = {{7, 1}};
        Stored().autoCloseSeconds = 45;
        Stored().streamType = PopupConfig::StreamSub;
        m_panel = std::make_unique<PopupConfig>();
        m_form = m_panel->GetForm();
        RefPtr<IVMSList> groups(IVMSList::CreateObject());
        // Channel (7, 1) is put in the gate and the hall group on purpose: it shows that checks go
        // by channel, that saving removes duplicates, and that deleting one group need not drop
        // the channel. Both groups are kept as members because tests send them again as change
        // records.
        m_gate = Group(1, QStringLiteral("Gate"),
                       {{QStringLiteral("Gate 1"), {7, 1}}, {QStringLiteral("Gate 2"), {7, 2}}});
        m_hall = Group(2, QStringLiteral("Hall"), {{QStringLiteral("Hall cam"), {7, 1}}});
        groups->Add(m_gate.get());
        groups->Add(m_hall.get());
        groups->Add(Group(3, QStringLiteral("Empty"), {}).get());
        // The default group's own name, "x", should never be seen: the tree is expected to show
        // the translated default name in its place.
        groups->Add(
            Group(IVMSDataGRP::kDefaultGroupId, QStringLiteral("x"), {{QStringLiteral("Yard"), {8, 1}}})
                .get());
        m_panel->BuildGroupTree(groups.get());
    }
    void TearDown() override
    {
        // The panel is destroyed before the base class tears down the configuration it works on.
        m_panel.reset();
        SettingsFixture::TearDown();
    }
    // Rows follow the order in which groups were added: gate 0, hall 1, empty 2, default 3.
    // Deleting a group moves the later ones up, so a row number holds only until the next change.
    QStandardItem* Row(int row) { return m_form->treeViewGroup->getModel()->item(row); }
    // A negative child asks about the group row itself; otherwise the child is looked up below
    // that group.
    bool Hidden(int row, int child = -1)
    {
        GroupTreeView* tree = m_form->treeViewGroup;
        return child < 0 ? tree->isRowHidden(row, QModelIndex())
                         : tree->isRowHidden(child, Row(row)->index());
    }
    // Operations are 0 for added, 1 for deleted and 2 for changed; only a change passes the record
    // as it was before. The handler is called directly, so the event on the stack and a temporary
    // record in the argument list live long enough.
    void Send(int category, int op, IVMSData* record, IVMSData* before)
    {
        VMSAppEvent event(VMS_EVT_DATA_CHANGE);
        event.SetCategory(category);
        event.SetOperation(op);
        event.SetData(record, before, 0, 0);
        EXPECT_EQ(m_panel->OnDataChangeEvent(&event), 0);
    }

    std::unique_ptr<PopupConfig> m_panel;
    Ui::PopupConfig* m_form = nullptr;
    RefPtr<IVMSDataGRP> m_gate;
    RefPtr<IVMSDataGRP> m_hall;
};

TEST_F(PopupConfigTest, TheTreeShowsTheStoredChoice)
{
    ASSERT_EQ(m_form->treeViewGroup->getModel()->rowCount(), 4);
    // One of the gate's two channels, (7, 1), is stored, which makes the group partial.
    EXPECT_EQ(Row(0)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Row(0)->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Row(0)->child(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Row(1)->checkState(), Qt::Checked); // the same channel in another group
    // A group without channels carries no check state at all, so its role is an invalid value and
    // not Unchecked.
    EXPECT_FALSE(Row(2)->data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(Row(3)->text(), SettingsText("K6927_DefaultGroup"));
    EXPECT_EQ(m_form->cbclosetime->currentIndex(), 2); // 45 s is no choice: one minute
    EXPECT_EQ(m_form->cbclosetime->itemText(0), QStringLiteral("1/4"));
    EXPECT_EQ(m_form->cbstreamtype->currentIndex(), PopupConfig::StreamSub);
    EXPECT_EQ(m_form->cbstreamtype->count(), 4);
}

TEST_F(PopupConfigTest, SavingStoresEachChannelOnceAndAnnouncesANewStream)
{
    QSignalSpy streams(m_panel.get(), &PopupConfig::SigStreamSwitch);
    m_panel->show(); // showing shows what is stored
    WidgetClicks::ClickBox(m_form->checkBox);
    ASSERT_TRUE(m_form->checkBox->isChecked());
    // The child's check box can be clicked only while its row is on view. The branch is clicked
    // just when collapsed, since a click toggles it and would close an open group.
    if (!m_form->treeViewGroup->isExpanded(Row(0)->index()))
        WidgetClicks::ClickBranch(m_form->treeViewGroup, Row(0)->index());
    WidgetClicks::ClickCheck(m_form->treeViewGroup, Row(0)->child(1)->index());
    ASSERT_EQ(Row(0)->child(1)->checkState(), Qt::Checked);
    QTest::mouseClick(m_form->btnsave, Qt::LeftButton);
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_EQ(m_notices.last().title, SettingsText("K2355_SaveSuccessfully"));
    // Three checked rows give two entries, because (7, 1) is checked in both the gate and the
    // hall.
    EXPECT_EQ(Stored().channels, (QList<Channel>{{7, 1}, {7, 2}}));
    // Saving writes what the box shows: the stored 45 was displayed as one minute, so 60 replaces
    // it although nobody touched the box.
    EXPECT_EQ(Stored().autoCloseSeconds, 60);
    EXPECT_TRUE(Stored().enabled);
    EXPECT_EQ(streams.count(), 0); // the stream shown was the stored one

    // Now the chosen stream differs from the stored one, so this save must raise the signal
    // exactly once, with the new type.
    m_form->cbstreamtype->setCurrentIndex(PopupConfig::StreamMain);
    QTest::mouseClick(m_form->btnsave, Qt::LeftButton);
    ASSERT_EQ(streams.count(), 1);
    EXPECT_EQ(streams.first().first().toInt(), PopupConfig::StreamMain);

    JXC::PopupOption copy;
    m_panel->GetPopupOption(copy);
    EXPECT_EQ(copy.streamType, PopupConfig::StreamMain);
    EXPECT_EQ(copy.channels, Stored().channels);

    // A save that cannot be written is reported as failed.
    ASSERT_TRUE(QFile::remove(JXCConfiguration::GetJXCConfig()->FilePath()));
    // A folder standing at the file's path makes writing fail whatever permissions the test runs
    // with.
    ASSERT_TRUE(QDir().mkpath(JXCConfiguration::GetJXCConfig()->FilePath()));
    QTest::mouseClick(m_form->btnsave, Qt::LeftButton);
    EXPECT_EQ(m_notices.last().title, SettingsText("K2356_Fail"));
}

TEST_F(PopupConfigTest, CloseDropsEditsAndDefaultRestores)
{
    m_panel->show();
    WidgetClicks::ClickBox(m_form->checkBox);
    ASSERT_TRUE(m_form->checkBox->isChecked());
    QTest::mouseClick(m_form->btnclose, Qt::LeftButton);
    EXPECT_FALSE(m_panel->isVisible());
    EXPECT_FALSE(Stored().enabled);
    // Showing the panel loads the stored values again; that is what discards the edit made before
    // closing.
    m_panel->show();
    EXPECT_FALSE(m_form->checkBox->isChecked());

    QTest::mouseClick(m_form->btndefault, Qt::LeftButton);
    // The default button stores its values at once, without a press of the save button.
    EXPECT_TRUE(Stored().channels.isEmpty());
    EXPECT_EQ(Row(0)->checkState(), Qt::Unchecked);
}

TEST_F(PopupConfigTest, FilterIsCaseSensitiveAndKeepsTheGroupOfAMatch)
{
    m_panel->show();
    QLineEdit* search = m_form->edtsearch;
    // Replaces the whole text by key presses, as an operator would. Without selecting and deleting
    // first, each filter would be appended to the last one; an empty text just leaves the field
    // cleared.
    const auto type = [search](const QString& text) {
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, text);
    };
    type(QStringLiteral("cam"));
    EXPECT_TRUE(Hidden(0));
    // The name "Hall" does not contain "cam"; the group stays on view because its child "Hall cam"
    // does.
    EXPECT_FALSE(Hidden(1));
    EXPECT_FALSE(Hidden(1, 0));
    type(QStringLiteral("gate"));
    EXPECT_TRUE(Hidden(0)); // letter case differs
    // The blanks around the text are ignored, so the filter is "Gate 2": the second child matches,
    // the first is hidden and the group stays.
    type(QStringLiteral(" Gate 2 "));
    EXPECT_FALSE(Hidden(0));
    EXPECT_TRUE(Hidden(0, 0));
    EXPECT_FALSE(Hidden(0, 1));
    type(QString());
    EXPECT_FALSE(Hidden(0, 0));
    EXPECT_FALSE(Hidden(2));
}

TEST_F(PopupConfigTest, LayoutLockIsStoredAtOnce)
{
    QSignalSpy redraw(m_panel.get(), &PopupConfig::SigUpdateDisplay);
    // The panel listens to its own signal, so emitting it from here runs the same path as a layout
    // change in the panel.
    emit m_panel->SigLayoutChanged(true, 4);
    EXPECT_TRUE(Stored().lockLayout);
    EXPECT_EQ(Stored().lockedWindowCount, 4);
    EXPECT_EQ(redraw.count(), 1);
    // Unlocking stores 0 windows whatever count is sent, so the 9 must not be found in the
    // configuration.
    emit m_panel->SigLayoutChanged(false, 9);
    EXPECT_EQ(Stored().lockedWindowCount, 0);
    JXCConfiguration::Teardown();
    EXPECT_FALSE(JXCConfiguration::GetJXCConfig()->GetPopupOption().lockLayout);
    m_panel.reset();
}

TEST_F(PopupConfigTest, GroupChangesKeepTheStoredChoiceTrue)
{
    // An edit nobody saved stays an edit.
    m_form->checkBox->setChecked(true);
    // This checks channel (7, 2) on screen only; the steps below must neither store it nor lose
    // it.
    m_form->treeViewGroup->setItemCheckState(Row(0)->child(1), Qt::Checked);

    // The hall goes: channel (7, 1) is still in the gate group, so the stored choice is unchanged.
    Send(VMS_CAT_GROUP, 1, m_hall.get(), nullptr);
    EXPECT_EQ(m_form->treeViewGroup->getModel()->rowCount(), 3);
    EXPECT_EQ(Stored().channels, (QList<Channel>{{7, 1}}));
    // The gate loses its first channel: it leaves the stored choice at once.
    RefPtr<IVMSDataGRP> gate = Group(1, QStringLiteral("Gate"), {{QStringLiteral("Gate 2"), {7, 2}}});
    // The record before the change still lists (7, 1) and the new one does not. With the hall
    // already gone, no group holds the channel any more.
    Send(VMS_CAT_GROUP, 2, gate.get(), m_gate.get());
    EXPECT_TRUE(Stored().channels.isEmpty());
    // The check box was set at the start but never saved, so removing a vanished channel must not
    // write that edit along with it.
    EXPECT_FALSE(Stored().enabled);
    ASSERT_EQ(Row(0)->rowCount(), 1);
    // Gate 2 was child 1 and is now child 0, so its check has to follow the channel and not the
    // row number.
    EXPECT_EQ(Row(0)->child(0)->checkState(), Qt::Checked); // the unsaved check stays on screen
    EXPECT_TRUE(m_form->checkBox->isChecked());
    // A new group joins collapsed and changes nothing stored.
    Send(VMS_CAT_GROUP, 0, Group(4, QStringLiteral("Roof"), {{QStringLiteral("Roof"), {9, 1}}}).get(),
         nullptr);
    // Three groups were left after the hall's deletion, and the new one makes four.
    EXPECT_EQ(m_form->treeViewGroup->getModel()->rowCount(), 4);
    EXPECT_TRUE(Stored().channels.isEmpty());
    EXPECT_EQ(m_panel->OnDataChangeEvent(nullptr), -1);
}

TEST_F(PopupConfigTest, DeviceChangesReachThePopup)
{
    QSignalSpy devices(m_panel.get(), &PopupConfig::SigDeviceChanged);
    RefPtr<IVMSDataDEV> before(IVMSDataDEV::CreateObject());
    before->SetID(7);
    before->SetOnline(0);
    // A clone differs from its source only in what is set afterwards, so each step tests one
    // field.
    RefPtr<IVMSDataDEV> after(static_cast<IVMSDataDEV*>(before->Clone()));
    after->SetName(QStringLiteral("renamed"));
    Send(VMS_CAT_DEVICE, 2, after.get(), before.get());
    EXPECT_EQ(devices.count(), 0);
    after->SetOnline(1);
    // The record before has online 0 and the new one 1; the new name, still set, raised nothing on
    // its own.
    Send(VMS_CAT_DEVICE, 2, after.get(), before.get());
    Send(VMS_CAT_DEVICE, 1, after.get(), nullptr);
    ASSERT_EQ(devices.count(), 2);
    EXPECT_EQ(devices.at(0).at(0).toInt(), PopupConfig::DeviceConnectionChanged);
    EXPECT_EQ(devices.at(1).at(0).toInt(), PopupConfig::DeviceDeleted);
    EXPECT_EQ(devices.at(1).at(1).toUInt(), 7u);
}
