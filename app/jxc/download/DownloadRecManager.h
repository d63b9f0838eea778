#pragma once

#include <QList>
#include <QString>

// The process-wide download service as far as the main window relies on it: it keeps the requested
// downloads and their state. Transfers are not run yet; a request stays started until it is stopped.
class DownloadRecManager
{
public:
    // Task states shared with the download window.
    enum TaskState { TaskStarted = 1, TaskFailed = 3, TaskQueued = 4, TaskStopped = 6 };

    struct Task
    {
        long deviceId;
        unsigned int channel;
        QString name;
        int state;
    };

    static DownloadRecManager* GetInstance();

    // Takes a request of a page; answers the task's number in the list.
    int AddStartedTask(long deviceId, unsigned int channel, const QString& name);
    // True when a task is started or running.
    bool IsDownloading() const;
    // Stops every started task and forgets the list.
    void StopAll();
    int GetTaskCount() const { return m_tasks.size(); }
    Task GetTask(int index) const { return m_tasks.value(index); }

private:
    DownloadRecManager() = default;

    QList<Task> m_tasks;
};
