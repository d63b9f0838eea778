// Record playback calls on player handles, and the synchronous playback tasks.
#include "VAZavu/JXPlayerRecord.h"

#include "CJXRecordPlayer.h"

#include "player/JXPlayerHandle.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <vector>

// A group of players driven together. Speed, mode and pause are remembered here so that a player
// opening its files later can take them over, which happens only while sync is set.
struct JXPlayerTaskHandle
{
    std::vector<JXPLAYER> players;
    int speed = 1;
    int mode = 1;
    bool paused = false;
    bool sync = false;
};

namespace {

std::mutex g_tasksMutex; // guards the task set and every task's fields
std::unordered_set<JXPLAYERTASK> g_tasks;

// Null for an unknown player as well as for one that has not opened recordings yet; most callers
// turn either case into JXPLAYER_ERR_NOT_OPEN.
CJXRecordPlayer* Record(JXPLAYER player)
{
    return JXPlayerIsKnown(player) ? RecordOf(player) : nullptr;
}

// Acts on every record player of the task. Under the lock, so that no player leaves (and goes) meanwhile;
// the actions only set what the players' threads read.
template <class Action> int ForEachMember(JXPLAYERTASK task, Action action)
{
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    // The lookup compares the handle's value without dereferencing it, so a null or already
    // deleted task is refused before its fields are touched.
    if (!g_tasks.count(task))
        return JXPLAYER_ERR_ARGUMENT;
    int result = JXPLAYER_OK;
    for (JXPLAYER player : task->players) {
        CJXRecordPlayer* member = Record(player);
        // A member without recordings counts as success, so it does not spoil the result for the
        // others.
        const int rc = member ? action(member) : JXPLAYER_OK;
        // The first error is the one returned, but the loop goes on so that the remaining players
        // still get the action.
        if (rc != JXPLAYER_OK && result == JXPLAYER_OK)
            result = rc;
    }
    return result;
}

} // namespace

void JXPlayerTaskJoin(JXPLAYERTASK task, JXPLAYER player)
{
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    if (task && g_tasks.count(task))
        task->players.push_back(player);
}

// Takes out every entry of this player, even if it joined more than once. An unknown task is
// ignored.
void JXPlayerTaskLeave(JXPLAYERTASK task, JXPLAYER player)
{
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    if (task && g_tasks.count(task))
        task->players.erase(std::remove(task->players.begin(), task->players.end(), player),
                            task->players.end());
}

// Makes the record player on the first call and reuses it afterwards, then loads the files and
// sets speed and direction afresh: back to normal forward play, unless a task in sync dictates
// otherwise.
int JXPlayerOpenFile(JXPLAYER player, const CJXFileDescList* files)
{
    if (!JXPlayerIsKnown(player) || !files)
        return JXPLAYER_ERR_ARGUMENT;
    CJXRecordPlayer* record = RecordOf(player);
    if (!record) {
        auto* made = new CJXRecordPlayer(player->window, player->player.Observers(), &player->player);
        CJXRecordPlayer* expected = nullptr;
        // Two threads may both find no record player. Only one exchange succeeds; the other thread
        // deletes its own object and continues with the winner's, which the failed exchange has
        // stored in expected.
        if (player->record.compare_exchange_strong(expected, made))
            record = made;
        else {
            delete made;
            record = expected;
        }
    }
    const int rc = record->OpenFiles(*files);
    if (rc != JXPLAYER_OK)
        return rc;
    int speed = 1;
    int mode = 1;
    bool paused = false;
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        // a player that joins a task playing in step takes its speed, direction and pause
        if (player->task && g_tasks.count(player->task) && player->task->sync) {
            speed = player->task->speed;
            mode = player->task->mode;
            paused = player->task->paused;
        }
    }
    // The task's values were copied under the lock and are applied after its release, so the
    // record player is not called with g_tasksMutex held here.
    record->SetSpeed(speed);
    record->SetPlayBackMode(mode);
    if (paused)
        record->Pause();
    return JXPLAYER_OK;
}

int JXPlayerSeekTime(JXPLAYER player, const CJXTime& time)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->SeekTime(time.GetTicks()) : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerSeekFile(JXPLAYER player, const CJXFileDesc* file)
{
    CJXRecordPlayer* record = Record(player);
    // A player without recordings is reported before a missing file argument, so
    // JXPLAYER_ERR_NOT_OPEN wins when both apply.
    if (!record)
        return JXPLAYER_ERR_NOT_OPEN;
    return file ? record->SeekFile(file->GetUri().ToByteArray()) : JXPLAYER_ERR_ARGUMENT;
}

int JXPlayerSetSpeed(JXPLAYER player, int speed)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->SetSpeed(speed) : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerGetSpeed(JXPLAYER player, int* speed)
{
    CJXRecordPlayer* record = Record(player);
    if (!record)
        return JXPLAYER_ERR_NOT_OPEN;
    if (!speed)
        return JXPLAYER_ERR_ARGUMENT;
    *speed = record->GetSpeed();
    return JXPLAYER_OK;
}

int JXPlayerSetPlayBackMode(JXPLAYER player, int mode)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->SetPlayBackMode(mode) : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerStep(JXPLAYER player, int /*reserved*/)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->Step() : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerStepI(JXPLAYER player)
{
    return JXPlayerStep(player, 0);
}

int JXPlayerPause(JXPLAYER player)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->Pause() : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerResume(JXPLAYER player)
{
    CJXRecordPlayer* record = Record(player);
    return record ? record->Resume() : JXPLAYER_ERR_NOT_OPEN;
}

int JXPlayerGetPlaybackTime(JXPLAYER player, CJXTime* time)
{
    CJXRecordPlayer* record = Record(player);
    if (!record)
        return JXPLAYER_ERR_NOT_OPEN;
    if (!time)
        return JXPLAYER_ERR_ARGUMENT;
    qint64 ms = 0;
    const int rc = record->GetPlaybackTime(&ms);
    // The caller's time stays untouched unless a picture time was obtained.
    if (rc == JXPLAYER_OK)
        time->SetTicks(ms);
    return rc;
}

int JXPlayerTaskCreate(JXPLAYERTASK* task, int /*mode*/)
{
    if (!task)
        return JXPLAYER_ERR_ARGUMENT;
    auto* made = new JXPlayerTaskHandle();
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    g_tasks.insert(made);
    *task = made;
    return JXPLAYER_OK;
}

// Erasing from the set doubles as the validity check, so a second delete of the same handle is
// refused. The players live on; their task pointers are cleared before the task is freed so that
// none points to released memory.
int JXPlayerTaskDelete(JXPLAYERTASK task)
{
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    if (!task || g_tasks.erase(task) == 0)
        return JXPLAYER_ERR_ARGUMENT;
    for (JXPLAYER player : task->players) {
        if (JXPlayerIsKnown(player))
            player->task = nullptr;
    }
    delete task;
    return JXPLAYER_OK;
}

// The flag is stored in a block of its own because ForEachMember takes the same non-recursive
// mutex and would deadlock if it were still held. An unknown task passes the block unchanged and
// gets its error from ForEachMember.
int JXPlayerTaskPause(JXPLAYERTASK task)
{
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (g_tasks.count(task))
            task->paused = true;
    }
    return ForEachMember(task, [](CJXRecordPlayer* member) { return member->Pause(); });
}

int JXPlayerTaskResume(JXPLAYERTASK task)
{
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (g_tasks.count(task))
            task->paused = false;
    }
    return ForEachMember(task, [](CJXRecordPlayer* member) { return member->Resume(); });
}

int JXPlayerTaskSetSpeed(JXPLAYERTASK task, int speed)
{
    // Checked before anything is stored, since the stored speed is later handed to joining
    // players. -16 and 16 pass; 0 and 17 are refused.
    if (speed == 0 || speed < -16 || speed > 16)
        return JXPLAYER_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (g_tasks.count(task))
            task->speed = speed;
    }
    return ForEachMember(task, [speed](CJXRecordPlayer* member) { return member->SetSpeed(speed); });
}

// Reads the speed last set through the task, 1 at first. A speed set on a single member does not
// show here.
int JXPlayerTaskGetSpeed(JXPLAYERTASK* task, int* speed)
{
    if (!task || !speed)
        return JXPLAYER_ERR_ARGUMENT;
    std::lock_guard<std::mutex> lock(g_tasksMutex);
    if (!g_tasks.count(*task))
        return JXPLAYER_ERR_ARGUMENT;
    *speed = (*task)->speed;
    return JXPLAYER_OK;
}

int JXPlayerTaskSetPlayBackMode(JXPLAYERTASK task, int mode)
{
    // Refused before storing, for the same reason as the speed: a joining player would inherit it.
    if (mode != 1 && mode != -1)
        return JXPLAYER_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (g_tasks.count(task))
            task->mode = mode;
    }
    return ForEachMember(task, [mode](CJXRecordPlayer* member) { return member->SetPlayBackMode(mode); });
}

// The time is converted once, so all members seek to the identical millisecond.
int JXPlayerTaskSeekTime(JXPLAYERTASK task, const CJXTime& time)
{
    const qint64 ms = time.GetTicks();
    return ForEachMember(task, [ms](CJXRecordPlayer* member) { return member->SeekTime(ms); });
}

// Switching on sets the flag and then brings the members to the same moment; it does not push the
// task's speed, direction or pause to them. Switching off only clears the flag, and the time is
// ignored. The lock must be released before the seek takes it again.
int JXPlayerTaskSync(JXPLAYERTASK task, const CJXTime& time, int on)
{
    {
        std::lock_guard<std::mutex> lock(g_tasksMutex);
        if (!g_tasks.count(task))
            return JXPLAYER_ERR_ARGUMENT;
        task->sync = on != 0;
    }
    return on ? JXPlayerTaskSeekTime(task, time) : JXPLAYER_OK;
}
