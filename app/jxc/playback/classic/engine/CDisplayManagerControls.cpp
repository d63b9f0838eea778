// The engine's play controls and its seek and time threads' entry points.
#include "playback/classic/engine/CDisplayManager.h"

#include "playback/classic/engine/CPlaybackTime.h"
#include "playback/classic/engine/CSeekTimeThread.h"
#include "playback/classic/engine/CSmartSeekTimeThread.h"
#include "playback/classic/engine/PlayerEngineRules.h"
#include "playback/classic/engine/VMSDataPBGrid.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/JXClock.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"

#include <QDebug>

namespace {
// Turns the page's play commands into calls on a window's player or on the shared player task,
// then mirrors what was accepted into the window records. In pause and speed commands, window -1
// or synchronous play selects the task instead of one player. Later commands read play state,
// direction and speed level back from the records, so a record must change only with its player.
// Sound belongs to one window at a time through m_listenWindow, while clip marks and drawing
// follow m_currentWindow. Seeks can also be queued to worker threads, which FlushWorkers clears
// and waits for.
constexpr int kStuckChecks = 10;
// Interval between two looks at a worker's busy state in FlushWorkers.
constexpr int kWorkerWaitMs = 10;
} // namespace

// The player call comes first and the recorded state follows on success, so a refused pause leaves
// the old state standing. In synchronous play the window number is ignored: SetPause(3, true)
// pauses the task and marks each window that has a player as paused.
int CDisplayManager::SetPause(int window, bool pause)
{
    const int state = pause ? VMSDataPBGrid::kPaused : VMSDataPBGrid::kPlaying;
    if (AllWindows(window)) {
        if (!m_task)
            return -1;
        const int result = pause ? JXPlayerTaskPause(m_task) : JXPlayerTaskResume(m_task);
        if (result != 0)
            return -1;
        // Windows without a player keep their state: CountPlaying and IsAnyPlaying look at the
        // state alone and would otherwise count empty windows.
        for (const auto& entry : m_windows) {
            if (entry.second && entry.second->GetPlayer())
                entry.second->SetPlayState(state);
        }
        return 0;
    }
    // the window's own player: acting on the current window's would resume the wrong player once the
    // operator switched windows while a seek waited
    VMSDataPBGrid* record = GetWindowData(window);
    if (!record || !m_task)
        return -1;
    JXPLAYER player = record->GetPlayer();
    if (!player)
        return -1;
    const int result = pause ? JXPlayerPause(player) : JXPlayerResume(player);
    if (result != 0)
        return -1;
    record->SetPlayState(state);
    return 0;
}

int CDisplayManager::Resume(int window)
{
    return SetPause(window, false);
}

// True means that one frame was stepped. The restart path starts the player again, reapplies the
// display scale and returns false, so false is not by itself a failure.
bool CDisplayManager::StepFrame(int window, bool restart)
{
    VMSDataPBGrid* record = GetWindowData(window);
    JXPLAYER player = record ? record->GetPlayer() : nullptr;
    if (!player)
        return false;
    if (restart) {
        JXPlayerStart(player);
        DAVIrovude::SetDisplayScale(player);
        return false;
    }
    if (JXPlayerStep(player, 0) != 0)
        return false;
    // The stepping state tells CheckPosition that the picture stands still on purpose, and makes
    // SetSpeed pause the player again after a change.
    record->SetPlayState(VMSDataPBGrid::kStepping);
    return true;
}

int CDisplayManager::StepFrameBack(int)
{
    return 0;
}

// Synchronous play is not consulted here: a window number moves that window's player alone, and
// the caller passes -1 to move the task. The task's own result code is returned for -1, while a
// single player's failures are folded into -1.
int CDisplayManager::SeekTime(int window, const CJXTime* time)
{
    if (!time)
        return -1;
    if (window == -1)
        return JXPlayerTaskSeekTime(m_task, *time);
    JXPLAYER player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return JXPlayerSeekTime(player, *time) == 0 ? 0 : -1;
}

// Unlike SeekTime, this hands back the player's own result code and has no task form.
int CDisplayManager::SeekPlayerTime(int window, const CJXTime* time)
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player || !time)
        return -1;
    return JXPlayerSeekTime(player, *time);
}

// Returns -10 without a task and otherwise the task's own code on failure. A null time is passed
// on as a default-constructed CJXTime.
int CDisplayManager::SyncPlay(const CJXTime* time, bool on)
{
    if (!m_task)
        return -10;
    const int result = JXPlayerTaskSync(m_task, time ? *time : CJXTime(), on ? 1 : 0);
    if (result != 0)
        return result;
    // The flag changes only after the task has accepted, because AllWindows routes later pause and
    // speed commands by it. Switching on then brings the windows to the common level 0, since they
    // may have run at different levels before.
    m_syncPlay = on;
    if (on)
        SetSpeed(-1, 0);
    return 0;
}

// The mode doubles as the recorded direction: 1 is forward and -1 backward. Only -1 selects the
// task here, even in synchronous play, so PlayForward and PlayBackward translate the window number
// first.
int CDisplayManager::SetPlayBackMode(int window, int mode)
{
    if (window == -1) {
        const int result = JXPlayerTaskSetPlayBackMode(m_task, mode);
        if (result == 0) {
            for (const auto& entry : m_windows) {
                if (entry.second)
                    entry.second->SetDirection(mode);
            }
        }
        return result;
    }
    VMSDataPBGrid* record = GetWindowData(window);
    JXPLAYER player = record ? record->GetPlayer() : nullptr;
    if (!player)
        return -1;
    const int result = JXPlayerSetPlayBackMode(player, mode);
    if (result == 0)
        record->SetDirection(mode);
    return result;
}

// Changes mode and speed only when the window was running backward, then resumes in either case.
// For example, direction -1 at level 3 becomes direction 1 at level 0, while a forward window
// keeps its level and just resumes.
int CDisplayManager::PlayForward(int window)
{
    const int target = m_syncPlay ? -1 : window;
    if (GetDirection(window) == -1) {
        // The mode goes first because SetSpeed reads the recorded direction and goes on to its
        // forward steps only when that is 1.
        SetPlayBackMode(target, 1);
        SetSpeed(target, 0);
    }
    return Resume(target);
}

// Mirror of PlayForward. With the direction now -1, SetSpeed still sends the speed and records the
// level but returns -1, which is ignored here; the result is that of Resume.
int CDisplayManager::PlayBackward(int window)
{
    const int target = m_syncPlay ? -1 : window;
    if (GetDirection(window) == 1) {
        SetPlayBackMode(target, -1);
        SetSpeed(target, 0);
    }
    return Resume(target);
}

// The level is the step kept in the record, and SpeedValue turns it into the number the player
// takes. A result of -1 does not prove that the speed was refused: it also comes back after an
// accepted speed when the direction is not 1 or the value is below 1.
int CDisplayManager::SetSpeed(int window, int level)
{
    const int value = PlayerEngineRules::SpeedValue(level);
    if (AllWindows(window)) {
        if (JXPlayerTaskSetSpeed(m_task, value) == 0) {
            for (const auto& entry : m_windows) {
                if (entry.second)
                    entry.second->SetSpeedLevel(level);
            }
        }
        // The first window with a player speaks for the whole task: its direction decides whether
        // the forward mode is set, and its play state whether the task is paused again.
        for (const auto& entry : m_windows) {
            VMSDataPBGrid* record = entry.second;
            if (!record || !record->GetPlayer())
                continue;
            if (record->GetDirection() != 1 || value < 1)
                return -1;
            if (JXPlayerTaskSetPlayBackMode(m_task, 1) == 0) {
                for (const auto& other : m_windows) {
                    if (other.second)
                        other.second->SetDirection(1);
                }
                const int state = record->GetPlayState();
                // SetPause also turns a stepping state into a paused one, here for each window
                // that has a player.
                if (state == VMSDataPBGrid::kPaused || state == VMSDataPBGrid::kStepping)
                    SetPause(-1, true);
                return 0;
            }
        }
        return -1;
    }
    if (window < -1)
        return -1;
    // the window's own record and player, as for a pause: the current window's player would take the speed
    // while the level went to the given window's record, and the two windows would show wrong speeds
    VMSDataPBGrid* record = GetWindowData(window);
    JXPLAYER player = record ? record->GetPlayer() : nullptr;
    // A window without a player has nothing to change, which counts as success.
    if (!player)
        return 0;
    // The level is stored only once the player took the speed, so Faster and Slower count on from
    // what is really in effect.
    if (JXPlayerSetSpeed(player, value) == 0)
        record->SetSpeedLevel(level);
    if (record->GetDirection() == 1 && value >= 1) {
        if (JXPlayerSetPlayBackMode(player, 1) == 0) {
            record->SetDirection(1);
            const int state = record->GetPlayState();
            if (state == VMSDataPBGrid::kPaused || state == VMSDataPBGrid::kStepping)
                SetPause(window, true);
            return 0;
        }
    }
    return -1;
}

// Takes the next level from the recorded one, which in synchronous play is that of the first
// window with a player rather than the given window's.
int CDisplayManager::Faster(int window)
{
    return SetSpeed(window, PlayerEngineRules::FasterLevel(GetSpeedLevel(window)));
}

int CDisplayManager::Slower(int window)
{
    return SetSpeed(window, PlayerEngineRules::SlowerLevel(GetSpeedLevel(window)));
}

int CDisplayManager::GetSpeedLevel(int window) const
{
    if (m_syncPlay) {
        // A speed change in synchronous play writes the same level to each record, so the first
        // window with a player can answer for the rest.
        for (const auto& entry : m_windows) {
            if (entry.second && entry.second->GetPlayer())
                return entry.second->GetSpeedLevel();
        }
        return 0;
    }
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetSpeedLevel() : 0;
}

int CDisplayManager::GetDirection(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetDirection() : 1;
}

int CDisplayManager::GetPlayState(int window) const
{
    // For -1 the first window with a player answers, and 0 means that no window has one.
    if (window == -1) {
        for (const auto& entry : m_windows) {
            if (entry.second && entry.second->GetPlayer())
                return entry.second->GetPlayState();
        }
        return 0;
    }
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetPlayState() : 0;
}

// Changes the record alone and sends nothing to the player; SetPause does both. A single window
// needs a player, not just a record.
int CDisplayManager::SetPlayState(int window, int state)
{
    if (window == -1) {
        for (const auto& entry : m_windows) {
            if (entry.second && entry.second->GetPlayer())
                entry.second->SetPlayState(state);
        }
        return 0;
    }
    VMSDataPBGrid* record = GetWindowData(window);
    if (!record || !record->GetPlayer())
        return -1;
    record->SetPlayState(state);
    return 0;
}

// Wider than CountPlaying: a state other than idle is enough, whether or not it is playing, paused
// or stepping.
bool CDisplayManager::IsAnyPlaying() const
{
    for (const auto& entry : m_windows) {
        if (entry.second && entry.second->GetPlayState() != VMSDataPBGrid::kIdle)
            return true;
    }
    return false;
}

int CDisplayManager::CountPlaying() const
{
    int count = 0;
    for (const auto& entry : m_windows) {
        const int state = entry.second ? entry.second->GetPlayState() : 0;
        if (state == VMSDataPBGrid::kPlaying || state == VMSDataPBGrid::kPaused ||
            state == VMSDataPBGrid::kStepping)
            ++count;
    }
    return count;
}

namespace {
// Runs the setter on every record (window -1) or on the one window; -1 for a single window without one.
template <class Setter>
int ForRecords(const std::map<int, VMSDataPBGrid*>& windows, VMSDataPBGrid* single, int window, Setter setter)
{
    // The callers look up the single record before the call even for -1; it is not used in that
    // case.
    if (window == -1) {
        for (const auto& entry : windows) {
            if (entry.second)
                setter(entry.second);
        }
        return 0;
    }
    if (!single)
        return -1;
    setter(single);
    return 0;
}
} // namespace

// Only records the direction. SetPlayBackMode is the call that also turns the player.
int CDisplayManager::SetDirection(int window, int direction)
{
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->SetDirection(direction); });
}

int CDisplayManager::SetSpeedLevel(int window, int level)
{
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->SetSpeedLevel(level); });
}

int CDisplayManager::SetLocal(int window, bool local)
{
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->SetIsLocal(local); });
}

// Sets the mark without touching the sound: StartListen and StopListen switch the player and
// m_listenWindow.
int CDisplayManager::SetListening(int window, bool on)
{
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->SetListening(on); });
}

bool CDisplayManager::IsListening(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record && record->IsListening();
}

bool CDisplayManager::IsCurrentListening() const
{
    return IsListening(m_currentWindow);
}

int CDisplayManager::SetRecordStatus(int window, int status)
{
    // The qualified name picks the base class's version without virtual dispatch. GetRecordStatus
    // has to use the same one, or the two could work on different values.
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->IVMSDataPanelGrid::SetRecordStatus(status); });
}

int CDisplayManager::GetRecordStatus(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->IVMSDataPanelGrid::GetRecordStatus() : 0;
}

int CDisplayManager::SetTalkStatus(int window, int status)
{
    return ForRecords(m_windows, GetWindowData(window), window,
                      [=](VMSDataPBGrid* r) { r->IVMSDataPanelGrid::SetTalkStatus(status); });
}

int CDisplayManager::GetTalkStatus(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->IVMSDataPanelGrid::GetTalkStatus() : 0;
}

// Emptying the time first keeps a caller from taking an older value for the play time when the
// read fails.
int CDisplayManager::GetPlaybackTime(int window, CJXTime& time)
{
    time.Empty();
    return ReadPlaybackTime(window, time);
}

// Without a player the caller's time stays as it was, unlike in GetPlaybackTime.
int CDisplayManager::ReadPlaybackTime(int window, CJXTime& time)
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return JXPlayerGetPlaybackTime(player, &time);
}

int CDisplayManager::GetPlayerState(int window, uint32_t* flags) const
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player || !flags)
        return -1;
    return JXPlayerGetState(player, flags);
}

// Moves the sound to the window. With window 2 heard, StartListen(5, volume, true) silences 2,
// switches 5 on, sets its volume and marks its record.
int CDisplayManager::StartListen(int window, int volume, bool mark)
{
    if (window < 0)
        return -1;
    // Passing false leaves the former window's listening mark set, so the mark can outlast the
    // sound.
    if (m_listenWindow >= 0)
        StopListen(m_listenWindow, false);
    // StopListen returns before its own reset when the former window has no player left, so the
    // number is cleared here too. If the new window then fails, no window counts as heard.
    m_listenWindow = -1;
    VMSDataPBGrid* record = GetWindowData(window);
    JXPLAYER player = record ? record->GetPlayer() : nullptr;
    if (!player || JXPlayerListen(player, 1) != 0)
        return -1;
    m_listenWindow = window;
    SetVolume(window, volume);
    if (mark)
        record->SetListening(true);
    return 0;
}

// Window -1 means the window now heard. On failure both m_listenWindow and the record's mark stay
// unchanged.
int CDisplayManager::StopListen(int window, bool clear)
{
    if (window == -1)
        window = m_listenWindow;
    VMSDataPBGrid* record = GetWindowData(window);
    JXPLAYER player = record ? record->GetPlayer() : nullptr;
    if (!player || JXPlayerListen(player, 0) != 0)
        return -1;
    m_listenWindow = -1;
    if (clear)
        record->SetListening(false);
    return 0;
}

int CDisplayManager::SetVolume(int window, int volume)
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player)
        return -1;
    // The cast keeps the low 16 bits, so callers must stay within 0 to 65535: 65536 would arrive
    // as 0.
    return JXPlayerSetVolume(player, static_cast<uint16_t>(volume));
}

int CDisplayManager::Snapshot(int window, int option, const char* locator, QString* path, int kind)
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return JXPlayerSnapshot(player, option, locator, path, kind);
}

int CDisplayManager::SetDisplayScale(int window, int mode, float ratio)
{
    JXPLAYER player = GetWindowPlayer(window);
    if (!player)
        return -1;
    return JXPlayerSetDisplayScale(player, mode, ratio);
}

void CDisplayManager::SetLoadTimeout(int window, uint32_t ms)
{
    if (VMSDataPBGrid* record = GetWindowData(window))
        record->LoadTimeout().Setup(ms);
}

// A window without a record never counts as timed out.
bool CDisplayManager::IsLoadTimedOut(int window)
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record && record->LoadTimeout().Check(0, false);
}

// Meant to be called repeatedly with the window's current position. An unchanged position while
// playing raises a counter, and at the limit the window seeks to the start of its next file.
// Synchronous play is left out, as the jump would move this window alone.
void CDisplayManager::CheckPosition(int window, int position)
{
    VMSDataPBGrid* record = GetWindowData(window);
    if (m_syncPlay || !record)
        return;
    // a paused or stepping window stands still on purpose: only a playing one is stuck
    if (record->GetPlayState() != VMSDataPBGrid::kPlaying) {
        // The position is still tracked and the count cleared, so a pause after seven unchanged
        // checks does not leave a window three checks short of a jump when it plays again.
        record->SetCurPos(position);
        record->SetCurPosTick(0);
        return;
    }
    if (position != record->GetCurPos()) {
        record->SetCurPos(position);
        record->SetCurPosTick(0);
        return;
    }
    // With the count rising by one from 0, ten unchanged checks bring it to 10 and the next one
    // jumps. The jump does not clear it; a changed position or a state other than playing does.
    if (record->GetCurPosTick() < kStuckChecks) {
        record->CurPosTickSelfIncrease();
        return;
    }
    // the play time stood still for ten checks: jump to the next file
    CJXFileDesc current;
    CJXFileDescList* files = record->GetFileList();
    if (GetCurrentFile(window, current) != 0 || !files)
        return;
    // The bound leaves out the last file, which has no successor: with three files, i takes 0 and
    // 1, and a window stuck in the third stays where it is.
    for (int i = 0; i + 1 < files->GetCount(); ++i) {
        const CJXFileDesc* file = files->GetAt(i);
        // Both the URI and the start time must match, so entries that share one of the two are not
        // confused.
        if (file->GetUri() == current.GetUri() && file->GetTimeS() == current.GetTimeS()) {
            const CJXTime next = files->GetAt(i + 1)->GetTimeS();
            SeekTime(window, &next);
            return;
        }
    }
}

// Puts the current window's play time into its record as the clip start. Null means that the
// current window has no record.
VMSDataPBGrid* CDisplayManager::setClipStartPos()
{
    VMSDataPBGrid* record = GetWindowData(m_currentWindow);
    if (!record)
        return nullptr;
    CJXTime time;
    ReadPlaybackTime(m_currentWindow, time);
    VMSDBG_Printf_f(0x7fff, 1, "CDisplayManager::setClipStartPos", "m_tims: %d-%02d-%02d %02d:%02d:%02d",
                    time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                    time.GetSecond());
    *record->GetClipStart() = time;
    // The flag is true only while a clip is open: setClipEndPos clears it, yet the start time
    // stays readable through GetClipStart.
    record->SetClipStartSet(true);
    return record;
}

VMSDataPBGrid* CDisplayManager::setClipEndPos()
{
    VMSDataPBGrid* record = GetWindowData(m_currentWindow);
    if (!record)
        return nullptr;
    CJXTime time;
    ReadPlaybackTime(m_currentWindow, time);
    qDebug() << "m_time:" << time.GetYear() << time.GetMonth() << time.GetDay() << time.GetHour()
             << time.GetMinute() << time.GetSecond();
    *record->GetClipEnd() = time;
    record->SetClipStartSet(false);
    return record;
}

// Hands out the record's own time object, the one setClipStartPos writes through, so a caller's
// change alters the mark itself.
CJXTime* CDisplayManager::GetClipStart() const
{
    VMSDataPBGrid* record = GetWindowData(m_currentWindow);
    return record ? record->GetClipStart() : nullptr;
}

CJXTime* CDisplayManager::GetClipEnd() const
{
    VMSDataPBGrid* record = GetWindowData(m_currentWindow);
    return record ? record->GetClipEnd() : nullptr;
}

bool CDisplayManager::IsClipStartSet() const
{
    VMSDataPBGrid* record = GetWindowData(m_currentWindow);
    return record && record->IsClipStartSet();
}

int CDisplayManager::StartDrawGeometry(int kind, int flag)
{
    if (!m_panel)
        return -1;
    ZODUD::RenderView* view = PlayerView(m_currentWindow);
    if (!GetWindowPlayer(m_currentWindow) || !view)
        return -1;
    return view->startDrawGeometry(kind, flag);
}

// Without a player or view there is nothing to stop, which still returns 0; only a missing panel
// is an error.
int CDisplayManager::StopDrawGeometry()
{
    if (!m_panel)
        return -1;
    ZODUD::RenderView* view = PlayerView(m_currentWindow);
    if (GetWindowPlayer(m_currentWindow) && view)
        view->stopDrawGeometry();
    return 0;
}

// Unlike StartDrawGeometry, this asks for a view but not for a player.
int CDisplayManager::GetGeometry(int kind, QByteArray* geometry)
{
    ZODUD::RenderView* view = PlayerView(m_currentWindow);
    if (!m_panel || !view)
        return -1;
    view->getGeometryPos(kind, geometry);
    return 0;
}

// Returns once the request is handed to the seek thread; the result of the seek is not reported
// here.
void CDisplayManager::QueueSeek(int window, const CJXTime& time, bool all)
{
    m_seekThread->Push(window, time, all);
}

bool CDisplayManager::QueueSmartSeek(int window, const CJXTime& time)
{
    return m_smartSeekThread->Push(window, time);
}

void CDisplayManager::ResetSmartSeekMark()
{
    // May be called while there is no smart seek thread, whereas QueueSmartSeek needs one.
    if (m_smartSeekThread)
        m_smartSeekThread->ResetMark();
}

bool CDisplayManager::IsSeekPending(const CJXTime& playTime, int direction)
{
    return m_seekThread->IsSeekPending(playTime, direction);
}

void CDisplayManager::SetPollWindow(int window)
{
    m_timeThread->SetWindow(window);
}

int CDisplayManager::GetPolledTime(CJXTime& time)
{
    return m_timeThread->GetTime(time);
}

// Blocks the caller, with no time limit, until the three workers are idle, so a worker must not be
// waiting for the calling thread. The seek thread's pointer stands for all three: when it is null,
// none is touched.
int CDisplayManager::FlushWorkers()
{
    if (!m_seekThread)
        return 0;
    // Clearing comes before the wait, so that requests still queued need not be worked off first.
    m_seekThread->Clear();
    while (m_seekThread->IsBusy())
        JXSleepMS(kWorkerWaitMs);
    m_smartSeekThread->Clear();
    while (m_smartSeekThread->IsBusy())
        JXSleepMS(kWorkerWaitMs);
    m_timeThread->Reset();
    while (m_timeThread->IsBusy())
        JXSleepMS(kWorkerWaitMs);
    return 0;
}
