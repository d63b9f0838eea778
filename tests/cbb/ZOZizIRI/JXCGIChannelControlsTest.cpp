// Warning light, whistle, image stitching and alarm outputs through the CGI, checked against the
// simulator's own state.
#include "CgiHandle.h"

#include "ZOZizIRI/JXCGIChannelControls.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// The start options give the simulator two channels, so that a command reaching the wrong one is
// noticed, and two devices, so that the neighbour can be checked as well. The tests compare what
// the CGI reports with what ChannelValue reads from the simulator directly.
class JXCGIChannelControlsTest : public DevsimSuite<JXCGIChannelControlsTest, true>
{
public:
    static QStringList DevsimArguments()
    {
        return {QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--count"),
                QStringLiteral("2")};
    }
};

TEST_F(JXCGIChannelControlsTest, LightAndWhistleRoundTripOnTheRightChannel)
{
    CgiHandle cgi(s_devsim->CgiUrl());
    ASSERT_EQ(cgi.result, ZOZ_OK);
    JXCGIWarnningLightWhistle state;
    // Channels count from 0 in these calls and from 1 in the simulator, so 1 here is channel 2 in
    // the ChannelValue checks below.
    ASSERT_EQ(JXCGIConfigGetWarnningLightWhistle(cgi.handle, 1, &state), ZOZ_OK);
    EXPECT_EQ(state.lightSupported, 1);
    EXPECT_EQ(state.whistleSupported, 1);
    EXPECT_EQ(state.lightState, 0);

    // Toggle (no state), then an explicit state; the device and the read-back agree.
    ASSERT_EQ(JXCGIConfigSetWarnningLight(cgi.handle, 1, -1), ZOZ_OK);
    ASSERT_EQ(JXCGIConfigSetWhistle(cgi.handle, 1, 1), ZOZ_OK);
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("light")), 1) << "CGI channel 1 is channel 2";
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("whistle")), 1);
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("light")), 0) << "the other channel stays";
    ASSERT_EQ(JXCGIConfigGetWarnningLightWhistle(cgi.handle, 1, &state), ZOZ_OK);
    EXPECT_EQ(state.lightState, 1);
    EXPECT_EQ(state.whistleState, 1);
    // The second toggle starts from a lit lamp, so the light goes 0, 1, 0; a call that simply
    // switched it on would fail here.
    ASSERT_EQ(JXCGIConfigSetWarnningLight(cgi.handle, 1, -1), ZOZ_OK);
    EXPECT_EQ(s_devsim->ChannelValue(2, QStringLiteral("light")), 0);
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("light"), 1), 0) << "another device is untouched";

    // Refusals come from two places: a channel the device does not have gives the device's error,
    // while a state other than those defined or a missing handle is an argument error.
    EXPECT_EQ(JXCGIConfigSetWarnningLight(cgi.handle, 5, 1), ZOZ_ERR_DEVICE) << "no such channel";
    EXPECT_EQ(JXCGIConfigSetWarnningLight(cgi.handle, 0, 2), ZOZ_ERR_ARGUMENT);
    EXPECT_EQ(JXCGIConfigGetWarnningLightWhistle(nullptr, 0, &state), ZOZ_ERR_ARGUMENT);
}

TEST_F(JXCGIChannelControlsTest, AlarmOutputsAndStitching)
{
    CgiHandle cgi(s_devsim->CgiUrl());
    JXCGIAlarmOutAbility ability;
    // The record is both question and answer: the caller sets the output number, counted from 1,
    // and the call fills in exists.
    ability.output = 1;
    ASSERT_EQ(JXCGIConfigGetAlarmOutAbility(cgi.handle, &ability), ZOZ_OK);
    EXPECT_EQ(ability.exists, 1);
    ability.output = 2;
    ASSERT_EQ(JXCGIConfigGetAlarmOutAbility(cgi.handle, &ability), ZOZ_OK);
    EXPECT_EQ(ability.exists, 0) << "one alarm output by default";

    JXCGIAlarmStatus status;
    ASSERT_EQ(JXCGIGetAlarmStatus(cgi.handle, 1, &status), ZOZ_OK);
    EXPECT_STREQ(status.state, "off");
    // The switch call takes the value from the status just read, so the status has to be fetched
    // before the output is switched.
    ASSERT_EQ(JXCGISetAlarmOutSwitch(cgi.handle, 1, status.value, 1), ZOZ_OK);
    ASSERT_EQ(JXCGIGetAlarmStatus(cgi.handle, 1, &status), ZOZ_OK);
    EXPECT_STREQ(status.state, "on");
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 1);
    ASSERT_EQ(JXCGISetAlarmOutSwitch(cgi.handle, 1, status.value, 0), ZOZ_OK);
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("alarmout")), 0);
    // Asking whether output 2 exists succeeds with the answer 0, but asking for its status is a
    // device error.
    EXPECT_EQ(JXCGIGetAlarmStatus(cgi.handle, 2, &status), ZOZ_ERR_DEVICE);

    JXCGIImageStitching stitching;
    ASSERT_EQ(JXCGIConfigGetImageStitchingConfig(cgi.handle, 0, &stitching), ZOZ_OK);
    EXPECT_EQ(stitching.enabled, 0);
    stitching.enabled = 1;
    stitching.distance = 7500;
    ASSERT_EQ(JXCGIConfigSetImageStitchingConfig(cgi.handle, 0, stitching), ZOZ_OK);
    // Read into a second record, so that the values written above cannot pass for the device's
    // answer.
    JXCGIImageStitching back;
    ASSERT_EQ(JXCGIConfigGetImageStitchingConfig(cgi.handle, 0, &back), ZOZ_OK);
    EXPECT_EQ(back.enabled, 1);
    EXPECT_EQ(back.distance, 7500);
    EXPECT_EQ(s_devsim->ChannelValue(1, QStringLiteral("stitching")), 1);
}

TEST(JXCGIUserRightsTest, TheDevicesRightsSayWhichChannelsItsUserMayListenTo)
{
    TempDataDir data;
    // Three channels with listening denied on the middle one: a list that is shifted by one or the
    // same for every channel would not match the expected map.
    DevsimLauncher sim({QStringLiteral("--channels"), QStringLiteral("3"), QStringLiteral("--no-listen"),
                        QStringLiteral("2")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    CgiHandle cgi(sim.CgiUrl());
    ASSERT_EQ(cgi.result, ZOZ_OK);
    QMap<QString, bool> rights;
    ASSERT_EQ(JXCGIGetUserInfo(cgi.handle, sim.user(), &rights), ZOZ_OK);
    EXPECT_EQ(rights, (QMap<QString, bool>{{QStringLiteral("Audio_01"), true},
                                           {QStringLiteral("Audio_02"), false},
                                           {QStringLiteral("Audio_03"), true}}));
    // another user's rights are not the asker's to read
    EXPECT_NE(JXCGIGetUserInfo(cgi.handle, QStringLiteral("guest"), &rights), ZOZ_OK);
    // The map still held the rights from the first call; a refused query has to clear it, or the
    // caller would apply one user's rights to another.
    EXPECT_TRUE(rights.isEmpty());
    EXPECT_EQ(JXCGIGetUserInfo(cgi.handle, QString(), &rights), ZOZ_ERR_ARGUMENT);
}
