/*
 * Releases the event's hold on its data object, if it has one, on destruction.
 */
#include "Plimsa/UxEvent.h"

#include "Dovrel/IVMSData.h"

UxEvent::~UxEvent()
{
    if (m_data)
        m_data->Release();
}
