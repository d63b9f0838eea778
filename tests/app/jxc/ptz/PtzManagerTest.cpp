// The PTZ manager and its workers against the simulated PTZ camera: a channel's connection comes up on a
// worker and binds, commands and preset changes reach the head, a release ends everything, and connections
// that fail or come too late leave the binding alone; an IoT camera takes its commands over the stream.
#include "ptz/IPTZManager.h"
#include "ptz/PtzWorkers.h"

#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/JXPtzCommand.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {
// Drives a PTZ manager against the simulated recorder and checks both ends: what the manager's
// calls return, and what the simulated head reports through PtzField. FakeOwner takes the
// manager's callbacks on worker threads, counts them under a mutex and wakes the test that waits
// for a count. A connection is bound only if the owner still names its channel when it comes up,
// so a test sets the owner's channel before it calls StartChannel.
constexpr int kWaitMs = 8000;
// The id by which owner and manager know the channel. The device's own channel number is the
// separate index, 2 by default, which PtzField and FindPtzConnection use.
constexpr uint32_t kChannelId = 11;
constexpr uint32_t kOtherChannelId = 12;

// The panel's side, as the manager calls it on worker threads.
class FakeOwner : public PtzManagerOwner
{
public:
    // The answer decides whether a connection that has come up is kept: if it is false, the
    // manager drops the connection and reports nothing ready.
    bool IsBoundChannel(uint32_t channelId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return channelId == bound;
    }
    // A null configuration tells the owner that the binding has ended. It counts as emptied and
    // leaves current and onvif at the values of the last ready connection.
    void OnPTZReady(uint32_t channelId, bool on, CJXPtzAdvCfg* config) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (config) {
            current = static_cast<int>(channelId);
            onvif = on;
        }
        (config ? ready : emptied) += 1;
        m_changed.notify_all();
    }
    // The reported values are ignored; the tests only need to know that a focus report arrived.
    void SetFocusChannel(uint32_t, uint32_t, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++focusReports;
        m_changed.notify_all();
    }
    // The count is cumulative over the owner's life, so a caller passes the earlier count plus
    // one. If the count is already reached the wait returns at once, and it returns false when the
    // time runs out.
    bool WaitReady(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return ready >= count; });
    }
    bool WaitFocus(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                  [&] { return focusReports >= count; });
    }
    void Bind(uint32_t channelId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bound = channelId;
    }

    // Zero matches neither test channel (11 and 12), so nothing is bound until a test calls Bind.
    uint32_t bound = 0;
    int current = -1;
    bool onvif = false;
    int ready = 0;
    int emptied = 0;
    int focusReports = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Polls on the calling thread and runs no event loop, so a condition that needs Qt events
// delivered to this thread would not come true here. The condition is tested before the clock, so
// one that already holds returns without a delay.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kWaitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class PtzManagerTest : public DevsimSuite<PtzManagerTest>
{
public:
    static QStringList DevsimArguments()
    {
        return DevsimLauncher::NvrArguments(2) << QStringLiteral("--ptz");
    }

protected:
    // Protocol and iot keep their defaults; the protocol test changes them on its own copy.
    static PtzChannelInfo Channel(uint32_t channelId = kChannelId, int index = 2)
    {
        PtzChannelInfo info;
        info.channelId = channelId;
        info.index = index;
        info.deviceUrl = s_devsim->DeviceUrl().toUtf8();
        return info;
    }
    // Starts the channel's connection and waits until it is bound.
    void Bind(IPTZManager& manager, const PtzChannelInfo& info = Channel())
    {
        // Must come before StartChannel: a fast connection could otherwise ask for the channel
        // before the owner names it, and be dropped.
        m_owner.Bind(info.channelId);
        // Taken before the start, so a connection reported earlier cannot satisfy the wait: with
        // ready at 1, the helper waits for 2.
        const int before = m_owner.ready;
        manager.StartChannel(QByteArrayLiteral("127.0.0.1"), info);
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m_owner.WaitReady(before + 1));
        ASSERT_TRUE(manager.IsBound());
    }

    // Lives in the fixture and so outlasts the managers, which are locals of the test bodies and
    // call it from their workers.
    FakeOwner m_owner;
};
} // namespace

TEST_F(PtzManagerTest, ABoundChannelTakesCommandsUntilTheConnectionIsReleased)
{
    IPTZManager manager(&m_owner);
    ASSERT_NO_FATAL_FAILURE(Bind(manager));
    EXPECT_EQ(m_owner.current, static_cast<int>(kChannelId));
    EXPECT_FALSE(m_owner.onvif);
    // The fifth argument is the stop flag: false sets the head moving, and the same code with true
    // ends the move. The head's state is read right after the call, without waiting, so the call
    // must not return before the device has taken the command.
    ASSERT_TRUE(manager.PtzControl(JXPTZ_RIGHT, 0, 5, 0, false, QStringLiteral("PTZ-D"), nullptr, false));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("moving")), QStringLiteral("1"));
    ASSERT_TRUE(manager.PtzControl(JXPTZ_RIGHT, 0, 5, 0, true, QStringLiteral("PTZ-D"), nullptr, false));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("moving")), QStringLiteral("0"));
    EXPECT_EQ(s_devsim->PtzField(1, QStringLiteral("command")), QStringLiteral("-1"))
        << "the bound channel only";

    CJXPtzAdvCfg* config = manager.ReadPresets();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->get_preset_cfg()->get_totalPreset_max_num(), 40);
    ASSERT_NE(manager.ReadTours(), nullptr);
    EXPECT_TRUE(manager.IsNewPtz());
    // the focus read reports the camera's mode
    EXPECT_TRUE(m_owner.WaitFocus(1));

    // the same channel again: the live connection serves, no second one starts
    PTZThread* live = manager.FindPtzConnection(QByteArrayLiteral("127.0.0.1"), 2);
    // The pointer is kept for comparison: finding the same one after the second start shows that
    // the connection was not replaced.
    ASSERT_NE(live, nullptr);
    manager.StartChannel(QByteArrayLiteral("127.0.0.1"), Channel());
    EXPECT_EQ(manager.FindPtzConnection(QByteArrayLiteral("127.0.0.1"), 2), live);
    EXPECT_TRUE(manager.IsBound());

    manager.ReleaseConnection(true);
    EXPECT_EQ(m_owner.emptied, 1);
    EXPECT_FALSE(manager.PtzControl(JXPTZ_LEFT, 0, 5, 0, false, QString(), nullptr, false));
    EXPECT_EQ(manager.ReadPresets(), nullptr);
    EXPECT_EQ(manager.ReadTours(), nullptr);
    // A real configuration object, so the refusals below come from the missing binding and not
    // from a null argument.
    CJXPtzAdvCfg own;
    EXPECT_FALSE(manager.SetPreset(&own));
    EXPECT_FALSE(manager.DeleteTour(&own));
    EXPECT_EQ(manager.FindPtzConnection(QByteArrayLiteral("127.0.0.1"), 2), nullptr);
    // finished workers go, one per list and pass
    EXPECT_TRUE(WaitFor([&] { return manager.WorkerCount() == 0; }));
}

TEST_F(PtzManagerTest, APresetStoredThroughTheBoundConfigurationIsCalledBack)
{
    IPTZManager manager(&m_owner);
    ASSERT_NO_FATAL_FAILURE(Bind(manager));
    CJXPtzAdvCfg* config = manager.ReadPresets();
    ASSERT_NE(config, nullptr);
    // Going to preset 33 puts the head back to its zero position, so the move that follows starts
    // from a known place.
    ASSERT_TRUE(manager.PtzControl(JXPTZ_GOTO_PRESET, 0, 33, 0, false, QString(), nullptr, false));
    ASSERT_TRUE(manager.PtzControl(JXPTZ_DOWN, 0, 8, 0, false, QString(), nullptr, false));
    // Gives the head time to tilt away from zero. The stop comes before the tilt is read, because
    // a moving head would give a value that is already out of date.
    QThread::msleep(300);
    ASSERT_TRUE(manager.PtzControl(JXPTZ_DOWN, 0, 8, 0, true, QString(), nullptr, false));
    const QString stored = s_devsim->PtzField(2, QStringLiteral("tilt"));

    CJXPtzPresetPoint point;
    point.set_preset_id(6);
    point.set_preset_name("Dock");
    CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
    presets->add_coPreset_info(point);
    // SetPreset and DeletePreset take the whole configuration, and this index names the entry
    // meant. The new point is the last one: with three points stored, the count is 3 and the index
    // 2.
    presets->set_last_changed_coPreset_index(presets->get_coPreset_num() - 1);
    ASSERT_TRUE(manager.SetPreset(config));
    ASSERT_TRUE(manager.PtzControl(JXPTZ_GOTO_PRESET, 0, 33, 0, false, QString(), nullptr, false));
    // Shows that the head has left the stored position, so the match after calling preset 6 is the
    // work of that preset.
    ASSERT_NE(s_devsim->PtzField(2, QStringLiteral("tilt")), stored);
    ASSERT_TRUE(manager.PtzControl(JXPTZ_GOTO_PRESET, 0, 6, 0, false, QString(), nullptr, false));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("tilt")), stored);

    config = manager.ReadPresets();
    ASSERT_NE(config, nullptr);
    ASSERT_GE(config->get_preset_cfg()->get_coPreset_index_by_id(6), 0);
    // The index is a position in the list and not the preset's id, so it is looked up by id after
    // the fresh read; a negative result would mean that the preset is not there.
    config->get_preset_cfg()->set_last_changed_coPreset_index(
        config->get_preset_cfg()->get_coPreset_index_by_id(6));
    EXPECT_TRUE(manager.DeletePreset(config));
    // The device refuses to go to preset 6 now, which shows that the deletion reached it and did
    // not only change the local configuration.
    EXPECT_FALSE(manager.PtzControl(JXPTZ_GOTO_PRESET, 0, 6, 0, false, QString(), nullptr, false));
}

TEST_F(PtzManagerTest, AConnectionForAChannelNoLongerShownIsDroppedAndReaped)
{
    IPTZManager manager(&m_owner);
    m_owner.Bind(kOtherChannelId); // the panel moved on before the answer came
    manager.StartChannel(QByteArrayLiteral("127.0.0.1"), Channel());
    EXPECT_TRUE(WaitFor([&] { return manager.WorkerCount() == 0; }));
    EXPECT_FALSE(manager.IsBound());
    EXPECT_EQ(m_owner.ready, 0);
}

TEST_F(PtzManagerTest, AFailingConnectionLeavesTheBindingOfANewerOne)
{
    IPTZManager manager(&m_owner);
    ASSERT_NO_FATAL_FAILURE(Bind(manager));
    // a device that does not answer, reporting while the channel is bound
    PtzChannelInfo dead = Channel();
    dead.deviceUrl = "tovi://admin:x@127.0.0.1:9/";
    manager.StartChannel(QByteArrayLiteral("127.0.0.9"), dead);
    // The dead connection has its own address but the same channel index, so this lookup follows
    // it without finding the live one at 127.0.0.1.
    EXPECT_TRUE(WaitFor([&] { return !manager.FindPtzConnection(QByteArrayLiteral("127.0.0.9"), 2); }));
    EXPECT_TRUE(manager.IsBound());
    EXPECT_TRUE(manager.PtzControl(JXPTZ_LEFT, 0, 3, 0, true, QString(), nullptr, false));
}

TEST_F(PtzManagerTest, ProtocolsDecideWhatAConnectionDoes)
{
    {
        IPTZManager manager(&m_owner);
        PtzChannelInfo rtsp = Channel();
        rtsp.protocol = QStringLiteral("rtsp");
        m_owner.Bind(kChannelId);
        // Started by hand, since the Bind helper would wait for a ready report that does not come
        // for this protocol.
        manager.StartChannel(QByteArrayLiteral("127.0.0.1"), rtsp);
        EXPECT_TRUE(WaitFor([&] { return manager.WorkerCount() == 0; })) << "connection and focus job fail";
        EXPECT_FALSE(manager.IsBound());
    }
    {
        IPTZManager manager(&m_owner);
        PtzChannelInfo onvif = Channel();
        onvif.protocol = QStringLiteral("onvif");
        ASSERT_NO_FATAL_FAILURE(Bind(manager, onvif));
        EXPECT_TRUE(m_owner.onvif);
        EXPECT_TRUE(manager.PtzControl(JXPTZ_UP, 0, 2, 0, true, QString(), nullptr, false));
    }
    {
        IPTZManager manager(&m_owner);
        PtzChannelInfo iot = Channel();
        iot.iot = true;
        m_owner.Bind(kChannelId);
        // Each block has its own manager, but the owner's counts run on through the whole test, so
        // the wait is relative. The Bind helper does not fit here either: it also demands IsBound,
        // which stays false for an IoT camera.
        const int before = m_owner.ready;
        manager.StartChannel(QByteArrayLiteral("127.0.0.1"), iot);
        ASSERT_TRUE(m_owner.WaitReady(before + 1));
        EXPECT_FALSE(manager.IsBound()) << "an IoT connection opens no device";
        EXPECT_FALSE(manager.PtzControl(JXPTZ_UP, 0, 2, 0, false, QString(), nullptr, false));
    }
}

// An IoT camera takes its commands as pass-through data of the window's playing stream: the head moves at the
// camera's own speed until the stop block; without the window's player nothing is sent.
TEST_F(PtzManagerTest, AnIotCamerasCommandsTravelOverTheWindowsStream)
{
    // No channel is started on this manager: the player handle and the last argument, true, are
    // enough to send an IoT command.
    IPTZManager manager(&m_owner);
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, nullptr, nullptr), 0);
    const QByteArray live = (s_devsim->DeviceUrl() + QStringLiteral("mode=real&idc=2&ids=2")).toUtf8();
    ASSERT_EQ(JXPlayerOpen(player, live.constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    // The counter is compared relative to this start value: the start and stop blocks add one
    // each, so 5 would become 7. The refused call without a player must leave it there.
    const int taken = s_devsim->PtzField(2, QStringLiteral("transparent")).toInt();
    const QString tilt = s_devsim->PtzField(2, QStringLiteral("tilt"));

    EXPECT_TRUE(manager.PtzControl(JXPTZ_UP, 0, 8, 0, false, QString(), player, true));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("moving")), QStringLiteral("1"));
    QThread::msleep(300);
    EXPECT_TRUE(manager.PtzControl(JXPTZ_UP, 0, 8, 0, true, QString(), player, true));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("moving")), QStringLiteral("0"));
    EXPECT_NE(s_devsim->PtzField(2, QStringLiteral("tilt")), tilt);
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("transparent")).toInt(), taken + 2);

    EXPECT_FALSE(manager.PtzControl(JXPTZ_UP, 0, 8, 0, false, QString(), nullptr, true));
    EXPECT_EQ(s_devsim->PtzField(2, QStringLiteral("transparent")).toInt(), taken + 2);
    JXPlayerDelete(player);
}
