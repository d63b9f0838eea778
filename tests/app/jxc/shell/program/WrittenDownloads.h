#pragma once

#include "download/DownloadRecManager.h"
#include "download/DownloadTaskState.h"

#include <QStringList>

// The files of the download tasks that stopped with a file written, in the download service's order.
inline QStringList WrittenDownloads()
{
    QStringList files;
    DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
    for (const DownloadRecManager::TaskRecord* task : list ? *list : DownloadRecManager::TaskList()) {
        if (!task->writtenPath.isEmpty() && task->state == TaskStopped)
            files << task->writtenPath;
    }
    return files;
}
