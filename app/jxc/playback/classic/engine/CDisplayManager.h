#pragma once

#include "playback/classic/engine/PlaybackSeekTarget.h"

#include "base/JXCDispatcher.h"

#include "JXBase/CJXTime.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QObject>

#include <map>
#include <mutex>

class CJXFileDesc;
class CJXFileDescList;
class CJXString;
class CPlaybackTime;
class CSeekTimeThread;
class CSmartSeekTimeThread;
class IJXCallback;
class IJXRef;
class IVMSDataPRE;
class QByteArray;
class SearchManager;
class VMSDataPBGrid;
struct PlaybackEventItem;
namespace ZODUD {
class RenderView;
class VideoDisplayPanel;
} // namespace ZODUD

// The player engine of the classic playback page: one record player per window of the page's video panel,
// all of them in one synchronous player task, with the windows' records, the play controls and the seek and
// time threads. Every operation runs on the GUI thread except SeekTime, Resume and GetPlaybackTime, which
// the threads call too; the window table never changes shape after construction, so look-ups take no lock.
class CDisplayManager : public QObject, public JXCDispatcher, public PlaybackSeekTarget
{
    Q_OBJECT

public:
    explicit CDisplayManager(int windowCount, QObject* parent = nullptr);
    ~CDisplayManager() override;

    // A process-wide engine of 9 windows, made on the first request; the release deletes it.
    static CDisplayManager* GetInstance();
    static void ReleaseInstance();

    // Construction and wiring.
    void SetDisplayPanel(ZODUD::VideoDisplayPanel* panel);
    ZODUD::VideoDisplayPanel* GetDisplayPanel() const { return m_panel; }
    void SetSearchManager(SearchManager* manager) { m_searchManager = manager; }
    SearchManager* GetSearchManager() const { return m_searchManager; }
    using PageCallback = void (*)(void*);
    void SetPageCallback(PageCallback callback, void* context);
    int GetWindowCount() const { return m_windowCount; }
    int GetCurrentWindow() const { return m_currentWindow; }
    bool SetCurrentWindow(int window);

    // Window table.
    VMSDataPBGrid* GetWindowData(int window) const;
    JXPLAYER GetWindowPlayer(int window) const;
    CJXFileDescList* GetWindowFiles(int window) const;
    VMSDataPBGrid* CreateWindowData(int window);
    int SetWindowChannel(int window, uint32_t channelId, uint32_t groupId, uint32_t deviceId,
                         uint32_t channelIndex);
    // The record owns the list from now on; -1 for a window outside the table.
    int SetWindowFiles(int window, CJXFileDescList* files);
    int SetWindowEvents(int window, QList<PlaybackEventItem*>* events);
    int GetCurrentFile(int window, CJXFileDesc& file) const;
    uint32_t GetChanID(int window) const;
    uint32_t GetCurrentChanID() const;
    int FindWindowByPlayer(JXPLAYER player) const;
    VMSDataPBGrid* FindWindowByChannel(uint32_t channelId) const;
    // Where the list plays from for the time (PlayerEngineRules::StartTimeInFiles).
    static bool GetStartTime(const CJXFileDescList* files, const CJXTime* time, CJXTime& out);
    // The list's first file starts no earlier than the window's search start.
    void RaiseFirstStart(CJXFileDescList* files, int window);
    void SwapWindows(int first, int second);
    // Every window's clip start mark cleared (a tab change starts without one).
    void ClearWindowMarks();

    // Playing and closing.
    int PlayFiles(int window, const CJXTime* time, bool local, bool sync, const char* key);
    int CloseWindow(int window);
    void Refresh(int window);
    void RefreshWindows(int start);

    // Play controls (window -1 or synchronous play: the task and every window).
    int SetPause(int window, bool pause);
    int Resume(int window) override;
    bool StepFrame(int window, bool restart);
    int StepFrameBack(int window);
    int SeekTime(int window, const CJXTime* time) override;
    int SeekPlayerTime(int window, const CJXTime* time);
    int SyncPlay(const CJXTime* time, bool on);
    bool IsSyncPlay() const { return m_syncPlay; }
    void SetSyncFlag(bool on) { m_syncPlay = on; }
    int SetPlayBackMode(int window, int mode);
    int PlayForward(int window);
    int PlayBackward(int window);
    int SetSpeed(int window, int level);
    int Faster(int window);
    int Slower(int window);
    int GetSpeedLevel(int window) const;
    int GetDirection(int window) const;

    // State queries and flags.
    int GetPlayState(int window) const;
    int SetPlayState(int window, int state);
    bool IsAnyPlaying() const;
    int CountPlaying() const;
    int SetDirection(int window, int direction);
    int SetSpeedLevel(int window, int level);
    int SetLocal(int window, bool local);
    int SetListening(int window, bool on);
    bool IsListening(int window) const;
    bool IsCurrentListening() const;
    int SetRecordStatus(int window, int status);
    int GetRecordStatus(int window) const;
    int SetTalkStatus(int window, int status);
    int GetTalkStatus(int window) const;
    int GetPlaybackTime(int window, CJXTime& time) override;
    int ReadPlaybackTime(int window, CJXTime& time);
    int GetPlayerState(int window, uint32_t* flags) const;

    // Sound, picture and the loading time-out.
    int StartListen(int window, int volume, bool mark);
    int StopListen(int window, bool clear);
    int GetListenWindow() const { return m_listenWindow; }
    int SetVolume(int window, int volume);
    int Snapshot(int window, int option, const char* locator, QString* path, int kind);
    int SetDisplayScale(int window, int mode, float ratio);
    void SetLoadTimeout(int window, uint32_t ms);
    bool IsLoadTimedOut(int window);
    void CheckPosition(int window, int position);

    // Clip marks and drawing, on the current window.
    VMSDataPBGrid* setClipStartPos();
    VMSDataPBGrid* setClipEndPos();
    CJXTime* GetClipStart() const;
    CJXTime* GetClipEnd() const;
    bool IsClipStartSet() const;
    int StartDrawGeometry(int kind, int flag);
    int StopDrawGeometry();
    int GetGeometry(int kind, QByteArray* geometry);

    // Seek and time threads.
    void QueueSeek(int window, const CJXTime& time, bool all);
    bool QueueSmartSeek(int window, const CJXTime& time);
    void ResetSmartSeekMark();
    bool IsSeekPending(const CJXTime& playTime, int direction);
    void SetPollWindow(int window);
    int GetPolledTime(CJXTime& time);
    int FlushWorkers();

signals:
    void onChangeFile(uint window);
    void signalPlayStatusChanged(uint groupId, uint chnId, int status);
    void SignalGridViewChanged(IVMSDataPRE* data, int index);

public slots:
    void OnPBSelectGridViewChanged(IVMSDataPRE* data, int index);

private:
    long OnStreamSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* sender);
    long OnConfigSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* sender);
    void RewriteAddresses(VMSDataPBGrid* record, CJXFileDescList* files);
    ZODUD::RenderView* PlayerView(int window) const;
    bool InRange(int window) const { return window >= 0 && window < m_windowCount; }
    bool AllWindows(int window) const { return m_syncPlay || window == -1; }
    void EmitStoppedIfLast(const VMSDataPBGrid* record, uint32_t groupId, uint32_t chanId);
    static void DeletePlayer(JXPLAYER player);

    ZODUD::VideoDisplayPanel* m_panel = nullptr;
    int m_windowCount;
    JXPLAYERTASK m_task = nullptr;
    int m_currentWindow = -1;
    std::map<int, VMSDataPBGrid*> m_windows;
    std::mutex m_lock;
    SearchManager* m_searchManager = nullptr;
    bool m_syncPlay = false;
    int m_listenWindow = -1;
    PageCallback m_pageCallback = nullptr;
    void* m_pageCallbackContext = nullptr;
    CSmartSeekTimeThread* m_smartSeekThread = nullptr;
    CSeekTimeThread* m_seekThread = nullptr;
    CPlaybackTime* m_timeThread = nullptr;
    IJXCallback* m_configCallback = nullptr;
};
