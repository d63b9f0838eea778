/*
 * Routes application events to the registered dispatchers and tracks which data categories each of
 * them has loaded. A data-loaded event adds to the process-wide set, and once every main
 * dispatcher has all it asked for, the dispatchers that are not ready get their init event. The
 * default init handler marks its dispatcher ready and posts the all-ready event when it was the
 * last one; a reset takes categories away again and can undo readiness. Other events go through
 * DispatchEvent, which picks the handler by type. The registry holds plain pointers: dispatchers
 * enter it in their constructor and leave it in their destructor.
 */
#include "base/JXCDispatcher.h"

#include "base/VMSAppEvent.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace
{
struct RegistryEntry
{
    JXCDispatcher* dispatcher;
    std::set<int> categories;
};

// The dispatchers with their categories, and the categories the server reported loaded.
struct JXCDispatcherRegistry
{
    // Registration order; the few dozen pages make a linear look-up cheap.
    std::vector<RegistryEntry> entries;
    std::set<int> loaded;
};

JXCDispatcherRegistry& TheRegistry()
{
    // Built on first use, so a dispatcher constructed during static initialisation already finds
    // it, and a static dispatcher is destroyed before it.
    static JXCDispatcherRegistry registry;
    return registry;
}

std::vector<RegistryEntry>& Registry()
{
    return TheRegistry().entries;
}

std::set<int>& GlobalLoaded()
{
    return TheRegistry().loaded;
}

// The pointer leads into the vector and is good only until an entry is added or removed; look it
// up again after running a hook.
RegistryEntry* FindEntry(const JXCDispatcher* dispatcher)
{
    auto& registry = Registry();
    const auto it = std::find_if(registry.begin(), registry.end(),
                                 [dispatcher](const RegistryEntry& e) { return e.dispatcher == dispatcher; });
    return it == registry.end() ? nullptr : &*it;
}

// A hook may destroy pages, and with them registry entries: walk a snapshot and re-check each one.
std::vector<JXCDispatcher*> Snapshot()
{
    std::vector<JXCDispatcher*> dispatchers;
    for (const RegistryEntry& entry : Registry())
        dispatchers.push_back(entry.dispatcher);
    return dispatchers;
}

bool Contains(const std::set<int>& set, int value)
{
    return set.count(value) != 0;
}
} // namespace

JXCDispatcher::JXCDispatcher(const QString& name, const std::set<int>& categories, uint8_t level)
    : m_name(name), m_level(level)
{
    // A virtual call in a constructor reaches this class's version, so an override of Subscribe in
    // a derived class does not run here.
    Subscribe(this, categories);
}

JXCDispatcher::~JXCDispatcher()
{
    // Calls the base version: the derived part is already gone.
    JXCDispatcher::Unsubscribe();
}

// Registers key, which need not be this object. A second call for the same key replaces its
// categories instead of adding an entry, so no dispatcher is served twice.
int JXCDispatcher::Subscribe(JXCDispatcher* key, const std::set<int>& categories)
{
    if (!key)
        return -1;
    if (RegistryEntry* entry = FindEntry(key))
        entry->categories = categories;
    else
        Registry().push_back({key, categories});
    // Keeps the dispatcher's own copy in step with the registry entry: loading is measured against
    // m_interest, while resets and changes are filtered by the entry's categories.
    key->m_interest = categories;
    return 0;
}

int JXCDispatcher::AddMessage(int type)
{
    m_messages.insert(type);
    return 0;
}

int JXCDispatcher::SetMessages(const std::set<int>& types)
{
    m_messages = types;
    return 0;
}

int JXCDispatcher::RemoveMessage(int type)
{
    m_messages.erase(type);
    return 0;
}

// Does nothing when the object is not registered, so the destructor may run it after an explicit
// call.
int JXCDispatcher::Unsubscribe()
{
    auto& registry = Registry();
    const auto it = std::find_if(registry.begin(), registry.end(),
                                 [this](const RegistryEntry& e) { return e.dispatcher == this; });
    if (it != registry.end()) {
        m_removed = true;
        registry.erase(it);
    }
    return 0;
}

int JXCDispatcher::OnAppEvent(VMSAppEvent*)
{
    return -1;
}

int JXCDispatcher::OnDataSyncEvent(VMSAppEvent*)
{
    return -1;
}

// The flag must be set before the completeness check, which counts this dispatcher too. An
// override that does not call this version has to set readiness itself.
int JXCDispatcher::OnDataInitEvent(VMSAppEvent*)
{
    m_initPending = false;
    m_ready = true;
    PostAllReadyIfComplete();
    return 0;
}

int JXCDispatcher::OnDataChangeEvent(VMSAppEvent*)
{
    return -1;
}

int JXCDispatcher::OnDataResetEvent(VMSAppEvent* event)
{
    m_initPending = true;
    bool removedAny = false;
    // The erase stands left of the ||, so it runs for each category even after removedAny has
    // become true.
    for (int category : event->GetCategories())
        removedAny = m_loaded.erase(category) != 0 || removedAny;
    // A reset that names only categories this dispatcher had not loaded leaves it ready.
    if (removedAny)
        m_ready = false;
    return 0;
}

void JXCDispatcher::DispatchEvent(VMSAppEvent* event, const std::set<int>& categories)
{
    const int type = static_cast<int>(event->type());
    const int category = event->GetCategory();
    switch (type) {
    case VMS_EVT_DATA_SYNC:
        OnDataSyncEvent(event);
        break;
    case VMS_EVT_DATA_RESET:
        if (Contains(categories, category))
            OnDataResetEvent(event);
        // Runs whether or not this dispatcher wants the category, and again for each dispatcher
        // the event reaches; erasing an absent value does nothing.
        GlobalLoaded().erase(category);
        break;
    case VMS_EVT_DATA_CHANGE:
        // A dispatcher that is not ready gets no change notices, as it has yet to receive its init
        // event.
        if (m_ready && Contains(categories, category))
            OnDataChangeEvent(event);
        break;
    case VMS_EVT_SECONDARY_INIT:
        DeliverInitEvent(event);
        break;
    default:
        // An empty message set means no filter: the dispatcher then receives every remaining event
        // type.
        if (m_messages.empty() || Contains(m_messages, type))
            OnAppEvent(event);
        break;
    }
}

void JXCDispatcher::DeliverInitEvent(VMSAppEvent* event)
{
    if (m_ready)
        return;
    // Each dispatcher gets its own clone carrying its own loaded categories, so the shared event
    // stays unchanged. The clone is freed on return, so a handler must not keep the pointer.
    std::unique_ptr<VMSAppEvent> clone(event->Clone());
    clone->SetCategories(m_loaded);
    OnDataInitEvent(clone.get());
}

void PostAppEvent(VMSAppEvent* event)
{
    QCoreApplication::postEvent(QCoreApplication::instance(), event, Qt::NormalEventPriority);
}

// A single dispatcher that is not ready holds the event back, whatever its level; an empty
// registry counts as complete.
void PostAllReadyIfComplete()
{
    for (const RegistryEntry& entry : Registry()) {
        if (!entry.dispatcher->IsReady())
            return;
    }
    PostAppEvent(new VMSAppEvent(VMS_EVT_ALL_READY));
}

const std::set<int>& JXCGlobalLoadedCategories()
{
    return GlobalLoaded();
}

void DispatchAppEvent(VMSAppEvent* event)
{
    if (!event)
        return;
    const int type = static_cast<int>(event->type());

    if (type == VMS_EVT_DATA_LOADED) {
        std::set<int>& global = GlobalLoaded();
        global.insert(event->GetCategories().begin(), event->GetCategories().end());

        bool complete = true;
        for (RegistryEntry& entry : Registry()) {
            JXCDispatcher* d = entry.dispatcher;
            // Adds the wanted categories that are loaded by now: interest {1, 2, 3} and global {2,
            // 3, 5} add 2 and 3. Both ranges must be sorted, which std::set ensures.
            std::set_intersection(d->m_interest.begin(), d->m_interest.end(), global.begin(), global.end(),
                                  std::inserter(d->m_loaded, d->m_loaded.end()));
            // The sizes suffice while m_loaded holds only wanted categories: 2 of 3 means one is
            // still to come. Secondary dispatchers do not hold up the others.
            if (d->m_level == JXCDispatcher::Main && d->m_loaded.size() < d->m_interest.size())
                complete = false;
        }
        if (!complete)
            return;

        // Main dispatchers first, then the secondary ones with whatever of their categories is loaded.
        for (uint8_t pass : {uint8_t(JXCDispatcher::Main), uint8_t(JXCDispatcher::Secondary)}) {
            for (JXCDispatcher* d : Snapshot()) {
                if (!FindEntry(d))
                    continue;
                const bool inPass = pass == JXCDispatcher::Main ? d->m_level == JXCDispatcher::Main
                                                                : d->m_level != JXCDispatcher::Main;
                if (inPass && !d->IsReady())
                    d->DeliverInitEvent(event);
            }
        }
        // A data-loaded event ends here and does not reach DispatchEvent.
        return;
    }

    for (JXCDispatcher* d : Snapshot()) {
        const RegistryEntry* entry = FindEntry(d);
        if (!entry || d->m_removed)
            continue;
        if (event->GetTarget() && event->GetTarget() != d)
            continue;
        if (type == VMS_EVT_SECONDARY_INIT && d->m_level == JXCDispatcher::Main)
            continue;
        // Copied because a handler may subscribe anew or destroy pages, which would change or free
        // the entry's set while DispatchEvent still reads it.
        const std::set<int> categories = entry->categories;
        d->DispatchEvent(event, categories);
    }
}
