#include "ptz/PtzController.h"

#include "base/DeviceCallQueue.h"

PtzController::PtzController(QObject* parent) : QObject(parent) {}

// The queues go with the controller as its children.
PtzController::~PtzController() = default;

DeviceCallQueue* PtzController::QueueOf(uint32_t channelId)
{
    auto it = m_queues.find(channelId);
    if (it == m_queues.end())
        it = m_queues.insert(channelId, new DeviceCallQueue(this));
    return it.value();
}

void PtzController::Post(uint32_t channelId, int command, Call call, Answer answer)
{
    if (!call)
        return;
    // an answer comes only while the queue, and so the controller, is there
    QueueOf(channelId)->Post(std::move(call), [this, command, answer = std::move(answer)](int result) {
        if (answer)
            answer(result);
        emit finished(command, result);
    });
}

int PtzController::Pending(uint32_t channelId) const
{
    const DeviceCallQueue* queue = m_queues.value(channelId);
    return queue ? queue->Pending() : 0;
}

int PtzController::Pending() const
{
    int count = 0;
    for (const DeviceCallQueue* queue : m_queues)
        count += queue->Pending();
    return count;
}
