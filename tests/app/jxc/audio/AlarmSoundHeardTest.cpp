// A rule that asks for an alarm sound is heard out of the box: the built-in types of a fresh configuration
// name the bundled sound, and the alarm sound service plays it on the PC's speaker (this program's own
// PulseAudio server with a null sink, hence here rather than beside the other linkage tests).
#include "AudioFixture.h"

#include "eventcenter/linkage/VMSSoundSVC.h"

#include "support/TempDataDir.h"

#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr double kToneHz = 1000.0;
constexpr int kHalfSecond = PulseServer::kRate; // 16-bit mono
constexpr int kWaitMs = 15000;

} // namespace

TEST(AlarmSoundHeardTest, FreshConfigurationSoundsEveryBuiltinType)
{
    TempDataDir home;
    JXCConfiguration::Teardown();
    const JXC::AlarmOption& option = JXCConfiguration::GetJXCConfig()->GetAlarmOption();
    ASSERT_EQ(option.alarms.size(), JXC::AlarmOption::BuiltinCount());
    for (const JXC::CustomizeAlarm& alarm : option.alarms)
        EXPECT_EQ(option.GetAlarmSound(alarm.number), JXC::AlarmOption::DefaultSound()) << alarm.name.data();

    ASSERT_TRUE(TestPulse().StartRecording());
    VMSSoundSVC sound;
    RefPtr<IVMSEvent> motion(IVMSEvent::CreateObject());
    motion->SetEvent(0x03010002);
    motion->SetCode(1);
    tag_EVTACT act;
    act.sound = 1;
    motion->SetEventACT(act);
    sound.OnLinkageEvent(motion.get(), 0, false);
    const bool heard = QTest::qWaitFor(
        [] {
            const QByteArray played = TestPulse().Recorded();
            return played.size() >= kHalfSecond &&
                   PulseServer::ToneShare(played.right(kHalfSecond), kToneHz) > 0.5;
        },
        kWaitMs);
    sound.Stop();
    TestPulse().TakeRecording();
    JXCConfiguration::Teardown();
    EXPECT_TRUE(heard) << "no alarm tone on the speaker";
}
