/*
 * Publishes device events through a test server and checks how MessageCenter hands them over, in
 * lists or as single records. The fixture grants the alarm right before a test and clears it
 * afterwards. Connect joins OnMessage to a Received, which notes size and thread of a hand-over
 * and then releases it. The tests wait in the Qt event loop, because queued hand-overs need it to
 * arrive.
 */
#include "support/AdminServerFixture.h"

#include "base/MessageCenter.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace
{
constexpr int kShortPeriodMs = 400;
constexpr int kWaitMs = 5000;

class MessageCenterTest : public AdminServerFixture
{
protected:
    void SetUp() override
    {
        AdminServerFixture::SetUp();
        QMap<int, QList<__AolAct>> rights;
        rights.insert(MessageCenter::kAlarmRight, {});
        ZODUD::VMSPermWidget::ApplyUserAOL(rights, 1);
    }
    void TearDown() override
    {
        ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
        AdminServerFixture::TearDown();
    }

    // IDs restart at 1 on each call, so Publish(50) and then Publish(1) send ID 1 twice; the batch
    // test still expects 51, with no merging of equal IDs.
    void Publish(int count)
    {
        for (int i = 0; i < count; ++i) {
            RefPtr<IVMSDataDEV> event(IVMSDataDEV::CreateObject());
            event->SetID(uint32_t(i + 1));
            ASSERT_EQ(JXCEVTPublish(m_server, event.get()), 0);
        }
    }

    // Counts what a receiver got and releases each hand-over once.
    struct Received
    {
        std::vector<int> sizes; // list sizes; -1 for a single record
        int offGuiThread = 0;
        void Take(void* data)
        {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offGuiThread;
            auto* record = static_cast<IVMSData*>(data);
            // The size is read before Release, which may drop the last reference. -1 keeps a
            // single record apart from a list of one.
            if (record->GetObjectID() == VMS_OBJ_LIST)
                sizes.push_back(static_cast<IVMSList*>(record)->GetCount());
            else
                sizes.push_back(-1);
            record->Release();
        }
        int Total() const
        {
            int total = 0;
            for (int size : sizes)
                total += size < 0 ? 1 : size;
            return total;
        }
    };

    // As a consumer connects: with the receiver as context, so that hand-overs emitted on the bus thread
    // arrive queued on the GUI thread.
    static void Connect(MessageCenter& center, Received& received)
    {
        QObject::connect(&center, &MessageCenter::OnMessage, &center,
                         [&received](void* d) { received.Take(d); });
    }
};
} // namespace

TEST_F(MessageCenterTest, TheFiftyFirstEventHandsOverOneList)
{
    // The 60-second period is far beyond the 5-second wait, so a hand-over here must come from the
    // count.
    MessageCenter center(true, m_server, 60000);
    Received received;
    Connect(center, received);
    Publish(50);
    QTest::qWait(300);
    EXPECT_TRUE(received.sizes.empty());
    Publish(1);
    QTRY_COMPARE_WITH_TIMEOUT(received.sizes.size(), size_t(1), kWaitMs);
    EXPECT_EQ(received.sizes[0], 51);
    EXPECT_EQ(received.offGuiThread, 0);
}

TEST_F(MessageCenterTest, APartialBatchIsHandedOverWhenTheBurstStops)
{
    MessageCenter center(true, m_server, kShortPeriodMs);
    Received received;
    Connect(center, received);
    // Puts the first event more than a full period after the start. The total is compared, not the
    // list sizes, so the three may come in one list or several.
    QTest::qWait(kShortPeriodMs + 100);
    Publish(3);
    // No further event comes: the timer hands the three over.
    QTRY_COMPARE_WITH_TIMEOUT(received.Total(), 3, kWaitMs);
    EXPECT_EQ(received.offGuiThread, 0);
}

TEST_F(MessageCenterTest, SingleModeHandsOverEachRecord)
{
    MessageCenter center(false, m_server);
    Received received;
    Connect(center, received);
    Publish(2);
    QTRY_COMPARE_WITH_TIMEOUT(received.sizes.size(), size_t(2), kWaitMs);
    EXPECT_EQ(received.sizes, (std::vector<int>{-1, -1}));
    EXPECT_EQ(received.offGuiThread, 0);
}

TEST_F(MessageCenterTest, StoppedReceiversDropAndRolesWithoutTheRightGetNothing)
{
    MessageCenter center(false, m_server);
    Received received;
    Connect(center, received);
    center.Stop();
    Publish(2);
    // Waits before Start, so that events still on their way meet the stopped receiver; the later
    // total of 1 shows they were dropped, not kept.
    QTest::qWait(300);
    center.Start();
    Publish(1);
    QTRY_COMPARE_WITH_TIMEOUT(received.Total(), 1, kWaitMs);
    // Takes the right away while the center runs, so checking it at construction alone would fail
    // here.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 3);
    Publish(2);
    QTest::qWait(300);
    EXPECT_EQ(received.Total(), 1);
    EXPECT_EQ(received.offGuiThread, 0);
}
