#pragma once

#include <QFuture>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// Runs blocking operations of cells and pages as named tasks on Qt's global thread pool and hands each
// result back to the GUI thread. A key names one operation: a key whose task has not ended yet is not
// queued again. Cancelling marks tasks that have not started, so that they never run; it never
// interrupts a running one.
//
// A task may name an owner: its callbacks are dropped once the owner is gone, and the owner can withdraw
// and wait for exactly its own tasks (CancelTasksOf, WaitForTasksOf) whatever their keys.
class AsyncTaskManager : public QObject
{
    Q_OBJECT

public:
    using Task = std::function<QVariant()>;
    using ResultCallback = std::function<void(QVariant)>;
    using ErrorCallback = std::function<void(QString)>;

    // The process-wide runner; it outlives every task.
    static AsyncTaskManager* Instance();

    // Submits the task unless one with this key has not ended; false when dropped. Any thread.
    bool AddTask(const QString& key, Task task, ResultCallback onResult = {}, ErrorCallback onError = {},
                 QObject* owner = nullptr);
    // The key is the prefix followed by a new UUID; answers the key.
    QString AddUniqueTask(const QString& prefix, Task task, ResultCallback onResult = {},
                          ErrorCallback onError = {}, QObject* owner = nullptr);

    void CancelTask(const QString& key);
    void RemoveTasks(const QStringList& keys);
    void CancelTasksByPrefix(const QString& prefix);
    void CancelTasks(const QString& prefix) { CancelTasksByPrefix(prefix); }
    // Drops the result and error callbacks of the tasks whose keys begin with the prefix.
    void RemoveCallbacks(const QString& prefix);

    // Block the calling thread until the tasks have ended; events are not processed meanwhile.
    void WaitForTask(const QString& key);
    void WaitForTasks(const QStringList& keys);
    void WaitTasksByPrefix(const QString& prefix);

    // Cancels the owner's tasks that have not started and drops all its callbacks.
    void CancelTasksOf(const QObject* owner);
    void WaitForTasksOf(const QObject* owner);

    bool HasTask(const QString& key) const;
    QStringList TaskKeys() const;

private:
    struct Job;

    AsyncTaskManager();
    ~AsyncTaskManager() override;
    void Run(const QString& key, const std::shared_ptr<Job>& job);
    void Finish(const QString& key, const std::shared_ptr<Job>& job);
    void Deliver(const QString& key, const std::shared_ptr<Job>& job, std::function<void()> call);
    QList<QFuture<void>> FuturesWhere(const std::function<bool(const QString&, const Job&)>& match) const;

    mutable QMutex m_mutex; // the task map and each job's flags
    QMap<QString, std::shared_ptr<Job>> m_tasks;
    // The keys of jobs cancelled before they started: each runs nothing and leaves the map.
    QSet<QString> m_cancelled;
    // Jobs that ended and whose result waits in the GUI thread's queue: a withdrawal drops it too.
    QList<QPair<QString, std::shared_ptr<Job>>> m_undelivered;
};
