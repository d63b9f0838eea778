#pragma once

#include "../player/RetryBackoff.h"
#include "../player/StreamObservers.h"
#include "VAZavu/VAZavuLocator.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class IJXSmartFrame;

// One smart metadata stream: a reader thread that connects to the device, parses frames and hands them
// to the observers, and reconnects when the stream is lost, soon at first and less often while the device
// stays away (as the live picture does).
class SmartStream
{
public:
    static constexpr int kOpenTimeoutMs = 8000;
    // A stream that sends nothing for this long counts as lost.
    static constexpr int kSilenceMs = 5000;

    explicit SmartStream(const MediaAddress& address);
    ~SmartStream();
    SmartStream(const SmartStream&) = delete;
    SmartStream& operator=(const SmartStream&) = delete;

    StreamObservers& Observers() { return m_observers; }
    int Start();
    int Stop();

private:
    void Run();
    // false when stopped; else the session ended (lost, refused).
    bool Session();
    void Deliver(IJXSmartFrame* frame);
    bool WaitRetry();

    MediaAddress m_address;
    QString m_publicAddress; // without credentials
    StreamObservers m_observers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    RetryBackoff m_retry; // reader thread only
};
