#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"

#include "JXBase/JXBaseError.h"

#include "Dovrel/IVMSEvent.h"

#include <algorithm>
#include <chrono>

// The worker is started by the concrete service at the end of its constructor: a worker started here
// could call OnWork of a service not yet built.
VMSLinkAgeSVCImpl::VMSLinkAgeSVCImpl() : IVMSLinkAgeSVC(nullptr), CJXThread(nullptr, 0, 30) {}

VMSLinkAgeSVCImpl::~VMSLinkAgeSVCImpl()
{
    ThreadStop();
    std::lock_guard<std::mutex> lock(m_queueMutex);
    ClearQueue();
}

int VMSLinkAgeSVCImpl::Stop()
{
    ThreadStop();
    return 0;
}

int VMSLinkAgeSVCImpl::OnLinkageEvent(IVMSEvent*, int, bool)
{
    return 0;
}

bool VMSLinkAgeSVCImpl::Enqueue(IVMSEvent* event, bool urgent)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!event)
        return false;
    event->AddRef();
    if (urgent) {
        m_queue.push_front(event);
        return true;
    }
    if (m_queue.empty()) {
        m_queue.push_back(event);
        return true;
    }
    if (std::find(m_queue.begin(), m_queue.end(), event) != m_queue.end()) {
        event->Release();
        return false;
    }
    // Behind every event of the same or a more urgent priority (0 urgent ... 2 normal), in arrival order.
    auto place = std::find_if(m_queue.begin(), m_queue.end(), [event](const IVMSEvent* queued) {
        return queued->GetPriority() > event->GetPriority();
    });
    m_queue.insert(place, event);
    if (int(m_queue.size()) >= kQueueLimit) {
        m_queue.back()->Release();
        m_queue.pop_back();
    }
    return true;
}

IVMSEvent* VMSLinkAgeSVCImpl::TakeAt(int index)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (index < 0 || index >= int(m_queue.size()))
        return nullptr;
    auto it = std::next(m_queue.begin(), index);
    IVMSEvent* event = *it;
    m_queue.erase(it);
    return event;
}

void VMSLinkAgeSVCImpl::ClearQueue()
{
    for (IVMSEvent* event : m_queue)
        event->Release();
    m_queue.clear();
}

int VMSLinkAgeSVCImpl::TakeAll(std::list<IVMSEvent*>& list)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    list.splice(list.begin(), m_queue);
    return int(list.size());
}

bool VMSLinkAgeSVCImpl::ReplaceQueue(IVMSEvent* event)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    ClearQueue();
    if (event) {
        event->AddRef();
        m_queue.push_back(event);
    }
    return true;
}

int VMSLinkAgeSVCImpl::QueueLength()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return int(m_queue.size());
}

int VMSLinkAgeSVCImpl::OnThreadRun()
{
    if (!IsRunning())
        return 0;
    do {
        CJXMessageT message;
        if (JXGetMessage(message, kMessageWaitMs) == kJXOk && message.Command == kStopCommand)
            break;
        OnWork();
        Pause(kPassSleepMs);
    } while (IsRunning());
    return 0;
}

void VMSLinkAgeSVCImpl::OnThreadStop()
{
    // the running flag is already down: taking the lock orders this wake after a pause that began
    std::lock_guard<std::mutex> lock(m_pauseMutex);
    m_pauseEnd.notify_all();
}

bool VMSLinkAgeSVCImpl::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    return !m_pauseEnd.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !IsRunning(); });
}
