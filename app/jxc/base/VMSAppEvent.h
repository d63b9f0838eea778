#pragma once

#include "Dovrel/VMSObjectType.h"

#include <QEvent>

#include <cstdint>
#include <set>

class IJXRef;
class IVMSData;
class JXCDispatcher;

// Types of application events; exactly 2000..2013 are application events.
enum VMSAppEventType {
    VMS_EVT_DATA_SYNC = 2000,        // full synchronisation requested
    VMS_EVT_ALL_READY = 2001,        // every registered dispatcher has its initial data
    VMS_EVT_DATA_RESET = 2004,       // a category must be reloaded
    VMS_EVT_DATA_LOADED = 2005,      // a category is loaded (or: check again)
    VMS_EVT_DATA_CHANGE = 2006,      // one record added, deleted or modified
    VMS_EVT_USER_UPDATED = 2007,     // the current user changed
    VMS_EVT_SERVER_EXIT = 2008,      // the server is exiting
    VMS_EVT_STATUS = 2009,           // a status record (device online state, cloud log-in state)
    VMS_EVT_UPGRADE_PROGRESS = 2012, // reserved for upgrade progress
    VMS_EVT_SECONDARY_INIT = 2013,   // initial data for secondary dispatchers only
    VMS_EVT_FIRST = VMS_EVT_DATA_SYNC,
    VMS_EVT_LAST = VMS_EVT_SECONDARY_INIT,
};

// The program's own event, posted to the application object and handed to the dispatcher registry.
class VMSAppEvent : public QEvent
{
public:
    explicit VMSAppEvent(int type, JXCDispatcher* target = nullptr);
    ~VMSAppEvent() override;
    VMSAppEvent(const VMSAppEvent&) = delete;
    VMSAppEvent& operator=(const VMSAppEvent&) = delete;

    // The event itself when its type is an application event, else null.
    static VMSAppEvent* FromEvent(QEvent* event);

    // Same type, categories, operation, data and object (each gaining a reference); no target.
    VMSAppEvent* Clone() const;

    // Stores record and object, each gaining a reference.
    void SetData(IVMSData* record, IJXRef* object, int64_t value, int extra);
    IVMSData* GetData() const { return m_data; }
    IJXRef* GetObject() const { return m_object; }
    int64_t GetValue() const { return m_value; }
    // A byte buffer allocated with malloc, which the event frees; no producer sets one yet.
    void SetBuffer(void* buffer);
    void* GetBuffer() const { return m_buffer; }
    int GetExtra() const { return m_extra; }

    int GetOperation() const { return m_operation; }
    void SetOperation(int operation) { m_operation = operation; }

    void SetCategory(int category) { m_categories = {category}; }
    void SetCategories(const std::set<int>& categories) { m_categories = categories; }
    const std::set<int>& GetCategories() const { return m_categories; }
    bool HasCategory(int category) const { return m_categories.count(category) != 0; }
    // The only category when there is exactly one, else 0.
    int GetCategory() const { return m_categories.size() == 1 ? *m_categories.begin() : 0; }

    JXCDispatcher* GetTarget() const { return m_target; }

private:
    int m_operation = 0;
    IVMSData* m_data = nullptr;
    IJXRef* m_object = nullptr;
    int64_t m_value = 0;
    void* m_buffer = nullptr;
    int m_extra = 0;
    std::set<int> m_categories{static_cast<int>(VMS_CAT_SYSTEM)};
    JXCDispatcher* m_target = nullptr;
};
