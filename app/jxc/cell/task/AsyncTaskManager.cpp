/*
 * Runs keyed tasks on the global thread pool and delivers their results on the manager's thread.
 * AddTask registers a job in m_tasks; Run executes it, Deliver queues the callback and Finish
 * removes the entry. A job whose callback is still queued is held in m_undelivered, so callbacks
 * can be dropped even after the task has ended. Cancelling only stops jobs that have not started,
 * through a mark in m_cancelled that Run consumes. One mutex guards these containers and is not
 * held while a task or callback runs.
 */
#include "cell/task/AsyncTaskManager.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

// Shared by the task map, the pool's lambda and the queued callback, so it outlives its map entry.
// The started and callbacksDropped flags change only under the manager's mutex.
struct AsyncTaskManager::Job
{
    Task task;
    ResultCallback onResult;
    ErrorCallback onError;
    QFuture<void> future;
    const QObject* ownerKey = nullptr; // identity only; never dereferenced
    QPointer<QObject> owner;
    // Tells a job that never had an owner from one whose owner has been destroyed, as the QPointer
    // is null in both cases.
    bool hasOwner = false;
    bool started = false;
    bool callbacksDropped = false;
};

AsyncTaskManager* AsyncTaskManager::Instance()
{
    // Never destroyed: a task still running at exit must find its runner.
    static AsyncTaskManager* instance = [] {
        auto* manager = new AsyncTaskManager;
        // Callbacks run in the thread the manager lives in, so a first call from a worker thread
        // must not leave it there.
        if (QCoreApplication::instance() && manager->thread() != QCoreApplication::instance()->thread())
            manager->moveToThread(QCoreApplication::instance()->thread());
        return manager;
    }();
    return instance;
}

AsyncTaskManager::AsyncTaskManager() = default;

AsyncTaskManager::~AsyncTaskManager()
{
    QMutexLocker lock(&m_mutex);
    m_tasks.clear();
    m_undelivered.clear();
}

bool AsyncTaskManager::AddTask(const QString& key, Task task, ResultCallback onResult, ErrorCallback onError,
                               QObject* owner)
{
    QMutexLocker lock(&m_mutex);
    // A refused task is never run and neither of its callbacks is called.
    if (m_tasks.contains(key))
        return false;
    auto job = std::make_shared<Job>();
    job->task = std::move(task);
    job->onResult = std::move(onResult);
    job->onError = std::move(onError);
    job->ownerKey = owner;
    job->owner = owner;
    job->hasOwner = owner != nullptr;
    // the job's first step takes the lock, so it sees itself in the map
    job->future = QtConcurrent::run(QThreadPool::globalInstance(), [this, key, job] { Run(key, job); });
    // The future is stored before the lock is released, so FuturesWhere cannot pick up an entry
    // without one.
    m_tasks.insert(key, job);
    return true;
}

QString AsyncTaskManager::AddUniqueTask(const QString& prefix, Task task, ResultCallback onResult,
                                        ErrorCallback onError, QObject* owner)
{
    // The random part makes the key unique, which is why AddTask's result is not checked. The
    // returned key, or the prefix, is what the caller needs to cancel or wait.
    const QString key = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    AddTask(key, std::move(task), std::move(onResult), std::move(onError), owner);
    return key;
}

void AsyncTaskManager::Run(const QString& key, const std::shared_ptr<Job>& job)
{
    {
        QMutexLocker lock(&m_mutex);
        // a key is marked only while its job waits to start, so the mark is this job's
        if (m_cancelled.remove(key)) {
            // Finish is not reached on this path, so the entry is removed here. A cancelled job
            // calls neither callback.
            if (m_tasks.value(key) == job)
                m_tasks.remove(key);
            return;
        }
        // From here on cancelling no longer marks the job; it runs to its end.
        job->started = true;
    }
    try {
        QVariant result = job->task();
        Deliver(key, job, [job, result] {
            if (job->onResult)
                job->onResult(result);
        });
    } catch (const std::exception& error) {
        const QString text = QString::fromStdString(error.what());
        Deliver(key, job, [job, text] {
            if (job->onError)
                job->onError(text);
        });
    }
    // Comes after Deliver, so a job is in m_undelivered before it leaves m_tasks and
    // RemoveCallbacks or CancelTasksOf cannot miss it in between.
    Finish(key, job);
}

void AsyncTaskManager::Deliver(const QString& key, const std::shared_ptr<Job>& job,
                               std::function<void()> call)
{
    {
        QMutexLocker lock(&m_mutex);
        m_undelivered.append(qMakePair(key, job));
    }
    // Always queued: a waiter that runs a not yet started task itself must not get its callback inside
    // the wait (a cell's destructor waits for its tasks).
    QMetaObject::invokeMethod(
        this,
        [this, key, job, call] {
            {
                QMutexLocker lock(&m_mutex);
                m_undelivered.removeOne(qMakePair(key, job));
                if (job->callbacksDropped)
                    return;
            }
            // Covers an owner that was destroyed without a call to CancelTasksOf.
            if (job->hasOwner && !job->owner)
                return;
            // The lock has been released by now, so a callback may add or cancel tasks itself.
            call();
        },
        Qt::QueuedConnection);
}

void AsyncTaskManager::Finish(const QString& key, const std::shared_ptr<Job>& job)
{
    QMutexLocker lock(&m_mutex);
    // the job's own entry only; a cancel mark set while it ran ends with it
    if (m_tasks.value(key) == job)
        m_tasks.remove(key);
}

void AsyncTaskManager::CancelTask(const QString& key)
{
    RemoveTasks({key});
}

void AsyncTaskManager::RemoveTasks(const QStringList& keys)
{
    QMutexLocker lock(&m_mutex);
    for (const QString& key : keys) {
        const auto job = m_tasks.value(key);
        // Unknown keys and started jobs are ignored. A marked job keeps its key until Run drops
        // it, so AddTask refuses the same key until then.
        if (job && !job->started)
            m_cancelled.insert(key);
    }
}

void AsyncTaskManager::CancelTasksByPrefix(const QString& prefix)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it)
        if (it.key().startsWith(prefix) && !it.value()->started)
            m_cancelled.insert(it.key());
}

void AsyncTaskManager::RemoveCallbacks(const QString& prefix)
{
    // The tasks themselves still run; only their callbacks are lost. The flag sits on the job, so
    // tasks added later under the prefix are not affected.
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it)
        if (it.key().startsWith(prefix))
            it.value()->callbacksDropped = true;
    for (const auto& ended : qAsConst(m_undelivered))
        if (ended.first.startsWith(prefix))
            ended.second->callbacksDropped = true;
}

void AsyncTaskManager::CancelTasksOf(const QObject* owner)
{
    if (!owner)
        return;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it) {
        Job* job = it.value().get();
        // Compares addresses only, so the owner may already be in its destructor. Started jobs go
        // on running; an owner they use must also call WaitForTasksOf.
        if (job->ownerKey != owner)
            continue;
        job->callbacksDropped = true;
        if (!job->started)
            m_cancelled.insert(it.key());
    }
    for (const auto& ended : qAsConst(m_undelivered))
        if (ended.second->ownerKey == owner)
            ended.second->callbacksDropped = true;
}

QList<QFuture<void>>
AsyncTaskManager::FuturesWhere(const std::function<bool(const QString&, const Job&)>& match) const
{
    // Returns copies so that callers wait without the lock. Run and Finish need it, and waiting
    // while holding it would deadlock.
    QList<QFuture<void>> futures;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tasks.cbegin(); it != m_tasks.cend(); ++it)
        if (match(it.key(), *it.value()))
            futures.append(it.value()->future);
    return futures;
}

void AsyncTaskManager::WaitForTask(const QString& key)
{
    // Returns at once for an unknown key. The wait covers the task, not its callback, which is
    // still queued afterwards.
    for (QFuture<void> future : FuturesWhere([&key](const QString&k, const Job&) { return k == key; }))
        future.waitForFinished();
}

void AsyncTaskManager::WaitForTasks(const QStringList& keys)
{
    // Each key is looked up when its turn comes, so tasks that ended during an earlier wait cost
    // nothing.
    for (const QString& key : keys)
        WaitForTask(key);
}

void AsyncTaskManager::WaitTasksByPrefix(const QString& prefix)
{
    for (QFuture<void> future :
         FuturesWhere([&prefix](const QString&k, const Job&) { return k.startsWith(prefix); }))
        future.waitForFinished();
}

void AsyncTaskManager::WaitForTasksOf(const QObject* owner)
{
    if (!owner)
        return;
    for (QFuture<void> future :
         FuturesWhere([owner](const QString&, const Job& job) { return job.ownerKey == owner; }))
        future.waitForFinished();
}

bool AsyncTaskManager::HasTask(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    // Still true for a cancelled job that Run has not yet dropped, and false after Finish even if
    // the callback is pending.
    return m_tasks.contains(key);
}

QStringList AsyncTaskManager::TaskKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.keys();
}
