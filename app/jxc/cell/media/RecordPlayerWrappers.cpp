/*
 * Plays recordings by turning a search result or a local path into a file list and running one
 * open sequence on it. Searched playback, instant playback and local files differ in where the
 * list and the task come from, but all meet in OpenFilePlayer, which hands out a player only after
 * its last step succeeded. The task must exist before a player is created in it; where a failure
 * deletes the task, the player has been stopped first. The remaining functions forward to the
 * library, adding at most a null check or a second call.
 */
#include "cell/media/RecordPlayerWrappers.h"

#include "cell/media/MediaLocators.h"
#include "cell/media/PlayerWrappers.h"
#include "cell/media/SearchWrappers.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "VAZavu/JXPlayerRecord.h"
#include "VAZavu/JXRecordFileDesc.h"

#include <QFileInfo>
#include <QWidget>

namespace {
constexpr int kSynchronousTask = 1;
constexpr int kForwards = 1;

enum class Decoding { Software, Configured };

// Creates the player in the task and plays the files from the start time (or the first file).
int OpenFilePlayer(JXPLAYER* player, JXPLAYERTASK task, QWidget* window, const CJXFileDescList& files,
                   Decoding decoding, const RecordPlayRequest* request)
{
    // The handle stays local until the end, so on failure *player keeps the null its caller wrote.
    // After the creation each step runs only while rc is 0, so the first failing code skips the
    // rest and is the one returned.
    JXPLAYER created = nullptr;
    int rc = JXPlayerCreate(&created, window, task);
    if (rc != 0)
        return rc;
    // Attached before the open and the start, so the observer is in place when playback begins. A
    // request with only one of the two set attaches nothing.
    if (request && request->observer && request->observerFunction)
        rc = JXPlayerAttachStream(created, request->observer, request->observerFunction);
    if (rc == 0)
        rc = JXPlayerOpenFile(created, &files);
    if (rc == 0)
        rc = decoding == Decoding::Software ? JXPlayerEnableHWDecoder(created, 0)
                                            : DAVIrovude::SetEnableHWDecoder(created);
    if (rc == 0 && request)
        rc = JXPlayerSetKey(created, request->key1.constData(), request->key2.constData(),
                            request->key3.constData());
    if (rc == 0)
        rc = JXPlayerStart(created);
    // The seek comes after the start, the same order as in StartPlayerAt. A request plays from its
    // timeStart, which may lie inside a file; without one the first file of the list is the
    // target.
    if (rc == 0)
        rc = request ? JXPlayerSeekTime(created, request->timeStart)
                     : JXPlayerSeekFile(created, files.GetHead());
    if (rc == 0)
        rc = JXPlayerSetPlayBackMode(created, kForwards);
    if (rc != 0) {
        StopPlayer(&created);
        return rc;
    }
    *player = created;
    return CELL_OK;
}

int Seconds(const CJXTime& from, const CJXTime& to)
{
    // The span is divided as an integer, so part seconds are dropped: 90,500 gives 90.
    return static_cast<int>(CJXTime::GetTimeSpan(to, from) / 1000);
}
} // namespace

int StartRecordPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const RecordPlayRequest& request,
                      CJXFileDescList* files)
{
    if (!player || !task || !files)
        return CELL_ERR_ARGUMENT;
    *player = nullptr;
    // The failure output of SearchRecords is not requested, so a failed search and an empty one
    // both end as CELL_ERR_NOT_FOUND.
    if (SearchRecords(request, files) != 0)
        return CELL_ERR_NOT_FOUND;
    // Only a null handle gets a new task. The next cell that passes the same variable finds it set
    // and joins that task.
    if (!*task) {
        const int rc = JXPlayerTaskCreate(task, kSynchronousTask);
        if (rc != 0)
            return rc;
    }
    return OpenFilePlayer(player, *task, window, *files, Decoding::Software, &request);
}

int StartInstantPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window,
                       const RecordPlayRequest& request, InstantPlaybackSegments* segments)
{
    if (!player || !task || !segments)
        return CELL_ERR_ARGUMENT;
    *player = nullptr;
    *task = nullptr;
    CJXFileDescList files;
    if (SearchRecords(request, &files) != 0)
        return CELL_ERR_NOT_FOUND;
    return OpenInstantPlayer(player, task, window, files, request, segments);
}

int OpenInstantPlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const CJXFileDescList& files,
                      const RecordPlayRequest& request, InstantPlaybackSegments* segments)
{
    if (!player || !task || !segments)
        return CELL_ERR_ARGUMENT;
    *player = nullptr;
    *task = nullptr;
    // Besides giving the not-found code, this guarantees the head element that the segment start
    // is read from below.
    if (files.IsEmpty())
        return CELL_ERR_NOT_FOUND;
    JXPLAYERTASK created = nullptr;
    int rc = JXPlayerTaskCreate(&created, kSynchronousTask);
    if (rc != 0)
        return rc;
    rc = OpenFilePlayer(player, created, window, files, Decoding::Configured, &request);
    if (rc != 0) {
        // the task was made for this player alone
        JXPlayerTaskDelete(created);
        return rc;
    }
    *task = created;
    // Written only once the player is open, so a failed call leaves the segments as they were.
    segments->start = files.GetHead()->GetTimeS();
    segments->begins.clear();
    segments->ends.clear();
    // Files of 10:00:00-10:05:00 and 10:07:00-10:10:00 give begins 0, 420 and ends 300, 600; the
    // recording gap shows as the distance from 300 to 420.
    for (const CJXFileDesc* file : files) {
        segments->begins << Seconds(segments->start, file->GetTimeS());
        segments->ends << Seconds(segments->start, file->GetTimeE());
    }
    return CELL_OK;
}

int StartLocalFilePlayer(JXPLAYER* player, JXPLAYERTASK* task, QWidget* window, const QString& filePath)
{
    if (!player || !task)
        return CELL_ERR_ARGUMENT;
    *player = nullptr;
    *task = nullptr;
    CJXFileDescList files;
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    // The suffix was lowered first, so CLIP.MP4 is tested as mp4. A suffix that is not playable
    // leaves the list empty, and the code of JXRecordGetFileDesc then decides whether the function
    // goes on.
    if (IsPlayableRecordSuffix(suffix)) {
        auto* file = new CJXFileDesc;
        file->SetUri(LocalFileReadLocator(filePath).constData());
        files.Add(file);
    }
    int rc = JXRecordGetFileDesc(&files);
    if (rc != 0)
        return rc;
    JXPLAYERTASK created = nullptr;
    rc = JXPlayerTaskCreate(&created, kSynchronousTask);
    if (rc != 0)
        return rc;
    rc = OpenFilePlayer(player, created, window, files, Decoding::Configured, nullptr);
    // OpenFilePlayer has already stopped its player here, so the task is deleted last, and *task
    // is still null.
    if (rc != 0) {
        JXPlayerTaskDelete(created);
        return rc;
    }
    *task = created;
    return CELL_OK;
}

int PlayerPause(JXPLAYER player)
{
    return JXPlayerPause(player);
}

int PlayerResume(JXPLAYER player)
{
    return JXPlayerResume(player);
}

int PlayerSeekFile(JXPLAYER player, const CJXFileDesc* file)
{
    return JXPlayerSeekFile(player, file);
}

int PlayerSetPlayBackMode(JXPLAYER player, int mode)
{
    return JXPlayerSetPlayBackMode(player, mode);
}

int PlayerSetSpeed(JXPLAYER player, int speed)
{
    return JXPlayerSetSpeed(player, speed);
}

int PlayerStep(JXPLAYER player)
{
    return JXPlayerStep(player, 0);
}

int GetPlayerStateAndTime(JXPLAYER player, uint32_t* state, CJXTime* time)
{
    // The time is asked only after the state was read; when the state fails, *time is not written.
    const int rc = JXPlayerGetState(player, state);
    return rc != 0 ? rc : JXPlayerGetPlaybackTime(player, time);
}

int StartPlayerAt(JXPLAYER player, const CJXTime& time)
{
    // A failed seek is returned with the player already started; stopping it is left to the
    // caller.
    const int rc = JXPlayerStart(player);
    return rc != 0 ? rc : JXPlayerSeekTime(player, time);
}

int PlayerTaskCreate(JXPLAYERTASK* task, int mode)
{
    return JXPlayerTaskCreate(task, mode);
}

int PlayerTaskDelete(JXPLAYERTASK* task)
{
    if (!task)
        return CELL_ERR_ARGUMENT;
    // A null handle counts as deleted. The handle is cleared even when the library reports an
    // error, so it cannot be used or deleted again through this variable.
    const int rc = *task ? JXPlayerTaskDelete(*task) : CELL_OK;
    *task = nullptr;
    return rc;
}

int PlayerTaskPause(JXPLAYERTASK task)
{
    return JXPlayerTaskPause(task);
}

int PlayerTaskResume(JXPLAYERTASK task)
{
    return JXPlayerTaskResume(task);
}

int PlayerTaskSetPlayBackMode(JXPLAYERTASK task, int mode)
{
    return JXPlayerTaskSetPlayBackMode(task, mode);
}

int PlayerTaskSetSpeed(JXPLAYERTASK task, int speed)
{
    return JXPlayerTaskSetSpeed(task, speed);
}

int PlayerTaskSync(JXPLAYERTASK task, const CJXTime& time, bool on)
{
    return JXPlayerTaskSync(task, time, on ? 1 : 0);
}

int PlayerTaskGetSpeed(JXPLAYERTASK* task, int* speed)
{
    return JXPlayerTaskGetSpeed(task, speed);
}

int PlayerTaskSeekTime(JXPLAYERTASK task, const CJXTime& time)
{
    return JXPlayerTaskSeekTime(task, time);
}
