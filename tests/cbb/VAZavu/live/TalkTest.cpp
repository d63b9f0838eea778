// Two-way talk with the simulator through the null microphone and speaker: audio both ways, refusals
// that leave the audio devices closed, and a talk lost with its device.
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXTalk.h"
#include "VAZavu/VAZavuError.h"

#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {
constexpr int kWaitMs = 5000;

template <class Condition> bool WaitUntil(Condition condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(20);
    return condition();
}
} // namespace

class TalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = std::make_unique<TempDataDir>();
        JXAudioSetDevices(JXAudioNullDevices());
    }
    void TearDown() override { JXAudioSetDevices(JXAudioDevices{}); }

    static QByteArray TalkUrl(const DevsimLauncher& devsim, int channel, const QString& password = QString())
    {
        return QStringLiteral("tovi://%1:%2@127.0.0.1:%3/mode=talk&idc=%4")
            .arg(devsim.user(), password.isEmpty() ? devsim.password() : password)
            .arg(devsim.httpPort())
            .arg(channel)
            .toUtf8();
    }

    std::unique_ptr<TempDataDir> m_data;
};

TEST_F(TalkTest, AudioGoesBothWaysUntilStopped)
{
    DevsimLauncher devsim({QStringLiteral("--channels"), QStringLiteral("2")});
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    const QByteArray url = TalkUrl(devsim, 1);
    const int64_t played = JXAudioNullPlayedBytes();
    ASSERT_EQ(JXTalkStart(url.constData(), nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(JXTalkIsRunning(url.constData()));
    // The microphone's 16-bit samples reach the device as one mu-law byte each; its tone comes back.
    EXPECT_TRUE(WaitUntil([&] { return devsim.ChannelValue(1, QStringLiteral("received")) >= 1600; }));
    EXPECT_TRUE(WaitUntil([&] { return JXAudioNullPlayedBytes() - played >= 3200; }));
    EXPECT_EQ(devsim.ChannelValue(1, QStringLiteral("talking")), 1);
    EXPECT_EQ(JXTalkStart(url.constData(), nullptr, nullptr, nullptr), VAZAVU_ERR_BUSY) << "already talking";

    ASSERT_EQ(JXTalkStop(url.constData()), 0);
    EXPECT_FALSE(JXTalkIsRunning(url.constData()));
    EXPECT_TRUE(WaitUntil([&] { return devsim.ChannelValue(1, QStringLiteral("talking")) == 0; }));
    const int64_t captured = JXAudioNullCapturedBytes();
    QThread::msleep(100);
    EXPECT_EQ(JXAudioNullCapturedBytes(), captured) << "the microphone is closed";
    EXPECT_EQ(JXTalkStop(url.constData()), VAZAVU_ERR_NOT_OPEN);

    // The device's own talk (channel 0).
    const QByteArray device = TalkUrl(devsim, 0);
    EXPECT_EQ(JXTalkStart(device.constData(), nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(WaitUntil([&] { return devsim.ChannelValue(0, QStringLiteral("received")) > 0; }));
    EXPECT_EQ(JXTalkStop(device.constData()), 0);
}

TEST_F(TalkTest, RefusedOrBusyTalkReportsAndLeavesTheAudioClosed)
{
    DevsimLauncher devsim({QStringLiteral("--channels"), QStringLiteral("2")});
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    // Someone else talks on channel 2.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(devsim.httpPort()));
    ASSERT_TRUE(other.waitForConnected(kWaitMs));
    other.write("GET /wmkmedia/talk?idc=2 HTTP/1.1\r\nAuthorization: Basic " +
                (devsim.user() + QLatin1Char(':') + devsim.password()).toUtf8().toBase64() +
                "\r\nUpgrade: wmk-talk\r\nConnection: Upgrade\r\n\r\n");
    ASSERT_TRUE(other.waitForBytesWritten(kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return devsim.ChannelValue(2, QStringLiteral("talking")) == 1; }));

    const int64_t captured = JXAudioNullCapturedBytes();
    struct Case
    {
        QByteArray url;
        int code;
    } cases[] = {
        {TalkUrl(devsim, 2), VAZAVU_ERR_BUSY},
        {TalkUrl(devsim, 1, QStringLiteral("wrong")), VAZAVU_ERR_PASSWORD},
        {TalkUrl(devsim, 7), VAZAVU_ERR_UNSUPPORTED},
        {QByteArray("tovi://admin:x@127.0.0.1:1/mode=talk&idc=1"), VAZAVU_ERR_CONNECT},
        {QByteArray("rtsp://127.0.0.1/talk"), VAZAVU_ERR_ARGUMENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JXTalkStart(c.url.constData(), nullptr, nullptr, nullptr), c.code) << c.url.constData();
        EXPECT_FALSE(JXTalkIsRunning(c.url.constData()));
    }
    QThread::msleep(60);
    EXPECT_EQ(JXAudioNullCapturedBytes(), captured) << "no microphone was opened for a refused talk";

    DevsimLauncher mute({QStringLiteral("--no-talk")});
    ASSERT_TRUE(mute.Start()) << mute.Error().toStdString();
    EXPECT_EQ(JXTalkStart(TalkUrl(mute, 0).constData(), nullptr, nullptr, nullptr), VAZAVU_ERR_UNSUPPORTED);
}

TEST_F(TalkTest, ATalkLostWithItsDeviceIsReportedAndReleased)
{
    auto devsim = std::make_unique<DevsimLauncher>();
    ASSERT_TRUE(devsim->Start()) << devsim->Error().toStdString();
    std::atomic<long> lostCode{0};
    RefPtr<IJXCallback> observer(IJXCallback::Create([&](uint32_t code, intptr_t, IJXRef* data, IJXRef*) {
        if (code == 2104)
            lostCode = static_cast<CJXMsg*>(data)->GetErrorCode();
        return 0L;
    }));
    ASSERT_EQ(JXTalkAttach(observer.get(), &IJXCallback::OnSignal), 0);
    const QByteArray url = TalkUrl(*devsim, 1);
    ASSERT_EQ(JXTalkStart(url.constData(), nullptr, nullptr, nullptr), 0);
    devsim.reset();
    EXPECT_TRUE(WaitUntil([&] { return lostCode.load() != 0; }));
    EXPECT_EQ(lostCode.load(), VAZAVU_ERR_CONNECT);
    EXPECT_FALSE(JXTalkIsRunning(url.constData()));
    const int64_t captured = JXAudioNullCapturedBytes();
    QThread::msleep(100);
    EXPECT_EQ(JXAudioNullCapturedBytes(), captured) << "the microphone was released";
    EXPECT_EQ(JXTalkStop(url.constData()), 0) << "stopping a lost talk still clears it";
    JXTalkDetach(observer.get(), &IJXCallback::OnSignal);
}
