/*
 * Maps each smart address to one channel record under a single mutex, so a frame's lookup sees an
 * entry before or after an update, never half written.
 */
#include "smart/frames/SmartChannelTable.h"

void SmartChannelTable::Upsert(const QString& smartAddress, const SmartChannelInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A missing address gets a default entry here, so the flag saved below is 0 for a first
    // insert.
    SmartChannelInfo& entry = m_channels[smartAddress];
    const int fromRecorder = entry.fromRecorder;
    entry = info;
    entry.fromRecorder = info.fromRecorder ? 1 : fromRecorder;
}

bool SmartChannelTable::Find(const QString& smartAddress, SmartChannelInfo* info) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_channels.constFind(smartAddress);
    if (found == m_channels.constEnd())
        return false;
    if (info)
        *info = *found;
    return true;
}

int SmartChannelTable::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels.size();
}
