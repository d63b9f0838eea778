// The rules of a device's events: made when its channels are stored, kept in its event record, and applied
// to what the device hands over (a disabled rule drops its events, an enabled one gives urgency and actions).
#include "ServerFixture.h"

#include "support/DevsimLauncher.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSEventDEV.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
// Motion is the type the tests judge. Video loss is raised only to warm up the feed, so a search
// for motion does not count those warm-up events.
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kVideoLoss = 0x03010001;
constexpr int kEventWaitMs = 10000;

// Each test starts with a simulated NVR stored on the server with two channels and one alarm
// input. What m_sim raises comes back as signals in m_bus, but only once a test has attached the
// bus with JXCEVTAttach.
class EventRuleTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        ASSERT_TRUE(m_sim.Start()) << m_sim.Error().toStdString();
        RefPtr<IVMSDataDEV> device = MakeSimDevice(1, m_sim);
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
        // The id is read back once the create call has succeeded; the channels, the alarm input
        // and later the rule record are all addressed by it.
        m_device = device->GetID();
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        for (int index = 1; index <= 2; ++index)
            channels->Add(MakeChannel(m_device, index).get());
        RefPtr<IVMSDataPORT> input(IVMSDataPORT::CreateObject());
        input->SetDeviceId(m_device);
        input->SetPortIndex(1);
        channels->Add(input.get());
        ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), false), JXC_OK);
    }

    // gtest's ASSERT macros need a void function, so a failed read is only recorded here. The
    // result is null when the object read is not an IVMSEventDEV.
    RefPtr<IVMSEventDEV> Rules()
    {
        RefPtr<IVMSData> record;
        EXPECT_EQ(JXCGetVMSObject(m_server, VMS_OBJ_EVENT_DEV, m_device, record.out()), JXC_OK);
        // The local record gives up its reference at the return, so the result takes one of its
        // own through Share.
        return RefPtr<IVMSEventDEV>::Share(dynamic_cast<IVMSEventDEV*>(record.get()));
    }

    // Raises motion on channel 1 until the feed carries it (it starts with what comes after its first poll).
    bool FeedReady()
    {
        QDeadlineTimer deadline(kEventWaitMs);
        while (!deadline.hasExpired()) {
            m_sim.RaiseEvent(1, kVideoLoss);
            QThread::msleep(200);
            // The signals taken here are dropped, so the warm-up event that ends the loop is not
            // seen again by Published.
            if (!m_bus.Take().empty())
                return true;
        }
        return false;
    }

    // Runs for the whole of waitMs even after an event has come, because only a full wait can show
    // that a disabled rule's event does not follow.
    std::vector<RefPtr<IVMSEvent>> Published(int waitMs)
    {
        std::vector<RefPtr<IVMSEvent>> events;
        QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            for (const RecordedSignal& signal : m_bus.Take()) {
                RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
                EXPECT_EQ(event->LoadJsonString(signal.json), 0);
                events.push_back(event);
            }
            QThread::msleep(20);
        }
        return events;
    }

    DevsimLauncher m_sim{
        {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"), QStringLiteral("2")}};
    uint32_t m_device = 0;
    NoticeRecorder m_bus;
};
} // namespace

TEST_F(EventRuleTest, StoredChannelsGetTheirRulesOnce)
{
    RefPtr<IVMSEventDEV> record = Rules();
    ASSERT_TRUE(record);
    // 4 device rules, 5 video rules on each of 2 channels, 1 alarm input.
    EXPECT_EQ(record->GetTable().size(), 15u);
    const IVMSEventCFG* motion = record->FindRule(kMotion, 2);
    ASSERT_NE(motion, nullptr);
    EXPECT_TRUE(motion->IsEnabled());
    EXPECT_TRUE(motion->GetEventACT().emap);
    EXPECT_FALSE(motion->IsACTEmail());
    const IVMSEventCFG* input = record->FindRule(kAlarmInEventCode, kAlarmInChanBase + 1);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPriority(), VMS_EVENT_URGENT);
    EXPECT_EQ(IVMSEventCFG::CategoryOf(input->GetKey()), uint32_t(RULE_CAT_ALARM));

    // Another channel later adds its own rules and keeps the changed ones.
    RefPtr<IVMSEventDEV> changed(static_cast<IVMSEventDEV*>(record->Clone()));
    // The edit is made on a clone and reaches the server through JXCUpdateData; the record is then
    // read again below to see what was kept.
    changed->FindRule(kMotion, 1)->SetPriority(VMS_EVENT_URGENT);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_EVENT, changed.get()), JXC_OK);
    RefPtr<IVMSList> third(IVMSList::CreateObject());
    third->Add(MakeChannel(m_device, 3).get());
    ASSERT_EQ(JXCBatchAddChn(m_server, third.get(), false), JXC_OK);
    record = Rules();
    // The 15 rules from before plus 5 video rules for channel 3 make 20: neither the device rules
    // nor those of the stored channels are added a second time.
    EXPECT_EQ(record->GetTable().size(), 20u);
    EXPECT_EQ(record->FindRule(kMotion, 1)->GetPriority(), VMS_EVENT_URGENT);
}

TEST_F(EventRuleTest, ADisabledRuleDropsItsEventsAndAnEnabledOneGivesUrgencyAndActions)
{
    RefPtr<IVMSEventDEV> record(static_cast<IVMSEventDEV*>(Rules()->Clone()));
    record->FindRule(kMotion, 2)->Enable(false);
    IVMSEventCFG* motion = record->FindRule(kMotion, 1);
    motion->SetPriority(VMS_EVENT_URGENT);
    // E-mail on and map off are the reverse of what the first test finds on a new motion rule, so
    // an event that carried the default actions would fail the comparison.
    tag_EVTACT act;
    act.sound = 2;
    act.email = true;
    act.emap = false;
    act.cruiseTask = 4;
    motion->SetEventACT(act);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_EVENT, record.get()), JXC_OK);
    ASSERT_EQ(JXCEVTAttach(m_server, m_bus.Callback()), JXC_OK);
    // Must come after the attach and before the events under test: what is raised before the
    // feed's first poll is not delivered.
    ASSERT_TRUE(FeedReady());

    // Checking that the simulator accepted the event matters most for channel 2, whose event must
    // then be missing because of its rule and not because it was never raised.
    ASSERT_FALSE(m_sim.RaiseEvent(2, kMotion).isEmpty());
    ASSERT_FALSE(m_sim.RaiseEvent(1, kMotion).isEmpty());
    const std::vector<RefPtr<IVMSEvent>> events = Published(1500);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetChnID(), 1);
    EXPECT_EQ(events[0]->GetPriority(), VMS_EVENT_URGENT);
    EXPECT_TRUE(events[0]->GetEventACT() == act);
    // The store kept the rule's urgency.
    RefPtr<IVMSArray> queries(IVMSArray::CreateObject());
    // The type filter keeps the stored warm-up events out of the count, and the urgency filter
    // finds the event only if the rule's priority was stored with it.
    RefPtr<IVMSEventQuery> urgent(IVMSEventQuery::CreateObject());
    urgent->SetPriorityMask(IVMSEventQuery::URGENT_BIT);
    urgent->GetEventName().insert(kMotion);
    queries->Add(urgent.get());
    RefPtr<IVMSList> found(IVMSList::CreateObject());
    ASSERT_EQ(JXCEQueryEvents2(JXCEVTGetHandle(m_server), 0, queries.get(), found.get(), 5000), JXC_OK);
    EXPECT_EQ(found->GetCount(), 1);
}
