/*
 * Keeps one record per playback window and opens, seeks and tears down the player that belongs to
 * it. A window needs its file list from SetWindowFiles before PlayFiles, which creates a player on
 * the window's render view and stores it in the record; CloseWindow undoes this. While playing,
 * the player's messages reach OnStreamSignal, which finds the window by its player and updates the
 * current file. m_lock covers the short changes of records and players and is not held while a
 * player is deleted.
 */
#include "playback/classic/engine/CDisplayManager.h"

#include "playback/classic/engine/CPlaybackTime.h"
#include "playback/classic/engine/CSeekTimeThread.h"
#include "playback/classic/engine/CSmartSeekTimeThread.h"
#include "playback/classic/engine/PlayerEngineRules.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXBase/IJXSignal.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXRecordFileDesc.h"

#include <memory>

namespace {
constexpr uint32_t kFileSwitchMessage = JXPLAYER_MSG_FILE;
constexpr int kVideoSettingsKind = 3;
constexpr int kInstanceWindows = 9;
CDisplayManager* s_instance = nullptr;

// The text after "filename=" up to an "/authen=" or "/cloudid=" part, which the cloud address rewrite
// appends: the device named the file without them.
QString FileNameOf(const QString& url)
{
    static const QString kKey = QStringLiteral("filename=");
    const int at = url.indexOf(kKey);
    if (at < 0)
        return QString();
    QString name = url.mid(at + kKey.size());
    // Each cut keeps the text before it, so the two parts may follow the name in either order.
    const int authen = name.indexOf(QStringLiteral("/authen="));
    if (authen >= 0)
        name.truncate(authen);
    const int cloud = name.indexOf(QStringLiteral("/cloudid="));
    if (cloud >= 0)
        name.truncate(cloud);
    return name;
}
} // namespace

CDisplayManager::CDisplayManager(int windowCount, QObject* parent)
    : QObject(parent), JXCDispatcher(QStringLiteral("CDisplayManager"), {}, Main), m_windowCount(windowCount)
{
    // The slots start empty; CreateWindowData fills one when its window is first used.
    for (int i = 0; i < m_windowCount; ++i)
        m_windows[i] = nullptr;
    // The players created in PlayFiles all join this one task, so it has to exist before the first
    // of them.
    JXPlayerTaskCreate(&m_task, m_windowCount);
    m_configCallback = IJXCallback::Create(this, &CDisplayManager::OnConfigSignal);
    SysConfigPage::Attach(m_configCallback);
    m_seekThread = new CSeekTimeThread(this);
    m_timeThread = new CPlaybackTime(this);
    m_smartSeekThread = new CSmartSeekTimeThread(this);
    // The threads receive this manager, so they start last, when the task and the callback are in
    // place.
    m_seekThread->ThreadStart();
    m_timeThread->ThreadStart();
    m_smartSeekThread->ThreadStart();
}

CDisplayManager::~CDisplayManager()
{
    // the threads stop before the lock is taken: one may be inside a seek
    m_seekThread->ThreadStop();
    m_timeThread->ThreadStop();
    m_smartSeekThread->ThreadStop();
    delete m_seekThread;
    delete m_timeThread;
    delete m_smartSeekThread;
    // CloseWindow below still calls FlushWorkers although the threads are gone by then; the null
    // pointers mark that.
    m_seekThread = nullptr;
    m_timeThread = nullptr;
    m_smartSeekThread = nullptr;
    // OnConfigSignal walks the window records, so the callback is detached before they are torn
    // down.
    SysConfigPage::Detach(m_configCallback);
    m_configCallback->Release();
    // players still open are ours: close them so that no decode thread outlives its window
    for (int i = 0; i < m_windowCount; ++i)
        CloseWindow(i);
    std::lock_guard<std::mutex> guard(m_lock);
    // The task goes after the players, which were created on it.
    JXPlayerTaskDelete(m_task);
    m_task = nullptr;
    for (auto& entry : m_windows) {
        if (entry.second)
            entry.second->Release();
        entry.second = nullptr;
    }
}

// Creates the manager on first use. After ReleaseInstance the next call builds a new one, so a
// pointer must not be kept across that.
CDisplayManager* CDisplayManager::GetInstance()
{
    if (!s_instance)
        s_instance = new CDisplayManager(kInstanceWindows);
    return s_instance;
}

void CDisplayManager::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// The panel is borrowed and not deleted here. CloseWindow uses it even from the destructor, so it
// has to outlive the manager or be set to null before.
void CDisplayManager::SetDisplayPanel(ZODUD::VideoDisplayPanel* panel)
{
    m_panel = panel;
}

void CDisplayManager::SetPageCallback(PageCallback callback, void* context)
{
    m_pageCallback = callback;
    m_pageCallbackContext = context;
}

// A negative window or a missing panel leaves the selection as it was.
bool CDisplayManager::SetCurrentWindow(int window)
{
    if (window < 0 || !m_panel)
        return false;
    m_currentWindow = window;
    return true;
}

void CDisplayManager::OnPBSelectGridViewChanged(IVMSDataPRE*, int index)
{
    SetCurrentWindow(index);
}

// -1 stands for the current window, also for the getters that go through here, such as
// GetWindowPlayer, GetWindowFiles and GetChanID. Null means that the window has no record yet.
VMSDataPBGrid* CDisplayManager::GetWindowData(int window) const
{
    if (window == -1)
        window = m_currentWindow;
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second;
}

JXPLAYER CDisplayManager::GetWindowPlayer(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetPlayer() : nullptr;
}

CJXFileDescList* CDisplayManager::GetWindowFiles(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetFileList() : nullptr;
}

// Returns the window's record, creating it on first use; the map keeps the reference that the
// destructor releases. It takes m_lock, which is not recursive, so callers must not hold the lock
// already.
VMSDataPBGrid* CDisplayManager::CreateWindowData(int window)
{
    if (!InRange(window))
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    VMSDataPBGrid*& slot = m_windows[window];
    if (!slot) {
        slot = VMSDataPBGrid::CreateObject();
        slot->SetIndex(window);
    }
    return slot;
}

int CDisplayManager::SetWindowChannel(int window, uint32_t channelId, uint32_t groupId, uint32_t deviceId,
                                      uint32_t channelIndex)
{
    // With -1 this changes the current window's record; only a window number from 0 up can have a
    // new record created.
    VMSDataPBGrid* record = GetWindowData(window);
    if (!record && window >= 0)
        record = CreateWindowData(window);
    if (!record)
        return -1;
    record->SetChanID(channelId);
    record->SetChanIndex(static_cast<int>(channelIndex));
    record->SetGroupID(groupId);
    record->SetDevID(deviceId);
    return 0;
}

int CDisplayManager::SetWindowFiles(int window, CJXFileDescList* files)
{
    if (!InRange(window))
        return -1;
    VMSDataPBGrid* record = CreateWindowData(window);
    // Locked only now, because CreateWindowData has taken and released the same mutex.
    std::lock_guard<std::mutex> guard(m_lock);
    record->SetIndex(window);
    record->SetFileList(files);
    return 0;
}

int CDisplayManager::SetWindowEvents(int window, QList<PlaybackEventItem*>* events)
{
    VMSDataPBGrid* record = CreateWindowData(window);
    if (!record)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    record->SetIndex(window);
    record->SetEventList(events);
    return 0;
}

// Leaves file untouched when it returns -1, which covers both a window without a record and one
// without a current file.
int CDisplayManager::GetCurrentFile(int window, CJXFileDesc& file) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    if (!record)
        return -1;
    CJXFileDesc current = record->GetCurFile();
    if (current.IsEmpty())
        return -1;
    file = current;
    return 0;
}

uint32_t CDisplayManager::GetChanID(int window) const
{
    VMSDataPBGrid* record = GetWindowData(window);
    return record ? record->GetChanID() : 0;
}

uint32_t CDisplayManager::GetCurrentChanID() const
{
    return GetChanID(m_currentWindow);
}

int CDisplayManager::FindWindowByPlayer(JXPLAYER player) const
{
    // A window that plays nothing holds a null player, so a search for null would match the first
    // idle window.
    if (!player)
        return -1;
    for (const auto& entry : m_windows) {
        if (entry.second && entry.second->GetPlayer() == player)
            return entry.first;
    }
    return -1;
}

// Several windows may show the same channel; the first one found is returned.
VMSDataPBGrid* CDisplayManager::FindWindowByChannel(uint32_t channelId) const
{
    for (const auto& entry : m_windows) {
        if (entry.second && entry.second->GetChanID() == channelId)
            return entry.second;
    }
    return nullptr;
}

bool CDisplayManager::GetStartTime(const CJXFileDescList* files, const CJXTime* time, CJXTime& out)
{
    return PlayerEngineRules::StartTimeInFiles(files, time, out);
}

void CDisplayManager::RaiseFirstStart(CJXFileDescList* files, int window)
{
    if (!files || !m_searchManager || !InRange(window))
        return;
    if (RecordSearchManager* manager = m_searchManager->GetWindowManager(window))
        PlayerEngineRules::RaiseFirstStart(*files, manager->GetBeginTime());
}

// Exchanges the records together with their players and makes first the current window. The
// windows of the search manager are exchanged too, so that the searches stay with their records.
void CDisplayManager::SwapWindows(int first, int second)
{
    if (!InRange(first) || !InRange(second))
        return;
    {
        // The lock ends with this block, before the search manager and the players are called.
        std::lock_guard<std::mutex> guard(m_lock);
        std::swap(m_windows[first], m_windows[second]);
        m_currentWindow = first;
    }
    if (m_searchManager)
        m_searchManager->SwapWindows(second, first);
    // Each player is still tied to its former view; Refresh hands it the view that now belongs to
    // its window number.
    RefreshWindows(first);
    RefreshWindows(second);
}

void CDisplayManager::ClearWindowMarks()
{
    for (auto& entry : m_windows) {
        if (entry.second)
            entry.second->SetClipStartSet(false);
    }
}

ZODUD::RenderView* CDisplayManager::PlayerView(int window) const
{
    if (!m_panel || window < 0)
        return nullptr;
    ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(window);
    return grid ? grid->GetRenderView() : nullptr;
}

// Puts the device's login into the addresses, changing the window's own list in place. With a
// sub-device password set, each file's channel is looked up by itself and a file without a
// password keeps its address. Otherwise a cloud device's own user and password serve all files. If
// the device lookup fails, the list stays as it is.
void CDisplayManager::RewriteAddresses(VMSDataPBGrid* record, CJXFileDescList* files)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), record->GetDevID(), device.get()) != 0)
        return;
    if (!device->GetSubDevPwd().isEmpty()) {
        for (CJXFileDesc* file : *files) {
            QString password;
            if (device->CheckSubDevList(file->GetChannelNum() + 1, password, 0) && !password.isEmpty())
                file->SetUri(PlayerEngineRules::RewriteCloudAuthen(file->GetUri().ToQString(),
                                                                   device->GetUser(), password));
        }
    } else if (device->GetCloud() != 0 && device->GetCloudLoginType() != 4) {
        for (CJXFileDesc* file : *files)
            file->SetUri(PlayerEngineRules::RewriteCloudAuthen(file->GetUri().ToQString(), device->GetUser(),
                                                               device->GetPwd()));
    }
}

// Starts playback in a window. A local window opens one chosen file, a remote one the whole list.
// Returns 0 on success and also when the time lies in no local file, -1 without a record, files,
// panel or view, and otherwise the player's own error code.
int CDisplayManager::PlayFiles(int window, const CJXTime* time, bool local, bool sync, const char* key)
{
    CJXFileDescList* files = GetWindowFiles(window);
    VMSDataPBGrid* existing = GetWindowData(window);
    if (!existing || !files)
        return -1;
    // Remote files are opened through these addresses, so they are rewritten before the player
    // receives the list.
    if (!local)
        RewriteAddresses(existing, files);
    FlushWorkers();

    std::unique_ptr<CJXFileDescList> single;
    CJXFileDesc start;
    if (local) {
        // Without a time, playback begins with the first file.
        int index = 0;
        if (time) {
            VMSDataPBGrid* current = GetWindowData(m_currentWindow);
            index = PlayerEngineRules::FindStartFile(*files, *time, current ? current->GetDirection() : 1);
            if (index < 0)
                return 0;
        }
        CJXFileDesc* chosen = files->GetAt(index);
        if (!chosen)
            return -1;
        // The player is given a list of its own with a copy of the chosen file; the window's full
        // list stays in the record for later file switches.
        single = std::make_unique<CJXFileDescList>();
        single->AddCopy(*chosen);
        JXRecordGetFileDesc(single.get());
        start = *single->GetHead();
        // the player's file switch names the window's own entry: it needs the file's times as well, or
        // the position slider and the time label have no length to measure against
        *chosen = start;
    }
    // a window played again (a local window moving to another file) keeps no player behind; a time in no
    // file has returned above and left the window playing as it was
    JXPLAYER old = nullptr;
    {
        // The record lets go of the player before it is deleted, so a callback arriving during the
        // teardown no longer finds a window for it.
        std::lock_guard<std::mutex> guard(m_lock);
        old = existing->GetPlayer();
        existing->SetPlayer(nullptr);
    }
    if (old)
        DeletePlayer(old);

    ZODUD::RenderView* view = PlayerView(window);
    if (!m_panel)
        return -1;
    // A grid is allocated only when the window has no view yet; otherwise the existing view is
    // used again.
    if (!view) {
        ZODUD::VideoGrid* grid = m_panel->AllocIndexVideoGrid(window);
        view = grid ? grid->GetRenderView() : nullptr;
    }
    if (!view)
        return -1;

    JXPLAYER player = nullptr;
    // A failure here needs no clean-up of the window, since the record does not hold the player
    // yet.
    int result = JXPlayerCreate(&player, view, m_task);
    if (result != 0)
        return result;
    // Captures the player and not the window number, because SwapWindows can move a playing player
    // to another window. The lambda copies the handle, so JXPlayerCreate must have set it before.
    IJXCallback* observer =
        IJXCallback::Create([this, player](uint32_t code, intptr_t param, IJXRef* data, IJXRef*) -> long {
            return OnStreamSignal(code, param, data, reinterpret_cast<IJXRef*>(player));
        });
    JXPlayerAttachStream(player, observer, &IJXCallback::OnSignal);
    observer->Release(); // the player keeps its reference
    VMSDataPBGrid* record = CreateWindowData(window);
    {
        // Filled in before the file is opened: OnStreamSignal finds the window through the stored
        // player and reads the local flag to decide how files are compared.
        std::lock_guard<std::mutex> guard(m_lock);
        record->SetIsLocal(local ? 1 : 0);
        record->SetPlayer(player);
        record->SetIndex(window);
        record->SetPlayState(VMSDataPBGrid::kPlaying);
        record->SetDirection(1);
        record->SetSpeedLevel(0);
    }
    result = JXPlayerOpenFile(player, local ? single.get() : files);
    // From here on the record holds the player, so a failure goes through CloseWindow, which
    // deletes it and clears the record.
    if (result != 0) {
        CloseWindow(window);
        return result;
    }
    DAVIrovude::SetEnableHWDecoder(player);
    // A key is passed on only for remote playback and only when it is not empty.
    if (!local && key && *key)
        JXPlayerSetKey(player, key, key, key);
    result = JXPlayerStart(player);
    if (result != 0) {
        CloseWindow(window);
        return result;
    }
    DAVIrovude::SetDisplayScale(player);
    // A local player seeks to its single file, a remote one to the requested time if there is one.
    // With sync, neither the position nor the direction is set on a remote player here.
    if (local) {
        result = JXPlayerSeekFile(player, &start);
    } else if (!sync) {
        result = time ? JXPlayerSeekTime(player, *time) : 0;
        JXPlayerSetPlayBackMode(player, record->GetDirection());
    }
    view->SetStop(false);
    // Playing is announced only when the seek succeeded as well.
    if (result == 0)
        emit signalPlayStatusChanged(record->GetGroupID(), record->GetChanID(), 1);
    return result;
}

// Reports a channel as stopped only if no other window has the same group and channel. The ids
// come as arguments because the caller has already cleared the record. Other windows count by
// their ids alone, with or without a player.
void CDisplayManager::EmitStoppedIfLast(const VMSDataPBGrid* record, uint32_t groupId, uint32_t chanId)
{
    for (const auto& entry : m_windows) {
        const VMSDataPBGrid* other = entry.second;
        if (other && other != record && other->GetGroupID() == groupId && other->GetChanID() == chanId)
            return;
    }
    emit signalPlayStatusChanged(groupId, chanId, 0);
}

// Takes down the window's player and resets its view. A window without a record or player returns
// 0, so a repeated call does no harm, though the workers are flushed each time.
int CDisplayManager::CloseWindow(int window)
{
    FlushWorkers();
    ResetSmartSeekMark();
    VMSDataPBGrid* record = GetWindowData(window);
    // GetWindowData reads -1 as the current window; the check on window keeps a -1 from closing
    // that one.
    if (!record || window < 0)
        return 0;
    bool wasListening = false;
    JXPLAYER player = nullptr;
    // Read now, because Clear below empties the record and EmitStoppedIfLast still needs both ids.
    const uint32_t groupId = record->GetGroupID();
    const uint32_t chanId = record->GetChanID();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        player = record->GetPlayer();
        if (!player)
            return 0;
        record->SetZoomed(false);
        // The speed belongs to the task that the players share, so closing one window of a
        // synchronous playback puts the whole task back to 1.
        if (m_syncPlay)
            JXPlayerTaskSetSpeed(m_task, 1);
        wasListening = m_listenWindow == window;
        // the record is cleared before the player goes, so that a late look-up finds no player
        record->Clear();
    }
    // no lock across the teardown: deleting the player waits for its decode thread, whose callbacks look up
    // windows
    DeletePlayer(player);
    EmitStoppedIfLast(record, groupId, chanId);
    // Clears the error mark and tells the view to stop, then repaints it.
    if (ZODUD::VideoGrid* grid = m_panel ? m_panel->GetIndexGrid(window) : nullptr) {
        grid->SetErr(0);
        if (grid->GetRenderView()) {
            grid->GetRenderView()->SetStop(true);
            grid->GetRenderView()->update();
        }
    }
    // The window's sound went with its player, so no window is listening now.
    if (wasListening)
        m_listenWindow = -1;
    return 0;
}

// Turns the sound off, then stops, closes and deletes. The caller must have taken the player out
// of its record and must not hold m_lock.
void CDisplayManager::DeletePlayer(JXPLAYER player)
{
    JXPlayerListen(player, 0);
    JXPlayerStop(player);
    JXPlayerClose(player);
    JXPlayerDelete(player);
}

void CDisplayManager::Refresh(int window)
{
    JXPLAYER player = GetWindowPlayer(window);
    ZODUD::RenderView* view = PlayerView(window);
    if (player && view)
        JXPlayerRefresh(player, view, 0);
}

// -1 refreshes all windows; windows without a player or a view are passed over by Refresh.
void CDisplayManager::RefreshWindows(int start)
{
    if (start != -1) {
        Refresh(start);
        return;
    }
    for (int i = 0; i < m_windowCount; ++i)
        Refresh(i);
}

// Follows the player from file to file. The sender is the player handle that PlayFiles cast to an
// IJXRef pointer, so it may only be cast back and compared, not used as an object.
long CDisplayManager::OnStreamSignal(uint32_t code, intptr_t, IJXRef* data, IJXRef* sender)
{
    if (code != kFileSwitchMessage || !sender)
        return 0;
    const int window = FindWindowByPlayer(reinterpret_cast<JXPLAYER>(sender));
    VMSDataPBGrid* record = GetWindowData(window);
    auto* message = dynamic_cast<CJXMsg*>(data);
    if (!record || !message)
        return 0;
    const QString url = message->GetUrl().GetURLFull().ToQString();
    CJXFileDescList* files = record->GetFileList();
    if (!files)
        return 0;
    CJXFileDesc candidate;
    // Local files match on their whole address. Remote ones match on the file name alone, since
    // the address in the message may carry login parts.
    if (record->GetIsLocal()) {
        for (const CJXFileDesc* file : *files) {
            if (file->GetUri().ToQString() == url) {
                candidate = *file;
                break;
            }
        }
        if (candidate.IsEmpty())
            return 0;
    } else {
        const QString name = FileNameOf(url);
        for (const CJXFileDesc* file : *files) {
            if (file->GetFileName().ToQString() == name) {
                candidate = *file;
                break;
            }
        }
    }
    if (record->ChangeCurFile(candidate))
        emit onChangeFile(static_cast<uint>(m_currentWindow));
    return 0;
}

// Reacts only to a change of the video settings, and applies the display scale again to each
// window that has a player.
long CDisplayManager::OnConfigSignal(uint32_t code, intptr_t, IJXRef*, IJXRef*)
{
    if (static_cast<int>(code) != kVideoSettingsKind)
        return 0;
    for (const auto& entry : m_windows) {
        if (entry.second && entry.second->GetPlayer())
            DAVIrovude::SetDisplayScale(entry.second->GetPlayer());
    }
    return 0;
}
