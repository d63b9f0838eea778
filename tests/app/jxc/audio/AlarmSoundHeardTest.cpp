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
#include "Plimsa/SoundPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {
constexpr double kToneHz = 1000.0;
constexpr int kHalfSecond = PulseServer::kRate; // 16-bit mono
constexpr int kWaitMs = 15000;

// A WAV file of 16-bit mono silence, dataBytes of samples.
QByteArray Wav(quint32 dataBytes)
{
    QByteArray wav;
    const auto put32 = [&wav](quint32 value) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&wav](quint16 value) {
        wav.append(char(value & 0xFF));
        wav.append(char(value >> 8));
    };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(PulseServer::kRate);
    put32(PulseServer::kRate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    return wav + QByteArray(int(dataBytes), '\0');
}
} // namespace

// The player reads a sound file whole before it plays it: one longer than its bound, or no regular file, is
// refused as it is asked for, and its clip is over at once.
TEST(AlarmSoundHeardTest, ASoundFileLongerThanTheBoundIsNotRead)
{
    QTemporaryDir folder;
    const QString longest = folder.filePath(QStringLiteral("long.wav"));
    const QString tooLong = folder.filePath(QStringLiteral("too-long.wav"));
    for (const auto& file : {std::make_pair(longest, SoundPlayer::kMaxSoundBytes),
                             std::make_pair(tooLong, SoundPlayer::kMaxSoundBytes + 1)}) {
        QFile wav(file.first);
        ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
        wav.write(Wav(quint32(file.second - 44)).left(44));
        ASSERT_TRUE(wav.resize(file.second));
    }
    EXPECT_TRUE(SoundPlayer::IsPlayable(longest));
    EXPECT_TRUE(SoundPlayer::IsPlayable(QString::fromUtf8(JXC::AlarmOption::DefaultSound())));
    for (const QString& refused : {tooLong, folder.path(), QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(SoundPlayer::IsPlayable(refused)) << refused.toStdString();
        EXPECT_FALSE(SoundPlayer::Play(refused)) << refused.toStdString();
        std::unique_ptr<SoundClip> clip(SoundPlayer::CreateClip(refused));
        clip->Play(1);
        EXPECT_TRUE(clip->IsFinished()) << refused.toStdString();
    }
}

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
