/*
 * Drives the event rules page by mouse against the fixture's server, and checks the text, row
 * copying and preview parsing helpers on their own. In the page tests a channel pressed in the
 * group tree fills the rule table, the linkage form changes the checked rules, and the page's save
 * button brings them into the device's record on the server. Clicks need the row as the table
 * shows it, while the checks read the row as the model keeps it, so the fixture translates between
 * the two. Trees, table and notices may lag behind an action, which is why many steps wait for a
 * condition before going on.
 */
#include "RulesFixture.h"

#include "eventcenter/rules/EventConfigDelegate.h"
#include "eventcenter/rules/EventConfigModel.h"
#include "eventcenter/rules/EventManager.h"
#include "eventcenter/rules/EventRuleTexts.h"
#include "eventcenter/rules/EventRuleWriter.h"
#include "eventcenter/rules/PageEventLinkage.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/autoFitPushButton.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/autoFitCheckBox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
constexpr uint32_t kMotion = 0x03010002;

using WidgetClicks::ClickBox;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;

// A rule with only code, channel and urgency set. The rest stays as CreateObject leaves it,
// enabled included, which the copy test relies on for its untouched rule.
RefPtr<IVMSEventCFG> Rule(uint32_t code, uint16_t chan, uint8_t priority = 2)
{
    RefPtr<IVMSEventCFG> rule(IVMSEventCFG::CreateObject());
    rule->SetEvent(code);
    rule->SetChanID(chan);
    rule->SetPriority(priority);
    return rule;
}

// Gives each page test a fresh two-channel recorder and a visible page on the fixture's server.
// Device and page are made anew for each test, so ticks and edits do not carry over through the
// page.
class EventRulesPageTest : public RulesFixture
{
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        m_nvr = AddDevice(QStringLiteral("Yard NVR"), 2, VMS_DEV_NVR, 9001);
        m_page = std::make_unique<EventManager>();
        m_page->SetServer(m_server);
        m_page->resize(1200, 800);
        m_page->show();
        Sync();
        // The group tree can fill after Sync, and the tests index into it at once. A fatal failure
        // here keeps the test body from running.
        ASSERT_TRUE(WaitFor([this] { return Group().isValid(); }));
    }
    void TearDown() override
    {
        // The page was given m_server, so it has to go before the base class tears its side down.
        m_page.reset();
        RulesFixture::TearDown();
    }

    // The first top-level group, or an invalid index while the tree has no model or no rows. It is
    // looked up on every call because a plain QModelIndex must not be kept across model changes.
    QModelIndex Group() const
    {
        QStandardItemModel* model = m_page->GroupTree()->getModel();
        return model && model->rowCount() > 0 ? model->index(0, 0) : QModelIndex();
    }
    void PressChannel(int row)
    {
        // A child of a collapsed group has no visible rectangle to click, so the group is opened
        // first. Rows count from 0.
        m_page->GroupTree()->expand(Group());
        ClickRow(m_page->GroupTree(), Group().model()->index(row, 0, Group()));
    }
    // The view row that shows model row.
    int ViewRow(int modelRow) const
    {
        // The table may show the rules in another order than the model, so the row is found by its
        // displayed name. This needs names that differ within the table; -1 means that no shown
        // row has the name.
        const QString name =
            m_page->RuleModel()->index(modelRow, EventConfigModel::ColName).data().toString();
        QAbstractItemModel* shown = m_page->RuleTable()->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            if (shown->index(row, EventConfigModel::ColName).data().toString() == name)
                return row;
        }
        return -1;
    }
    // The first model row with this event code, or -1. Callers that get -1 must not go on to use
    // it as a row.
    int ModelRow(uint32_t code) const
    {
        for (int row = 0; row < m_page->RuleModel()->GetRowCount(); ++row) {
            if (static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(row))->GetEvent() == code)
                return row;
        }
        return -1;
    }
    void ClickCell(int modelRow, int column)
    {
        QTableView* table = m_page->RuleTable();
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        const QRect cell = table->visualRect(table->model()->index(ViewRow(modelRow), column));
        // A tick needs a hit on the check box. Other cells are clicked near their right edge, so a
        // cell ending at x = 199 is hit at 196, which shows that the whole cell reacts and not
        // just its middle.
        const QPoint where = column == EventConfigModel::ColCheck
                                 ? VMSDelegate::CheckRect(cell).center()
                                 : QPoint(cell.right() - 3, cell.center().y());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    }
    // Reads the device's event record back from the server, so a test sees what was saved and not
    // what the page holds. An object of another type casts to null, hence the caller asserts the
    // result before using it.
    RefPtr<IVMSEventDEV> Stored(uint32_t device) const
    {
        RefPtr<IVMSData> record;
        JXCGetVMSObject(m_server, VMS_OBJ_EVENT_DEV, device, record.out());
        return RefPtr<IVMSEventDEV>::Share(dynamic_cast<IVMSEventDEV*>(record.get()));
    }

    uint32_t m_nvr = 0;
    std::unique_ptr<EventManager> m_page;
};
} // namespace

TEST(EventRuleTextsTest, NamesUrgencyAndActions)
{
    const struct
    {
        uint32_t code;
        uint16_t chan;
        // The number in a name is not the raw channel: 513 reads as 1 and 2003 as 3. Motion gets
        // no number, and a code without a name is written out in hexadecimal.
        QString name;
    } names[] = {{kAlarmInEventCode, 513, QStringLiteral("Alarm inputs1")},
                 {kNetAlarmEventCode, 2003, QStringLiteral("Network alarm3")},
                 {kMotion, 1, QStringLiteral("Motion detection")},
                 {0x7F000001, 1, QStringLiteral("0x7f000001")}};
    for (const auto& row : names)
        EXPECT_EQ(EventRuleTexts::EventRuleName(row.code, row.chan), row.name);
    EXPECT_TRUE(EventRuleTexts::UrgencyText(3).isEmpty());
    RefPtr<IVMSEventCFG> rule = Rule(kMotion, 1);
    tag_EVTACT act;
    // With e-map cleared no action is left, and the text falls back to N/A instead of being empty.
    act.emap = false;
    rule->SetEventACT(act);
    EXPECT_EQ(EventRuleTexts::ActionText(rule.get()), QStringLiteral("N/A"));
    act.email = true;
    act.emap = true;
    rule->SetEventACT(act);
    EXPECT_EQ(EventRuleTexts::ActionText(rule.get()), QStringLiteral("Send e-mail/E-map"));
}

TEST(EventRuleWriterTest, VideoRowsGoByCodeOtherRowsByCodeAndChannel)
{
    RefPtr<IVMSEventDEV> record(IVMSEventDEV::CreateObject());
    record->SetRule(Rule(kMotion, 1).get());
    record->SetRule(Rule(kMotion, 2).get());
    record->SetRule(Rule(kAlarmInEventCode, 513).get());
    record->SetRule(Rule(kAlarmInEventCode, 514).get());
    // The source row names channel 7 while the copy below goes to channel 2. A video row therefore
    // lands on the target channel whatever channel it came from.
    RefPtr<IVMSEventCFG> video = Rule(kMotion, 7, 0);
    video->Enable(false);
    // For the alarm category the target passed below is 0, and the row's own channel 514 decides
    // which rule is replaced.
    RefPtr<IVMSEventCFG> input = Rule(kAlarmInEventCode, 514, 1);
    EventRuleWriter::CopyRows(record.get(), RULE_CAT_VIDEO, 2, {video.get()});
    EventRuleWriter::CopyRows(record.get(), RULE_CAT_ALARM, 0, {input.get()});
    // The same code on channel 1, like input 513 further down, must stay as it was: a copy touches
    // one rule, not every rule with that code.
    EXPECT_TRUE(record->FindRule(kMotion, 1)->IsEnabled());
    EXPECT_FALSE(record->FindRule(kMotion, 2)->IsEnabled());
    EXPECT_EQ(record->FindRule(kMotion, 2)->GetPriority(), 0);
    EXPECT_EQ(record->FindRule(kAlarmInEventCode, 513)->GetPriority(), 2);
    EXPECT_EQ(record->FindRule(kAlarmInEventCode, 514)->GetPriority(), 1);
}

TEST(PageEventLinkageTest, PreviewTextsAreReadTolerantly)
{
    // Only pairs of two numbers survive, in their order. The empty part, "7" without a partner,
    // the triple "1_2_3" and "x_1" are dropped without spoiling their neighbours.
    const auto parsed = PageEventLinkage::ParsePreview(QStringLiteral("12_0,,12_3,7,1_2_3,x_1,5_9"));
    EXPECT_EQ(parsed, (QList<QPair<int, int>>{{12, 0}, {12, 3}, {5, 9}}));
    EXPECT_TRUE(PageEventLinkage::ParsePreview(QString()).isEmpty());
}

TEST_F(EventRulesPageTest, AChannelsRulesAreSwitchedGivenActionsAndSavedOntoTheCheckedChannels)
{
    PressChannel(0);
    ASSERT_TRUE(WaitFor([this] { return m_page->RuleModel()->GetRowCount() == 5; }));
    // Sorted by name: area intrusion first.
    EXPECT_EQ(m_page->RuleTable()->model()->index(0, EventConfigModel::ColName).data().toString(),
              QStringLiteral("Area intrusion"));
    const int motion = ModelRow(kMotion);
    // ModelRow answers -1 for a missing rule, and every later step uses this value as a row.
    ASSERT_GE(motion, 0);

    // The switch toggles on a release anywhere in its cell, and leaves the row unchecked.
    ClickCell(motion, EventConfigModel::ColEnable);
    EXPECT_FALSE(static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(motion))->IsEnabled());
    EXPECT_FALSE(m_page->RuleModel()->IsRowChecked(motion));
    // Only the left button may switch a rule: after a right click it is still disabled.
    QTest::mouseClick(
        m_page->RuleTable()->viewport(), Qt::RightButton, Qt::NoModifier,
        m_page->RuleTable()->visualRect(m_page->RuleTable()->model()->index(ViewRow(motion), 4)).center());
    EXPECT_FALSE(static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(motion))->IsEnabled());
    // No row is checked at this point, so the button has to work on the rules regardless of ticks.
    ClickCenter(m_page->EnableAllButton());
    EXPECT_TRUE(static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(motion))->IsEnabled());

    // Two rows checked: the editor shows the first, in its several-rules form; applying gives both the same.
    EXPECT_FALSE(m_page->LinkageButton()->isEnabled());
    const int loss = ModelRow(0x03010001);
    ClickCell(motion, EventConfigModel::ColCheck);
    ClickCell(loss, EventConfigModel::ColCheck);
    ASSERT_TRUE(m_page->LinkageButton()->isEnabled());
    ClickCenter(m_page->LinkageButton());
    PageEventLinkage* form = m_page->Linkage();
    ASSERT_TRUE(WaitFor([form] { return form->isVisible(); }));
    EXPECT_EQ(form->EventLabel(), QStringLiteral("Several events"));
    EXPECT_EQ(form->ActAllBox()->checkState(), Qt::PartiallyChecked); // e-map on by default
    ClickBox(form->SoundBox());
    ClickBox(form->EmailBox());
    // Sound and e-mail join the e-map that was already on, and the box goes from partly to fully
    // checked.
    EXPECT_EQ(form->ActAllBox()->checkState(), Qt::Checked);
    form->PriorityBox()->setCurrentIndex(0);
    ClickCenter(form->SaveButton());
    // The form is hidden and both rows are changed as soon as the click returns, so no wait stands
    // here.
    EXPECT_FALSE(form->isVisible());
    for (int row : {motion, loss}) {
        const auto* rule = static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(row));
        EXPECT_EQ(rule->GetPriority(), 0);
        EXPECT_TRUE(rule->IsACTEmail());
        EXPECT_NE(rule->GetACTSound(), 0);
    }

    // Channel 2 checked in the tree: the same rows go onto it.
    const QModelIndex second = Group().model()->index(1, 0, Group());
    WidgetClicks::ClickCheck(m_page->GroupTree(), second);
    // Drops the notices gathered so far; otherwise the wait below could end on an old one before
    // the save has answered.
    TakeNotices();
    ClickCenter(m_page->SaveButton());
    ASSERT_TRUE(WaitFor([this] { return !TakeNotices().isEmpty(); }));
    RefPtr<IVMSEventDEV> stored = Stored(m_nvr);
    ASSERT_TRUE(stored);
    // Channel 1 is the one shown in the table and channel 2 the one ticked in the tree; both must
    // hold the edited rule.
    for (uint16_t chan : {uint16_t(1), uint16_t(2)}) {
        const IVMSEventCFG* rule = stored->FindRule(kMotion, chan);
        EXPECT_EQ(rule->GetPriority(), 0) << chan;
        EXPECT_TRUE(rule->IsACTEmail()) << chan;
    }
    // A rule that was not checked in the table gets no e-mail action on the ticked channel.
    EXPECT_FALSE(stored->FindRule(0x03010003, 2)->IsACTEmail());
    // Saving again changes nothing and succeeds.
    ClickCenter(m_page->SaveButton());
    // The first save was proved by the stored record. This one is judged by its notice alone, so
    // the text has to report success.
    ASSERT_TRUE(WaitFor([this] {
        const QStringList notices = TakeNotices();
        return !notices.isEmpty() && notices.last().endsWith(QStringLiteral("Saved."));
    })) << "save success notice";
}

// The editor takes the first checked rule as the table shows it, whichever order the model keeps.
TEST_F(EventRulesPageTest, TheEditorShowsTheFirstCheckedRuleTheTableShows)
{
    PressChannel(0);
    ASSERT_TRUE(WaitFor([this] { return m_page->RuleModel()->GetRowCount() == 5; }));
    const auto nameOf = [this](int modelRow) {
        return m_page->RuleModel()->index(modelRow, EventConfigModel::ColName).data().toString();
    };
    // The model's rows 0 and 1, and the second given another urgency through the editor.
    ClickCell(1, EventConfigModel::ColCheck);
    ClickCenter(m_page->LinkageButton());
    PageEventLinkage* form = m_page->Linkage();
    ASSERT_TRUE(WaitFor([form] { return form->isVisible(); }));
    form->PriorityBox()->setCurrentIndex(0);
    ClickCenter(form->SaveButton());
    // The two urgencies must differ, since the urgency is what later tells which rule the editor
    // took.
    ASSERT_EQ(static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(1))->GetPriority(), 0);
    ASSERT_NE(static_cast<IVMSEventCFG*>(m_page->RuleModel()->GetRowData(0))->GetPriority(), 0);
    // The operator sorts by name until the model's second row shows above its first.
    QHeaderView* header = m_page->RuleTable()->horizontalHeader();
    // A click on a sorted header reverses the order, so two clicks are enough to reach either
    // direction. The loop stops early once model row 1 stands above row 0.
    for (int click = 0; click < 2 && ViewRow(1) > ViewRow(0); ++click)
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(EventConfigModel::ColName) + 20, header->height() / 2));
    ASSERT_LT(ViewRow(1), ViewRow(0)) << nameOf(0).toStdString() << " " << nameOf(1).toStdString();
    ClickCell(0, EventConfigModel::ColCheck);
    // Row 1 was ticked before the edit and the sorting and must still be, or the editor would have
    // just one rule to choose from.
    ASSERT_TRUE(m_page->RuleModel()->IsRowChecked(0));
    ASSERT_TRUE(m_page->RuleModel()->IsRowChecked(1));
    ClickCenter(m_page->LinkageButton());
    ASSERT_TRUE(WaitFor([form] { return form->isVisible(); }));
    // Index 0 is the urgency given to model row 1, now shown higher. Going by model order would
    // pick row 0, whose urgency is not 0.
    EXPECT_EQ(form->PriorityBox()->currentIndex(), 0) << "the editor took a rule shown lower down";
    ClickCenter(form->CancelButton());
}

TEST_F(EventRulesPageTest, FiveCheckedPreviewChannelsAreRefused)
{
    PressChannel(0);
    ASSERT_TRUE(WaitFor([this] { return m_page->RuleModel()->GetRowCount() == 5; }));
    // The first recorder has only two channels. Four more make six, enough to check five.
    AddDevice(QStringLiteral("Hall NVR"), 4, VMS_DEV_NVR, 9002);
    ClickCell(ModelRow(kMotion), EventConfigModel::ColCheck);
    ClickCenter(m_page->LinkageButton());
    PageEventLinkage* form = m_page->Linkage();
    ASSERT_TRUE(WaitFor([form] { return form->isVisible(); }));
    QStandardItemModel* tree = form->PreviewTree()->getModel();
    ASSERT_GE(tree->rowCount(), 2);
    int checked = 0;
    // The count runs on across devices: two channels of one recorder and three of the other, or
    // four and one, depending on their order in the tree.
    for (int device = 0; device < tree->rowCount() && checked < 5; ++device) {
        for (int channel = 0; channel < tree->item(device)->rowCount() && checked < 5; ++channel, ++checked)
            form->PreviewTree()->setItemCheckState(tree->item(device)->child(channel), Qt::Checked);
    }
    ASSERT_EQ(checked, 5);
    TakeNotices();
    ClickCenter(form->SaveButton());
    // A refused save leaves the form open, so the operator can untick a channel and try again.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(TakeNotices().join(QString()).contains(QStringLiteral("four channels")));
}

TEST_F(EventRulesPageTest, ChangesElsewhereKeepTheTicksAndADeletedDeviceTakesItsRulesAlong)
{
    PressChannel(0);
    ASSERT_TRUE(WaitFor([this] { return m_page->RuleModel()->GetRowCount() == 5; }));
    const QModelIndex second = Group().model()->index(1, 0, Group());
    WidgetClicks::ClickCheck(m_page->GroupTree(), second);
    ASSERT_EQ(second.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // another device comes, with its channels into the default group: the tick and the table stay
    const uint32_t other = AddDevice(QStringLiteral("Gate NVR"), 1, VMS_DEV_NVR, 9002);
    ASSERT_TRUE(WaitFor([this] {
        QStandardItemModel* devices = m_page->DeviceTree()->getModel();
        return devices && devices->rowCount() == 2;
    }));
    // That nothing changes cannot be awaited as a condition, so late updates get a fixed time to
    // arrive before the tick and the table are checked.
    QTest::qWait(200);
    EXPECT_EQ(Group().model()->index(1, 0, Group()).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m_page->RuleModel()->GetRowCount(), 5);

    // the shown channel's device is deleted: its rules leave the table, its node the trees
    ASSERT_GE(JXCDeleteDev(m_server, m_nvr), 0);
    ASSERT_TRUE(WaitFor([this] { return m_page->RuleModel()->GetRowCount() == 0; }));
    // There is no second wait: once the rules have left the table, the device tree must already
    // have lost the node.
    QStandardItemModel* devices = m_page->DeviceTree()->getModel();
    ASSERT_EQ(devices->rowCount(), 1);
    // One row left is not enough; the ID shows that the remaining device is the one that was not
    // deleted.
    EXPECT_EQ(m_page->DeviceTree()->getItemData(devices->index(0, 0))->GetID(), other);
}
