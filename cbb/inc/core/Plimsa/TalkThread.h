#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace ZODUD {
// The program's one talk worker: starts and stops two-way talks in the media library on a thread of its
// own, one request after the other, so that no page waits for a device. A start that fails is reported
// to the media library's talk observers (2104 with the code), as a talk that is lost later is.
class TalkThread : public QObject
{
    Q_OBJECT
public:
    enum State { Idle = 0, Opening = 1, Stopping = 2 };

    static TalkThread* Instance();
    ~TalkThread() override;

    // Queued; return at once. The keys are handed to the media library as they are.
    void StartTalk(const QString& url, const QString& key1, const QString& key2, const QString& key3);
    void StopTalk(const QString& url);
    // Any talk job of a caller that reports its own result (the live windows' talks): it runs on the worker
    // in its turn, with the state (Opening or Stopping) shown while it waits or runs.
    void Post(State state, std::function<void()> job);
    // The starts queued so far that have not begun are dropped (the windows that asked are gone); stops
    // still run, so that no talk stays open on a device.
    void DropQueuedStarts();
    // Opening or Stopping while a request is queued or runs, else Idle.
    int GetState() const { return m_state.load(); }

private:
    TalkThread();
    // job runs on the worker; what it returns runs there too, once the state tells what comes next.
    void Queue(int state, std::function<std::function<void()>()> job);

    std::unique_ptr<QThread> m_thread;
    QObject* m_worker = nullptr;
    std::atomic<int> m_state{Idle};
    std::atomic<int> m_pending{0};
    // starts queued before the last DropQueuedStarts are skipped
    std::atomic<int> m_generation{0};
};
} // namespace ZODUD
