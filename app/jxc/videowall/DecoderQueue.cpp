/*
 * Gives each decoder a first-in, first-out queue and at most one pool thread that empties it.
 * Enqueue starts Drain when the decoder has none at work, Drain runs the work and posts the
 * delivery to this object's thread, and WaitIdle waits until the last Drain has ended. One mutex
 * guards the queues and the set of active decoders.
 */
#include "videowall/DecoderQueue.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>

DecoderQueue* DecoderQueue::Instance()
{
    static DecoderQueue* instance = [] {
        auto* queue = new DecoderQueue;
        // Deliveries run in this object's thread, so a queue first asked for on a worker is moved
        // to the application's thread.
        if (QCoreApplication::instance() && queue->thread() != QCoreApplication::instance()->thread())
            queue->moveToThread(QCoreApplication::instance()->thread());
        return queue;
    }();
    return instance;
}

void DecoderQueue::Enqueue(uint32_t decoder, std::function<void()> work, std::function<void()> deliver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queues[decoder].push_back({std::move(work), std::move(deliver)});
    // the decoder's runner, when one is at work, takes it in turn
    if (!m_active.insert(decoder).second)
        return;
    QThreadPool::globalInstance()->start([this, decoder] { Drain(decoder); });
}

void DecoderQueue::Drain(uint32_t decoder)
{
    for (;;) {
        Command command;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::deque<Command>& queue = m_queues[decoder];
            if (queue.empty()) {
                // The empty test and the removal from m_active share one lock, so a command
                // enqueued meanwhile is either seen here or starts a new runner.
                m_queues.erase(decoder);
                m_active.erase(decoder);
                m_idle.notify_all();
                return;
            }
            // moved, never copied: the owner's guard is touched on the GUI thread only
            command = std::move(queue.front());
            queue.pop_front();
        }
        command.work();
        QMetaObject::invokeMethod(this, std::move(command.deliver), Qt::QueuedConnection);
    }
}

bool DecoderQueue::WaitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Deliveries may still be waiting in the event loop when this answers true.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_active.empty(); });
}
