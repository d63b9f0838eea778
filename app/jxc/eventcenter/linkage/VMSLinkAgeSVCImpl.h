#pragma once

#include "eventcenter/linkage/IVMSLinkAgeSVC.h"

#include "JXBase/CJXThread.h"

#include <condition_variable>
#include <list>
#include <mutex>

// A linkage service with a worker that calls OnWork about five times a second and a queue of events
// (each queued event holds one reference of the queue's). Each concrete service starts the worker when
// it is built and stops it in its destructor.
class VMSLinkAgeSVCImpl : public IVMSLinkAgeSVC, public CJXThread
{
    Q_OBJECT
public:
    static constexpr int kMessageWaitMs = 100;
    static constexpr int kPassSleepMs = 100;
    // A non-urgent insertion that brings the queue to this length drops its back event.
    static constexpr int kQueueLimit = 64;
    static constexpr uint32_t kStopCommand = 1;

    VMSLinkAgeSVCImpl();
    ~VMSLinkAgeSVCImpl() override;

    int Stop() override;
    int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) override;

    // True when queued: urgent events go to the front, others by priority behind those of the same or a
    // more urgent priority. A null event, or a non-urgent one already queued, is refused.
    bool Enqueue(IVMSEvent* event, bool urgent);
    // The event at index (0 the front) with the queue's reference, or null.
    IVMSEvent* TakeAt(int index);
    // Callers hold the queue mutex.
    void ClearQueue();
    // Moves every queued event, in order, to the front of list; the list's length afterwards.
    int TakeAll(std::list<IVMSEvent*>& list);
    // Clears the queue and queues the event alone (when not null).
    bool ReplaceQueue(IVMSEvent* event);
    int QueueLength();

protected:
    int OnThreadRun() override;
    // A stop wakes a pause at once: closing never waits out the spacing between two passes or mails.
    void OnThreadStop() override;
    // Waits ms, or less when the worker is asked to stop; false when it is.
    bool Pause(int ms);
    std::mutex& QueueMutex() { return m_queueMutex; }

private:
    std::list<IVMSEvent*> m_queue;
    std::mutex m_queueMutex;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseEnd;
};
