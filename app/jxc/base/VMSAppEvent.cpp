/*
 * Carries a reference-counted record and object and an owned buffer through Qt's event queue.
 * SetData takes the references and the destructor gives them back.
 */
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSData.h"

#include <cstdlib>

VMSAppEvent::VMSAppEvent(int type, JXCDispatcher* target)
    : QEvent(static_cast<QEvent::Type>(type)), m_target(target)
{
}

VMSAppEvent::~VMSAppEvent()
{
    if (m_data)
        m_data->Release();
    if (m_object)
        m_object->Release();
    std::free(m_buffer);
}

void VMSAppEvent::SetBuffer(void* buffer)
{
    // Setting the same buffer again must not free it, as the event goes on using it.
    if (buffer != m_buffer)
        std::free(m_buffer);
    m_buffer = buffer;
}

VMSAppEvent* VMSAppEvent::FromEvent(QEvent* event)
{
    if (!event)
        return nullptr;
    const int type = static_cast<int>(event->type());
    if (type < VMS_EVT_FIRST || type > VMS_EVT_LAST)
        return nullptr;
    return static_cast<VMSAppEvent*>(event);
}

VMSAppEvent* VMSAppEvent::Clone() const
{
    auto* copy = new VMSAppEvent(static_cast<int>(type()));
    copy->m_categories = m_categories;
    copy->m_operation = m_operation;
    // Value and extra start at 0 in the copy, and the buffer stays behind, since two owners would
    // free it twice.
    copy->SetData(m_data, m_object, 0, 0);
    return copy;
}

void VMSAppEvent::SetData(IVMSData* record, IJXRef* object, int64_t value, int extra)
{
    // New references are taken before old ones are released, so passing the pointer already held
    // cannot drop its last reference.
    if (record)
        record->AddRef();
    if (object)
        object->AddRef();
    if (m_data)
        m_data->Release();
    if (m_object)
        m_object->Release();
    m_data = record;
    m_object = object;
    m_value = value;
    m_extra = extra;
}
