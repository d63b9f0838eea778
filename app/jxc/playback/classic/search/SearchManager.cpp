/*
 * Hands out one search coordinator per playback window, plus two that belong to no window, and
 * passes their finished results on. A coordinator is made when first asked for and kept until this
 * object is destroyed. Its end signal arrives in search_end, which gives a window's file list to
 * the display manager before it emits its own signal, so listeners hear of the end after the
 * player has the files. The map key and the coordinator's window index must agree; SwapWindows
 * changes both together.
 */
#include "playback/classic/search/SearchManager.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/search/RecordSearchManager.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"

SearchManager::SearchManager(CDisplayManager* displayManager, int windowCount)
    : QObject(nullptr), m_displayManager(displayManager), m_windowCount(windowCount)
{
    // The destructor calls through this pointer again, so the display manager has to outlive this
    // object.
    if (m_displayManager)
        m_displayManager->SetSearchManager(this);
}

SearchManager::~SearchManager()
{
    for (auto& entry : m_windowManagers)
        delete entry.second;
    delete m_eventManager;
    delete m_smartManager;
    // Unregisters only itself: another search manager registered in the meantime stays in place.
    if (m_displayManager && m_displayManager->GetSearchManager() == this)
        m_displayManager->SetSearchManager(nullptr);
}

RecordSearchManager* SearchManager::MakeManager(int wnd, bool relayStart)
{
    auto* manager = new RecordSearchManager(this, wnd, m_windowCount);
    // A negative delay means none was set, and the workers keep their own default.
    if (m_reportDelayMs >= 0)
        manager->SetReportDelay(m_reportDelayMs);
    connect(manager, &RecordSearchManager::signalSearchEnd, this, &SearchManager::search_end);
    if (relayStart)
        connect(manager, &RecordSearchManager::signalSearchStart, this, &SearchManager::signalSearchStart);
    return manager;
}

RecordSearchManager* SearchManager::GetWindowManager(int wnd)
{
    // A reference into the map: a window not seen before gets a null entry, which the next lines
    // fill in place.
    RecordSearchManager*& manager = m_windowManagers[wnd];
    if (!manager)
        manager = MakeManager(wnd, true);
    return manager;
}

RecordSearchManager* SearchManager::GetEventManager()
{
    if (!m_eventManager)
        m_eventManager = MakeManager(-1, false);
    return m_eventManager;
}

RecordSearchManager* SearchManager::GetSmartManager()
{
    if (!m_smartManager)
        m_smartManager = MakeManager(-1, false);
    return m_smartManager;
}

// Only the window coordinators count; a running event or smart search does not make this false.
bool SearchManager::IsIdle() const
{
    for (const auto& entry : m_windowManagers) {
        if (entry.second && entry.second->IsSearching())
            return false;
    }
    return true;
}

bool SearchManager::IsWindowSearching(int wnd) const
{
    // Uses find rather than GetWindowManager, so that asking creates no coordinator.
    const auto found = m_windowManagers.find(wnd);
    return found != m_windowManagers.end() && found->second && found->second->IsSearching();
}

void SearchManager::SwapWindows(int a, int b)
{
    // Both pointers are read before either entry is erased. If only window 0 has a coordinator,
    // swapping 0 and 3 leaves an entry for 3 and none for 0.
    auto first = m_windowManagers.find(a);
    auto second = m_windowManagers.find(b);
    RecordSearchManager* managerA = first != m_windowManagers.end() ? first->second : nullptr;
    RecordSearchManager* managerB = second != m_windowManagers.end() ? second->second : nullptr;
    m_windowManagers.erase(a);
    m_windowManagers.erase(b);
    if (managerA) {
        managerA->SetWindowIndex(b);
        m_windowManagers[b] = managerA;
    }
    if (managerB) {
        managerB->SetWindowIndex(a);
        m_windowManagers[a] = managerB;
    }
}

int SearchManager::SearchGroup(IVMSDataGRP* group, int wnd, int type, const CJXTime& begin,
                               const CJXTime& end, int stream, int location, int merge)
{
    if (!group)
        return -1;
    const int items = group->GetVideoItemCount();
    if (items > 0 && wnd < m_windowCount) {
        RecordSearchManager* manager = GetWindowManager(wnd);
        if (!manager)
            return -1;
        IVMSDataGRPVideoItem* first = group->GetVideoItemByIndex(0);
        first->SetStreamType(stream);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        list->Add(first);
        manager->Reset();
        manager->SetType(type);
        manager->SetTimeRange(&begin, &end);
        if (manager->SetChannels(list.get(), location, {}) != 0)
            return -1;
        manager->SetStream(stream);
        manager->SetMergeStreams(merge);
        manager->SetSearchPlace(0);
        manager->Start();
    }
    // Items beyond the last window are dropped: with 4 windows, wnd 2 and 5 items, items 0 and 1
    // go to windows 2 and 3.
    for (int i = 1; i < items && wnd + i < m_windowCount; ++i) {
        RecordSearchManager* manager = GetWindowManager(wnd + i);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        list->Add(group->GetVideoItemByIndex(i));
        manager->Reset();
        manager->SetType(type);
        manager->SetTimeRange(&begin, &end);
        manager->SetChannels(list.get(), location, {});
        manager->SetStream(stream);
        manager->SetSearchPlace(0);
        manager->Start();
    }
    return 0;
}

void SearchManager::search_end(int nResult, int type, int subtype, int wnd)
{
    if (subtype != RecordSearchManager::kEvents && subtype != RecordSearchManager::kSmartMap) {
        RecordSearchManager* manager = GetWindowManager(wnd);
        CJXFileDescList* files = manager->GetFileList();
        // A return of 0 means the display manager has taken the list; otherwise it is deleted
        // here.
        if (m_displayManager && m_displayManager->SetWindowFiles(wnd, files) != 0)
            delete files; // refused: not left behind
        else if (!m_displayManager)
            delete files;
        // The list now has another owner or is gone, so the coordinator must not keep its pointer.
        manager->SetFileList(nullptr);
    }
    emit signalSearchEnd(nResult, type, subtype, wnd);
}
