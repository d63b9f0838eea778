// The video wall calls against the simulated decoder, checked against the decoder's own state: the wall
// laid out and its outputs shown, a pane that pulls a simulated camera decodes it, splits let panes go,
// a camera's wrong password or a stalled camera shows in the pane's link, and refused content gives -11.
#include "CgiHandle.h"

#include "ZOZizIRI/JXCGIVideoWall.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include "support/DevsimLauncher.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>

namespace {
constexpr int kDecodeWaitMs = 20000;

// Returns as soon as the condition holds, or false once the time is up, so callers must check the
// result.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kDecodeWaitMs)
{
    return RunEventLoopUntil(done, timeoutMs, 100);
}

// Cuts text that is too long and always leaves a closing zero: ten bytes into a field of eight
// keep the first seven. The size must be at least 1, since size - 1 would wrap around at 0.
void Copy(char* field, size_t size, const QString& text)
{
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), std::min(static_cast<size_t>(bytes.size()), size - 1));
}
} // namespace

// One decoder and one camera serve the whole suite, so the wall's state carries over from test to
// test. Each test therefore lays out the wall it needs before binding anything.
class JXCGIVideoWallTest : public ::testing::Test
{
protected:
    // The data directory is created before the simulators and removed after them, so it exists for
    // as long as either one runs.
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<TempDataDir>();
        s_decoder =
            std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--type"), QStringLiteral("decoder"),
                                                         QStringLiteral("--channels"), QStringLiteral("2")});
        s_camera =
            std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--channels"), QStringLiteral("2")});
        ASSERT_TRUE(s_decoder->Start()) << s_decoder->Error().toStdString();
        ASSERT_TRUE(s_camera->Start()) << s_camera->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        s_camera.reset();
        s_decoder.reset();
        s_data.reset();
    }

    // Describes the simulated camera as a source for a pane. Both queries name idc=1 whatever the
    // channel is; the wall test passes 2 and expects channel=2 in the pane, so the channel field
    // decides.
    WallBindParam Camera(int channel, const QString& password) const
    {
        WallBindParam param;
        std::memset(&param, 0, sizeof(param));
        Copy(param.address, sizeof(param.address), QStringLiteral("127.0.0.1"));
        param.port = static_cast<uint32_t>(s_camera->httpPort());
        param.protocol = kWallProtocolPrivate;
        Copy(param.user, sizeof(param.user), s_camera->user());
        Copy(param.password, sizeof(param.password), password);
        Copy(param.mainQuery, sizeof(param.mainQuery), QStringLiteral("mode=real&idc=1&ids=0"));
        Copy(param.subQuery, sizeof(param.subQuery), QStringLiteral("mode=real&idc=1&ids=1"));
        param.channel = channel;
        return param;
    }
    // Uses a non-fatal check because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::vector<WallWindowState> Windows(const CgiHandle& decoder) const
    {
        WallWindowStateList list;
        std::memset(&list, 0, sizeof(list));
        EXPECT_EQ(JXCGIGetWallWindowConfig(decoder.handle, &list), ZOZ_OK);
        // Copied before the list is freed, since freeing releases the entries and sets the pointer
        // to null.
        std::vector<WallWindowState> windows(list.entries, list.entries + list.count);
        JXCGIFreeWallWindowConfig(&list);
        EXPECT_EQ(list.entries, nullptr);
        return windows;
    }
    // Finds a pane's line in the decoder's own report, independent of the calls under test. An
    // empty string means the report has no such pane, which is how the tests see that a camera was
    // let go.
    QString Pane(int window, int pane) const
    {
        // The blank at the end keeps number=1 from matching number=10.
        const QString prefix = QStringLiteral("pane window=%1 number=%2 ").arg(window).arg(pane);
        for (const QString& line : s_decoder->Wall().split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return line;
        }
        return QString();
    }

    static std::unique_ptr<TempDataDir> s_data;
    static std::unique_ptr<DevsimLauncher> s_decoder;
    static std::unique_ptr<DevsimLauncher> s_camera;
};

std::unique_ptr<TempDataDir> JXCGIVideoWallTest::s_data;
std::unique_ptr<DevsimLauncher> JXCGIVideoWallTest::s_decoder;
std::unique_ptr<DevsimLauncher> JXCGIVideoWallTest::s_camera;

TEST_F(JXCGIVideoWallTest, TheWallIsLaidOutAndAPaneDecodesTheCameraItPulls)
{
    CgiHandle decoder(s_decoder->CgiUrl());
    ASSERT_EQ(decoder.result, ZOZ_OK);
    char display[kWallDisplayInfoSize];
    ASSERT_EQ(JXCGIGetSystemDisplay(decoder.handle, display), ZOZ_OK);
    EXPECT_STREQ(display, "HDMI 1920x1080");

    ASSERT_EQ(JXCGIModifyWallConfig(decoder.handle, 1, 2), ZOZ_OK);
    WallConfig config;
    ASSERT_EQ(JXCGIGetWallConfig(decoder.handle, &config), ZOZ_OK);
    EXPECT_EQ(config.rows, 1);
    EXPECT_EQ(config.columns, 2);
    // Window ids count up from 1001 in cell order, so cell 3 of the later 2 by 2 wall is 1004.
    EXPECT_EQ(config.cells[0].windowId, 1001);
    EXPECT_EQ(config.cells[1].windowId, 1002);
    // A cell without an output reads -1.
    EXPECT_EQ(config.cells[0].bound, -1);
    ASSERT_EQ(JXCGIBindOutputToWall(decoder.handle, 102, 1001), ZOZ_OK);
    ASSERT_EQ(JXCGIGetWallConfig(decoder.handle, &config), ZOZ_OK);
    EXPECT_EQ(config.cells[0].bound, 102);
    // the same output elsewhere moves it
    ASSERT_EQ(JXCGIBindOutputToWall(decoder.handle, 102, 1002), ZOZ_OK);
    ASSERT_EQ(JXCGIGetWallConfig(decoder.handle, &config), ZOZ_OK);
    EXPECT_EQ(config.cells[0].bound, -1);
    EXPECT_EQ(config.cells[1].bound, 102);
    EXPECT_EQ(JXCGIBindOutputToWall(decoder.handle, 109, 1001), ZOZ_ERR_DEVICE);

    const WallBindParam camera = Camera(2, s_camera->password());
    ASSERT_EQ(JXCGIBindDeviceWall(decoder.handle, 1002, 1, &camera), ZOZ_OK);
    // A successful bind only means that the decoder took the order; connecting and decoding follow
    // later. The size is tested first so that windows[1] is not read from a shorter list.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<WallWindowState> windows = Windows(decoder);
        return windows.size() == 2 && windows[1].panes[0].link == kWallLinkConnected &&
               windows[1].panes[0].decoding;
    })) << s_decoder->Wall().toStdString();
    // Read again because the list inside the condition is gone once the wait ends.
    const std::vector<WallWindowState> windows = Windows(decoder);
    EXPECT_EQ(windows[1].windowId, 1002);
    EXPECT_STREQ(windows[1].panes[0].name,
                 QStringLiteral("127.0.0.1:%1/2").arg(s_camera->httpPort()).toUtf8().constData());
    EXPECT_EQ(windows[1].panes[1].link, kWallLinkNone);
    // a single pane pulls the main stream of channel 2
    EXPECT_TRUE(Pane(1002, 1).contains(QStringLiteral(" channel=2 stream=1 link=3 decoding=1 ")));

    // decoding off: still connected, not decoding; on again
    ASSERT_EQ(JXCGISetChannelDecoding(decoder.handle, 1002, 1, 0), ZOZ_OK);
    // The link must stay at 3 while decoding drops to 0, which tells a paused pane from one that
    // lost its camera.
    EXPECT_TRUE(WaitFor([&] { return Pane(1002, 1).contains(QStringLiteral(" link=3 decoding=0 ")); }));
    ASSERT_EQ(JXCGISetChannelDecoding(decoder.handle, 1002, 1, 1), ZOZ_OK);
    EXPECT_TRUE(WaitFor([&] { return Pane(1002, 1).contains(QStringLiteral(" link=3 decoding=1 ")); }));

    // split into four: pane 1 keeps its camera; a pane beyond the split is refused, within it pulls the sub
    // stream
    ASSERT_EQ(JXCGISetPreviewMode(decoder.handle, 1002, 1), ZOZ_OK);
    EXPECT_FALSE(Pane(1002, 1).isEmpty());
    WallBindParam sub = Camera(1, s_camera->password());
    EXPECT_EQ(JXCGIBindDeviceWall(decoder.handle, 1002, 5, &sub), ZOZ_ERR_DEVICE);
    ASSERT_EQ(JXCGIBindDeviceWall(decoder.handle, 1002, 4, &sub), ZOZ_OK);
    // Channel and stream are read without waiting, as they are set once the bind returns; only
    // link and decoding need time.
    EXPECT_TRUE(Pane(1002, 4).contains(QStringLiteral(" channel=1 stream=2 ")));
    EXPECT_TRUE(WaitFor([&] { return Pane(1002, 4).contains(QStringLiteral(" link=3 decoding=1 ")); }));
    // back to one pane: pane 4 lets its camera go
    ASSERT_EQ(JXCGISetPreviewMode(decoder.handle, 1002, 0), ZOZ_OK);
    EXPECT_TRUE(Pane(1002, 4).isEmpty());
    // An unknown mode is an argument error, unlike the pane beyond the split above, which is a
    // device error.
    EXPECT_EQ(JXCGISetPreviewMode(decoder.handle, 1002, 5), ZOZ_ERR_ARGUMENT);

    // unbinding the wall window lets its output go, the pane keeps its camera; a clear empties the pane
    ASSERT_EQ(JXCGIUnbindWall(decoder.handle, 1002), ZOZ_OK);
    ASSERT_EQ(JXCGIGetWallConfig(decoder.handle, &config), ZOZ_OK);
    EXPECT_EQ(config.cells[1].bound, -1);
    EXPECT_FALSE(Pane(1002, 1).isEmpty());
    ASSERT_EQ(JXCGISetClearWindow(decoder.handle, 0, 1002, 1), ZOZ_OK);
    EXPECT_TRUE(Pane(1002, 1).isEmpty());
    // An emptied pane has nothing to decode, so switching decoding on is refused.
    EXPECT_EQ(JXCGISetChannelDecoding(decoder.handle, 1002, 1, 1), ZOZ_ERR_DEVICE);
    // a changed size lays the wall out anew
    ASSERT_EQ(JXCGIModifyWallConfig(decoder.handle, 2, 2), ZOZ_OK);
    ASSERT_EQ(JXCGIGetWallConfig(decoder.handle, &config), ZOZ_OK);
    EXPECT_EQ(config.cells[3].windowId, 1004);
    EXPECT_EQ(JXCGIModifyWallConfig(decoder.handle, 11, 1), ZOZ_ERR_DEVICE);
}

TEST_F(JXCGIVideoWallTest, APaneShowsAWrongPasswordAndAStalledCameraAsNotConnected)
{
    CgiHandle decoder(s_decoder->CgiUrl());
    // A wall of one cell leaves 1001 as its only window, whatever layout an earlier test left
    // behind.
    ASSERT_EQ(JXCGIModifyWallConfig(decoder.handle, 1, 1), ZOZ_OK);
    const WallBindParam wrong = Camera(1, s_camera->password() + QStringLiteral("x"));
    ASSERT_EQ(JXCGIBindDeviceWall(decoder.handle, 1001, 1, &wrong), ZOZ_OK);
    // refused by the camera: never connected, and retried slowly enough not to lock the account
    QTest::qWait(3000);
    EXPECT_TRUE(Pane(1001, 1).contains(QStringLiteral(" link=1 decoding=0 frames=0 ")))
        << Pane(1001, 1).toStdString();
    // The camera itself is still online, so the missing connection comes from the password.
    EXPECT_TRUE(s_camera->Status().startsWith(QStringLiteral("online=1")));

    const WallBindParam right = Camera(1, s_camera->password());
    // Binding the same pane again replaces the wrong login without a clear in between.
    ASSERT_EQ(JXCGIBindDeviceWall(decoder.handle, 1001, 1, &right), ZOZ_OK);
    ASSERT_TRUE(WaitFor([&] { return Pane(1001, 1).contains(QStringLiteral(" link=3 decoding=1 ")); }));
    ASSERT_TRUE(s_camera->SetOffline(true));
    // A pane that has been connected drops to link 2, while one that never got in stays at 1. It
    // returns to 3 below without a new bind.
    EXPECT_TRUE(WaitFor([&] { return Pane(1001, 1).contains(QStringLiteral(" link=2 decoding=0 ")); }));
    ASSERT_TRUE(s_camera->SetOffline(false));
    EXPECT_TRUE(WaitFor([&] { return Pane(1001, 1).contains(QStringLiteral(" link=3 decoding=1 ")); }));

    // what the decoder cannot pull is refused
    WallBindParam onvif = right;
    onvif.protocol = kWallProtocolOnvif;
    EXPECT_EQ(JXCGIBindDeviceWall(decoder.handle, 1001, 1, &onvif), ZOZ_ERR_DEVICE);
    WallBindParam noChannel = right;
    // Camera channels count from 1 here, so 0 names none.
    noChannel.channel = 0;
    EXPECT_EQ(JXCGIBindDeviceWall(decoder.handle, 1001, 1, &noChannel), ZOZ_ERR_DEVICE);
    EXPECT_EQ(JXCGIBindDeviceWall(decoder.handle, 1009, 1, &right), ZOZ_ERR_DEVICE);
    EXPECT_EQ(JXCGIBindDeviceWall(decoder.handle, 1001, 1, nullptr), ZOZ_ERR_ARGUMENT);
    // a device that is no decoder does not know the commands
    CgiHandle camera(s_camera->CgiUrl());
    WallConfig config;
    EXPECT_EQ(JXCGIGetWallConfig(camera.handle, &config), ZOZ_ERR_UNSUPPORTED);
    // The decoder outlives this test, so the pane is emptied to stop it pulling the camera.
    ASSERT_EQ(JXCGISetClearWindow(decoder.handle, 0, 1001, 1), ZOZ_OK);
}
