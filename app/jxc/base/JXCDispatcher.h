#pragma once

#include <QString>

#include <cstdint>
#include <set>

class VMSAppEvent;

// Base mixed into pages, dialogs and managers that receive application events and data-change notices.
// The registry is process-wide and touched on the GUI thread only.
class JXCDispatcher
{
public:
    enum Level : uint8_t { Main = 0, Secondary = 1 };

    JXCDispatcher(const QString& name, const std::set<int>& categories, uint8_t level = Main);
    virtual ~JXCDispatcher();
    JXCDispatcher(const JXCDispatcher&) = delete;
    JXCDispatcher& operator=(const JXCDispatcher&) = delete;

    virtual int Subscribe(JXCDispatcher* key, const std::set<int>& categories);
    virtual int AddMessage(int type);
    virtual int SetMessages(const std::set<int>& types);
    virtual int RemoveMessage(int type);
    virtual int Unsubscribe();
    virtual int OnAppEvent(VMSAppEvent* event);
    virtual int OnDataSyncEvent(VMSAppEvent* event);
    virtual int OnDataInitEvent(VMSAppEvent* event);
    virtual int OnDataChangeEvent(VMSAppEvent* event);
    virtual int OnDataResetEvent(VMSAppEvent* event);

    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }
    bool IsInitPending() const { return m_initPending; }
    void SetLevel(uint8_t level) { m_level = level; }
    uint8_t GetLevel() const { return m_level; }
    const QString& GetName() const { return m_name; }
    const std::set<int>& GetLoaded() const { return m_loaded; }
    const std::set<int>& GetInterest() const { return m_interest; }

    void DispatchEvent(VMSAppEvent* event, const std::set<int>& categories);
    void DeliverInitEvent(VMSAppEvent* event);

private:
    friend void DispatchAppEvent(VMSAppEvent* event);

    std::set<int> m_messages;
    std::set<int> m_loaded;
    std::set<int> m_interest;
    bool m_ready = false;
    bool m_removed = false;
    bool m_initPending = true;
    QString m_name;
    uint8_t m_level = Main;
};

// Posts an application event to the application object; any thread. Qt owns the event afterwards.
void PostAppEvent(VMSAppEvent* event);
// Delivers one application event to the registered dispatchers (GUI thread).
void DispatchAppEvent(VMSAppEvent* event);
// Posts 2001 when every registered dispatcher is ready.
void PostAllReadyIfComplete();
// Categories the server reported loaded and no reset removed since (process-wide).
const std::set<int>& JXCGlobalLoadedCategories();
