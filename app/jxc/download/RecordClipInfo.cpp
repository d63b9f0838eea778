/*
 * Keeps its own copy of the locator and tells a null one from an empty one.
 */
#include "download/RecordClipInfo.h"

void RecordClipInfo::SetLocator(const char* locator)
{
    m_hasLocator = locator != nullptr;
    m_locator = QByteArray(locator ? locator : "");
}

void RecordClipInfo::Clear()
{
    m_clipStart.Empty();
    m_clipEnd.Empty();
    m_locator.clear();
    m_hasLocator = false;
}
