#include "download/DownloadRecManager.h"

DownloadRecManager* DownloadRecManager::GetInstance()
{
    static DownloadRecManager manager;
    return &manager;
}

int DownloadRecManager::AddStartedTask(long deviceId, unsigned int channel, const QString& name)
{
    m_tasks.append(Task{deviceId, channel, name, TaskStarted});
    return m_tasks.size() - 1;
}

bool DownloadRecManager::IsDownloading() const
{
    for (const Task& task : m_tasks) {
        if (task.state == TaskStarted)
            return true;
    }
    return false;
}

void DownloadRecManager::StopAll()
{
    m_tasks.clear();
}
