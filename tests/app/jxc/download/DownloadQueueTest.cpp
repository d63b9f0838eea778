// The order rules of the download list: failed tasks go last, waiting tasks move behind the running one or
// swap with a neighbour, and the whole percent over the store.
#include "download/DownloadQueue.h"

#include "JXFSBase/CJXFileDescList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace DownloadQueue;

namespace {
// Builds a task list for the rules under test. The list holds plain pointers while m_owned owns
// the tasks, so a task pointer is good only as long as this object lives. Growing the vector moves
// the unique_ptrs but not the tasks, so pointers from earlier Add calls stay valid.
class Tasks
{
public:
    Task* Add(const char* name, int state, uint64_t size = 1000)
    {
        m_owned.push_back(std::make_unique<Task>());
        Task* task = m_owned.back().get();
        task->saveName = name;
        task->state = state;
        auto* file = new CJXFileDesc();
        // The length of this one file is the expected size of the task, which the swap and percent
        // tests count with.
        file->SetLength(size);
        task->fileList->Add(file);
        list.append(task);
        return task;
    }
    // Writes name:state:orderFlag for each task in list order, so one comparison checks position,
    // state and flag together. In these texts 0 is waiting, 1 downloading and 2 stopped.
    QString Order() const
    {
        QStringList names;
        for (const Task* task : list)
            names << QStringLiteral("%1:%2:%3").arg(QString::fromUtf8(task->saveName)).arg(task->state).arg(task->orderFlag);
        return names.join(QLatin1Char(' '));
    }
    TaskList list;

private:
    std::vector<std::unique_ptr<Task>> m_owned;
};
} // namespace

TEST(DownloadQueue, AFailedTaskGoesLastAndTheFirstWaitingOneRuns)
{
    Tasks tasks;
    Task* a = tasks.Add("A", TaskDownloading);
    tasks.Add("B", TaskWaiting)->orderFlag = 0;
    tasks.Add("C", TaskWaiting)->orderFlag = 1;
    Task* chosen = MoveToBottom(&tasks.list, a);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->saveName, QByteArray("B"));
    // The failed A goes to the end as a waiting task and B runs in its place. The flags are
    // numbered anew: the first task behind the running one gets 0, so C drops from 1 to 0 and A
    // gets 1.
    EXPECT_EQ(tasks.Order(), QStringLiteral("B:1:0 C:0:0 A:0:1"));

    Tasks alone;
    Task* only = alone.Add("A", TaskDownloading);
    EXPECT_EQ(MoveToBottom(&alone.list, only), only) << "the only task starts again at once";
    EXPECT_EQ(alone.Order(), QStringLiteral("A:1:0"));
}

TEST(DownloadQueue, QuickTopOnlyBehindARunningTask)
{
    Tasks tasks;
    tasks.Add("A", TaskStopped);
    tasks.Add("B", TaskDownloading);
    Task* c = tasks.Add("C", TaskWaiting);
    Task* d = tasks.Add("D", TaskWaiting);
    // Receives the task that stood directly behind the running one and had to make way, so a
    // caller can update that one too.
    Task* displaced = nullptr;
    EXPECT_FALSE(MoveBehindRunning(&tasks.list, c, &displaced)) << "already next";
    EXPECT_FALSE(MoveBehindRunning(&tasks.list, tasks.list.at(0), &displaced)) << "finished";
    EXPECT_FALSE(MoveBehindRunning(&tasks.list, tasks.list.at(1), &displaced)) << "running";
    ASSERT_TRUE(MoveBehindRunning(&tasks.list, d, &displaced));
    EXPECT_EQ(displaced, c);
    // D takes the place behind B with flag 0, and C moves back one place with flag 1. The stopped
    // A in front of the running task is not touched.
    EXPECT_EQ(tasks.Order(), QStringLiteral("A:2:0 B:1:0 D:0:0 C:0:1"));

    Tasks idle;
    idle.Add("A", TaskWaiting);
    Task* b = idle.Add("B", TaskWaiting);
    EXPECT_FALSE(MoveBehindRunning(&idle.list, b, &displaced)) << "nothing runs";
}

TEST(DownloadQueue, SwapKeepsFlagsAndCountersWithTheirPlaces)
{
    Tasks tasks;
    Task* a = tasks.Add("A", TaskWaiting, 10);
    Task* b = tasks.Add("B", TaskStopped, 20);
    // Every value differs between the two tasks, so the checks after the swap can tell what moved
    // with the task and what stayed with its place.
    a->orderFlag = 1;
    a->lastBytes = 5;
    b->orderFlag = 0;
    b->lastBytes = 20;
    b->lastPercent = 100;
    b->timerId = 7;
    b->writtenPath = QStringLiteral("/rec/B(1).mp4");
    a->lastError = -50;
    // The last argument chooses the direction: true looks up the list, false looks down. At either
    // end there is no neighbour and the result is null.
    EXPECT_EQ(Neighbour(tasks.list, a, true), nullptr);
    EXPECT_EQ(Neighbour(tasks.list, b, false), nullptr);
    ASSERT_EQ(Neighbour(tasks.list, a, false), b);
    // The Task objects stay where they are and exchange contents. Name, state, files, timer,
    // written path and error cross over, while orderFlag, lastBytes and lastPercent stay. A
    // pointer to a therefore means the task "B" afterwards.
    SwapTask(a, b);
    EXPECT_EQ(a->saveName, QByteArray("B"));
    EXPECT_EQ(a->state, TaskStopped);
    EXPECT_EQ(a->timerId, 7);
    EXPECT_EQ(a->fileList->GetTotalSize(), 20u);
    EXPECT_EQ(a->orderFlag, 1);
    EXPECT_EQ(a->lastBytes, 5u);
    EXPECT_EQ(b->saveName, QByteArray("A"));
    EXPECT_EQ(b->lastPercent, 100);
    EXPECT_EQ(a->writtenPath, QStringLiteral("/rec/B(1).mp4")) << "the file a task wrote goes with it";
    EXPECT_EQ(b->lastError, -50);
    EXPECT_TRUE(b->writtenPath.isEmpty());
}

// The "&" of a folder such as "R&D" is not escaped in a locator. The path may therefore not be cut
// at the first "&": it runs to "&filename=" or to the end. Without a pathname the folder is empty.
TEST(DownloadQueue, TheFolderOfALocatorIsReadAsTheLibraryWritesIt)
{
    const struct
    {
        const char* locator;
        const char* folder;
    } cases[] = {
        {"filew://local/type=rec&format=mp4&merge=true&pathname=/home/op/R&D", "/home/op/R&D"},
        {"filew://local/type=rec&format=mp4&pathname=/home/op/R&D&filename=a.mp4", "/home/op/R&D"},
        {"filew://local/type=rec&format=mp4", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocatorFolder(c.locator), QString::fromUtf8(c.folder)) << c.locator;
}

TEST(DownloadQueue, ListedFlagsAndWholePercent)
{
    Tasks tasks;
    tasks.Add("A", TaskDownloading, 1000)->lastBytes = 500;
    tasks.Add("B", TaskWaiting, 1000);
    tasks.Add("C", TaskWaiting, 1000);
    EXPECT_EQ(ListedOrderFlag(tasks.list, 0), 0);
    EXPECT_EQ(ListedOrderFlag(tasks.list, 1), 0) << "directly after the running task";
    EXPECT_EQ(ListedOrderFlag(tasks.list, 2), 1);
    EXPECT_EQ(NextWaiting(tasks.list, 0), 1);
    // The search looks only behind the given index and does not wrap round: index 1 still waits,
    // yet the answer is -1.
    EXPECT_EQ(NextWaiting(tasks.list, 2), -1);

    DownloadRecManager::TaskMap store;
    store[1][1] = tasks.list;
    // Progress is weighed by bytes over all tasks, and integer division rounds down: 50000 / 3000
    // gives 16.
    EXPECT_EQ(WholeProgress(store), 500 * 100 / 3000);
    // a running task at its expected size stays below 100 until it reports completion
    Tasks full;
    Task* f = full.Add("F", TaskDownloading, 1000);
    // By bytes alone this would be 1000 x 100 / 1000 = 100, so the 99 has to come from the running
    // state.
    f->lastBytes = 1000;
    f->lastPercent = 99;
    store[1][1] = full.list;
    EXPECT_EQ(WholeProgress(store), 99);
    // Bytes and lastPercent stay as they were. Only the state changes, and that releases the full
    // 100.
    f->state = TaskStopped;
    EXPECT_EQ(WholeProgress(store), 100);
    // With no tasks the total size is 0, which must not become a divisor. The answer is 100.
    store[1][1].clear();
    EXPECT_EQ(WholeProgress(store), 100) << "nothing to count";
}
