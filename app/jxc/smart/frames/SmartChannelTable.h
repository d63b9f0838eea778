#pragma once

#include <QMap>
#include <QString>

#include <mutex>

// What a smart page knows of a channel it plays: its label (channel name, "_", device name), the device's
// CGI address and id, the channel's index and whether the device is a recorder (type 1).
struct SmartChannelInfo
{
    QString label;
    QString cgiUrl;
    int devId = 0;
    int chnIndex = 0;
    int fromRecorder = 0;
};

// The channels of a smart page by their smart address. The GUI thread fills it, the media thread reads it
// for every frame: each access takes the table's own lock for a copy.
class SmartChannelTable
{
public:
    // A new entry, or the entry's values replaced; fromRecorder, once set, stays set.
    void Upsert(const QString& smartAddress, const SmartChannelInfo& info);
    bool Find(const QString& smartAddress, SmartChannelInfo* info) const;
    int Count() const;

private:
    mutable std::mutex m_mutex;
    QMap<QString, SmartChannelInfo> m_channels;
};
