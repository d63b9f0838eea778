#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

// Runs the commands of the video wall's decoders off the GUI thread: one queue per decoder, so that one
// decoder takes its commands in the order they were given while decoders work side by side. A command's
// result comes back to the GUI thread, to its owner, and is dropped when the owner is gone.
class DecoderQueue : public QObject
{
    Q_OBJECT
public:
    // The process-wide queues; never destroyed, so a command still running at exit finds them.
    static DecoderQueue* Instance();

    // work runs on a worker after the decoder's earlier commands; done gets its result on the GUI thread
    // while owner lives. Any thread.
    template <class Result>
    void Submit(uint32_t decoder, QObject* owner, std::function<Result()> work,
                std::function<void(const Result&)> done)
    {
        QPointer<QObject> guard(owner);
        auto result = std::make_shared<Result>();
        Enqueue(
            decoder, [work = std::move(work), result] { *result = work(); },
            [guard, done = std::move(done), result] {
                if (guard && done)
                    done(*result);
            });
    }

    // Waits (bounded, without processing events) until no command is queued or running; true when idle.
    bool WaitIdle(int timeoutMs);

private:
    DecoderQueue() = default;
    void Enqueue(uint32_t decoder, std::function<void()> work, std::function<void()> deliver);
    void Drain(uint32_t decoder);

    struct Command
    {
        std::function<void()> work;
        std::function<void()> deliver;
    };
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::map<uint32_t, std::deque<Command>> m_queues;
    // decoders whose runner is at work
    std::set<uint32_t> m_active;
};
