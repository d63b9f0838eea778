// The speaker queue of a listening player, on a speaker of the test's own that takes only what the test
// lets it: sound that does not fit waits and goes out whole and in order; under a lag longer than the queue
// holds the oldest sound goes; a finished sound is pushed out of a speaker that holds back its last part.
#include "AudioDecoder.h"
#include "AudioSink.h"

#include "VAZavu/JXAudioDevice.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
constexpr int kFrameBytes = AudioDecoder::kChannels * 2;
constexpr int kBytesPerMs = AudioDecoder::kSampleRate / 1000 * kFrameBytes;
constexpr int kWaitMs = 5000;

// Takes at most `room` bytes until written; holds back `held` bytes of what it took until more comes (as a
// speaker that plays whole periods does).
struct Speaker
{
    int room = 0;
    int held = 0;
    QByteArray written;
};

class TestSpeaker : public IJXAudioSink
{
public:
    explicit TestSpeaker(Speaker* state) : m_state(state) {}
    int Start(int, int) override { return 0; }
    int BytesFree() const override { return m_state->room; }
    int BytesBuffered() const override { return m_state->held; }
    void Write(const QByteArray& pcm) override
    {
        m_state->written += pcm;
        m_state->room -= pcm.size();
    }
    void Stop() override {}

private:
    Speaker* m_state;
};

// ms of sound whose every 16-bit sample holds its own number from first on (so that order and gaps show).
QByteArray Numbered(int first, int ms)
{
    QByteArray pcm(ms * kBytesPerMs, '\0');
    for (int i = 0; i < pcm.size() / 2; ++i) {
        const int16_t value = static_cast<int16_t>((first + i) & 0x7fff);
        std::memcpy(pcm.data() + i * 2, &value, 2);
    }
    return pcm;
}

int16_t SampleAt(const QByteArray& pcm, int index)
{
    int16_t value = 0;
    std::memcpy(&value, pcm.constData() + index * 2, 2);
    return value;
}

class AudioSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JXAudioDevices devices = JXAudioNullDevices();
        devices.sink = [this] { return std::unique_ptr<IJXAudioSink>(new TestSpeaker(&speaker)); };
        JXAudioSetDevices(devices);
        sink = new AudioSink(QThread::currentThread());
        ASSERT_EQ(sink->Begin(), 0);
        QTest::qWait(20);
    }
    void TearDown() override
    {
        sink->Stop();
        sink->Dispose();
        QTest::qWait(20);
        JXAudioSetDevices(JXAudioDevices{});
    }
    // The lead-in of silence the sink starts with, read off what it wrote.
    int LeadIn() const
    {
        int bytes = 0;
        while (bytes < speaker.written.size() && speaker.written.at(bytes) == 0)
            ++bytes;
        return bytes / kFrameBytes * kFrameBytes;
    }

    Speaker speaker;
    AudioSink* sink = nullptr;
};
} // namespace

TEST_F(AudioSinkTest, PacketsLargerThanTheSpeakersRoomGoOutWholeAndInOrder)
{
    // ten 128 ms packets into a speaker that takes 20 ms at a time
    int number = 1;
    for (int packet = 0; packet < 10; ++packet) {
        const QByteArray pcm = Numbered(number, 128);
        number += pcm.size() / 2;
        sink->Push(pcm);
    }
    QByteArray expected;
    for (int packet = 0, first = 1; packet < 10; ++packet) {
        expected += Numbered(first, 128);
        first += 128 * kBytesPerMs / 2;
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            speaker.room = 20 * kBytesPerMs;
            QTest::qWait(5);
            return speaker.written.size() >= expected.size() + LeadIn() && LeadIn() > 0;
        },
        kWaitMs));
    EXPECT_EQ(speaker.written.mid(LeadIn()), expected);
}

TEST_F(AudioSinkTest, UnderALongLagTheOldestSoundGoes)
{
    // the speaker takes nothing while three seconds come
    speaker.room = 0;
    sink->Push(Numbered(1, 1000));
    sink->Push(Numbered(1 + 1000 * kBytesPerMs / 2, 1000));
    const QByteArray last = Numbered(1 + 2000 * kBytesPerMs / 2, 1000);
    sink->Push(last);
    QTest::qWait(50);
    EXPECT_LE(sink->PendingMs(), AudioSink::kMaxQueuedMs + 1);
    speaker.room = 1 << 24;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink->PendingMs() == 0; }, kWaitMs));
    // what is heard is the newest, ending with the last second whole
    EXPECT_EQ(speaker.written.size(), AudioSink::kMaxQueuedMs * kBytesPerMs);
    EXPECT_TRUE(speaker.written.endsWith(last));
    EXPECT_NE(SampleAt(speaker.written, 0), 0) << "the lead-in was the oldest and went first";
}

TEST_F(AudioSinkTest, AFinishedSoundIsPushedOutBehindSilence)
{
    speaker.room = 1 << 24;
    sink->Push(Numbered(1, 100));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sink->PendingMs() == 0 && !speaker.written.isEmpty(); }, kWaitMs));
    // the speaker holds back its last 40 ms until more comes
    speaker.held = 40 * kBytesPerMs;
    const int before = speaker.written.size();
    sink->Push(QByteArray());
    QTest::qWait(30);
    EXPECT_EQ(speaker.written.size(), before) << "nothing to write while more may come";
    sink->Finish();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return speaker.written.size() >= before + 40 * kBytesPerMs; }, kWaitMs));
    EXPECT_EQ(speaker.written.mid(before), QByteArray(speaker.written.size() - before, '\0'));
}
