// What the task panel adds to a task when a drag message of the group tree is dropped on a window: a
// group's channels in order with fresh ids and their window's sequence, the toggle that takes a group or a
// channel out again, the channels the operator may not watch left out with a notice, and messages it
// cannot read.
#include "cruise/editor/CruizeTaskPanel.h"

#include "../group/GroupFixture.h"

#include "cell/layout/SplitLayout.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {
class TaskPanelTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Gate"), 3, 0);
        RefPtr<IVMSList> inputs = Inputs(m_device->GetID(), VMS_OBJ_CHN);
        std::vector<IVMSData*> channels;
        for (int i = 0; i < inputs->GetCount(); ++i)
            channels.push_back(inputs->At(i));
        m_group = AddGroup(QStringLiteral("Yard"), channels);
        m_panel.SetServer(m_server);
        m_panel.SetSplitLayout(*GetSplitLayout(4), 1);
        m_panel.SetDefaultInterval(10);
        m_panel.SetDefaultStreamType(0);
        m_task = RefPtr<IVMSDataCruiseTask>(IVMSDataCruiseTask::CreateObject());
        m_panel.SetTask(m_task.get());
    }
    QString Message(int source, const QList<uint32_t>& ids, bool toggle) const
    {
        RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
        message->SetSourceType(source);
        message->SetIDs(ids);
        message->SetGroupId(m_group->GetID());
        message->SetFlags(toggle ? 1 : 0);
        return QString::fromUtf8(message->ToJsonString());
    }
    uint32_t Item(int i) const { return m_group->GetVideoItemByIndex(i)->GetID(); }
    // id:window:seq:channel index:interval of every channel, in order
    QStringList Channels() const
    {
        QStringList out;
        const IVMSArray* chans = m_task->GetChans();
        for (int i = 0; i < chans->GetCount(); ++i) {
            const auto* c = static_cast<const IVMSDataCruiseChan*>(chans->At(i));
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(c->GetID())
                       .arg(c->GetGridNumber())
                       .arg(c->GetSeq())
                       .arg(c->GetChnIndex())
                       .arg(c->GetTimeInterval());
        }
        return out;
    }

    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    RefPtr<IVMSDataCruiseTask> m_task;
    CruizeTaskPanel m_panel{nullptr};
};
} // namespace

TEST_F(TaskPanelTest, AGroupDroppedFillsAWindowAndTheToggleTakesItOutAgain)
{
    GrantRights();
    QSignalSpy changed(&m_panel, &CruizeTaskPanel::SignalGridViewChanged);
    m_panel.OnDropGridData(1, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID()}, false));
    EXPECT_EQ(Channels(), (QStringList{"1:1:1:1:10", "2:1:2:2:10", "3:1:3:3:10"}));
    EXPECT_TRUE(m_panel.IsModified());
    EXPECT_EQ(m_panel.GetSelectedWindow(), 1);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(1).toInt(), 1);
    const auto* first = static_cast<const IVMSDataCruiseChan*>(m_task->GetChans()->At(0));
    EXPECT_EQ(first->GetGroupID(), m_group->GetID());
    EXPECT_EQ(first->GetStreamType(), 0);
    EXPECT_EQ(first->GetDevID(), m_device->GetID());

    // one channel into window 0: the next free id, first of its window
    m_panel.OnDropGridData(0, Message(CruizeTaskPanel::kSourceGroupChannels, {Item(1)}, false));
    EXPECT_EQ(Channels().last(), QStringLiteral("4:0:1:2:10"));
    // the same channel toggled in window 0: its first copy goes
    m_panel.OnDropGridData(0, Message(CruizeTaskPanel::kSourceGroupChannels, {Item(1)}, true));
    EXPECT_EQ(Channels().size(), 3);
    // the group toggled on window 1: all of its channels there go, none is added
    m_panel.OnDropGridData(1, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID()}, true));
    EXPECT_TRUE(Channels().isEmpty());
    // toggled on an empty window it adds them again
    m_panel.OnDropGridData(2, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID()}, true));
    EXPECT_EQ(Channels().size(), 3);

    // messages the panel cannot use add nothing
    m_panel.OnDropGridData(3, QStringLiteral("{not json"));
    m_panel.OnDropGridData(3, Message(7, {m_group->GetID()}, false));
    m_panel.OnDropGridData(3, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID() + 50}, false));
    EXPECT_EQ(Channels().size(), 3);
    m_panel.ClearTask();
    EXPECT_TRUE(Channels().isEmpty());
    EXPECT_EQ(m_panel.GetSelectedWindow(), 0);
}

TEST_F(TaskPanelTest, ChannelsTheOperatorMayNotWatchAreLeftOutWithANotice)
{
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    const auto text = [](const char* key) { return QCoreApplication::translate("QObject", key); };
    const IVMSDataGRPVideoItem* second = m_group->GetVideoItemByIndex(1);
    GrantRights({{second->GetObjectID(), second->GetID()}});
    m_panel.OnDropGridData(0, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID()}, false));
    EXPECT_EQ(Channels(), (QStringList{"1:0:1:1:10", "2:0:2:3:10"}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), text("K2356_Fail"));
    EXPECT_EQ(notices.at(0).at(1).toString(), text("K0215_TheresChannelNoAuth"));

    // every channel refused: nothing added
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (int i = 0; i < m_group->GetVideoItemCount(); ++i)
        all.emplace_back(m_group->GetVideoItemByIndex(i)->GetObjectID(),
                         m_group->GetVideoItemByIndex(i)->GetID());
    GrantRights(all);
    m_panel.OnDropGridData(1, Message(CruizeTaskPanel::kSourceGroup, {m_group->GetID()}, false));
    EXPECT_EQ(Channels().size(), 2);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(1).at(1).toString(), text("K4755_ErrNoPri"));
    m_panel.OnDropGridData(1, Message(CruizeTaskPanel::kSourceGroupChannels, {Item(0)}, false));
    EXPECT_EQ(Channels().size(), 2);
    EXPECT_EQ(notices.last().at(1).toString(), text("K4755_ErrNoPri"));
}

TEST_F(TaskPanelTest, ASavedViewDroppedBringsItsLayoutAndItsChannelsAsTheyAreStored)
{
    // a view of nine windows with the device's second channel in window 2, its entry naming an id the store
    // has since replaced
    RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
    view->SetID(7);
    view->SetLayoutID(9);
    RefPtr<IVMSDataPanelGrid> entry(IVMSDataPanelGrid::CreateObject());
    entry->SetIndex(2);
    entry->SetDevID(m_device->GetID());
    entry->SetChanIndex(2);
    entry->SetChanID(Item(1) + 1000);
    entry->SetGroupID(m_group->GetID());
    entry->SetStream(2);
    view->AddGrid(entry.get());
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    views->Add(view.get());
    m_panel.SetViewList(views.get());
    QSignalSpy changed(&m_panel, &CruizeTaskPanel::SignalGridViewChanged);
    m_panel.OnDropGridData(0, Message(CruizeTaskPanel::kSourceSavedView, {7}, false));
    EXPECT_EQ(m_panel.GetSplitLayout().GetCellCount(), 9);
    ASSERT_EQ(Channels(), QStringList{QStringLiteral("1:2:1:2:10")});
    const auto* added = static_cast<const IVMSDataCruiseChan*>(m_task->GetChans()->At(0));
    EXPECT_EQ(added->GetChnID(), Item(1)) << "the stored channel's id";
    EXPECT_EQ(added->GetStreamType(), 2);
    EXPECT_EQ(added->GetName(), QStringLiteral("Gate cam 2"));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.first().at(1).toInt(), 0);
}
