#pragma once

#include "JXConfig/CJXConfigBase.h"

#include <QString>
#include <QStringList>

// Names of a device's channels by position; position 0 is the channel with index 1.
class CJXChannelsName : public CJXConfigBase
{
public:
    int GetCount() const { return m_names.size(); }
    // The name at position, or a null text outside the list.
    QString GetChannelName(int position) const
    {
        return position >= 0 && position < m_names.size() ? m_names.at(position) : QString();
    }
    void SetChannelNames(const QStringList& names) { m_names = names; }
    void AddChannelName(const QString& name) { m_names.append(name); }
    void Clear() { m_names.clear(); }

private:
    QStringList m_names;
};
