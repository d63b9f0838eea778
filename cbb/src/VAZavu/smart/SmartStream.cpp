/*
 * Runs a reader thread that opens the device's smart stream over HTTP, feeds the bytes to a
 * SmartFrameParser and notifies observers of each frame. Start launches Run, which alternates
 * Session and WaitRetry until either says to end. Stop sets the shared flag m_stop, wakes the wait
 * and joins the thread. Each session has its own socket and parser, so half a frame never carries
 * over into the next connection.
 */
#include "SmartStream.h"

#include "../device/DeviceMediaSocket.h"
#include "SmartFrameParser.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/VAZavuError.h"
#include "VAZavu/VAZavuSmart.h"

#include <QElapsedTimer>

namespace {
constexpr int kReadSliceMs = 200;
const char kSmartTarget[] = "/wmkmedia/smart?idc=";
} // namespace

SmartStream::SmartStream(const MediaAddress& address) : m_address(address)
{
    m_publicAddress = QStringLiteral("tovi://%1:%2/mode=smart&idc=%3")
                          .arg(address.host)
                          .arg(address.port)
                          .arg(address.channel);
}

SmartStream::~SmartStream()
{
    Stop();
}

int SmartStream::Start()
{
    // A reader that ended by itself, as after a refused log-in, is still joinable, so Stop has to
    // come before it can be started again.
    if (m_thread.joinable())
        return VAZAVU_OK;
    // Cleared before the thread exists; otherwise a restarted reader would see the former stop and
    // leave at once.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return VAZAVU_OK;
}

int SmartStream::Stop()
{
    {
        // The flag changes under the mutex, so it cannot slip between WaitRetry's test and its
        // sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return VAZAVU_OK;
}

bool SmartStream::WaitRetry()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(m_retry.Next()), [this] { return m_stop.load(); });
    return !m_stop;
}

void SmartStream::Run()
{
    m_retry.Reset();
    while (!m_stop && Session() && WaitRetry()) {
    }
}

bool SmartStream::Session()
{
    DeviceMediaSocket socket([this] { return m_stop.load(); });
    const int status = socket.Open(m_address, kSmartTarget + QByteArray::number(m_address.channel),
                                   QByteArray(), kOpenTimeoutMs);
    // A stop while connecting ends quietly, without an error to the observers.
    if (m_stop)
        return false;
    const int code = DeviceMediaSocket::StatusCode(status);
    if (status != 200) {
        // A refused log-in is not retried: retries would lock the account.
        m_observers.Notify(code == VAZAVU_ERR_PASSWORD ? JXPLAYER_MSG_LOGIN_FAILED
                                                       : JXPLAYER_MSG_STREAM_ERROR,
                           code == VAZAVU_OK ? VAZAVU_ERR_HTTP : code, nullptr);
        return code != VAZAVU_ERR_PASSWORD;
    }
    m_observers.Notify(JXPLAYER_MSG_CONNECTED, 0, nullptr);
    SmartFrameParser parser;
    QElapsedTimer silence;
    silence.start();
    while (!m_stop) {
        QByteArray data;
        if (!socket.Read(&data, kReadSliceMs))
            break;
        // An empty read that succeeded means only that the slice passed without data. The short
        // slices let the loop look at m_stop and at the silence limit.
        if (data.isEmpty()) {
            if (silence.elapsed() > kSilenceMs)
                break;
            continue;
        }
        silence.restart();
        std::vector<RefPtr<IJXSmartFrame>> frames;
        if (!parser.Feed(data, frames))
            break;
        // Only a complete frame resets the backoff. A device that accepts the connection and then
        // drops it is still retried at growing intervals.
        if (!frames.empty())
            m_retry.Reset(); // the stream delivers again
        for (const RefPtr<IJXSmartFrame>& frame : frames)
            Deliver(frame.get());
    }
    if (m_stop)
        return false;
    // Code 0 stands for a stream that closed or fell silent.
    m_observers.Notify(JXPLAYER_MSG_STREAM_ERROR, parser.Failed() ? VAZAVU_ERR_BAD_ANSWER : 0, nullptr);
    return true;
}

void SmartStream::Deliver(IJXSmartFrame* frame)
{
    // One message goes out per kind present, each with the whole frame: three faces and one
    // vehicle make two messages, not four.
    bool kinds[SMART_KIND_VEHICLE + 1] = {};
    for (const IJXSmartObject& object : frame->GetObjects())
        kinds[object.GetKind()] = true;
    for (int kind = SMART_KIND_FACE; kind <= SMART_KIND_VEHICLE; ++kind) {
        if (!kinds[kind])
            continue;
        RefPtr<CJXMsg> msg(CJXMsg::Create(kSmartFrameMessage));
        msg->SetParam0(m_publicAddress);
        msg->SetParam1(kind);
        msg->SetObject(frame);
        m_observers.Notify(kSmartFrameMessage, msg.get());
    }
}
