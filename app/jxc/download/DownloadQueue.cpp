/*
 * Reorders the task list, picks the task to run next and works out the progress of the whole
 * store. The functions keep no state of their own: they change the records and lists they are
 * given, and they start or stop no download themselves. After a reorder, the caller has to act on
 * the task that is handed back.
 */
#include "download/DownloadQueue.h"

#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDir>

#include <utility>

namespace {
constexpr int kFullPercent = 100;
} // namespace

namespace DownloadQueue {

int ListedOrderFlag(const TaskList& list, int index)
{
    // With the running task at 0, a task listed at 1 gets 0 and one at 2 gets 1. The test for
    // index 0 comes first, so that at(index - 1) is not reached with -1.
    if (index <= 0 || list.at(index - 1)->state == TaskDownloading || list.at(index)->state == TaskDownloading)
        return 0;
    return 1;
}

Task* MoveToBottom(TaskList* list, Task* failed)
{
    // A task that is not in the list changes nothing, and its record is not touched.
    if (!list || !list->removeOne(failed))
        return nullptr;
    failed->state = TaskWaiting;
    failed->orderFlag = 1;
    list->append(failed);
    // A failed, B and C waiting: the list becomes B, C, A, B is marked as running, and B and C get
    // flag 0. The search ends at the moved task at the latest, since that one is waiting too.
    for (int i = 0; i < list->size(); ++i) {
        Task* task = list->at(i);
        if (task->state != TaskWaiting)
            continue;
        task->state = TaskDownloading;
        task->orderFlag = 0;
        if (i + 1 < list->size())
            list->at(i + 1)->orderFlag = 0;
        return task;
    }
    return nullptr;
}

bool MoveBehindRunning(TaskList* list, Task* task, Task** displaced)
{
    if (!list || !task || task->state == TaskDownloading || task->state == TaskStopped)
        return false;
    int running = -1;
    for (int i = 0; i < list->size(); ++i) {
        if (list->at(i)->state == TaskDownloading) {
            running = i;
            break;
        }
    }
    if (running < 0 || running + 1 >= list->size())
        return false;
    Task* next = list->at(running + 1);
    if (next == task || !list->contains(task))
        return false;
    list->removeOne(task);
    // The place of next is looked up after the removal, because taking out a task that stood
    // before it shifts its index.
    list->insert(list->indexOf(next), task);
    task->orderFlag = 0;
    next->orderFlag = 1;
    if (displaced)
        *displaced = next;
    return true;
}

Task* Neighbour(const TaskList& list, const Task* task, bool up)
{
    // The cast only lets the pointer be compared with the list's entries; nothing is written
    // through it.
    const int at = list.indexOf(const_cast<Task*>(task));
    if (at < 0)
        return nullptr;
    const int other = up ? at - 1 : at + 1;
    return other >= 0 && other < list.size() ? list.at(other) : nullptr;
}

void SwapTask(Task* first, Task* second)
{
    // Save name, handle and file list have to move together, because the service finds a task by
    // its save name and then uses that record's handle.
    std::swap(first->deviceId, second->deviceId);
    std::swap(first->channelIndex, second->channelIndex);
    std::swap(first->fileList, second->fileList);
    std::swap(first->state, second->state);
    std::swap(first->downloadHandle, second->downloadHandle);
    std::swap(first->fileFormat, second->fileFormat);
    std::swap(first->timerId, second->timerId);
    std::swap(first->saveName, second->saveName);
    std::swap(first->useFileName, second->useFileName);
    std::swap(first->lastError, second->lastError);
    std::swap(first->writtenPath, second->writtenPath);
}

int NextWaiting(const TaskList& list, int index)
{
    for (int i = index + 1; i < list.size(); ++i) {
        if (list.at(i)->state == TaskWaiting)
            return i;
    }
    return -1;
}

int WholeProgress(const DownloadRecManager::TaskMap& store)
{
    uint64_t done = 0;
    uint64_t total = 0;
    for (const auto& group : store) {
        for (const TaskList& list : group) {
            for (const Task* task : list) {
                const uint64_t size = task->fileList->GetTotalSize();
                switch (task->state) {
                // Counts as complete with the bytes it got, so a download stopped early does not
                // hold the whole below 100.
                case TaskStopped:
                    done += task->lastBytes;
                    total += task->lastBytes;
                    break;
                case TaskDownloading:
                    done += task->lastBytes;
                    // Once the bytes reach the listed size, the total follows them: 1000 of 1000
                    // bytes at 98 percent count as 1000 of 1001, which gives 99. The extra byte
                    // keeps the whole below 100 until the task itself shows 100.
                    if (task->lastBytes < size)
                        total += size;
                    else if (task->lastPercent < kFullPercent)
                        total += task->lastBytes + 1;
                    else if (task->lastPercent == kFullPercent)
                        total += task->lastBytes;
                    else
                        total += size;
                    break;
                case TaskWaiting:
                    total += size;
                    break;
                default:
                    break;
                }
            }
        }
    }
    // nothing to count: all done
    return total == 0 ? kFullPercent : static_cast<int>(done * 100 / total);
}

QString LocatorFolder(const QByteArray& locator)
{
    LocalLocator parsed;
    if (ParseLocalLocator(locator, &parsed) != 0)
        return QString();
    return QDir::fromNativeSeparators(parsed.pathname);
}

} // namespace DownloadQueue
