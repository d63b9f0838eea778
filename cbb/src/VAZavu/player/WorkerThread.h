#pragma once

#include <QMetaObject>
#include <QThread>

#include <memory>

// A worker object on a thread of its own. Going, it deletes the worker on that thread, then ends the
// thread; whoever destroys it must not hold a lock the worker may wait for.
template <class Worker> struct WorkerThread
{
    std::unique_ptr<QThread> thread;
    Worker* worker = nullptr;

    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread()
    {
        if (worker)
            QMetaObject::invokeMethod(
                worker, [w = worker] { delete w; }, Qt::BlockingQueuedConnection);
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }
};
