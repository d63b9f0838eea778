#include "NoticeRecorder.h"

#include "Dovrel/IVMSData.h"

#include <chrono>

namespace {
constexpr auto kWaitLimit = std::chrono::seconds(5);
}

NoticeRecorder::NoticeRecorder()
    : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t param, IJXRef* data, IJXRef* object) {
          return OnSignal(code, param, data, object);
      }))
{
}

NoticeRecorder::~NoticeRecorder() = default;

void NoticeRecorder::Ignore(uint32_t code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ignored.insert(code);
}

long NoticeRecorder::OnSignal(uint32_t code, intptr_t, IJXRef* data, IJXRef* object)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_ignored.count(code))
            return 0;
    }
    RecordedSignal signal;
    signal.code = code;
    signal.thread = std::this_thread::get_id();
    if (auto* record = dynamic_cast<IVMSData*>(data)) {
        signal.type = record->GetObjectID();
        signal.id = record->GetID();
        signal.json = record->ToJsonString();
    }
    if (auto* previous = dynamic_cast<IVMSData*>(object))
        signal.previous = previous->ToJsonString();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_signals.push_back(signal);
    }
    m_arrived.notify_all();
    return 0;
}

std::vector<RecordedSignal> NoticeRecorder::WaitFor(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_arrived.wait_for(lock, kWaitLimit, [this, count] { return m_signals.size() >= count; });
    return m_signals;
}

std::vector<RecordedSignal> NoticeRecorder::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedSignal> out;
    out.swap(m_signals);
    return out;
}

size_t NoticeRecorder::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signals.size();
}
