#pragma once

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// One signal as a callback received it, with copies of what came along.
struct RecordedSignal
{
    uint32_t code = 0;
    uint32_t type = 0; // object type of the record, 0 when none
    uint32_t id = 0;
    QByteArray json;     // the record's JSON form
    QByteArray previous; // the second object's JSON form, when it is a record
    std::thread::id thread;
};

// A callback that keeps what it receives, for tests that wait for signals of a library thread.
class NoticeRecorder
{
public:
    NoticeRecorder();
    ~NoticeRecorder();

    IJXCallback* Callback() const { return m_callback.get(); }
    // Signals with this code are dropped from now on.
    void Ignore(uint32_t code);
    // Waits (up to five seconds) until at least count signals arrived; answers them all.
    std::vector<RecordedSignal> WaitFor(size_t count);
    std::vector<RecordedSignal> Take();
    size_t Count() const;

private:
    long OnSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<RecordedSignal> m_signals;
    std::set<uint32_t> m_ignored;
    RefPtr<IJXCallback> m_callback;
};
