// Smart metadata streams from the simulator: frames per kind, boxes that move, the stream ending with Stop
// and Detach, and coming back soon after its device restarted.
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/VAZavuSmart.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/TempDataDir.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
constexpr int kWaitMs = 8000;

struct Received
{
    int kind = 0;
    QString address;
    int channel = 0;
    int64_t dayMs = 0;
    QRect person;
    size_t track = 0;
};

// Collects what the smart stream's observer is told, on the stream's thread.
class SmartLog
{
public:
    SmartLog()
        : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* data, IJXRef*) {
              auto* msg = dynamic_cast<CJXMsg*>(data);
              std::lock_guard<std::mutex> lock(m_mutex);
              m_codes.push_back(code);
              if (code != kSmartFrameMessage || !msg)
                  return 0L;
              auto* frame = dynamic_cast<IJXSmartFrame*>(msg->GetObject());
              Received r;
              r.kind = msg->GetParam1().toInt();
              r.address = msg->GetParam0().toString();
              r.channel = frame ? frame->GetChannel() : -1;
              r.dayMs = frame ? frame->GetDayTime() : -1;
              if (frame && frame->GetHumanShapeNum() > 0) {
                  r.person = frame->GetHumanShape(0)->GetBox();
                  r.track = frame->GetHumanShape(0)->GetTrack().size();
              }
              m_frames.push_back(r);
              return 0L;
          }))
    {
    }
    IJXCallback* Callback() const { return m_callback.get(); }
    std::vector<Received> Frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::vector<uint32_t> Codes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_codes;
    }
    bool WaitFrames(size_t count) const
    {
        QDeadlineTimer deadline(kWaitMs);
        while (Frames().size() < count && !deadline.hasExpired())
            QThread::msleep(20);
        return Frames().size() >= count;
    }

private:
    RefPtr<IJXCallback> m_callback;
    mutable std::mutex m_mutex;
    std::vector<Received> m_frames;
    std::vector<uint32_t> m_codes;
};
} // namespace

class SmartStreamTest : public DevsimSuite<SmartStreamTest, true>
{
public:
    static QStringList DevsimArguments()
    {
        return {QStringLiteral("--channels"), QStringLiteral("2"), QStringLiteral("--smart"),
                QStringLiteral("2")};
    }

protected:
    static QByteArray Address(int channel)
    {
        return QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=%2")
            .arg(s_devsim->httpPort())
            .arg(channel)
            .toUtf8();
    }
};

TEST_F(SmartStreamTest, FramesOfTheChannelArriveOncePerKindWithMovingBoxes)
{
    VAZAVUSMART smart = VAZavuSmartCreate(Address(2).constData(), s_devsim->user().toUtf8().constData(),
                                          s_devsim->password().toUtf8().constData(), 1);
    ASSERT_NE(smart, nullptr);
    SmartLog log;
    ASSERT_EQ(VAZavuSmartAttach(smart, log.Callback(), &IJXCallback::OnSignal), 0);
    ASSERT_EQ(VAZavuSmartStart(smart), 0);
    ASSERT_TRUE(log.WaitFrames(12));
    const std::vector<Received> frames = log.Frames();
    int people = 0;
    int vehicles = 0;
    for (const Received& r : frames) {
        EXPECT_EQ(r.channel, 2);
        EXPECT_EQ(r.address, QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=2").arg(s_devsim->httpPort()))
            << "the address carries no credentials";
        people += r.kind == SMART_KIND_HUMAN;
        vehicles += r.kind == SMART_KIND_VEHICLE;
    }
    EXPECT_GT(people, 0);
    EXPECT_GT(vehicles, 0);
    const Received& first = frames.front();
    const Received& last = frames.back();
    EXPECT_GT(last.dayMs, first.dayMs);
    EXPECT_EQ(first.person.top(), 4096);
    EXPECT_NE(first.person.left(), last.person.left()) << "the person walks";
    EXPECT_GE(first.track, 1u);
    EXPECT_EQ(log.Codes().front(), uint32_t(JXPLAYER_MSG_CONNECTED));

    ASSERT_EQ(VAZavuSmartStop(smart, 0, 0, 0), 0);
    const size_t stopped = log.Frames().size();
    QThread::msleep(300);
    EXPECT_EQ(log.Frames().size(), stopped) << "nothing after Stop";
    EXPECT_EQ(VAZavuSmartDetach(smart, log.Callback(), &IJXCallback::OnSignal), 0);
    EXPECT_EQ(VAZavuSmartDelete(smart), 0);
}

TEST_F(SmartStreamTest, RefusalsAndAddressesThatAreNotSmartStreams)
{
    EXPECT_EQ(VAZavuSmartCreate("rtsp://127.0.0.1/x", nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(VAZavuSmartCreate("tovi://127.0.0.1:80/mode=real&idc=1", nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(VAZavuSmartCreate(nullptr, nullptr, nullptr, 1), nullptr);

    // Channel 1 has no smart stream: the device says so and the stream keeps trying.
    VAZAVUSMART none = VAZavuSmartCreate(Address(1).constData(), s_devsim->user().toUtf8().constData(),
                                         s_devsim->password().toUtf8().constData(), 1);
    ASSERT_NE(none, nullptr);
    SmartLog log;
    VAZavuSmartAttach(none, log.Callback(), &IJXCallback::OnSignal);
    VAZavuSmartStart(none);
    QDeadlineTimer deadline(kWaitMs);
    while (log.Codes().empty() && !deadline.hasExpired())
        QThread::msleep(20);
    VAZavuSmartStop(none, 0, 0, 0);
    ASSERT_FALSE(log.Codes().empty());
    EXPECT_EQ(log.Codes().front(), uint32_t(JXPLAYER_MSG_STREAM_ERROR));
    EXPECT_TRUE(log.Frames().empty());
    VAZavuSmartDetach(none, log.Callback(), &IJXCallback::OnSignal);
    VAZavuSmartDelete(none);

    // A wrong password is reported once and not tried again (no lock-out by retries).
    VAZAVUSMART wrong = VAZavuSmartCreate(Address(2).constData(), "admin", "wrong", 1);
    SmartLog refused;
    VAZavuSmartAttach(wrong, refused.Callback(), &IJXCallback::OnSignal);
    VAZavuSmartStart(wrong);
    deadline.setRemainingTime(kWaitMs);
    while (refused.Codes().empty() && !deadline.hasExpired())
        QThread::msleep(20);
    QThread::msleep(2500);
    VAZavuSmartStop(wrong, 0, 0, 0);
    ASSERT_EQ(refused.Codes().size(), 1u);
    EXPECT_EQ(refused.Codes().front(), uint32_t(JXPLAYER_MSG_LOGIN_FAILED));
    VAZavuSmartDetach(wrong, refused.Callback(), &IJXCallback::OnSignal);
    VAZavuSmartDelete(wrong);
}

// The device's program ends for longer than the silence limit and starts again on its port: the stream
// tries again at short intervals, not every 2 s, and the boxes come back with the device.
TEST(SmartStreamRestartTest, FramesComeBackSoonAfterTheDeviceRestartedOnItsPort)
{
    constexpr int kOutageMs = 6000;
    const QStringList arguments = {QStringLiteral("--channels"), QStringLiteral("1"),
                                   QStringLiteral("--smart"), QStringLiteral("1")};
    DevsimLauncher device(arguments);
    ASSERT_TRUE(device.Start()) << device.Error().toStdString();
    const QByteArray address =
        QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=1").arg(device.httpPort()).toUtf8();
    VAZAVUSMART smart = VAZavuSmartCreate(address.constData(), device.user().toUtf8().constData(),
                                          device.password().toUtf8().constData(), 1);
    ASSERT_NE(smart, nullptr);
    SmartLog log;
    ASSERT_EQ(VAZavuSmartAttach(smart, log.Callback(), &IJXCallback::OnSignal), 0);
    ASSERT_EQ(VAZavuSmartStart(smart), 0);
    EXPECT_TRUE(log.WaitFrames(2));

    const auto errors = [&log] {
        const std::vector<uint32_t> codes = log.Codes();
        return std::count(codes.begin(), codes.end(), uint32_t(JXPLAYER_MSG_STREAM_ERROR));
    };
    const QStringList again =
        arguments + QStringList{QStringLiteral("--port"), QString::number(device.httpPort()),
                                QStringLiteral("--password"), device.password()};
    device.Stop();
    QThread::msleep(kOutageMs);
    const auto refused = errors();
    DevsimLauncher back(again);
    const bool started = back.Start();
    const size_t before = log.Frames().size();
    EXPECT_TRUE(started) << back.Error().toStdString();
    EXPECT_TRUE(started && log.WaitFrames(before + 2));
    // waits of 100, 200, 400 ms, then 500 ms: about a dozen attempts in six seconds; every 2 s would be three
    EXPECT_GE(refused, 6);
    EXPECT_EQ(VAZavuSmartStop(smart, 0, 0, 0), 0);
    EXPECT_EQ(VAZavuSmartDetach(smart, log.Callback(), &IJXCallback::OnSignal), 0);
    EXPECT_EQ(VAZavuSmartDelete(smart), 0);
}
