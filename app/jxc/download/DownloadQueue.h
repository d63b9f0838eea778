#pragma once

#include "download/DownloadRecManager.h"

// The order rules of the download window on the service's task list. A task's order flag is 0 on the
// running task and on the one directly after it, so that no row moves the running task or passes it.
namespace DownloadQueue {

using Task = DownloadRecManager::TaskRecord;
using TaskList = DownloadRecManager::TaskList;

// The order flag of a task just listed at index.
int ListedOrderFlag(const TaskList& list, int index);
// A failed or stalled task (already stopped) goes last as waiting; the first waiting task from the top
// becomes the running one (the moved task itself when nothing else waits). Answers the task to start.
Task* MoveToBottom(TaskList* list, Task* failed);
// A waiting task moves directly behind the running one; false (nothing changed) when no task runs, the task
// runs or is finished, or it already follows the running one. *displaced: the task it moved in front of.
bool MoveBehindRunning(TaskList* list, Task* task, Task** displaced);
// The neighbour a task swaps with (up: the one before, else the one after); null at the ends.
Task* Neighbour(const TaskList& list, const Task* task, bool up);
// Two records exchange what they carry, the file a finished one wrote and why a start failed included;
// order flag and progress counters stay with their place.
void SwapTask(Task* first, Task* second);
// The first waiting task after index, or -1.
int NextWaiting(const TaskList& list, int index);
// The whole percent over every task of the store.
int WholeProgress(const DownloadRecManager::TaskMap& store);
// The folder a save locator writes into, read as the media library reads it ("R&D" stays whole); empty
// when the locator names none.
QString LocatorFolder(const QByteArray& locator);

} // namespace DownloadQueue
