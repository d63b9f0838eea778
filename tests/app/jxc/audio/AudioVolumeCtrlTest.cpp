// The PC's speaker and microphone volume and mute, set through the client and read back from the test's
// own PulseAudio server; and a controller without a server that stays off.
#include "AudioFixture.h"

#include "audio/AudioVolumeCtrl.h"

#include <QtGlobal>

namespace {
QStringList g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

TEST(AudioVolumeCtrlTest, VolumeAndMuteReachTheServer)
{
    PulseServer& pulse = TestPulse();
    struct Endpoint
    {
        AudioVolumeCtrl& control;
        bool sink;
    } endpoints[] = {{AudioVolumeCtrl::Speaker(), true}, {AudioVolumeCtrl::Microphone(), false}};
    for (const Endpoint& endpoint : endpoints) {
        ASSERT_TRUE(endpoint.control.IsInitialized());
        // set, then read back from the server and from the control
        struct Case
        {
            int set;
            int expected;
        } cases[] = {{37, 37}, {100, 100}, {0, 0}, {150, 100}, {-5, 0}, {64, 64}, {1, 1}, {99, 99}};
        for (const Case& c : cases) {
            endpoint.control.SetVolume(c.set);
            EXPECT_EQ(pulse.Volume(endpoint.sink), c.expected) << endpoint.sink << " " << c.set;
            EXPECT_EQ(endpoint.control.GetVolume(), c.expected) << endpoint.sink << " " << c.set;
        }
        // what someone else sets on the server is read as a share of the normal level, truncated: 0.999
        // reads 99, and the server's "42%" (27525 of 65536, just under 0.42) reads 41
        ASSERT_TRUE(pulse.SetRawVolume(endpoint.sink, 65470));
        EXPECT_EQ(endpoint.control.GetVolume(), 99);
        ASSERT_TRUE(pulse.SetVolume(endpoint.sink, 42));
        EXPECT_EQ(endpoint.control.GetVolume(), 41);
        ASSERT_TRUE(pulse.SetRawVolume(endpoint.sink, 65536));
        EXPECT_EQ(endpoint.control.GetVolume(), 100);
        endpoint.control.SetMute(true);
        EXPECT_TRUE(pulse.Muted(endpoint.sink));
        EXPECT_TRUE(endpoint.control.GetMute());
        endpoint.control.SetMute(false);
        EXPECT_FALSE(pulse.Muted(endpoint.sink));
        ASSERT_TRUE(pulse.SetMuted(endpoint.sink, true));
        EXPECT_TRUE(endpoint.control.GetMute());
        ASSERT_TRUE(pulse.SetMuted(endpoint.sink, false));
    }
}

TEST(AudioVolumeCtrlTest, WithoutAServerTheControlStaysOffAndNeverRetries)
{
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/vms-test/native");
    g_warnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(CollectWarnings);
    {
        AudioVolumeCtrl control(AudioVolumeCtrl::Render);
        // the server comes back: the control does not look again
        qputenv("PULSE_SERVER", previous);
        EXPECT_FALSE(control.IsInitialized());
        EXPECT_EQ(g_warnings.count(QStringLiteral("Failed to initialize audio volume controller")), 1);
        const int before = g_warnings.size();
        EXPECT_EQ(control.GetVolume(), 0);
        EXPECT_FALSE(control.GetMute());
        control.SetVolume(50);
        control.SetMute(true);
        EXPECT_EQ(g_warnings.size(), before + 4);
        EXPECT_EQ(g_warnings.count(QStringLiteral("AudioVolumeCtrl not initialized")), 4);
        EXPECT_FALSE(control.IsInitialized());
    }
    qInstallMessageHandler(old);
    EXPECT_FALSE(TestPulse().Muted(true)) << "nothing reached the real server";
}
