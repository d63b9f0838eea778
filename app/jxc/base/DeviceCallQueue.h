#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Runs blocking device calls one after another on the thread pool, in the order they were posted, and
// hands each answer to the GUI thread: a press and its release reach the device in the operator's order
// while the GUI never waits for it. Going away never waits either: calls not started are dropped, a running
// one ends on its thread and its answer is dropped. GUI thread only.
class DeviceCallQueue : public QObject
{
    Q_OBJECT
public:
    using Call = std::function<int()>;
    using Answer = std::function<void(int result)>;

    explicit DeviceCallQueue(QObject* parent = nullptr);
    ~DeviceCallQueue() override;

    // Queues call; answer (may be empty) and finished(result) follow on the GUI thread.
    void Post(Call call, Answer answer = Answer());
    // Calls posted and not answered yet.
    int Pending() const { return m_pending; }

signals:
    void finished(int result);

private:
    struct State;
    // One runner at a time per queue: it takes the calls in order until none is left.
    static void Drain(const std::shared_ptr<State>& state);
    void Answered(const Answer& answer, int result);

    std::shared_ptr<State> m_state;
    int m_pending = 0;
};
