/*
 * Calls pass through a locked deque: Post appends one and starts Drain on the thread pool only
 * when no runner is active. Drain takes them one by one and sends each result back as a queued
 * invocation that ends in Answered. The shared State outlives the queue for as long as a runner or
 * an undelivered answer holds it.
 */
#include "base/DeviceCallQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>

#include <deque>
#include <mutex>
#include <utility>

struct DeviceCallQueue::State
{
    std::mutex lock;
    std::deque<std::pair<Call, Answer>> calls;
    bool running = false;
    bool closed = false;
    QPointer<DeviceCallQueue> owner; // read on the GUI thread only
};

DeviceCallQueue::DeviceCallQueue(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

DeviceCallQueue::~DeviceCallQueue()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->closed = true;
    m_state->calls.clear();
}

void DeviceCallQueue::Post(Call call, Answer answer)
{
    if (!call)
        return;
    ++m_pending;
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->calls.emplace_back(std::move(call), std::move(answer));
        // Read and set under the lock in which Drain clears running: a call posted as the runner
        // ends is either still seen by it or starts a new one.
        start = !m_state->running;
        m_state->running = true;
    }
    if (start)
        QtConcurrent::run([state = m_state]() { Drain(state); });
}

void DeviceCallQueue::Drain(const std::shared_ptr<State>& state)
{
    for (;;) {
        std::pair<Call, Answer> next;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            if (state->closed || state->calls.empty()) {
                state->running = false;
                return;
            }
            next = std::move(state->calls.front());
            state->calls.pop_front();
        }
        // The lock is free while the device call blocks, so Post and the destructor do not wait
        // for it.
        const int result = next.first();
        // the application object lives on the GUI thread as long as the program: the answer goes there and
        // finds its queue, if the queue is still there
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, answer = std::move(next.second), result]() {
                DeviceCallQueue* owner = state->owner.data();
                if (!owner)
                    return;
                owner->Answered(answer, result);
            },
            Qt::QueuedConnection);
    }
}

void DeviceCallQueue::Answered(const Answer& answer, int result)
{
    // Lowered first, so an answer that reads Pending() no longer counts its own call.
    --m_pending;
    if (answer)
        answer(result);
    emit finished(result);
}
